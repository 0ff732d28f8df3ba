// Windowless tab row arithmetic: measuring, visible ranges, overflow state and hit testing.
#include "tabstrip/TabGeometry.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Tabs laid side by side with the given widths.
std::vector<TTabLayout> Row(std::initializer_list<int> widths) {
    // Fills in just the position and width of each tab, the left edge being the sum of the widths
    // before it: {50, 500, 50} gives left edges 0, 50 and 550.
    std::vector<TTabLayout> tabs;
    int left = 0;
    for (int width : widths) {
        TTabLayout tab;
        tab.TabLeft = left;
        tab.TabWidth = width;
        tabs.push_back(tab);
        left += width;
    }
    return tabs;
}

TEST(TabGeometryTest, TabHeightFollowsTheFont) {
    // The sign of the font height makes no difference. The results fit the size plus 15 with a
    // minimum of 17, which 2 reaches exactly and 3 exceeds by one.
    EXPECT_EQ(TabHeightForFont(11), 26);
    EXPECT_EQ(TabHeightForFont(-11), 26);
    EXPECT_EQ(TabHeightForFont(1), 17);
    EXPECT_EQ(TabHeightForFont(2), 17);
    EXPECT_EQ(TabHeightForFont(3), 18);
}

TEST(TabGeometryTest, MeasureTab) {
    struct TCase {
        const char* Name;
        TTabMeasureInput Input;
        int Width, TextLeft, ImageTop;
    };
    // The inputs are tab height, whether the caption is shown, minimal width, caption width and
    // picture size. The widths add up from 9, plus 24 for a picture 16 wide, plus the caption's
    // width and 8 when it is shown: 9 + 24 + 48 = 81. The picture is centred in the height less 4:
    // (26 - 4 - 16) / 2 = 3.
    const TCase cases[] = {
        {"caption only", {26, true, 0, 40, {}}, 57, 8, -1},
        {"short caption, minimal width", {26, true, 60, 10, {}}, 60, 8, -1},
        {"picture and caption", {26, true, 0, 40, QSize(16, 16)}, 81, 32, 3},
        {"picture only", {26, false, 0, 40, QSize(16, 16)}, 33, 32, 3},
        {"neither", {26, false, 0, 40, {}}, 9, 8, -1},
    };
    for (const TCase& c : cases) {
        TTabLayout layout;
        // A known old width lets the return value be checked, which is the new width minus the old
        // one: 57 - 50 = 7 for the first case.
        layout.TabWidth = 50;
        const int change = MeasureTab(layout, 120, c.Input);
        EXPECT_EQ(layout.TabLeft, 120) << c.Name;
        EXPECT_EQ(layout.ImageLeft, 8) << c.Name;
        EXPECT_EQ(layout.TabWidth, c.Width) << c.Name;
        EXPECT_EQ(layout.TextLeft, c.TextLeft) << c.Name;
        EXPECT_EQ(layout.ImageTop, c.ImageTop) << c.Name;
        EXPECT_EQ(change, c.Width - 50) << c.Name;
    }
}

TEST(TabGeometryTest, VisibleRanges) {
    struct TCase {
        const char* Name;
        std::vector<TTabLayout> Tabs;
        int Index, Width;
        bool UpTo;
        TVisibleRange Expected;
    };
    // A range first grows from the index in its own direction while whole tabs fit, then uses the
    // space left on the other side. Up to tab 1 in 180 pixels takes tabs 0 and 1, then tab 2 for a
    // total of 150; tab 3 would need 200. An index outside the row is moved to the nearest tab,
    // and an empty row gives -1 for both ends.
    const TCase cases[] = {
        {"third tab starts inside but ends outside", Row({100, 100, 100}), 0, 250, false, {0, 1}},
        {"up to the last tab", Row({100, 100, 100}), 2, 250, true, {1, 2}},
        {"all fit", Row({100, 100, 100}), 0, 400, false, {0, 2}},
        {"exact fit is not room to widen", Row({100, 100, 100}), 1, 200, false, {1, 2}},
        {"room left over widens backwards", Row({100, 100, 100}), 2, 250, false, {1, 2}},
        {"index clamped high", Row({100, 100, 100}), 9, 250, false, {1, 2}},
        {"index clamped low", Row({100, 100, 100}), -3, 250, false, {0, 1}},
        {"a tab wider than the control is shown alone", Row({50, 500, 50}), 1, 300, false, {1, 1}},
        {"up to, widened forwards", Row({50, 50, 50, 50, 50}), 1, 180, true, {0, 2}},
        {"from the middle of a long row",
         Row({50, 50, 50, 50, 50, 50, 50, 50, 50}),
         2,
         180,
         false,
         {2, 4}},
        {"up to, clamped", Row({50, 50}), 7, 180, true, {0, 1}},
        {"empty row", {}, 0, 250, false, {-1, -1}},
    };
    for (const TCase& c : cases) {
        const TVisibleRange range = c.UpTo ? RangeShownUpTo(c.Tabs, c.Index, c.Width)
                                           : RangeShownFrom(c.Tabs, c.Index, c.Width);
        EXPECT_EQ(range.First, c.Expected.First) << c.Name;
        EXPECT_EQ(range.Last, c.Expected.Last) << c.Name;
    }
}

