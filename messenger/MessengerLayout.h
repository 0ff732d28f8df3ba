// Layout arithmetic of the message dialog window: content sizes in, rectangles out, no window
// needed.
#pragma once

#include "messenger/MessengerTypes.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// What the layout needs to know about the content. Pixel counts; integer divisions throughout.
struct TMessengerLayoutInput {
    int Spacing = 12;
    std::optional<QSize> Picture;       // the picture's size when one is shown
    bool HasText = false;               // Lines not empty
    int WidestLine = 0;                 // widest line on one row (up to a first line break)
    std::function<int(int)> TextHeight; // height of the whole text word-wrapped to a width
    QSize Screen;                       // the screen's size
    int ButtonCount = 0;                // visible buttons, 0 to 5
    QSize Button{75, 25};               // every button's width and height
    std::optional<int> GaugeHeight;     // when the gauge is shown
    std::optional<int> EditHeight;      // when the input box is shown (its own height)
    QPoint Position{-1, -1};            // wanted window position; negative centres
    QSize Frame{0, 0};                  // outer size minus client size (frame and title)
};

// Where everything goes, in client coordinates except WindowPosition.
struct TMessengerLayout {
    QRect TextRect; // empty (0 by 0) when there is no text
    QPoint PictureTopLeft;
    QRect GaugeRect;
    QRect EditRect;
    std::vector<QRect> Buttons; // left to right
    QSize Client;
    QPoint WindowPosition; // top-left of the outer window on the screen
};

TMessengerLayout LayOutMessenger(const TMessengerLayoutInput& input);

// The message as one text: the lines joined by line breaks, a carriage return inside a line
// also breaking it; ready for drawing and measuring with word wrap.
QString MessageText(const QStringList& lines);
// The message text with every word wider than `width` broken into pieces that fit, so that word
// wrap never lets a word run past the text area.
QString WrappedMessageText(const QStringList& lines, const QFont& font, int width);
// Width of the widest line on one row, tabs expanded, each line cut at its first line break.
int WidestLineWidth(const QStringList& lines, const QFont& font);
// Height of the message word-wrapped to `width`, tabs expanded.
int WrappedTextHeight(const QStringList& lines, const QFont& font, int width);
// Flags with which the message is measured and drawn (besides its alignment).
int MessageTextFlags();

// Where a button's glyph and caption go inside its content area of `area`. `margin` -1 centres
// glyph and caption together; spacing is dropped when either of them is empty.
struct TGlyphPlaces {
    QPoint Glyph;
    QPoint Caption;
};
TGlyphPlaces PlaceGlyphAndCaption(QSize area, QSize glyph, QSize caption, TButtonLayout layout,
                                  int margin, int spacing);
