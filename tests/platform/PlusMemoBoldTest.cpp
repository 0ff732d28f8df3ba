// The edit control as a display-only viewer: byte 2 switches bold on and off and takes no room;
// fonts given in pixels, a choice of scroll bars.
#include "platform/PlusMemo.h"
#include "tests/support/TestFolder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <string>

namespace {

// Pixels darker than mid-grey, and the rightmost of them, in a picture of black text on white.
struct TInk {
    int Count = 0;
    int Right = -1;
};

TInk InkOf(const QImage& image, int fromX = 0, int toX = -1) {
    TInk ink;
    const int end = toX < 0 ? image.width() : toX;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < end; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.Count;
                ink.Right = std::max(ink.Right, x);
            }
    return ink;
}

class PlusMemoBoldTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        Memo.resize(360, 120);
        Memo.SetColor(Qt::white);
        Memo.SetFontColor(Qt::black);
        const QFont font(QStringLiteral("Courier New"), 14);
        Memo.SetFont(font);
        LineHeight = QFontMetrics(font).height();
        CharWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('M'));
    }

    // The first line as drawn, with the caret parked on the line below it.
    QImage FirstLine(const std::string& line) {
        Memo.SetText(line + "\r\n");
        Memo.SetSelStart(Memo.CharCount());
        return Memo.grab().toImage().copy(0, 0, 300, LineHeight);
    }

    // Typed at the start of the text, as the user would.
    void TypeAtStart(const QString& keys) {
        Memo.show();
        QApplication::processEvents();
        Memo.SetSelStart(0);
        Memo.FocusText();
        QTest::keyClicks(QApplication::focusWidget(), keys);
        QApplication::processEvents();
    }

    TPlusMemo Memo;
    int LineHeight = 0;
    int CharWidth = 0;
};

TEST_F(PlusMemoBoldTest, TogglesTakeNoRoomAndStayInTheText) {
    const TInk plain = InkOf(FirstLine("abcd|"));
    Memo.SetBoldToggleMode(TBoldToggleMode::On);
    for (const std::string& line : {std::string("\x02\x02"
                                                "abcd|"),
                                    std::string("ab\x02\x02"
                                                "cd|\x02\x02")}) {
        const TInk viewer = InkOf(FirstLine(line));
        EXPECT_EQ(viewer.Right, plain.Right) << "toggles at " << line.find('\x02');
        EXPECT_EQ(Memo.Text(), line + "\r\n");
    }
}

TEST_F(PlusMemoBoldTest, TextBetweenTwoTogglesIsBold) {
    Memo.SetBoldToggleMode(TBoldToggleMode::On);
    const QImage line = FirstLine("\x02MMMM\x02MMMM");
    const TInk bold = InkOf(line, 0, 4 * CharWidth);
    const TInk plain = InkOf(line, 4 * CharWidth, 8 * CharWidth);
    ASSERT_GT(plain.Count, 0);
    EXPECT_GT(bold.Count, plain.Count * 11 / 10);
    // The same words without toggles are plain throughout.
    const QImage untoggled = FirstLine("MMMMMMMM");
    EXPECT_GT(bold.Count, InkOf(untoggled, 0, 4 * CharWidth).Count * 11 / 10);
}

TEST_F(PlusMemoBoldTest, BoldRunsOnAcrossLineBreaksUntilTheNextToggle) {
    Memo.SetBoldToggleMode(TBoldToggleMode::On);
    Memo.SetText("\x02MMMM\r\nMMMM\x02\r\nMMMM\r\n");
    Memo.SetSelStart(Memo.CharCount());
    const QImage shot = Memo.grab().toImage();
    const auto row = [&](int index) {
        return InkOf(shot.copy(0, index * LineHeight, 4 * CharWidth, LineHeight)).Count;
    };
    EXPECT_EQ(row(0), row(1));
    EXPECT_GT(row(1), row(2) * 11 / 10);
}

