// The message window's layout arithmetic, the measuring of its text and the glyph placement.
#include "messenger/MessengerLayout.h"
#include "tests/messenger/QtPrinters.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// One text row is 16 pixels high, whatever the width.
int OneRow(int) {
    return 16;
}

// One row of the table: an input and the geometry expected from it. FirstButton is compared only
// when the layout has buttons, and PictureTopLeft only when the input has a picture.
struct TLayoutCase {
    const char* Name;
    TMessengerLayoutInput Input;
    QSize Client;
    QRect TextRect;
    QRect FirstButton;
    QPoint PictureTopLeft;
};

// Starts from a 1024 by 768 screen and one-row text, then lets the case change what it needs.
// Everything else keeps the struct's defaults, and the expected values rely on them: a spacing of
// 12 and buttons of 75 by 25.
TMessengerLayoutInput Input(std::function<void(TMessengerLayoutInput&)> change) {
    TMessengerLayoutInput input;
    input.Screen = QSize(1024, 768);
    input.TextHeight = OneRow;
    change(input);
    return input;
}

// Test names show the case name, not the bytes of the case.
void PrintTo(const TLayoutCase& testCase, std::ostream* out) {
    *out << testCase.Name;
}

class TLayoutTable : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(TLayoutTable, PlacesEveryPart) {
    const TLayoutCase& c = GetParam();
    const TMessengerLayout layout = LayOutMessenger(c.Input);
    EXPECT_EQ(layout.Client, c.Client);
    EXPECT_EQ(layout.TextRect, c.TextRect);
    ASSERT_EQ(static_cast<int>(layout.Buttons.size()), c.Input.ButtonCount);
    if (!layout.Buttons.empty()) {
        EXPECT_EQ(layout.Buttons.front(), c.FirstButton);
        // QRect::right() is left + width - 1, hence the + 1. An odd remainder cannot be split
        // evenly: a 75 wide button in a 120 wide window has 22 pixels on the left and 23 on the
        // right, so the gaps may differ by 1.
        const int rightGap = layout.Client.width() - (layout.Buttons.back().right() + 1);
        EXPECT_NEAR(rightGap, layout.Buttons.front().left(), 1) << "the row is centred";
    }
    if (c.Input.Picture) {
        EXPECT_EQ(layout.PictureTopLeft, c.PictureTopLeft);
    }
}

