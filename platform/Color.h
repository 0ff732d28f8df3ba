// Colours as stored by the editor: 32-bit values 0x00BBGGRR (red in the low byte).
#pragma once

#include <QColor>
#include <cstdint>
#include <cstdlib>

using TColor = std::uint32_t;

inline QColor ToQColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

inline TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

// How light a colour looks, 0 (black) to 255 (white).
inline int Lightness(const QColor& color) {
    return (299 * color.red() + 587 * color.green() + 114 * color.blue()) / 1000;
}

// The colours of selected text.
struct TSelectionColors {
    QColor Text;
    QColor Background;
};

// Selected text is drawn in inverse video, so that it stands out from the rest exactly as much
// as the text stands out from its background; where the two are too alike for that, black or
// white, whichever is farther from the background.
inline TSelectionColors SelectionColorsFor(const QColor& text, const QColor& background) {
    constexpr int Distinct = 64;
    if (std::abs(Lightness(text) - Lightness(background)) >= Distinct)
        return {background, text};
    if (Lightness(background) >= 128)
        return {Qt::white, Qt::black};
    return {Qt::black, Qt::white};
}
