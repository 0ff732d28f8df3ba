// Drawing of the dialog's button pictures: a magnifier, arrows and an A-to-B sign.
#include "find/FindGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {

// Paints one of seven button pictures on a transparent 18 by 18 pixmap and packs two renderings of
// it into a QIcon. FindGlyph sets up the pixmap and painter, Draw picks the shapes, and Magnifier,
// Arrow and Letters supply the parts that several pictures share. Coordinates are pixels of that
// square, so another size here would crop the drawings or leave a margin instead of scaling them.
// The helpers leave their pen and brush on the painter, so a step that follows one sets its own
// before drawing.
constexpr int Size = 18;

void Magnifier(QPainter& painter, QPointF centre, double radius) {
    painter.setPen(QPen(QColor(0, 0, 128), 1.6));
    painter.setBrush(QColor(200, 230, 255));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor(96, 64, 0), 3, Qt::SolidLine, Qt::RoundCap));
    // Slightly more than cos 45° (0.707), so the handle starts just outside the rim on the lower
    // right diagonal: centre (7, 7) and radius 5 give 3.6, a line from (10.6, 10.6) to (15.1,
    // 15.1).
    const double reach = radius * 0.72;
    painter.drawLine(centre + QPointF(reach, reach), centre + QPointF(reach + 4.5, reach + 4.5));
}

void Arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour) {
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(from, to);
    // A unit vector along the shaft, so the head keeps its size whatever the arrow's length. The
    // two points must differ, or the length divided by is zero.
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-direction.y(), direction.x());
    QPainterPath head;
    // The tip lies 1.5 beyond the end point and the base 3 behind it: from (9, 15) to (16, 15) the
    // tip is (17.5, 15) and the base corners are (13, 18) and (13, 12).
    head.moveTo(to + direction * 1.5);
    head.lineTo(to - direction * 3 + normal * 3);
    head.lineTo(to - direction * 3 - normal * 3);
    head.closeSubpath();
    painter.setBrush(colour);
    painter.drawPath(head);
}

void Letters(QPainter& painter, const QString& first, const QString& second) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(128, 0, 0));
    painter.drawText(QRectF(0, 0, 8, 10), Qt::AlignCenter, first);
    painter.setPen(QColor(0, 96, 0));
    painter.drawText(QRectF(10, 8, 8, 10), Qt::AlignCenter, second);
    Arrow(painter, QPointF(5, 11), QPointF(10, 14), QColor(0, 0, 128));
}

void Draw(QPainter& painter, TFindGlyph glyph) {
    const QColor navy(0, 0, 128);
    switch (glyph) {
    case TFindGlyph::Find:
        Magnifier(painter, QPointF(7, 7), 5);
        break;
    case TFindGlyph::FindNext:
        Magnifier(painter, QPointF(6, 6), 4.5);
        Arrow(painter, QPointF(9, 15), QPointF(16, 15), navy);
        break;
    case TFindGlyph::ReplaceCurrent:
        Letters(painter, QStringLiteral("A"), QStringLiteral("B"));
        break;
    case TFindGlyph::ReplaceNext:
        Letters(painter, QStringLiteral("A"), QStringLiteral("B"));
        Arrow(painter, QPointF(10, 3), QPointF(17, 3), QColor(0, 96, 0));
        break;
    case TFindGlyph::ReplaceAll:
        Letters(painter, QStringLiteral("A"), QStringLiteral("B"));
        painter.setPen(QPen(QColor(0, 96, 0), 1.4));
        painter.drawLine(QPointF(10, 2), QPointF(17, 2));
        painter.drawLine(QPointF(10, 5), QPointF(17, 5));
        break;
    case TFindGlyph::Settings:
        painter.setPen(QPen(navy, 1.4));
        for (int row = 0; row < 3; ++row) {
            // The lines stand at y = 4, 9 and 14, and their boxes step right with x = 4, 8 and 12.
            const double y = 4 + row * 5;
            painter.drawLine(QPointF(2, y), QPointF(16, y));
            painter.setBrush(QColor(255, 220, 120));
            painter.drawRect(QRectF(4 + row * 4, y - 2, 4, 4));
        }
        break;
    case TFindGlyph::Close:
        painter.setPen(QPen(QColor(160, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 4), QPointF(14, 14));
        painter.drawLine(QPointF(14, 4), QPointF(4, 14));
        break;
    }
}

} // namespace

QIcon FindGlyph(TFindGlyph glyph) {
    QIcon icon;
    // The same drawing is made twice, the second time faded, so the icon brings its own disabled
    // picture and does not rely on one derived by the style.
    for (const bool disabled : {false, true}) {
        QPixmap pixmap(Size, Size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        if (disabled)
            painter.setOpacity(0.35);
        Draw(painter, glyph);
        // Painting has to end before the pixmap is handed to the icon, as a pixmap should not be
        // copied while a painter is active on it.
        painter.end();
        icon.addPixmap(pixmap, disabled ? QIcon::Disabled : QIcon::Normal);
    }
    return icon;
}
