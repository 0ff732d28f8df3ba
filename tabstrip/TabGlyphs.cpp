// Overflow-button glyphs: a button face with an arrow, normal, pressed and disabled.
#include "tabstrip/TabGlyphs.h"

#include "tabstrip/TabGeometry.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// Draws the overflow buttons once for each arrow and state, so that painting the band only has to
// copy pictures. Load calls DrawGlyph for each pair and records the pixel density used. The
// pictures depend on the widget's style, palette and density, so Load must run again when one of
// these changes.
QPixmap DrawGlyph(const QWidget* widget, TGlyphArrow arrow, TGlyphState state) {
    const qreal ratio = widget->devicePixelRatioF();
    // Sized in device pixels, 34 by 34 at ratio 2, while the drawing below keeps to 17 by 17
    // logical units.
    QPixmap picture(QSize(OverflowGlyphSize, OverflowGlyphSize) * ratio);
    picture.setDevicePixelRatio(ratio);
    QPalette palette = widget->palette();
    palette.setCurrentColorGroup(state == gsDisabled ? QPalette::Disabled : QPalette::Active);
    picture.fill(palette.color(QPalette::Button));
    QPainter painter(&picture);
    QStyleOptionButton face;
    face.rect = QRect(0, 0, OverflowGlyphSize, OverflowGlyphSize);
    face.palette = palette;
    face.state = state == gsDisabled ? QStyle::State_None : QStyle::State_Enabled;
    face.state |= state == gsPressed ? QStyle::State_Sunken : QStyle::State_Raised;
    widget->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &face, &painter, widget);
    QStyleOption indicator = face;
    // A pressed button shows its arrow one pixel down and right, as a pushed key would.
    const int shift = state == gsPressed ? 1 : 0;
    // A 9 pixel arrow with 4 pixels on each side fills the 17 pixel face.
    indicator.rect = QRect(4 + shift, 4 + shift, 9, 9);
    // Indexed by the arrow's value, so the order must match TGlyphArrow.
    static constexpr QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowLeft,
                                                          QStyle::PE_IndicatorArrowRight,
                                                          QStyle::PE_IndicatorArrowDown};
    widget->style()->drawPrimitive(arrows[arrow], &indicator, &painter, widget);
    return picture;
}

} // namespace

void TTabGlyphs::Load(const QWidget* widget) {
    Ratio = widget->devicePixelRatioF();
    // Each arrow takes three slots in a row: arrow value 2 with state value 1 goes to slot 7.
    for (int arrow = gaLeft; arrow <= gaDown; ++arrow)
        for (int state = gsNormal; state <= gsDisabled; ++state)
            Pictures[arrow * 3 + state] =
                DrawGlyph(widget, static_cast<TGlyphArrow>(arrow), static_cast<TGlyphState>(state));
}
