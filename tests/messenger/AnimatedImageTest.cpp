// The animated picture: frame rules, the timer, transparency and what a paint shows.
#include "messenger/AnimatedImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// A strip whose every pixel column has its own colour: red = column, green = 100.
QImage ColumnStrip(int width, int height) {
    QImage strip(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            strip.setPixel(x, y, qRgb(x, 100, 0));
    return strip;
}

// A strip of `frames` frames of 32 by 32, frame k filled with blue = 10 * k.
QImage FrameStrip(int frames) {
    QImage strip(32 * frames, 32, QImage::Format_RGB32);
    for (int k = 0; k < frames; ++k)
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                strip.setPixel(k * 32 + x, y, qRgb(0, 0, 10 * k));
    return strip;
}

// Recovers the frame number from the rendered pixels rather than from CurrentImage(): blue 70 at
// (5, 5) means frame 7. It works only for strips made by FrameStrip.
int ShownFrame(const TAnimatedImage& image) {
    return qBlue(image.RenderFrame().pixel(5, 5)) / 10;
}

TEST(AnimatedImage, StartsStillWithOneFrame) {
    TAnimatedImage image;
    EXPECT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.NumImages(), 1);
    EXPECT_EQ(image.CurrentImage(), 0);
    EXPECT_EQ(image.Delay(), 100);
    EXPECT_FALSE(image.Enabled());
    EXPECT_FALSE(image.BitmapTransparent());
    // With this attribute Qt does not clear the widget before a paint event, so the paint has to
    // cover every pixel itself.
    EXPECT_TRUE(image.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(AnimatedImage, EightFramesOf32WrapAfterEightSteps) {
    TAnimatedImage image;
    image.resize(32, 32);
    image.SetBitmap(FrameStrip(8));
    image.SetNumImages(8);
    int raised = 0;
    // The callback is counted for every step, the wrap from frame 7 back to 0 included.
    image.OnNextImage = [&](TAnimatedImage* sender) {
        EXPECT_EQ(sender, &image);
        ++raised;
    };
    for (int step = 1; step <= 8; ++step) {
        image.NextImage();
        EXPECT_EQ(image.CurrentImage(), step % 8);
        EXPECT_EQ(ShownFrame(image), step % 8);
    }
    EXPECT_EQ(raised, 8);
}

// 100 / 3 rounds down to 33, so the frames start at columns 0, 33 and 66. Frame 2 covers columns
// 66 to 98, and in the 40 pixel wide widget x = 33 to 39 is left to the white background.
TEST(AnimatedImage, FrameWidthIsRoundedDownAndTheLastColumnNeverShows) {
    TAnimatedImage image;
    image.resize(40, 10);
    image.SetColor(Qt::white);
    image.SetBitmap(ColumnStrip(100, 10));
    image.SetNumImages(3);
    image.SetCurrentImage(2);
    const QImage shown = image.RenderFrame();
    EXPECT_EQ(qRed(shown.pixel(0, 0)), 66);
    EXPECT_EQ(qRed(shown.pixel(32, 0)), 98) << "frame 2 ends at column 98";
    EXPECT_EQ(shown.pixel(33, 0), qRgb(255, 255, 255)) << "column 99 is never shown";
}

struct TFrameCountCase {
    int Shown;
    int NewCount;
    int ExpectedCount;
    int ExpectedFrame;
};

class TFrameCountChange : public ::testing::TestWithParam<TFrameCountCase> {};

TEST_P(TFrameCountChange, KeepsOrResetsTheFrame) {
    const TFrameCountCase& c = GetParam();
    TAnimatedImage image;
    image.SetBitmap(FrameStrip(8));
    image.SetNumImages(8);
    image.SetCurrentImage(c.Shown);
    image.SetNumImages(c.NewCount);
    EXPECT_EQ(image.NumImages(), c.ExpectedCount);
    EXPECT_EQ(image.CurrentImage(), c.ExpectedFrame);
}

// With 4 frames only 0 to 3 remain, so frame 6 falls back to 0 while frame 2 survives the same
// change. Counts of 0 and -5 are raised to 1, and setting the count it already has keeps frame 7.
INSTANTIATE_TEST_SUITE_P(Counts, TFrameCountChange,
                         ::testing::Values(TFrameCountCase{6, 4, 4, 0}, TFrameCountCase{2, 4, 4, 2},
                                           TFrameCountCase{3, 0, 1, 0},
                                           TFrameCountCase{0, -5, 1, 0},
                                           TFrameCountCase{7, 8, 8, 7}));

TEST(AnimatedImage, FrameOutsideTheStripSelectsTheFirst) {
    TAnimatedImage image;
    image.SetNumImages(4);
    image.SetCurrentImage(3);
    EXPECT_EQ(image.CurrentImage(), 3);
    image.SetCurrentImage(4);
    EXPECT_EQ(image.CurrentImage(), 0);
    // Leave frame 0 first, or the fallback for -1 could not be told from no change at all.
    image.SetCurrentImage(2);
    image.SetCurrentImage(-1);
    EXPECT_EQ(image.CurrentImage(), 0);
}

// Enabling without a bitmap leaves both the flag and the timer off, so the test enables again once
// a bitmap is set.
TEST(AnimatedImage, RunsOnlyWithABitmap) {
    TAnimatedImage image;
    image.SetEnabled(true);
    EXPECT_FALSE(image.Enabled());
    EXPECT_FALSE(image.Timer().isActive());
    image.SetBitmap(FrameStrip(2));
    image.SetEnabled(true);
    EXPECT_TRUE(image.Enabled());
    EXPECT_TRUE(image.Timer().isActive());
    image.SetEnabled(false);
    EXPECT_FALSE(image.Timer().isActive());
}

TEST(AnimatedImage, TimerStepsThroughTheFramesEveryDelay) {
    TAnimatedImage image;
    image.SetBitmap(FrameStrip(3));
    image.SetNumImages(3);
    image.SetDelay(5);
    EXPECT_EQ(image.Timer().interval(), 5);
    std::vector<int> seen;
    // The callback runs after the frame has moved on, so the first number recorded is 1, not 0.
    image.OnNextImage = [&](TAnimatedImage* sender) { seen.push_back(sender->CurrentImage()); };
    image.SetEnabled(true);
    QElapsedTimer clock;
    clock.start();
    // The timer fires only while events are processed. The 5000 ms limit makes a dead timer fail
    // the test instead of hanging it.
    while (seen.size() < 4 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // This has to end the test on failure, because the next line reads four elements. Extra ticks
    // may have been recorded, so only the first four are compared.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{1, 2, 0, 1}));
}

TEST(AnimatedImage, FrameSitsTopLeftOnTheBackground) {
    TAnimatedImage image;
    image.resize(64, 48);
    image.SetColor(QColor(10, 200, 30));
    image.SetBitmap(FrameStrip(2));
    image.SetNumImages(2);
    image.SetCurrentImage(1);
    const QImage shown = image.RenderFrame();
    EXPECT_EQ(shown.size(), QSize(64, 48));
    // (31, 31) is the last pixel of the 32 by 32 frame; the other two points lie to its right and
    // below it.
    EXPECT_EQ(shown.pixel(31, 31), qRgb(0, 0, 10));
    EXPECT_EQ(shown.pixel(32, 10), qRgb(10, 200, 30));
    EXPECT_EQ(shown.pixel(10, 40), qRgb(10, 200, 30));
}

TEST(AnimatedImage, LargerFrameIsCutOff) {
    TAnimatedImage image;
    image.resize(20, 20);
    image.SetBitmap(ColumnStrip(50, 50));
    const QImage shown = image.RenderFrame();
    EXPECT_EQ(shown.size(), QSize(20, 20));
    // The count is still 1, so the whole strip is one frame. Red 19 at x = 19 shows it is neither
    // scaled nor centred: centring would put column 34 there.
    EXPECT_EQ(qRed(shown.pixel(19, 19)), 19);
}

TEST(AnimatedImage, TransparentColourShowsTheBackground) {
    QImage frame(10, 10, QImage::Format_RGB32);
    frame.fill(QColor(255, 0, 255));
    frame.setPixel(4, 4, qRgb(0, 0, 0));
    TAnimatedImage image;
    image.resize(10, 10);
    image.SetColor(QColor(200, 200, 200));
    image.SetBitmap(frame);
    // The colour is taken from the bitmap while transparency is still off; until that is turned
    // on, magenta pixels are drawn as they are.
    EXPECT_EQ(image.TransparentColor(), QColor(255, 0, 255));
    EXPECT_EQ(image.RenderFrame().pixel(0, 0), qRgb(255, 0, 255));
    image.SetBitmapTransparent(true);
    const QImage shown = image.RenderFrame();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(200, 200, 200));
    EXPECT_EQ(shown.pixel(9, 9), qRgb(200, 200, 200));
    EXPECT_EQ(shown.pixel(4, 4), qRgb(0, 0, 0));
}

TEST(AnimatedImage, TwoColourBitmapIsTransparentWhereWhite) {
    QImage frame(8, 8, QImage::Format_Mono);
    frame.fill(0); // index 0 is black in a fresh two-colour image
    frame.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    frame.setPixel(3, 3, 1);
    TAnimatedImage image;
    image.SetBitmap(frame);
    // White is chosen although every corner is black, so a two-colour bitmap does not take its
    // colour from a corner. Only (3, 3), set to index 1, lets the red background through.
    EXPECT_EQ(image.TransparentColor(), QColor(Qt::white));
    image.resize(8, 8);
    image.SetColor(Qt::red);
    image.SetBitmapTransparent(true);
    EXPECT_EQ(image.RenderFrame().pixel(3, 3), QColor(Qt::red).rgb());
    EXPECT_EQ(image.RenderFrame().pixel(0, 7), qRgb(0, 0, 0));
}

TEST(AnimatedImage, FollowsTheParentColourUntilGivenItsOwn) {
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    parent.setPalette(palette);
    auto* image = new TAnimatedImage(&parent);
    EXPECT_TRUE(image->ParentColor());
    EXPECT_EQ(image->Color(), QColor(1, 2, 3));
    // An own colour also ends the following of the parent; turning that back on below replaces the
    // own colour at once.
    image->SetColor(QColor(9, 9, 9));
    EXPECT_FALSE(image->ParentColor());
    EXPECT_EQ(image->Color(), QColor(9, 9, 9));
    image->SetParentColor(true);
    EXPECT_EQ(image->Color(), QColor(1, 2, 3));
}

} // namespace