TEST_F(PlusMemoBoldTest, ViewerIsReadOnlyForTheUserOnly) {
    Memo.SetText("before");
    Memo.SetBoldToggleMode(TBoldToggleMode::On);
    EXPECT_TRUE(Memo.ReadOnly());
    EXPECT_EQ(Memo.Text(), "before");
    EXPECT_FALSE(Memo.Modified());
    EXPECT_FALSE(Memo.CanUndo());

    TypeAtStart(QStringLiteral("xy"));
    EXPECT_EQ(Memo.Text(), "before");

    Memo.SetText("\x02Title\x02\r\nbody");
    EXPECT_EQ(Memo.Text(), "\x02Title\x02\r\nbody");
    Memo.SetLine(1, "other");
    EXPECT_EQ(Memo.Line(1), "other");
}

TEST_F(PlusMemoBoldTest, LoadedFileIsStyledToo) {
    Memo.SetBoldToggleMode(TBoldToggleMode::On);
    Memo.LoadFromFile(WriteFixture("readme.txt", "\x02MMMM\x02MMMM\n"));
    EXPECT_EQ(Memo.Text(), "\x02MMMM\x02MMMM\r\n");
    Memo.SetSelStart(Memo.CharCount());
    const QImage line = Memo.grab().toImage().copy(0, 0, 300, LineHeight);
    EXPECT_GT(InkOf(line, 0, 4 * CharWidth).Count,
              InkOf(line, 4 * CharWidth, 8 * CharWidth).Count * 11 / 10);
}

TEST_F(PlusMemoBoldTest, OrdinaryTextShowsByteTwoAndSwitchingBackEditsAgain) {
    const TInk ordinary = InkOf(FirstLine("\x02"));
    EXPECT_GT(ordinary.Count, 0);
    EXPECT_FALSE(Memo.ReadOnly());

    Memo.SetBoldToggleMode(TBoldToggleMode::On);
    EXPECT_EQ(InkOf(FirstLine("\x02")).Count, 0);

    Memo.SetBoldToggleMode(TBoldToggleMode::Off);
    EXPECT_EQ(Memo.BoldToggleMode(), TBoldToggleMode::Off);
    EXPECT_FALSE(Memo.ReadOnly());
    EXPECT_EQ(Memo.Text(), "\x02\r\n");
    EXPECT_EQ(InkOf(FirstLine("\x02")).Count, ordinary.Count);
    TypeAtStart(QStringLiteral("x"));
    EXPECT_EQ(Memo.Text(), "x\x02\r\n");
}

TEST_F(PlusMemoBoldTest, FontGivenInPixelsKeepsItsHeight) {
    QFont pixels(QStringLiteral("Courier New"));
    pixels.setPixelSize(26);
    Memo.SetFont(pixels);
    const QImage byPixels = FirstLine("Mg|");
    QFont points(QStringLiteral("Courier New"));
    points.setPointSizeF(26 * 72.0 / Memo.logicalDpiY());
    Memo.SetFont(points);
    EXPECT_EQ(FirstLine("Mg|"), byPixels);
    Memo.SetFont(QFont(QStringLiteral("Courier New"), 10));
    EXPECT_NE(FirstLine("Mg|"), byPixels);
}

TEST_F(PlusMemoBoldTest, ScrollBarsShowAsChosen) {
    Memo.SetWordWrap(false);
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += std::string(200, 'x') + "\r\n";
    Memo.SetText(text);
    Memo.show();
    // The scroll width follows the widest line painted so far.
    Memo.grab();
    auto* area = Memo.findChild<QAbstractScrollArea*>();
    ASSERT_NE(area, nullptr);
    struct TCase {
        TScrollBars Bars;
        bool Horizontal;
        bool Vertical;
    };
    for (const TCase& test :
         {TCase{TScrollBars::None, false, false}, TCase{TScrollBars::Both, true, true},
          TCase{TScrollBars::Vertical, false, true}, TCase{TScrollBars::Horizontal, true, false}}) {
        Memo.SetScrollBars(test.Bars);
        QApplication::processEvents();
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), test.Horizontal)
            << static_cast<int>(test.Bars);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), test.Vertical)
            << static_cast<int>(test.Bars);
    }
}

} // namespace
