// The edit control's line-number margin (width, colours, wrapped rows, no trace when off) and
// Ctrl with the wheel handed to the owner instead of scrolling or zooming.
#include "platform/PlusMemo.h"
#include "tests/support/TestFolder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const QColor Background(200, 225, 245);
const QColor Ink(140, 0, 0);

std::string NumberedLines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += (line > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(line);
    return text;
}

bool NearInk(QRgb pixel) {
    return std::abs(qRed(pixel) - Ink.red()) + std::abs(qGreen(pixel) - Ink.green()) +
               std::abs(qBlue(pixel) - Ink.blue()) <
           90;
}

class PlusMemoLineNumbersTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        Memo.resize(360, 240);
        Memo.SetColor(Background);
        Memo.SetFontColor(Ink);
        Memo.SetFont(QFont(QStringLiteral("Courier New"), 12));
        DigitWidth = QFontMetrics(Memo.Font()).horizontalAdvance(QLatin1Char('9'));
    }

    int TextLeft() const { return Memo.CharacterRect(0).x(); }
    QImage Shot() { return Memo.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Pixels in the text's colour left of the text within the rows from top to bottom.
    int MarginInk(const QImage& shot, int top, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < TextLeft() - 2; ++x)
                count += NearInk(shot.pixel(x, y)) ? 1 : 0;
        return count;
    }

    TPlusMemo Memo;
    int DigitWidth = 0;
};

TEST_F(PlusMemoLineNumbersTest, OffTheControlLooksAsIfTheMarginDidNotExist) {
    Memo.SetText(NumberedLines(30));
    const QImage never = Shot();
    const int left = TextLeft();
    EXPECT_FALSE(Memo.LineNumbers());
    Memo.SetLineNumbers(true);
    EXPECT_GT(TextLeft(), left);
    EXPECT_NE(Shot(), never);
    Memo.SetLineNumbers(false);
    EXPECT_EQ(TextLeft(), left);
    EXPECT_EQ(Shot(), never) << "off again, every pixel as before";
}

TEST_F(PlusMemoLineNumbersTest, TheMarginIsAsWideAsTheLargestNumberNeeds) {
    Memo.SetText("one line");
    const int bare = TextLeft();
    Memo.SetLineNumbers(true);
    struct TCase {
        int Lines;
        int Digits;
    };
    int previous = bare;
    for (const TCase c : {TCase{9, 1}, TCase{10, 2}, TCase{99, 2}, TCase{100, 3}, TCase{1000, 4}}) {
        Memo.SetText(NumberedLines(c.Lines));
        const int margin = TextLeft() - bare;
        // The digits and one blank's room beside them (a blank is narrower than a digit).
        EXPECT_NEAR(margin, (c.Digits + 1) * DigitWidth, 4) << c.Lines << " lines";
        EXPECT_GE(margin, c.Digits * DigitWidth) << c.Lines << " lines";
        EXPECT_GE(TextLeft(), previous) << c.Lines << " lines";
        previous = TextLeft();
    }
    // Typing the tenth line in widens it; undoing that narrows it again.
    Memo.SetText(NumberedLines(9));
    const int nine = TextLeft();
    Memo.SetSelStart(Memo.CharCount());
    Memo.SetSelText("\r\nline 10");
    EXPECT_NEAR(TextLeft() - nine, DigitWidth, 1);
    Memo.Undo();
    EXPECT_EQ(TextLeft(), nine);
    // A bigger font widens the margin with it.
    Memo.SetFont(QFont(QStringLiteral("Courier New"), 24));
    const int bigDigit = QFontMetrics(Memo.Font()).horizontalAdvance(QLatin1Char('9'));
    EXPECT_GT(bigDigit, DigitWidth);
    EXPECT_NEAR(TextLeft() - bare, 2 * bigDigit, 4);
}

TEST_F(PlusMemoLineNumbersTest, NumbersAreDrawnInTheTextsColours) {
    Memo.SetText(NumberedLines(3));
    Memo.SetLineNumbers(true);
    const QImage shot = Shot();
    const int rowHeight = Memo.CharacterRect(0).height();
    EXPECT_GT(MarginInk(shot, 0, rowHeight), 0) << "the first line's number in the text's colour";
    // Below the last line the margin is the text's background, not a margin colour of its own.
    const int frame = Memo.findChild<QAbstractScrollArea*>()->frameWidth();
    for (int x = frame; x < TextLeft() - 2; ++x)
        EXPECT_EQ(QColor(shot.pixel(x, 5 * rowHeight)), Background) << "x " << x;
}

TEST_F(PlusMemoLineNumbersTest, AWrappedLineHasItsNumberOnItsFirstRowOnly) {
    std::string longLine;
    for (int word = 0; word < 40; ++word)
        longLine += "wrapped ";
    Memo.SetText("first\r\n" + longLine + "\r\nlast");
    Memo.SetWordWrap(true);
    Memo.SetLineNumbers(true);
    const QImage shot = Shot();
    const int rowHeight = Memo.CharacterRect(0).height();
    const int lastRowOfLong = Memo.CharacterRect(Memo.LineEnd(1) - 1).y();
    ASSERT_GE(lastRowOfLong, 2 * rowHeight) << "the long line wraps onto at least three rows";
    EXPECT_GT(MarginInk(shot, 0, rowHeight), 0) << "1";
    EXPECT_GT(MarginInk(shot, rowHeight, 2 * rowHeight), 0) << "2 on the long line's first row";
    EXPECT_EQ(MarginInk(shot, 2 * rowHeight, lastRowOfLong + rowHeight), 0)
        << "nothing beside the long line's further rows";
    const int lastTop = Memo.CharacterRect(Memo.LineStart(2)).y();
    EXPECT_GT(MarginInk(shot, lastTop, lastTop + rowHeight), 0) << "3";
}

// A wheel turn over the text, as the mouse sends it.
void Turn(TPlusMemo& memo, int angle, Qt::KeyboardModifiers modifiers) {
    auto* area = memo.findChild<QAbstractScrollArea*>();
    ASSERT_NE(area, nullptr);
    const QPointF at(20, 20);
    QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &event);
}

TEST_F(PlusMemoLineNumbersTest, CtrlWithTheWheelGoesToTheOwnerAndNeitherScrollsNorZooms) {
    Memo.SetText(NumberedLines(200));
    Memo.show();
    QApplication::processEvents();
    std::vector<int> steps;
    Memo.OnCtrlWheel = [&steps](int count) { steps.push_back(count); };
    auto* bar = Memo.findChild<QAbstractScrollArea*>()->verticalScrollBar();
    const int width = Memo.CharacterRect(1).x() - Memo.CharacterRect(0).x();
    struct TCase {
        std::vector<int> Angles;
        std::vector<int> Steps;
    };
    for (const TCase& c : {TCase{{120}, {1}}, TCase{{-240}, {-2}}, TCase{{60, 60}, {1}},
                           TCase{{-40, -40, -40}, {-1}}}) {
        steps.clear();
        for (const int angle : c.Angles)
            Turn(Memo, angle, Qt::ControlModifier);
        EXPECT_EQ(steps, c.Steps) << c.Angles.front();
        EXPECT_EQ(bar->value(), 0) << "no scrolling";
        EXPECT_EQ(Memo.CharacterRect(1).x() - Memo.CharacterRect(0).x(), width) << "no zoom";
    }
    steps.clear();
    Turn(Memo, -120, Qt::NoModifier);
    EXPECT_TRUE(steps.empty());
    EXPECT_GT(bar->value(), 0) << "the wheel alone scrolls";
}

} // namespace
