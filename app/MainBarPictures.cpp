// The toolbar's own pictures, drawn here for desktops whose icon theme lacks one.
#include "app/MainBarPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <initializer_list>

namespace {

// Sharp pictures for every screen from 1x to 4x: the icon picks the size it is shown at times
// the screen's pixel density.
constexpr int DrawnSizes[] = {16, 24, 32, 48, 64};

// Colours that more than one picture uses; a colour belonging to a single picture is written where
// that picture is drawn.
const QColor Outline(0x40, 0x40, 0x40);
const QColor Paper(0xff, 0xff, 0xff);
const QColor PaperShade(0xd8, 0xd8, 0xd8);
const QColor TextLine(0x80, 0x80, 0x80);
const QColor Accent(0x25, 0x68, 0xc8);
const QColor Danger(0xc8, 0x28, 0x28);

// The flat cap ends a line exactly at its end point. A one-unit line centred on a half coordinate
// fills one whole pixel row: at 16 pixels, y = 6.5 covers 6 to 7, while y = 6 would smear over two
// rows.
QPen LinePen(const QColor& colour, qreal width = 1.0) {
    return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// The round cap reaches half the width past each end point, so ends must stay that far from the
// edge: the 3-unit handle of FindReplace stops at 14.5 and its cap just reaches 16.
QPen RoundPen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with a folded upper right corner, left..right by top..bottom on pixel centres.
void DrawPage(QPainter& p, qreal left, qreal top, qreal right, qreal bottom, qreal fold = 3) {
    // With right 12.5, top 1.5 and fold 3 the corner is cut from (9.5, 1.5) to (12.5, 4.5).
    const QPolygonF sheet{
        {left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}};
    p.setPen(LinePen(Outline));
    p.setBrush(Paper);
    p.drawPolygon(sheet);
    // Only the brush changes, so the flap keeps the outline pen and its long side retraces the cut
    // edge of the sheet.
    p.setBrush(PaperShade);
    p.drawPolygon(QPolygonF{{right - fold, top}, {right - fold, top + fold}, {right, top + fold}});
}

void DrawTextLines(QPainter& p, qreal left, qreal right, std::initializer_list<qreal> rows) {
    // The painter keeps this pen afterwards; a caller that goes on drawing outlines has to set its
    // own again.
    p.setPen(LinePen(TextLine));
    for (const qreal y : rows)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

// A filled arrow head whose tip is at `tip`, pointing left (dx < 0) or right (dx > 0).
void DrawArrowHead(QPainter& p, QPointF tip, qreal dx, qreal halfWidth, const QColor& colour) {
    // Without an outline the head keeps exactly the given size. For Undo, tip (0.5, 6.5), dx -6
    // and halfWidth 5 put the base at x = 6.5, from y = 1.5 to 11.5.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(
        QPolygonF{tip, {tip.x() - dx, tip.y() - halfWidth}, {tip.x() - dx, tip.y() + halfWidth}});
}

// An arrow's shaft in the accent colour, its head drawn apart.
void DrawShaft(QPainter& p, const QPainterPath& shaft, qreal width, Qt::PenCapStyle cap) {
    p.setPen(QPen(Accent, width, Qt::SolidLine, cap));
    // drawPath also fills an open path, so a brush left by an earlier step would colour the area
    // inside the curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(shaft);
}

void DrawFloppy(QPainter& p) {
    const QColor body(0x3a, 0x6c, 0xc0);
    p.setPen(LinePen(QColor(0x1e, 0x3c, 0x78)));
    p.setBrush(body);
    p.drawPolygon(QPolygonF{{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}});
    // Metal shutter with its slot, label below.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd4, 0xd8, 0xde));
    p.drawRect(QRectF(4, 2, 8, 4));
    p.setBrush(QColor(0x50, 0x58, 0x66));
    p.drawRect(QRectF(9, 3, 2, 2));
    p.setBrush(Paper);
    p.drawRect(QRectF(3, 8, 10, 6));
    DrawTextLines(p, 4, 12, {10.5, 12.5});
}

// Each case draws on a 16 by 16 grid, whatever the final pixel size, and later shapes cover
// earlier ones, so the order within a case matters. A painter fresh from PicturePixmap is
// expected.
void PaintPicture(QPainter& p, TMainBarPicture picture) {
    switch (picture) {
    case TMainBarPicture::New:
        DrawPage(p, 3.5, 1.5, 12.5, 14.5);
        DrawTextLines(p, 5, 11, {6.5, 8.5, 10.5, 12.5});
        // A small spark: the text is fresh.
        p.setPen(RoundPen(QColor(0xe0, 0xa0, 0x00), 1.2));
        p.drawLine(QPointF(2, 1), QPointF(2, 5));
        p.drawLine(QPointF(0, 3), QPointF(4, 3));
        break;
    case TMainBarPicture::Close:
        DrawPage(p, 2.5, 1.5, 11.5, 14.5);
        DrawTextLines(p, 4, 10, {5.5, 7.5});
        // The wide paper-coloured cross goes first and leaves a rim of (4.5 - 2) / 2 = 1.25 units
        // around the red one, which separates it from the page's outline and text.
        p.setPen(RoundPen(Paper, 4.5));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        p.drawLine(QPointF(14, 9), QPointF(9, 14));
        p.setPen(RoundPen(Danger, 2));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        p.drawLine(QPointF(14, 9), QPointF(9, 14));
        break;
    case TMainBarPicture::Open: {
        const QColor edge(0x8a, 0x64, 0x10);
        p.setPen(LinePen(edge));
        p.setBrush(QColor(0xd8, 0xa8, 0x38));
        p.drawPolygon(
            QPolygonF{{1.5, 2.5}, {5.5, 2.5}, {6.5, 3.5}, {12.5, 3.5}, {12.5, 13.5}, {1.5, 13.5}});
        // The front of the folder covers the lower part of its back; the edge pen is still set.
        p.setBrush(QColor(0xf6, 0xd2, 0x6a));
        p.drawPolygon(QPolygonF{{1.5, 13.5}, {4.5, 6.5}, {15.5, 6.5}, {12.5, 13.5}});
        break;
    }
    case TMainBarPicture::Save:
        DrawFloppy(p);
        break;
    case TMainBarPicture::SaveAll:
        // Composed from the Save picture by the caller.
        break;
    case TMainBarPicture::Undo: {
        QPainterPath shaft;
        // The shaft starts at x = 5, inside the head whose base lies at 6.5, so no gap shows
        // between them.
        shaft.moveTo(5, 6.5);
        shaft.cubicTo(11, 6.5, 14.5, 8, 13, 14);
        DrawShaft(p, shaft, 2.5, Qt::RoundCap);
        DrawArrowHead(p, QPointF(0.5, 6.5), -6, 5, Accent);
        break;
    }
    case TMainBarPicture::Cut:
        p.setPen(RoundPen(QColor(0x70, 0x70, 0x78), 1.6));
        p.drawLine(QPointF(6.2, 9.5), QPointF(11, 1));
        p.drawLine(QPointF(9.8, 9.5), QPointF(5, 1));
        p.setPen(LinePen(Danger, 1.6));
        p.setBrush(Qt::NoBrush);
        // The ring's outer edge is 2.4 + 0.8 = 3.2 units from its centre and the blade's end about
        // 3.0, so the two touch.
        p.drawEllipse(QPointF(4.5, 12), 2.4, 2.4);
        p.drawEllipse(QPointF(11.5, 12), 2.4, 2.4);
        break;
    case TMainBarPicture::Copy:
        DrawPage(p, 1.5, 1.5, 9.5, 11.5, 2);
        DrawTextLines(p, 3, 7, {5.5, 7.5});
        // The second page has to come after the first one's text, since it hides the first page's
        // lower right part.
        DrawPage(p, 6.5, 4.5, 14.5, 14.5, 2);
        DrawTextLines(p, 8, 13, {8.5, 10.5, 12.5});
        break;
    case TMainBarPicture::Paste:
        p.setPen(LinePen(QColor(0x6b, 0x48, 0x1c)));
        p.setBrush(QColor(0xc0, 0x90, 0x50));
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        p.setPen(LinePen(Outline));
        p.setBrush(QColor(0xc8, 0xcc, 0xd2));
        p.drawRect(QRectF(4.5, 1.5, 4, 3));
        DrawPage(p, 6.5, 6.5, 14.5, 15.5, 2);
        DrawTextLines(p, 8, 13, {9.5, 11.5, 13.5});
        break;
    case TMainBarPicture::FindReplace:
        // The handle is drawn before the lens, which then covers its inner end.
        p.setPen(RoundPen(QColor(0x50, 0x50, 0x50), 3));
        p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
        p.setPen(LinePen(Outline, 1.5));
        p.setBrush(QColor(0xdc, 0xea, 0xfa));
        p.drawEllipse(QPointF(6.5, 6.5), 4.75, 4.75);
        p.setPen(RoundPen(Paper, 1.2));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this glint runs from 100 to 170 degrees, at the upper left.
        p.drawArc(QRectF(3.5, 3.5, 6, 6), 100 * 16, 70 * 16);
        break;
    case TMainBarPicture::GoTo: {
        // The rows leave out 8.5, where the thicker target line goes.
        DrawTextLines(p, 8, 14.5, {2.5, 5.5, 11.5, 14.5});
        p.setPen(LinePen(Outline, 2));
        p.drawLine(QPointF(8, 8.5), QPointF(15, 8.5));
        QPainterPath shaft;
        shaft.moveTo(2, 1);
        shaft.cubicTo(2, 6.5, 2.5, 8.5, 4.5, 8.5);
        DrawShaft(p, shaft, 2, Qt::FlatCap);
        DrawArrowHead(p, QPointF(7.5, 8.5), 3.5, 3.5, Accent);
        break;
    }
    case TMainBarPicture::DateTime:
        p.setPen(LinePen(Outline));
        p.setBrush(Paper);
        p.drawRect(QRectF(0.5, 1.5, 11, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(Danger);
        p.drawRect(QRectF(1, 2, 10, 3));
        p.setBrush(TextLine);
        // Columns start at x = 2, 4.5, 7 and 9.5; the last cell ends at 11, just where the sheet's
        // outline begins.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                p.drawRect(QRectF(2 + column * 2.5, 6 + row * 2, 1.5, 1));
        // The clock comes last, over the calendar's lower right corner.
        p.setPen(LinePen(Outline));
        p.setBrush(Paper);
        p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
        p.setPen(RoundPen(Outline, 1.2));
        p.drawLine(QPointF(11.5, 11.5), QPointF(11.5, 9));
        p.drawLine(QPointF(11.5, 11.5), QPointF(13.5, 12.5));
        break;
    case TMainBarPicture::AutoIndent:
        p.setPen(LinePen(Outline, 1.5));
        p.drawLine(QPointF(1, 2.5), QPointF(15, 2.5));
        DrawTextLines(p, 7, 15, {6.5, 10.5, 14.5});
        p.setPen(LinePen(Accent, 2));
        p.drawLine(QPointF(1, 10.5), QPointF(3, 10.5));
        DrawArrowHead(p, QPointF(6, 10.5), 3, 3, Accent);
        break;
    case TMainBarPicture::WordWrap: {
        DrawTextLines(p, 1, 15, {2.5});
        DrawTextLines(p, 1, 7, {13.5});
        QPainterPath wrap;
        wrap.moveTo(1, 7.5);
        wrap.lineTo(11, 7.5);
        // Both control points at x = 15 make the curve bulge to x = 14 halfway down; the 2-unit
        // pen then reaches 15.
        wrap.cubicTo(15, 7.5, 15, 13.5, 11, 13.5);
        wrap.lineTo(11, 13.5);
        DrawShaft(p, wrap, 2, Qt::FlatCap);
        DrawArrowHead(p, QPointF(8, 13.5), -3.5, 3.5, Accent);
        break;
    }
    }
}

QPixmap PicturePixmap(TMainBarPicture picture, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dividing by 16.0 keeps the fraction: 24 pixels give a scale of 1.5, where integer division
    // would give 1.
    painter.scale(size / 16.0, size / 16.0);
    PaintPicture(painter, picture);
    return pixmap;
}

} // namespace

QIcon DoubledPicture(const QIcon& single) {
    QIcon doubled;
    for (const int size : DrawnSizes) {
        // Each copy takes 11/16 of the side, rounded down: 11 of 16 pixels, 16 of 24, 22 of 32.
        // The copies overlap, as twice the part exceeds the size.
        const int part = size * 11 / 16;
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        const QPixmap copy = single.pixmap(part, part);
        painter.drawPixmap(0, 0, copy);
        // A transparent gap around the front copy keeps the two outlines apart.
        const int front = size - part;
        // Clear mode erases what lies beneath; painting a transparent colour in the normal mode
        // would change nothing. At size 16 the erased square starts at 4, one pixel before the
        // front copy at 5.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRect(front - 1, front - 1, part + 1, part + 1), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(front, front, copy);
        // Painting ends here so that the icon receives a finished pixmap with no painter active on
        // it.
        painter.end();
        doubled.addPixmap(pixmap);
    }
    return doubled;
}

QIcon DrawnMainBarPicture(TMainBarPicture picture) {
    // The call to itself goes one level deep, because it asks for Save, which is drawn directly.
    if (picture == TMainBarPicture::SaveAll)
        return DoubledPicture(DrawnMainBarPicture(TMainBarPicture::Save));
    QIcon icon;
    for (const int size : DrawnSizes)
        icon.addPixmap(PicturePixmap(picture, size));
    return icon;
}
