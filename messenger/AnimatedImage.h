// TAnimatedImage: a picture control that shows one frame of a bitmap strip and can step through
// them.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

// The strip holds NumImages frames of equal width side by side. The frame shown sits at the
// control's top-left corner, never stretched; the rest of the control shows its Color.
class TAnimatedImage : public QWidget {
    Q_OBJECT
public:
    explicit TAnimatedImage(QWidget* parent = nullptr);

    const QImage& Bitmap() const { return Strip; }
    // Copies the picture; the frame number, frame count and animation state stay as they are.
    void SetBitmap(const QImage& bitmap);
    // When true, pixels of the transparent colour show the background colour.
    bool BitmapTransparent() const { return Transparent; }
    void SetBitmapTransparent(bool transparent);
    // Milliseconds between frames: the timer's interval itself.
    int Delay() const { return FrameTimer.interval(); }
    void SetDelay(int milliseconds) { FrameTimer.setInterval(milliseconds); }
    // Whether the animation runs (not the widget's enabled state). It starts only with a
    // non-empty bitmap.
    bool Enabled() const { return Running; }
    void SetEnabled(bool enabled);
    int NumImages() const { return FrameCount; }
    // Below 1 counts as 1; a frame number beyond the new count goes back to frame 0.
    void SetNumImages(int count);
    int CurrentImage() const { return Frame; }
    // A number outside 0 .. NumImages - 1 selects frame 0.
    void SetCurrentImage(int frame);

    // The background: the parent's window colour while ParentColor is true.
    QColor Color() const;
    void SetColor(const QColor& color); // also sets ParentColor to false
    bool ParentColor() const { return !OwnColor; }
    void SetParentColor(bool parentColor);

    // The colour of the bitmap's bottom-left pixel; white for a two-colour bitmap.
    QColor TransparentColor() const;
    // The control's whole picture as painted: its size, the background, the current frame.
    QImage RenderFrame() const;

    QTimer& Timer() { return FrameTimer; }
    // One step of the animation (the timer's tick): the next frame, then OnNextImage.
    virtual void NextImage();

    std::function<void(TAnimatedImage* sender)> OnNextImage;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage Strip;
    bool Transparent = false;
    bool Running = false;
    int FrameCount = 1;
    int Frame = 0;
    std::optional<QColor> OwnColor;
    QTimer FrameTimer;
};
