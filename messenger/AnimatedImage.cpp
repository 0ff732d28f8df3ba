// Frame rules, timer and painting of the animated picture control.
#include "messenger/AnimatedImage.h"

#include <QPainter>
#include <algorithm>

// Shows one frame of a horizontal strip over a filled background and steps through the frames on a
// timer. Setters that affect the look store their value and call update(); RenderFrame then
// composes the picture anew at each paint event. A timer tick runs the virtual NextImage, which
// advances through SetCurrentImage. SetNumImages and SetCurrentImage keep Frame within 0 ..
// FrameCount - 1, and RenderFrame relies on that when it cuts the strip.
TAnimatedImage::TAnimatedImage(QWidget* parent) : QWidget(parent) {
    // Opaque: every pixel of the control is painted by RenderFrame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(64, 64);
    FrameTimer.setInterval(100);
    connect(&FrameTimer, &QTimer::timeout, this, [this] { NextImage(); });
}

void TAnimatedImage::SetBitmap(const QImage& bitmap) {
    Strip = bitmap;
    update();
}

void TAnimatedImage::SetBitmapTransparent(bool transparent) {
    if (transparent == Transparent)
        return;
    Transparent = transparent;
    update();
}

void TAnimatedImage::SetEnabled(bool enabled) {
    if (enabled == Running)
        return;
    // A refused start leaves Running false, so the same call succeeds once a bitmap has been set.
    if (enabled && (Strip.isNull() || Strip.height() <= 0))
        return;
    Running = enabled;
    if (enabled)
        FrameTimer.start();
    else
        FrameTimer.stop();
}

void TAnimatedImage::SetNumImages(int count) {
    count = std::max(count, 1);
    if (count == FrameCount)
        return;
    FrameCount = count;
    if (Frame >= FrameCount)
        Frame = 0;
    update();
}

void TAnimatedImage::SetCurrentImage(int frame) {
    if (frame == Frame)
        return;
    // This is also where the animation wraps: with 4 frames, NextImage at frame 3 asks for 4 and
    // gets 0.
    Frame = frame >= 0 && frame < FrameCount ? frame : 0;
    update();
}

QColor TAnimatedImage::Color() const {
    return OwnColor ? *OwnColor : palette().color(QPalette::Window);
}

void TAnimatedImage::SetColor(const QColor& color) {
    OwnColor = color;
    update();
}

void TAnimatedImage::SetParentColor(bool parentColor) {
    // Turning it off stores the palette colour of this moment, so later palette changes no longer
    // show; a colour already set is kept.
    if (parentColor)
        OwnColor.reset();
    else if (!OwnColor)
        OwnColor = Color();
    update();
}

QColor TAnimatedImage::TransparentColor() const {
    if (Strip.isNull())
        return Qt::white;
    if (Strip.depth() == 1)
        return Qt::white;
    return Strip.pixelColor(0, Strip.height() - 1);
}

QImage TAnimatedImage::RenderFrame() const {
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    const QColor background = Color();
    picture.fill(background);
    if (Strip.isNull())
        return picture;
    // Leftover columns are dropped: a strip 130 wide with 4 frames gives frames of 32 at 0, 32, 64
    // and 96.
    const int frameWidth = Strip.width() / FrameCount;
    QImage frame = Strip.copy(frameWidth * Frame, 0, frameWidth, Strip.height())
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Transparent) {
        // The frame's pixels are premultiplied by now, so both colours must be too, or a
        // translucent key would not match.
        const QRgb key = qPremultiply(TransparentColor().rgba());
        const QRgb replacement = qPremultiply(background.rgba());
        for (int y = 0; y < frame.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
            std::replace(row, row + frame.width(), key, replacement);
        }
    }
    QPainter painter(&picture);
    painter.drawImage(0, 0, frame);
    return picture;
}

void TAnimatedImage::NextImage() {
    SetCurrentImage(Frame + 1);
    if (OnNextImage)
        OnNextImage(this);
    update();
}

void TAnimatedImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, RenderFrame());
}
