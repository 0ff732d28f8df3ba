// Bevelled tabs drawn pixel by pixel: lines cover their start point but not their end point.
#include "tabstrip/TabPainter.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <initializer_list>

namespace {

// Paints the band, its tabs and the overflow buttons, with outlines made of small filled squares
// so that edges meet exactly. PaintTab clears the cell, picks the shades and leaves fill and
// outline to PaintTopTab or PaintBottomTab, whose result is the row that image and caption are
// placed from. Later strokes cover earlier ones, so the order of fill, base line, light, dark and
// shadow matters. A thick stroke reaches one pixel up and left of its points, and the outline
// coordinates allow for that.
enum TPenWidth { pwThin = 1, pwThick = 2 };

int Step(int delta) {
    return (delta > 0) - (delta < 0);
}

// Plots from a towards b, leaving out b. The tab outlines only use horizontal, vertical and
// 45-degree segments, so unit steps along both axes trace them exactly. A thick pen covers a
// 2 x 2 square ending at each plotted point.
void PlotSegment(QPainter& painter, QPoint a, QPoint b, TPenWidth pen) {
    // The longer axis sets the count; two equal points give 0 and draw nothing.
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    const QPoint step(Step(b.x() - a.x()), Step(b.y() - a.y()));
    const QBrush brush = painter.pen().color();
    for (int i = 0; i < steps; ++i) {
        const QPoint point = a + step * i;
        if (pen == pwThick)
            painter.fillRect(point.x() - 1, point.y() - 1, 2, 2, brush);
        else
            painter.fillRect(point.x(), point.y(), 1, 1, brush);
    }
}

void Polyline(QPainter& painter, TColor color, TPenWidth pen,
              std::initializer_list<QPoint> points) {
    painter.setPen(ToQColor(color));
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        // An inner corner is left out by one segment and drawn by the next as its start, so only
        // the last point of the whole line stays blank.
        if (previous)
            PlotSegment(painter, *previous, point, pen);
        previous = &point;
    }
}

// A rectangle without outline given by corners (x1, y1) and (x2, y2): columns x1..x2-2, rows
// y1..y2-2.
void FillWithoutOutline(QPainter& painter, int x1, int y1, int x2, int y2, TColor color) {
    painter.fillRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), ToQColor(color));
}

struct TTabShades {
    TColor Fill, Light, Dark, Text;
};

TTabShades ShadesFor(const TTabPaintInput& tab) {
    const TVkTabColors& colors = *tab.TabColors;
    TTabShades shades;
    if (tab.Hot)
        shades = {colors.ColorHot(), colors.ColorHotLight(), colors.ColorHotDark(),
                  colors.ColorHotText()};
    else if (tab.Active)
        shades = {colors.ColorActive(), colors.ColorActiveLight(), colors.ColorActiveDark(),
                  colors.ColorActiveText()};
    else
        shades = {colors.Color(), colors.ColorLight(), colors.ColorDark(), colors.ColorText()};
    // Has to follow the choice above, because the text colour is matched to the fill in use.
    shades.Text = ReadableTextColor(shades.Text, shades.Fill);
    return shades;
}

// Draws the outline and fill and returns the top of the content.
int PaintTopTab(QPainter& painter, const TTabPaintInput& tab, const TTabShades& shades) {
    const int x = tab.X, w = tab.Layout.TabWidth, h = tab.TabHeight;
    // With TabHeight 17 an active tab fills rows 2 to 16, through the base line in row 16; an
    // inactive one fills rows 5 to 15 and leaves that line free.
    const int t = tab.Active ? 1 : 4;
    const int b = tab.Active ? h : h - 1;
    FillWithoutOutline(painter, x + 1, t + 1, x + w - 1, b + 1, shades.Fill);
    // PaintTab's clearing has wiped the band's line in this cell, so an inactive tab draws its
    // part again.
    if (!tab.Active)
        Polyline(painter, tab.StripColors->ColorLight(), pwThin, {{x, h - 1}, {x + w, h - 1}});
    Polyline(painter, shades.Light, pwThick,
             {{x + 1, b - 1}, {x + 1, t + 2}, {x + 3, t}, {x + w - 4, t}});
    Polyline(painter, shades.Dark, pwThick,
             {{x + w - 4, t}, {x + w - 2, t + 2}, {x + w - 2, b - 1}});
    // Comes after the dark edge, whose 2 x 2 squares also cover pixels of this diagonal.
    Polyline(painter, tab.TabColors->ColorShadow(), pwThin,
             {{x + w - 4, t - 1}, {x + w - 1, t + 2}, {x + w - 1, h - 1}});
    return t;
}

