// The About box's pictures.
#include "dialogs/AboutPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// Drawn at the screen's pixel density; painters then work in the picture's own units.
QPixmap TransparentPixmap(int width, int height) {
    const qreal ratio = qApp->devicePixelRatio();
    // At a ratio of 1.5 a 32 by 32 picture gets 48 by 48 pixels.
    QPixmap pixmap(QSize(width, height) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it must be cleared before shapes are drawn that
    // cover only part of it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap QuillPicture() {
    QPixmap pixmap = TransparentPixmap(32, 32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The page, its corner folded.
    QPainterPath page;
    // Clockwise from the top left; the step from (21, 2) to (27, 8) cuts off the corner, and the
    // two lines drawn later complete the fold.
    page.addPolygon(QPolygonF{{5, 2}, {21, 2}, {27, 8}, {27, 30}, {5, 30}});
    page.closeSubpath();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.drawLine(QPointF(21, 2), QPointF(21, 8));
    painter.drawLine(QPointF(21, 8), QPointF(27, 8));
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    // Lines at 12, 16, 20 and 24: the first two run to x = 24, the last two stop at 17 to leave
    // room for the feather's foot at x = 19.
    for (int y = 12; y <= 26; y += 4)
        painter.drawLine(QPointF(8, y), QPointF(y < 20 ? 24 : 17, y));
    // The quill: a feather from the top right down to its nib on the last line.
    QPainterPath feather;
    feather.moveTo(19, 27);
    // One curve up to the tip at (31, 1) and one back to the start, so the outline closes and can
    // be filled.
    feather.cubicTo(22, 18, 27, 8, 31, 1);
    feather.cubicTo(29, 10, 25, 19, 19, 27);
    painter.setPen(QPen(QColor(128, 128, 0), 1));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawPath(feather);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(19, 27), QPointF(17, 30));
    return pixmap;
}

// Only upright rectangles are drawn here, so antialiasing is left off and the edges stay sharp.
QPixmap TabsPicture() {
    QPixmap pixmap = TransparentPixmap(32, 32);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    // The body the tabs belong to.
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(1, 14, 29, 16);
    const QColor colours[] = {QColor(0, 128, 128), QColor(255, 255, 0), QColor(128, 0, 128)};
    for (int tab = 0; tab < 3; ++tab) {
        const bool active = tab == 1;
        const int top = active ? 5 : 8;
        painter.setBrush(colours[tab]);
        // The side tabs go from 8 to 14, the body's top line. The middle one goes from 5 to 15,
        // one unit further, so its fill covers that line and it seems joined to the body. Tabs are
        // 9 wide and 9 apart, so neighbours share an edge.
        painter.drawRect(2 + tab * 9, top, 9, 14 - top + (active ? 1 : 0));
    }
    return pixmap;
}

QPixmap BadgePicture() {
    QPixmap pixmap = TransparentPixmap(92, 32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(128, 128, 0));
    // The inset of half a unit keeps the outline, one unit wide, wholly inside the picture.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 91, 31), 6, 6);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 0));
    painter.drawText(QRect(0, 0, 92, 32), Qt::AlignCenter, QStringLiteral("16bit"));
    return pixmap;
}
