// The status bar: label places, alignments and first texts, the hint rule, the mode label click.
#include "app/MainStatusBar.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Checks the status bar through its labels: layout at two widths, texts, frame shading, the hint
// rule and clicks on the mode label. A table holds the expected place and first text of each
// label. Mouse events go straight to the mode label, and a counter in the callback shows which of
// them count as a click. The last test uses its own bar, which is not shown, and calls Refit by
// hand after changing a text.
class MainStatusBarTest : public ::testing::Test {
protected:
    // Shown, as in the window: a hidden widget hears of its new size only when it is shown.
    void SetUp() override {
        Bar.resize(400, TMainStatusBar::BarHeight);
        Bar.show();
    }

    void SendMouse(QEvent::Type type, Qt::MouseButton button, QPoint local) {
        QLabel* label = Bar.LabelInsert;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, local, label->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(label, &event);
    }

    TMainStatusBar Bar{QStringLiteral("Insert")};
};

struct TLabelCase {
    const char* Name;
    QLabel* TMainStatusBar::*Member;
    int Left;
    int Width; // 0: the rest of the bar
    Qt::Alignment Horizontal;
    const char* InitialText;
};

// Four fields of 60 follow the 1-pixel frame without gaps, so the hint starts at 1 + 4 * 60 = 241.
const TLabelCase LabelCases[] = {
    {"LabelPlusMemoPos", &TMainStatusBar::LabelPlusMemoPos, 1, 60, Qt::AlignHCenter, "1:1"},
    {"LabelModified", &TMainStatusBar::LabelModified, 61, 60, Qt::AlignHCenter, ""},
    {"LabelInsert", &TMainStatusBar::LabelInsert, 121, 60, Qt::AlignHCenter, "Insert"},
    {"LabelSize", &TMainStatusBar::LabelSize, 181, 60, Qt::AlignHCenter, ""},
    {"LabelHint", &TMainStatusBar::LabelHint, 241, 0, Qt::AlignLeft, ""},
};

TEST_F(MainStatusBarTest, LabelsLineUpLeftToRightInsideTheFrame) {
    EXPECT_EQ(Bar.height(), 19);
    for (const int barWidth : {400, 700}) {
        Bar.resize(barWidth, TMainStatusBar::BarHeight);
        for (const TLabelCase& c : LabelCases) {
            SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(barWidth));
            QLabel* label = Bar.*c.Member;
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(Bar.findChild<QLabel*>(c.Name), label);
            // The right frame column is left out: at 400 the hint gets 400 - 1 - 241 = 158, at 700
            // it gets 458.
            const int width = c.Width ? c.Width : barWidth - 1 - c.Left;
            EXPECT_EQ(label->geometry(), QRect(c.Left, 1, width, 17));
            EXPECT_EQ(label->alignment(), c.Horizontal | Qt::AlignVCenter);
            EXPECT_EQ(label->text(), c.InitialText);
            // With QLabel's default format a text that looks like HTML, such as a file name with
            // tags in it, would be rendered as markup.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
}

TEST_F(MainStatusBarTest, ModeLabelStartsWithTheGivenWord) {
    TMainStatusBar other(QStringLiteral("Einfg"));
    EXPECT_EQ(other.LabelInsert->text(), "Einfg");
}

TEST_F(MainStatusBarTest, FrameIsSunken) {
    const QImage image = Bar.grab().toImage();
    const int middle = image.height() / 2;
    // Shadow on the upper left edges, light on the lower right ones.
    EXPECT_LT(image.pixelColor(0, middle).lightness(),
              image.pixelColor(image.width() - 1, middle).lightness());
    // Column 300 lies in the hint field, clear of the corners where light and shadow edges meet.
    EXPECT_LT(image.pixelColor(300, 0).lightness(),
              image.pixelColor(300, image.height() - 1).lightness());
}

TEST_F(MainStatusBarTest, HintShowsBehindOneBlankAndTheEmptyTextEmptiesIt) {
    // Order matters: each empty text comes after a non-empty one, so a leftover hint or a lone
    // blank would show. A text that already starts with a blank still gets one more.
    const struct {
        const char* StatusText;
        const char* Shown;
    } cases[] = {
        {"Open a text", " Open a text"},         {"", ""}, {" already spaced", "  already spaced"},
        {"Tom & Jerry.txt", " Tom & Jerry.txt"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StatusText);
        Bar.ShowHint(c.StatusText);
        EXPECT_EQ(Bar.LabelHint->text(), c.Shown);
    }
}

TEST_F(MainStatusBarTest, OnlyALeftClickOnTheModeLabelCounts) {
    int clicks = 0;
    Bar.OnInsertClick = [&clicks] { ++clicks; };
    const QPoint inside(30, 8);

    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, inside);
    EXPECT_EQ(clicks, 0); // not before the button comes up
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, inside);
    EXPECT_EQ(clicks, 1);

    SendMouse(QEvent::MouseButtonPress, Qt::RightButton, inside);
    SendMouse(QEvent::MouseButtonRelease, Qt::RightButton, inside);
    EXPECT_EQ(clicks, 1);

    // Pressed on the label, released beside it: no click.
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, inside);
    // The label is 60 wide, so x 90 is outside. The event still goes to the label, as Qt sends a
    // release to the widget that took the press.
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(90, 8));
    EXPECT_EQ(clicks, 1);

    Bar.OnInsertClick = nullptr;
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, inside);
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, inside);
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

TEST(MainStatusBarFitTest, AFieldGrowsForALongTextAndShrinksBack) {
    TMainStatusBar bar(QStringLiteral("Insert"));
    bar.resize(477, TMainStatusBar::BarHeight);
    bar.LabelSize->setText(QStringLiteral("50000000 - 12"));
    bar.Refit();
    // Measured in the label's own font, because the width of the text depends on the fonts of the
    // machine.
    const int needed = bar.LabelSize->fontMetrics().horizontalAdvance(bar.LabelSize->text());
    EXPECT_GE(bar.LabelSize->width(), needed);
    // QRect::right is the last column inside the field, so the hint must start one further: 240 +
    // 1 = 241 at the normal width.
    EXPECT_EQ(bar.LabelHint->x(), bar.LabelSize->geometry().right() + 1);
    bar.LabelSize->setText(QStringLiteral("0 - 1"));
    bar.Refit();
    EXPECT_EQ(bar.LabelSize->width(), TMainStatusBar::LabelWidth);
}

} // namespace
