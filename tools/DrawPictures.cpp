// Draws the message dialogs' pictures into resources/messenger/ as PNG files with transparent
// backgrounds, and the application icon into resources/icons/ as an SVG file plus PNG sizes.
//
// Built on demand, not part of the editor's build:
//   g++ -std=c++20 -fPIC tools/DrawPictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/DrawPictures
//   QT_QPA_PLATFORM=offscreen /tmp/DrawPictures resources/messenger
//   QT_QPA_PLATFORM=offscreen /tmp/DrawPictures --icons resources/icons
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using TDrawing = std::function<void(QPainter&)>;

// The folder Save writes into, without a slash at its end. It must be set, and the folder must
// exist, before any drawing function runs: main sets it once for the message pictures, DrawIcons
// anew for each icon size.
QString OutputFolder;

QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the fill is what makes the background transparent.
    image.fill(Qt::transparent);
    return image;
}

void Save(const QImage& image, const QString& name) {
    const QString path = OutputFolder + "/" + name + ".png";
    // Saving does not create a missing folder. A failure is reported on stderr and the run goes on
    // with the next picture.
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Every picture gets a painter of its own, so the pen, brush and scaling set by one drawing do not
// carry over into the next.
QImage Draw(int width, int height, const TDrawing& drawing) {
    QImage image = Canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawing(painter);
    return image;
}

QFont BoldFont(int pixelSize) {
    QFont font("Liberation Sans");
    font.setBold(true);
    // A size in pixels keeps the letters in proportion to the picture, where a size in points
    // would depend on the resolution of the screen.
    font.setPixelSize(pixelSize);
    return font;
}

void CentredText(QPainter& painter, const QRectF& box, const QString& text, int pixelSize,
                 const QColor& color) {
    painter.setFont(BoldFont(pixelSize));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, text);
}

// A disc with a soft highlight, the base of the old-style pictures.
void Disc(QPainter& painter, const QColor& color) {
    // The light centre lies up and to the left of the disc's centre at (17, 17). The farthest edge
    // of the disc is about 22 away from it, so the plain colour is reached just at the lower
    // right.
    QRadialGradient shade(QPointF(13, 11), 22);
    shade.setColorAt(0, color.lighter(150));
    shade.setColorAt(1, color);
    painter.setPen(QPen(color.darker(170), 1.5));
    painter.setBrush(shade);
    painter.drawEllipse(QRectF(2, 2, 30, 30));
}

// A white speech balloon with its tail at the lower left, the base of two new-style pictures.
void Balloon(QPainter& painter) {
    QPainterPath balloon;
    balloon.addEllipse(QRectF(2, 2, 30, 24));
    QPainterPath tail;
    tail.addPolygon(QPolygonF{{8, 21}, {5, 32}, {16, 24}});
    tail.closeSubpath();
    painter.setPen(QPen(QColor(70, 70, 70), 1.3));
    painter.setBrush(Qt::white);
    // United into one path, the ellipse and the tail get a single outline; drawn one after the
    // other they would show a line where they meet.
    painter.drawPath(balloon.united(tail));
}

// Exclamation mark or letter i, built from a bar and a dot so that no font decides its shape.
void Bar(QPainter& painter, QRectF bar, QPointF dot, qreal dotRadius, const QColor& color) {
    // Without a pen the shapes keep exactly the size of the given bar and radius. The pen and
    // brush set here stay in the painter after the call.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A corner radius of half the width turns both ends of the bar into half circles.
    painter.drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
    painter.drawEllipse(dot, dotRadius, dotRadius);
}