const TLayoutCase LayoutCases[] = {
    {"EmptyTextOneButton",
     Input([](auto& in) {
         // Without text the content has no height but both spacings around it stay, so the button
         // starts at 24 and the height is 24 + 28 + 12 = 64.
         in.ButtonCount = 1;
         in.Button = QSize(100, 28);
     }),
     QSize(124, 64),
     QRect(),
     QRect(12, 24, 100, 28),
     {}},
    {"LongLineWrappedAtEightyPercent",
     Input([](auto& in) {
         in.HasText = true;
         in.WidestLine = 2000;
         // 80 percent of 1024 is 819, and less two spacings of 12 that leaves 795 for the text.
         // Any other width yields -1, so a wrong wrap width shows up in the expected height.
         in.TextHeight = [](int width) { return width == 795 ? 48 : -1; };
         in.ButtonCount = 1;
     }),
     QSize(819, 48 + 25 + 36),
     QRect(12, 12, 795, 48),
     QRect(372, 72, 75, 25),
     {}},
    {"FiveWideButtonsWidenTheWindow",
     Input([](auto& in) {
         // The row needs 5 * 140 + 4 * 16 = 764, more than the 100 of the text, so the text area
         // is widened to 764 and the window to 796.
         in.Spacing = 16;
         in.HasText = true;
         in.WidestLine = 100;
         in.ButtonCount = 5;
         in.Button = QSize(140, 28);
     }),
     QSize(796, 16 + 28 + 48),
     QRect(16, 16, 764, 16),
     QRect(16, 48, 140, 28),
     {}},
    {"TextWiderThanFiveButtons",
     Input([](auto& in) {
         in.Spacing = 16;
         in.HasText = true;
         // Now the text is wider than the row of 764, so the window is 780 + 32 = 812 and the row
         // starts at (812 - 764) / 2 = 24.
         in.WidestLine = 780;
         in.ButtonCount = 5;
         in.Button = QSize(140, 28);
     }),
     QSize(812, 16 + 28 + 48),
     QRect(16, 16, 780, 16),
     QRect(24, 48, 140, 28),
     {}},
    {"ButtonRowMayPassEightyPercent",
     Input([](auto& in) {
         // The limit for text would be 512 here, but the row takes 5 * 120 + 4 * 12 = 648. The
         // window follows the row to 672, wider even than the screen, and the text gets the full
         // 648.
         in.Screen = QSize(640, 480);
         in.HasText = true;
         in.WidestLine = 1000;
         in.ButtonCount = 5;
         in.Button = QSize(120, 28);
     }),
     QSize(672, 16 + 28 + 36),
     QRect(12, 12, 648, 16),
     QRect(12, 40, 120, 28),
     {}},
    {"PictureBesideShortText", Input([](auto& in) {
         // Text starts at 12 + 34 + 12 = 58. Its one row is centred against the picture by moving
         // down (34 - 16) / 2 = 9, while the rectangle keeps the picture's height of 34.
         in.Picture = QSize(34, 34);
         in.HasText = true;
         in.WidestLine = 50;
         in.ButtonCount = 1;
     }),
     QSize(58 + 50 + 12, 34 + 25 + 36), QRect(58, 12 + 9, 50, 34), QRect(22, 58, 75, 25),
     QPoint(12, 12)},
    {"TextTallerThanPicture",
     Input([](auto& in) {
         // Here the picture is the lower one and moves down by (40 - 10) / 2 = 15, to 27. With no
         // buttons, their row and its spacing drop out of the height.
         in.Picture = QSize(32, 10);
         in.HasText = true;
         in.WidestLine = 50;
         in.TextHeight = [](int) { return 40; };
     }),
     QSize(56 + 50 + 12, 40 + 24),
     QRect(56, 12, 50, 40),
     {},
     QPoint(12, 27)},
    {"GaugeSetsMinimumWidth",
     Input([](auto& in) { in.GaugeHeight = 25; }),
     QSize(124, 12 + 25 + 24),
     QRect(),
     {},
     {}},
    {"EditBoxAndButtonsBelowText",
     Input([](auto& in) {
         // The edit box adds its 22 and one spacing, so the buttons start at 12 + 16 + 12 + 22 +
         // 12 = 74. Two buttons take 162, centred at (224 - 162) / 2 = 31.
         in.HasText = true;
         in.WidestLine = 200;
         in.EditHeight = 22;
         in.ButtonCount = 2;
     }),
     QSize(224, 16 + 12 + 22 + 25 + 36),
     QRect(12, 12, 200, 16),
     QRect(31, 74, 75, 25),
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TLayoutTable, ::testing::ValuesIn(LayoutCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// From top to bottom the order is text, gauge, edit box, buttons, with a spacing of 12 between
// them: tops at 12, 40, 77 and 111. Gauge and edit box take the text's width of 300.
TEST(MessengerLayout, GaugeAndEditBoxStackBelowTheContent) {
    const TMessengerLayout layout = LayOutMessenger(Input([](auto& in) {
        in.HasText = true;
        in.WidestLine = 300;
        in.GaugeHeight = 25;
        in.EditHeight = 22;
        in.ButtonCount = 1;
    }));
    EXPECT_EQ(layout.GaugeRect, QRect(12, 2 * 12 + 16, 300, 25));
    EXPECT_EQ(layout.EditRect, QRect(12, 2 * 12 + 16 + 12 + 25, 300, 22));
    EXPECT_EQ(layout.Buttons.front().top(), 2 * 12 + 16 + 12 + 25 + 12 + 22);
}

TEST(MessengerLayout, WindowIsCentredWithItsFrameUnlessPlaced) {
    TMessengerLayoutInput input = Input([](auto& in) {
        in.ButtonCount = 1;
        in.Button = QSize(100, 28);
        in.Frame = QSize(10, 30);
    });
    // The client area of 124 by 64 grows by the frame to 134 by 94 before centring. Each axis is
    // decided separately: -1 means centred, while 0 is a real position at the screen edge.
    EXPECT_EQ(LayOutMessenger(input).WindowPosition, QPoint((1024 - 134) / 2, (768 - 94) / 2));
    input.Position = QPoint(5, -1);
    EXPECT_EQ(LayOutMessenger(input).WindowPosition, QPoint(5, (768 - 94) / 2));
    input.Position = QPoint(-1, 0);
    EXPECT_EQ(LayOutMessenger(input).WindowPosition, QPoint((1024 - 134) / 2, 0));
}

TEST(MessengerTextMeasure, LineWithCarriageReturnIsMeasuredByItsFirstPart) {
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const QString first = QStringLiteral("Short part");
    const QStringList lines = {first + QLatin1Char('\r') +
                               QStringLiteral("and a much longer second part that must wrap")};
    const int width = WidestLineWidth(lines, font);
    EXPECT_EQ(width, metrics.horizontalAdvance(first));
    // One row for the first part and at least two for the longer second part.
    EXPECT_GE(WrappedTextHeight(lines, font, width), 3 * metrics.height())
        << "the second part is wrapped to the first part's width";
    EXPECT_EQ(MessageText(lines),
              first + QStringLiteral("\nand a much longer second part that must wrap"));
}

TEST(MessengerTextMeasure, AWordWiderThanTheAreaWrapsInsideIt) {
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const QString path = QStringLiteral("/home/user/a-folder-with-a-long-name").repeated(6);
    const QStringList lines = {QStringLiteral("Cannot open file ") + path, QStringLiteral("ok")};
    for (const int width : {200, 57, 1}) {
        const QString wrapped = WrappedMessageText(lines, font, width);
        QString joined = wrapped;
        // Wrapping may only add line breaks. They are removed from both sides because MessageText
        // itself joins the lines with them.
        EXPECT_EQ(joined.remove(u'\n'), MessageText(lines).remove(u'\n'))
            << width << ": every character kept, in order";
        const QRect drawn =
            metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), MessageTextFlags(), wrapped);
        // One character a row where not even that fits.
        const qsizetype rows =
            width > 1 ? metrics.horizontalAdvance(path) / width + 1 : path.size();
        // At width 1 no character fits, so rows must overrun and only their number is checked: one
        // for each character of the path.
        if (width > 1) {
            EXPECT_LE(drawn.width(), width) << width << ": a row runs past the text area";
        }
        EXPECT_GE(WrappedTextHeight(lines, font, width), rows * metrics.height())
            << width << ": the measured height holds every row of the long word";
    }
    EXPECT_EQ(WrappedMessageText({"a b"}, font, 1000), QStringLiteral("a b")) << "fits: unchanged";
}

TEST(MessengerTextMeasure, TabsExpandAndAmpersandsStayPlain) {
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    EXPECT_GT(WidestLineWidth({QStringLiteral("a\tb")}, font), metrics.horizontalAdvance("a b"));
    // The ampersand counts towards the width, so it is not taken as a shortcut mark.
    EXPECT_EQ(WidestLineWidth({QStringLiteral("&Save")}, font), metrics.horizontalAdvance("&Save"));
    EXPECT_EQ(WidestLineWidth({}, font), 0);
    // A carriage return with a line feed makes one break, not two, so no empty row appears.
    EXPECT_EQ(MessageText({"one", "two\r\nthree"}), QStringLiteral("one\ntwo\nthree"));
}

struct TGlyphCase {
    TButtonLayout Layout;
    int Margin;
    QSize Caption;
    QPoint Glyph;
    QPoint CaptionAt;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside TGlyphCase.
void PrintTo(const TGlyphCase& testCase, std::ostream* out) {
    *out << "layout " << testCase.Layout << ", margin " << testCase.Margin;
}

class TGlyphPlacement : public ::testing::TestWithParam<TGlyphCase> {};

TEST_P(TGlyphPlacement, PlacesGlyphAndCaption) {
    const TGlyphCase& c = GetParam();
    // Every case uses a 100 by 60 button, an 18 by 18 glyph and a spacing of 4; a margin of -1
    // asks for centring.
    const TGlyphPlaces places =
        PlaceGlyphAndCaption(QSize(100, 60), QSize(18, 18), c.Caption, c.Layout, c.Margin, 4);
    EXPECT_EQ(places.Glyph, c.Glyph);
    EXPECT_EQ(places.Caption, c.CaptionAt);
}

// On the other axis glyph and caption are centred separately: (60 - 18 + 1) / 2 = 21 and (60 - 14
// + 1) / 2 = 23. A margin of 5 puts the glyph at 5 and the caption at 5 + 18 + 4 = 27.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TGlyphPlacement,
    ::testing::Values(
        // Centred together: (100 - 18 - 4 - 40 + 1) / 2 = 19.
        TGlyphCase{blGlyphLeft, -1, QSize(40, 14), QPoint(19, 21), QPoint(41, 23)},
        TGlyphCase{blGlyphRight, -1, QSize(40, 14), QPoint(63, 21), QPoint(19, 23)},
        TGlyphCase{blGlyphLeft, 5, QSize(40, 14), QPoint(5, 21), QPoint(27, 23)},
        // (60 - 18 - 4 - 14 + 1) / 2 = 12.
        TGlyphCase{blGlyphTop, -1, QSize(40, 14), QPoint(41, 12), QPoint(30, 34)},
        TGlyphCase{blGlyphBottom, -1, QSize(40, 14), QPoint(41, 30), QPoint(30, 12)},
        // No caption: no spacing, the glyph alone is centred.
        TGlyphCase{blGlyphLeft, -1, QSize(0, 0), QPoint(41, 21), QPoint(59, 30)}));

} // namespace