int PaintBottomTab(QPainter& painter, const TTabPaintInput& tab, const TTabShades& shades) {
    const int x = tab.X, w = tab.Layout.TabWidth, h = tab.TabHeight;
    // An inactive tab ends two rows higher: with TabHeight 17 its lower shadow lies in row 14,
    // that of an active one in row 16, the last.
    const int b = tab.Active ? h - 2 : h - 4;
    const int e = tab.Active ? 1 : 2;
    FillWithoutOutline(painter, x + 1, 0, x + w - 1, b + 1, shades.Fill);
    // The fill starts at row 0 here, so the line has to be drawn over it. With e = 2 the thick
    // edges, which reach one row up, stay off the line.
    if (!tab.Active)
        Polyline(painter, tab.StripColors->ColorDark(), pwThin, {{x, 0}, {x + w, 0}});
    Polyline(painter, shades.Light, pwThick, {{x + 1, e}, {x + 1, b - 2}, {x + 3, b}});
    Polyline(painter, shades.Dark, pwThick,
             {{x + 3, b}, {x + w - 4, b}, {x + w - 2, b - 2}, {x + w - 2, e}});
    Polyline(painter, tab.TabColors->ColorShadow(), pwThin,
             {{x + 3, b + 1}, {x + w - 3, b + 1}, {x + w - 1, b - 1}, {x + w - 1, 0}});
    // The content of an inactive tab moves up by the same two rows as its lower edge.
    return tab.Active ? 1 : -1;
}

} // namespace

void PaintBand(QPainter& painter, int width, int tabHeight, TVkTabPosition position,
               TColor backColor, const TVkTabColors& stripColors) {
    painter.fillRect(QRect(0, 0, width, tabHeight), ToQColor(backColor));
    if (position == tpTop)
        Polyline(painter, stripColors.ColorLight(), pwThin,
                 {{0, tabHeight - 1}, {width, tabHeight - 1}});
    else
        Polyline(painter, stripColors.ColorDark(), pwThin, {{0, 0}, {width, 0}});
}

void PaintTab(QPainter& painter, const TTabPaintInput& tab) {
    const TTabShades shades = ShadesFor(tab);
    // The added 1s make up for the column and row FillWithoutOutline leaves off, so exactly
    // TabWidth by TabHeight pixels are cleared.
    FillWithoutOutline(painter, tab.X, 0, tab.X + tab.Layout.TabWidth + 1, tab.TabHeight + 1,
                       tab.BackColor);
    const int contentTop = tab.Position == tpTop ? PaintTopTab(painter, tab, shades)
                                                 : PaintBottomTab(painter, tab, shades);
    if (tab.Layout.ImageTop >= 0 && tab.Image)
        painter.drawPixmap(tab.X + tab.Layout.ImageLeft, contentTop + tab.Layout.ImageTop,
                           *tab.Image);
    if (tab.ShowCaptions) {
        painter.setFont(tab.Font);
        painter.setPen(ToQColor(shades.Text));
        const QPoint topLeft(tab.X + tab.Layout.TextLeft, contentTop + 5);
        // Without Qt::TextShowMnemonic an "&" in the caption is drawn as it is.
        painter.drawText(QRect(topLeft, QSize(tab.Layout.TabWidth, tab.TabHeight)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tab.Caption);
    }
}

void PaintOverflowButtons(QPainter& painter, const TTabGlyphs& glyphs, int width, int tabHeight,
                          const TOverflowState& overflow, int shownPressed) {
    const int y = (tabHeight - OverflowGlyphSize) / 2;
    auto scrollState = [shownPressed](bool enabled, int button) {
        // A direction that cannot scroll looks disabled even while its button is held down.
        if (!enabled)
            return gsDisabled;
        return shownPressed == button ? gsPressed : gsNormal;
    };
    // The buttons stand 16 pixels apart but the glyphs are 17 wide, so the second and third each
    // cover the last column of the one before.
    painter.drawPixmap(width - 49, y,
                       glyphs.Glyph(gaLeft, scrollState(overflow.CanScrollBack, shBackButton)));
    painter.drawPixmap(
        width - 33, y,
        glyphs.Glyph(gaRight, scrollState(overflow.CanScrollForward, shForwardButton)));
    painter.drawPixmap(width - 17, y,
                       glyphs.Glyph(gaDown, shownPressed == shMenuButton ? gsPressed : gsNormal));
}
