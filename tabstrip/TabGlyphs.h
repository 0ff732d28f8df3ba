// The nine 17 x 17 arrow glyphs of the overflow buttons, drawn with the widget's style.
#pragma once

#include <QPixmap>
#include <array>

class QWidget;

enum TGlyphArrow { gaLeft, gaRight, gaDown };
enum TGlyphState { gsNormal, gsPressed, gsDisabled };

class TTabGlyphs {
public:
    // Draws every glyph with the style and palette of widget, at its screen's pixel density.
    void Load(const QWidget* widget);
    qreal PixelRatio() const { return Ratio; }
    const QPixmap& Glyph(TGlyphArrow arrow, TGlyphState state) const {
        return Pictures[arrow * 3 + state];
    }

private:
    std::array<QPixmap, 9> Pictures;
    qreal Ratio = 0;
};