TEST(TabGeometryTest, OverflowStateFollowsTheRange) {
    TOverflowState state;
    // Update returns whether the state differs from before, so a caller can tell when the buttons
    // have changed.
    EXPECT_TRUE(state.Update({0, 1}, 3));
    EXPECT_EQ(state, (TOverflowState{true, false, true}));
    EXPECT_FALSE(state.Update({0, 1}, 3)) << "no change";
    EXPECT_TRUE(state.Update({1, 2}, 3));
    EXPECT_EQ(state, (TOverflowState{true, true, false}));
    // Hidden buttons keep their scroll flags from the last time they were shown.
    EXPECT_TRUE(state.Update({0, 2}, 3));
    EXPECT_EQ(state, (TOverflowState{false, true, false}));
    // An empty row needs no buttons, and they are hidden already, so nothing changes and the old
    // scroll flags stay.
    EXPECT_FALSE(state.Update({-1, -1}, 0));
}

TEST(TabGeometryTest, HitTest) {
    const std::vector<TTabLayout> tabs = Row({100, 100, 100, 100});
    // The frame holds the control's width, its height, the band's height and the band's position.
    const TStripFrame top{250, 26, 26, tpTop};
    struct TCase {
        const char* Name;
        TVisibleRange Range;
        bool Buttons;
        TStripFrame Frame;
        QPoint Point;
        int Expected;
    };
    // The result is a tab index, one of the button constants, or -1 for neither. Points are
    // shifted by the first visible tab: with 1 .. 2 shown, column 50 is 150 in the row and hits
    // tab 1. A tab owns the column at its right end, so 100 is tab 0 and 101 is tab 1. Buttons are
    // tested before tabs but just within their own rows, so at row 4 column 205 still hits tab 2.
    // A bottom band in a height of 60 starts at row 34.
    const TCase cases[] = {
        {"first tab", {0, 1}, false, top, {5, 5}, 0},
        {"column where tab 0 ends", {0, 1}, false, top, {100, 5}, 0},
        {"column after it", {0, 1}, false, top, {101, 5}, 1},
        {"scrolled row", {1, 2}, false, top, {50, 5}, 1},
        {"beyond the last visible tab", {0, 1}, false, top, {240, 5}, -1},
        {"left of the control", {0, 1}, false, top, {-1, 5}, -1},
        {"below the band", {0, 1}, false, {250, 40, 26, tpTop}, {5, 26}, -1},
        {"right edge", {0, 1}, false, top, {250, 5}, -1},
        {"no tabs", {-1, -1}, false, top, {5, 5}, -1},
        {"back button", {0, 1}, true, top, {201, 13}, shBackButton},
        {"back button last column", {0, 1}, true, top, {217, 13}, shBackButton},
        {"forward button", {0, 1}, true, top, {218, 13}, shForwardButton},
        {"menu button", {0, 1}, true, top, {235, 13}, shMenuButton},
        {"button row limit above", {0, 1}, true, top, {235, 5}, shMenuButton},
        {"above the buttons is a tab", {0, 2}, true, top, {205, 4}, 2},
        {"bottom band of a tall control", {0, 1}, false, {250, 60, 26, tpBottom}, {5, 40}, 0},
        {"top of a tall bottom control", {0, 1}, false, {250, 60, 26, tpBottom}, {5, 20}, -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(HitTestStrip(tabs, c.Range, c.Buttons, c.Frame, c.Point), c.Expected) << c.Name;
}

} // namespace