// All eight pictures use a 34 by 34 canvas and coordinates in its pixels. Most shapes keep about
// two units from the edge, which leaves room for the outline and its smoothing.
void DrawStockPictures() {
    const QColor blue(20, 60, 200);
    Save(Draw(34, 34,
              [&](QPainter& p) {
                  Balloon(p);
                  CentredText(p, QRectF(2, 1, 30, 25), "?", 22, blue);
              }),
         "new_confirmation");
    Save(Draw(34, 34,
              [&](QPainter& p) {
                  Balloon(p);
                  // The dot reaches from 4.8 to 9.2 and the bar starts at 11, which makes a letter
                  // i. A dot below the bar makes an exclamation mark, as in the warnings.
                  Bar(p, QRectF(15, 11, 4, 11), QPointF(17, 7), 2.2, blue);
              }),
         "new_information");
    Save(Draw(34, 34,
              [](QPainter& p) {
                  Disc(p, QColor(210, 30, 30));
                  // The cross needs its own pen, set after Disc, because Disc leaves its dark
                  // outline pen in the painter.
                  p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
                  p.drawLine(QPointF(11, 11), QPointF(23, 23));
                  p.drawLine(QPointF(23, 11), QPointF(11, 23));
              }),
         "new_error");
    Save(Draw(34, 34,
              [](QPainter& p) {
                  QPainterPath triangle;
                  triangle.addPolygon(QPolygonF{{17, 2}, {32.5, 30.5}, {1.5, 30.5}});
                  // addPolygon leaves the path open; closing it draws the third side and rounds
                  // the corner at the top like the other two.
                  triangle.closeSubpath();
                  p.setPen(
                      QPen(QColor(120, 90, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                  p.setBrush(QColor(250, 205, 20));
                  p.drawPath(triangle);
                  Bar(p, QRectF(15, 10, 4, 13), QPointF(17, 26.5), 2.1, Qt::black);
              }),
         "new_warning");

    Save(Draw(34, 34,
              [](QPainter& p) {
                  Disc(p, QColor(20, 150, 40));
                  CentredText(p, QRectF(2, 2, 30, 30), "?", 23, Qt::white);
              }),
         "old_confirmation");
    Save(Draw(34, 34,
              [](QPainter& p) {
                  Disc(p, QColor(10, 30, 140));
                  Bar(p, QRectF(15, 14, 4, 12), QPointF(17, 9.5), 2.3, Qt::white);
              }),
         "old_information");
    Save(Draw(34, 34,
              [](QPainter& p) {
                  Disc(p, QColor(245, 210, 20));
                  Bar(p, QRectF(15, 7, 4, 14), QPointF(17, 25.5), 2.2, Qt::black);
              }),
         "old_warning");
    Save(Draw(34, 34,
              [](QPainter& p) {
                  QPolygonF octagon;
                  for (int corner = 0; corner < 8; ++corner) {
                      // Starting at 22.5 degrees puts flat sides at the top, bottom, left and
                      // right. Corner 0 lies at about (31.6, 23), and the others follow in steps
                      // of 45 degrees.
                      const qreal angle = qDegreesToRadians(22.5 + 45.0 * corner);
                      octagon << QPointF(17 + 15.8 * qCos(angle), 17 + 15.8 * qSin(angle));
                  }
                  p.setPen(QPen(Qt::white, 1.6));
                  p.setBrush(QColor(200, 20, 20));
                  p.drawPolygon(octagon);
                  CentredText(p, QRectF(1, 1, 32, 32), "STOP", 10, Qt::white);
              }),
         "old_error");
}

// An 18 by 18 glyph and, beside it, its disabled look: a pale grey copy that keeps the inner lines.
QImage GlyphWithDisabledImage(const TDrawing& drawing) {
    // The canvas stores colours multiplied by their alpha, which would make smoothed edges look
    // darker to qGray. The plain ARGB32 format holds the true colours, and takes the values of
    // qRgba as they are.
    const QImage normal = Draw(18, 18, drawing).convertToFormat(QImage::Format_ARGB32);
    QImage disabled = normal;
    for (int y = 0; y < disabled.height(); ++y) {
        // scanLine detaches the copy from the image it shares its pixels with, so the normal glyph
        // keeps its colours.
        auto* row = reinterpret_cast<QRgb*>(disabled.scanLine(y));
        for (int x = 0; x < disabled.width(); ++x) {
            // Brightness 0 to 255 is squeezed into 110 to 210, so dark and light parts remain
            // distinct. The red (200, 0, 0) has a qGray of 68 and becomes 110 + 26 = 136.
            const int grey = 110 + qGray(row[x]) * 100 / 255;
            // The alpha is kept, so the grey glyph has the same smooth edges and the same
            // transparent background.
            row[x] = qRgba(grey, grey, grey, qAlpha(row[x]));
        }
    }
    // The strip holds the two images side by side: the normal one from x 0, the disabled one from
    // x 18.
    QImage strip = Canvas(36, 18);
    QPainter painter(&strip);
    painter.drawImage(0, 0, normal);
    painter.drawImage(18, 0, disabled);
    return strip;
}

// The shift dx moves the tick sideways in the painter's current units, so a scale set before the
// call applies to it too.
void Tick(QPainter& p, qreal dx) {
    p.setPen(QPen(QColor(0, 140, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF tick;
    tick << QPointF(3 + dx, 9.5) << QPointF(7 + dx, 14) << QPointF(15 + dx, 4);
    p.drawPolyline(tick);
}

void DrawGlyphs() {
    Save(GlyphWithDisabledImage([](QPainter& p) { Tick(p, 0); }), "glyph_ok");
    Save(GlyphWithDisabledImage([](QPainter& p) {
             // Narrowed to 0.8, two ticks fit into the 18 pixels: the first runs from x 1.6 to
             // 11.2, the second from 7.2 to 16.8, both before the width of the pen.
             p.scale(0.8, 1);
             Tick(p, -1);
             Tick(p, 6);
         }),
         "glyph_all");
    Save(GlyphWithDisabledImage([](QPainter& p) {
             p.setPen(QPen(QColor(200, 0, 0), 2.8, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(4, 4), QPointF(14, 14));
             p.drawLine(QPointF(14, 4), QPointF(4, 14));
         }),
         "glyph_cancel");
    Save(GlyphWithDisabledImage([](QPainter& p) {
             p.setPen(QPen(QColor(200, 0, 0), 2.2));
             // Without a brush the inside of the ring stays transparent.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
             // The ends of the bar lie about 5.9 from the centre (9, 9), just inside the ring's
             // radius of 6.5, so they merge with it and do not stick out.
             p.drawLine(QPointF(4.8, 13.2), QPointF(13.2, 4.8));
         }),
         "glyph_no");
    Save(GlyphWithDisabledImage([](QPainter& p) {
             CentredText(p, QRectF(0, 0, 18, 18), "?", 17, QColor(20, 60, 200));
         }),
         "glyph_help");
    Save(GlyphWithDisabledImage([](QPainter& p) {
             p.setPen(QPen(QColor(60, 60, 60), 1));
             p.setBrush(QColor(235, 235, 235));
             // With a pen one pixel wide, coordinates ending in .5 make straight edges cover whole
             // pixels, so the frame stays sharp.
             p.drawRect(QRectF(3.5, 1.5, 11, 15)); // the frame
             p.setBrush(QColor(150, 90, 30));
             QPolygonF door; // open, seen at an angle
             // The door shares the frame's left edge at x 3.5 as its hinge. Its free edge at x 10
             // sits lower, from 3.5 to 17.5, which gives the slant. It is drawn after the frame to
             // cover the frame's left part.
             door << QPointF(3.5, 1.5) << QPointF(10, 3.5) << QPointF(10, 17.5)
                  << QPointF(3.5, 16.5);
             p.drawPolygon(door);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(250, 210, 60));
             p.drawEllipse(QPointF(8.5, 10), 1, 1);
         }),
         "glyph_close");
    Save(GlyphWithDisabledImage([](QPainter& p) {
             const QColor green(0, 130, 60);
             p.setPen(QPen(green, 2, Qt::SolidLine, Qt::FlatCap));
             p.setBrush(Qt::NoBrush);
             const QRectF circle(3, 3, 12, 12);
             // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock. The
             // arcs cover 30 to 160 and 210 to 340 degrees and leave two gaps of 50 degrees for
             // the arrow heads.
             p.drawArc(circle, 30 * 16, 130 * 16);
             p.drawArc(circle, 210 * 16, 130 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             QPolygonF head;
             head << QPointF(1.5, 7) << QPointF(7, 7) << QPointF(4.2, 11.5);
             p.drawPolygon(head);
             // The second head is the first turned by half a circle around the centre (9, 9). The
             // translation acts on the points before the rotation, so (x, y) becomes (18 - x, 18 -
             // y) and (1.5, 7) lands on (16.5, 11).
             p.drawPolygon(QTransform().rotate(180, Qt::ZAxis).translate(-18, -18).map(head));
         }),
         "glyph_retry");
    Save(GlyphWithDisabledImage([](QPainter& p) {
             const QColor figure(30, 30, 120);
             p.setPen(Qt::NoPen);
             p.setBrush(figure);
             p.drawEllipse(QPointF(10, 3), 2, 2);
             p.setPen(QPen(figure, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(9.5, 6), QPointF(8, 11));                      // body
             p.drawPolyline(QPolygonF{{5, 9}, {7.5, 6.5}, {11, 8}, {13, 10}}); // arms
             // Both legs start at (8, 11), where the body ends, so the strokes join into one
             // figure.
             p.drawPolyline(QPolygonF{{8, 11}, {11, 13.5}, {12, 16.5}});       // front leg
             p.drawPolyline(QPolygonF{{8, 11}, {6.5, 14}, {4, 16}});           // back leg
         }),
         "glyph_ignore");
}

// Eight frames of 32 by 32: a dial whose needle turns by an eighth with every frame.
void DrawBusyAnimation() {
    // The frames lie in one row from left to right, each 32 pixels wide, in a strip of 256 by 32.
    QImage strip = Canvas(8 * 32, 32);
    QPainter p(&strip);
    // This painter does not come from Draw, so it has to ask for smooth edges itself.
    p.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame < 8; ++frame) {
        // Saving and restoring the state undoes the move and the rotation; otherwise they would
        // add up from frame to frame.
        p.save();
        // The origin moves to the middle of the frame, for frame 3 to x 112, so the dial and the
        // needle are described around (0, 0).
        p.translate(frame * 32 + 16, 16);
        QRadialGradient face(QPointF(-4, -4), 18);
        face.setColorAt(0, Qt::white);
        face.setColorAt(1, QColor(200, 205, 215));
        p.setPen(QPen(QColor(60, 70, 90), 1.5));
        p.setBrush(face);
        p.drawEllipse(QPointF(0, 0), 14.5, 14.5);
        p.setPen(QPen(QColor(60, 70, 90), 1.2, Qt::SolidLine, Qt::RoundCap));
        for (int mark = 0; mark < 8; ++mark) {
            const qreal angle = qDegreesToRadians(45.0 * mark);
            // Sine for x and negative cosine for y count the angle clockwise from the top: mark 2,
            // at 90 degrees, runs from (11, 0) to (13, 0).
            p.drawLine(QPointF(11 * qSin(angle), -11 * qCos(angle)),
                       QPointF(13 * qSin(angle), -13 * qCos(angle)));
        }
        // The rotation comes after the dial and its marks, so it turns the needle alone. Frame 2
        // points to the right. Frame 7 stands at 315 degrees, one step before frame 0, so the
        // animation can repeat without a jump.
        p.rotate(45.0 * frame);
        QPolygonF needle;
        needle << QPointF(0, -11) << QPointF(2.2, 0) << QPointF(0, 4) << QPointF(-2.2, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 30, 30));
        p.drawPolygon(needle);
        p.setBrush(QColor(40, 40, 40));
        // The hub is drawn last to cover the middle of the needle.
        p.drawEllipse(QPointF(0, 0), 2, 2);
        p.restore();
    }
    // Painting has to be finished before the strip is saved.
    p.end();
    Save(strip, "busy");
}

// A sheet of text with an arrow pointing at one highlighted line.
void DrawGoToLine() {
    Save(Draw(40, 40,
              [](QPainter& p) {
                  QPainterPath sheet;
                  sheet.addPolygon(
                      QPolygonF{{10.5, 2.5}, {30.5, 2.5}, {37.5, 9.5}, {37.5, 37.5}, {10.5, 37.5}});
                  sheet.closeSubpath();
                  p.setPen(QPen(QColor(80, 80, 80), 1));
                  p.setBrush(Qt::white);
                  p.drawPath(sheet);
                  p.setBrush(QColor(220, 220, 220));
                  // The grey triangle lies below the sheet's cut corner and shares its slanted
                  // edge, so it looks like a corner folded over.
                  p.drawPolygon(QPolygonF{{30.5, 2.5}, {30.5, 9.5}, {37.5, 9.5}});
                  p.setPen(Qt::NoPen);
                  p.setBrush(QColor(255, 230, 90));
                  // The highlight comes before the lines of text, which would otherwise disappear
                  // under it.
                  p.drawRect(QRectF(12, 20, 24, 5));
                  p.setPen(QPen(QColor(150, 150, 150), 1.4));
                  for (int row = 0; row < 6; ++row) {
                      const qreal y = 8.5 + row * 5;
                      // Rows alternate between a right end at 33 and one at 29, for the ragged
                      // look of text.
                      p.drawLine(QPointF(14, y), QPointF(row % 2 ? 29 : 33, y));
                  }
                  p.setPen(QPen(QColor(30, 30, 30), 1.6));
                  p.drawLine(QPointF(14, 22.5), QPointF(31, 22.5));
                  QPainterPath arrow;
                  // The tip at (13, 22.5) has the height of the dark line in the highlight, and
                  // the arrow is symmetric around that height.
                  arrow.addPolygon(QPolygonF{
                      {1, 19}, {7, 19}, {7, 15.5}, {13, 22.5}, {7, 29.5}, {7, 26}, {1, 26}});
                  arrow.closeSubpath();
                  p.setPen(QPen(QColor(10, 50, 150), 1));
                  p.setBrush(QColor(40, 110, 230));
                  p.drawPath(arrow);
              }),
         "goto_line");
}

// A hand torch shining to the upper right, drawn in a 40 by 40 box scaled by `size`.
void Torch(QPainter& p, qreal size) {
    // The caller's coordinates must come back at the end: DrawTorches places its letters and arrow
    // in the full 40 by 40 box after this call.
    p.save();
    p.scale(size / 40, size / 40);
    QPolygonF beam;
    // The beam is drawn before the torch. Its near edge, from (22, 12) to (28, 18), falls within
    // the strip of glass, which then covers it.
    beam << QPointF(22, 12) << QPointF(39, 0) << QPointF(40, 0) << QPointF(40, 18)
         << QPointF(28, 18);
    QLinearGradient light(QPointF(24, 16), QPointF(40, 2));
    // The fourth number is the alpha: the light fades from 230 near the glass to 40 at the far
    // corner.
    light.setColorAt(0, QColor(255, 240, 120, 230));
    light.setColorAt(1, QColor(255, 240, 120, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawPolygon(beam);
    p.translate(15, 25);
    // Moved first and then turned, the torch rotates around (15, 25). From here on its axis is the
    // x axis, with the glass at the positive end pointing to the upper right.
    p.rotate(-45);
    // The gradient runs across the handle, not along it, with its brightest line at y -1, so the
    // flat shape looks round.
    QLinearGradient metal(QPointF(0, -5), QPointF(0, 5));
    metal.setColorAt(0, QColor(150, 160, 175));
    metal.setColorAt(0.4, QColor(235, 240, 245));
    metal.setColorAt(1, QColor(90, 100, 115));
    p.setPen(QPen(QColor(50, 55, 65), 1));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(-17, -4, 24, 8), 2, 2); // handle
    QPolygonF head;
    // The head continues the handle at x 7 and widens from 4 to 7 on each side up to x 13, where
    // the glass begins.
    head << QPointF(7, -4) << QPointF(13, -7) << QPointF(13, 7) << QPointF(7, 4);
    p.drawPolygon(head);
    p.setBrush(QColor(255, 250, 200));
    p.drawRect(QRectF(13, -7, 1.5, 14)); // glass
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(-6, -2, 4, 4)); // switch
    p.restore();
}

void DrawTorches() {
    Save(Draw(40, 40, [](QPainter& p) { Torch(p, 40); }), "torch");
    Save(Draw(40, 40,
              [](QPainter& p) {
                  // At size 27 everything is scaled by 0.675, so the torch keeps to the upper left
                  // and leaves the bottom of the picture to the letters.
                  Torch(p, 27);
                  const QColor ink(20, 40, 120);
                  CentredText(p, QRectF(0, 25, 13, 15), "A", 14, ink);
                  CentredText(p, QRectF(27, 25, 13, 15), "B", 14, ink);
                  p.setPen(QPen(QColor(200, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
                  p.drawLine(QPointF(13, 32.5), QPointF(25, 32.5));
                  p.setPen(Qt::NoPen);
                  p.setBrush(QColor(200, 30, 30));
                  // The tip touches x 27, where the box of the B begins. The line ends at 25,
                  // inside the head, so its round end does not show.
                  p.drawPolygon(QPolygonF{{27, 32.5}, {22, 29}, {22, 36}});
              }),
         "torch_a_to_b");
}

// The application icon: a sheet of paper under a strip of two tabs, with a quill across it. It
// is described once as shapes on a 48 by 48 grid, so that the SVG file and every PNG size show
// the same picture.
struct TIconShape {
    // Corner points on the 48 by 48 grid. A filled shape is closed from the last point to the
    // first; one without a fill stays an open line.
    QPolygonF Outline;
    QColor Fill;   // invalid: not filled
    QColor Stroke; // invalid: no outline
    // Measured in grid units, so it is scaled with the shape: 1.5 becomes half a pixel in the 16
    // pixel icon.
    qreal StrokeWidth = 1;
};

// The order of the list is the order of painting, in the SVG file as in the PNG files: a later
// shape covers the earlier ones.
std::vector<TIconShape> IconShapes() {
    const QColor ink(50, 58, 70);
    const QColor tabGreen(120, 200, 120);
    const QColor tabPale(200, 240, 200);
    std::vector<TIconShape> shapes;
    // Back tab, front tab (the active one, joined to the sheet), the sheet.
    shapes.push_back({QPolygonF{{24, 12}, {26, 5}, {40, 5}, {42, 12}}, tabPale, ink, 1.5});
    // Listed after the back tab, the front tab covers it where the two overlap between x 24 and
    // 26.
    shapes.push_back({QPolygonF{{6, 12}, {8, 4}, {24, 4}, {26, 12}}, tabGreen, ink, 1.5});
    shapes.push_back(
        {QPolygonF{{5, 12}, {43, 12}, {43, 44}, {5, 44}}, QColor(255, 255, 255), ink, 2});
    // The two upper lines run to x 36. The two lower ones, at 31 and 37, stop at 24 to stay clear
    // of the quill's lower end, whose nib reaches x 25.
    for (const qreal y : {19.0, 25.0, 31.0, 37.0})
        shapes.push_back(
            {QPolygonF{{10, y}, {y < 30 ? 36.0 : 24.0, y}}, QColor(), QColor(150, 156, 166), 2});
    // The quill: a feather from the upper right to a nib near the last line.
    shapes.push_back({QPolygonF{{46, 14}, {38, 18}, {30, 28}, {27, 36}, {31, 33}, {40, 25}},
                      QColor(60, 110, 200), ink, 1.2});
    // The quill's shaft joins the two ends of the feather's outline. It has no fill, so it is
    // drawn as an open line.
    shapes.push_back({QPolygonF{{46, 14}, {27, 36}}, QColor(), QColor(230, 236, 250), 1});
    shapes.push_back({QPolygonF{{27, 36}, {25, 40}, {29, 37}}, ink, ink, 1});
    return shapes;
}

bool IsOpenLine(const TIconShape& shape) {
    // The missing fill is the sole mark of an open line, so a closed shape has to be given a fill
    // colour.
    return !shape.Fill.isValid();
}

QString SvgColour(const QColor& colour) {
    // name gives the form #rrggbb, for the ink colour #323a46. It carries no alpha, so a
    // translucent colour would come out solid in the SVG file.
    return colour.isValid() ? colour.name() : QStringLiteral("none");
}

QString IconSvg() {
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" "
                                 "height=\"48\" viewBox=\"0 0 48 48\">\n");
    for (const TIconShape& shape : IconShapes()) {
        QStringList points;
        // The numbers are written with a decimal point whatever the system's language, as SVG
        // needs. The back tab becomes "24,12 26,5 40,5 42,12".
        for (const QPointF& point : shape.Outline)
            points << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
        // The first arg call fills places 1 to 4 together, so the inserted texts are not searched
        // for places again. The second call then fills the one left, the stroke width.
        svg += QStringLiteral("  <%1 points=\"%2\" fill=\"%3\" stroke=\"%4\" stroke-width=\"%5\" "
                              "stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n")
                   .arg(IsOpenLine(shape) ? "polyline" : "polygon", points.join(' '),
                        SvgColour(shape.Fill), SvgColour(shape.Stroke))
                   .arg(shape.StrokeWidth);
    }
    return svg + QStringLiteral("</svg>\n");
}

QImage IconImage(int size) {
    return Draw(size, size, [size](QPainter& p) {
        // Scaled this way, the shapes keep their grid coordinates at every size; for 16 pixels the
        // factor is one third.
        p.scale(size / 48.0, size / 48.0);
        for (const TIconShape& shape : IconShapes()) {
            // The pen is set for each shape, also when it has no outline, since the painter would
            // otherwise keep that of the shape before.
            p.setPen(shape.Stroke.isValid() ? QPen(shape.Stroke, shape.StrokeWidth, Qt::SolidLine,
                                                   Qt::RoundCap, Qt::RoundJoin)
                                            : QPen(Qt::NoPen));
            if (IsOpenLine(shape)) {
                p.drawPolyline(shape.Outline);
            } else {
                p.setBrush(shape.Fill);
                p.drawPolygon(shape.Outline);
            }
        }
    });
}

// The icon theme's layout below the folder: scalable/apps/<id>.svg and <n>x<n>/apps/<id>.png.
void DrawIcons(const QString& folder) {
    // The SVG file and all PNG sizes share this name, as an icon theme finds the sizes of one icon
    // by their common file name.
    const QString id = QStringLiteral("org.quillet.Quillet16");
    const QString scalable = folder + "/hicolor/scalable/apps";
    // Opening a file for writing does not create its folder; mkpath also makes the missing folders
    // above it.
    QDir().mkpath(scalable);
    QFile svg(scalable + "/" + id + ".svg");
    // When opening fails the write is not tried, and either failure gives the same message. The
    // PNG sizes are drawn in any case.
    if (!svg.open(QIODevice::WriteOnly) || svg.write(IconSvg().toUtf8()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Save takes its folder from OutputFolder, so it is set again for each size: 48 gives
        // hicolor/48x48/apps below the folder.
        OutputFolder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
        QDir().mkpath(OutputFolder);
        Save(IconImage(size), id);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before text can be drawn into an image, so it comes before
    // everything else.
    QGuiApplication application(argc, argv);
    // The count is tested first, so argv[1] is read when it is known to exist. "--icons" without a
    // folder has a count of 2 and is taken as the name of the output folder.
    if (argc == 3 && QByteArrayView(argv[1]) == "--icons") {
        DrawIcons(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawPictures <output folder> | --icons <output folder>\n");
        // Wrong arguments end the program with 2 before anything is drawn.
        return 2;
    }
    // The folder is set and created before the five drawing functions, which all write through
    // Save. They share nothing else, so their order does not matter.
    OutputFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(OutputFolder);
    DrawStockPictures();
    DrawGlyphs();
    DrawBusyAnimation();
    DrawGoToLine();
    DrawTorches();
    return 0;
}
