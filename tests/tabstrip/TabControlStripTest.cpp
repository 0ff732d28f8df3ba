// The strip as a widget: the rendered band, mouse, overflow buttons, hints, keys and font.
#include "StripFixture.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Drives the strip through Qt events and checks the state it reports and the pixels it paints. The
// helpers send mouse and key events synchronously, so a test can read the indices on the next
// line, or render the strip into an image and compare single pixels. Two records inherited from
// the fixture show what a gesture caused: Changing lists the requests to switch, with the tab
// asked for, and Changes gets an entry when a user action has switched tabs, while SetActiveIndex
// leaves it empty. The coordinates rely on a band 26 pixels tall and on a strip 400 wide where a
// test does not resize it.
class VkTabStripTest : public TStripFixture {
protected:
    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        // Qt leaves the button that caused a release out of buttons(), and reports a move with
        // button() as NoButton. A MouseMove sent with the default argument is therefore a move
        // with the left button held down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(point), Strip->mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(Strip.get(), &event);
    }
    void Click(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, point, button);
        Mouse(QEvent::MouseButtonRelease, point, button);
    }
    bool Key(int key, Qt::KeyboardModifiers modifiers, QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent event(type, key, modifiers);
        // A new QEvent starts out accepted, so it is ignored first; a true result then means that
        // the strip itself accepted the key.
        event.ignore();
        QApplication::sendEvent(Strip.get(), &event);
        return event.isAccepted();
    }
    QImage Render() {
        QImage image(Strip->size(), QImage::Format_RGB32);
        // Magenta is none of the colours the tests expect, so a pixel the strip failed to paint
        // cannot pass for a painted one.
        image.fill(Qt::magenta);
        Strip->render(&image);
        return image;
    }
    static TColor Pixel(const QImage& image, int x, int y) {
        // TColor keeps blue in the high byte and red in the low one: 0x000000FF is red and
        // 0x00800000 is navy. Going through FromQColor puts the image's pixel into that order
        // before it is compared.
        return FromQColor(QColor(image.pixel(x, y)));
    }

    // Three tabs of 100 pixels in a strip 250 wide: 0 .. 1 shown, the buttons over the end.
    void OverflowingStrip() {
        Strip->resize(250, Strip->TabHeight());
        AddFixedTabs(3, 100);
        Strip->ShowFrom(0);
    }

    // The band of the main window: green tabs on gray.
    void ColourTheStrip() {
        Strip->SetBackColor(0x00808080);
        Strip->Colors()->SetColor(0x00C0FFC0);
        Strip->Colors()->SetColorActive(0x00E0FFE0);
        Strip->Colors()->SetColorHot(0x00FFFFC0);
    }
};

// The heights fit the font's pixel size plus 15, but at least 17: a size of 20 gives 35, while 1
// would give 16 and is raised to 17.
TEST_F(VkTabStripTest, FontSetsTheBandHeight) {
    EXPECT_EQ(Strip->TabHeight(), 26);
    QFont tiny = Strip->font();
    tiny.setPixelSize(1);
    Strip->setFont(tiny);
    EXPECT_EQ(Strip->TabHeight(), 17);
    // Turning AutoSize on adjusts the control's height at once, and a later font change must carry
    // it along, which the last expectation checks.
    Strip->SetAutoSize(true);
    EXPECT_EQ(Strip->height(), 17);
    QFont larger = Strip->font();
    larger.setPixelSize(20);
    Strip->setFont(larger);
    EXPECT_EQ(Strip->TabHeight(), 35);
    EXPECT_EQ(Strip->height(), 35);
}

TEST_F(VkTabStripTest, CaptionTabIsSeventeenPixelsWiderThanItsCaption) {
    TVkTab* tab = AddTab("Untitled1.txt");
    // The 17 pixels are the 8 in front of the caption, seen in TextLeft, and 9 behind it.
    EXPECT_EQ(tab->Layout().TabWidth, Strip->fontMetrics().horizontalAdvance("Untitled1.txt") + 17);
    EXPECT_EQ(tab->Layout().TextLeft, 8);
    Strip->SetMinimalTabWidth(60);
    TVkTab* shortTab = AddTab("A");
    EXPECT_EQ(shortTab->Layout().TabWidth, 60);
    EXPECT_EQ(shortTab->Layout().TabLeft, tab->Layout().Right());
}

TEST_F(VkTabStripTest, PictureMovesTheCaption) {
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    Strip->SetImages({picture});
    TVkTab* tab = AddTab("A");
    // Read before the picture is set, because SetImageIndex measures the tab again. The picture
    // then adds 24 pixels, its own 16 and a gap of 8, which also moves the caption from 8 to 32.
    const int plain = tab->Layout().TabWidth;
    tab->SetImageIndex(0);
    EXPECT_EQ(tab->Layout().TextLeft, 32);
    EXPECT_EQ(tab->Layout().ImageTop, (26 - 4 - 16) / 2);
    EXPECT_EQ(tab->Layout().TabWidth, plain + 24);
    tab->SetImageIndex(5); // beyond the list: no picture
    EXPECT_EQ(tab->Layout().ImageTop, -1);
}

TEST_F(VkTabStripTest, OverflowButtonsFollowScrolling) {
    OverflowingStrip();
    EXPECT_EQ(Strip->FirstVisible(), 0);
    EXPECT_EQ(Strip->LastVisible(), 1);
    // The three flags are: buttons shown, tabs hidden before the range, tabs hidden after it. With
    // 0 .. 1 of three tabs shown, only scrolling forward is possible.
    EXPECT_EQ(Strip->Overflow(), (TOverflowState{true, false, true}));
    // Tabs 0 to 2 need 300 pixels and the strip has 250, so tab 0 has to give way for tab 2 to be
    // shown whole.
    Strip->ShowUpTo(2);
    EXPECT_EQ(Strip->FirstVisible(), 1);
    EXPECT_EQ(Strip->LastVisible(), 2);
    EXPECT_EQ(Strip->Overflow(), (TOverflowState{true, true, false}));
}

TEST_F(VkTabStripTest, ATabMadeActiveDuringAnUpdateIsShownAtItsEnd) {
    // Tabs added in an update are measured at its end; the active one is shown then, on either
    // side of the range that was shown before.
    AddFixedTabs(20, 100); // a few of them fit the 400 pixels
    Strip->ShowUpTo(10);
    ASSERT_EQ(Strip->LastVisible(), 10);
    // Index 2 lies left of the range that ends at 10, and 17 lies right of the range that the
    // first round leaves around 2, so both directions of scrolling are covered.
    for (const int active : {2, 17}) {
        {
            // The update ends when this object is destroyed at the closing brace. The expectations
            // have to stay outside the block, since the range is brought up to date only then.
            const TVkTabUpdateScope batch(*Strip);
            for (int added = 0; added < 5; ++added)
                AddTab(QStringLiteral("new"));
            Strip->SetActiveIndex(active);
        }
        EXPECT_LE(Strip->FirstVisible(), active);
        EXPECT_GE(Strip->LastVisible(), active);
    }
}

TEST_F(VkTabStripTest, ForwardAndBackButtonsActOnReleaseOverThemselves) {
    OverflowingStrip();
    // In a strip 250 wide the back button covers column 205, the forward button 225 and the menu
    // button 240; row 13 is the middle of the band.
    const QPoint forward(225, 13), back(205, 13);
    Mouse(QEvent::MouseButtonPress, forward);
    // The release falls on tab 0, which must not become active either: a press that began on a
    // button belongs to that button until the release. The check that Changes is empty further
    // down covers this.
    Mouse(QEvent::MouseButtonRelease, {20, 13}); // released away: cancelled
    EXPECT_EQ(Strip->FirstVisible(), 0);
    EXPECT_EQ(Strip->LastVisible(), 1);
    Click(forward);
    EXPECT_EQ(Strip->FirstVisible(), 1);
    EXPECT_EQ(Strip->LastVisible(), 2);
    Click(forward); // nothing further
    EXPECT_EQ(Strip->LastVisible(), 2);
    Click(back);
    EXPECT_EQ(Strip->FirstVisible(), 0);
    EXPECT_EQ(Strip->LastVisible(), 1);
    EXPECT_TRUE(Changes.empty()) << "scrolling switches no tab";
    Click({240, 13});
    EXPECT_EQ(Strip->OverflowOpenings, 1);
}

TEST_F(VkTabStripTest, LeftClickSwitchesThroughChangeTab) {
    AddFixedTabs(3, 100);
    Click({150, 13});
    EXPECT_EQ(Strip->ActiveIndex(), 1);
    ASSERT_EQ(Changing.size(), 1u);
    EXPECT_EQ(Changing[0].NewTab, 1);
    // The entry is not the new index 1 but -1, the index that was active before the click, when
    // there was no active tab.
    EXPECT_EQ(Changes, std::vector<int>{-1});
    Click({100, 13}); // the column where tab 0 ends belongs to it
    EXPECT_EQ(Strip->ActiveIndex(), 0);
    Click({50, 13});  // the active tab again: nothing
    Click({350, 13}); // no tab there
    EXPECT_EQ(Changes.size(), 2u);
}

TEST_F(VkTabStripTest, RightClickWithoutMenuLeavesTheTabHot) {
    AddFixedTabs(3, 100);
    Strip->SetActiveIndex(0);
    Click({150, 13}, Qt::RightButton);
    EXPECT_EQ(Strip->ActiveIndex(), 0) << "no RightClickActivate";
    // The press alone makes the tab hot, with no move before it. With no menu to open, nothing
    // clears that state until the mouse moves to another tab or leaves.
    EXPECT_EQ(Strip->HotIndex(), 1);
    EXPECT_EQ(Strip->OpenedPopup, nullptr);
    Mouse(QEvent::MouseMove, {250, 13});
    EXPECT_EQ(Strip->HotIndex(), 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Strip.get(), &leave);
    EXPECT_EQ(Strip->HotIndex(), -1);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(VkTabStripTest, RightClickOpensTheTabsMenuOrTheDefault) {
    AddFixedTabs(3, 100);
    QMenu own, fallback;
    Strip->Items(2)->SetPopupMenu(&own);
    Strip->SetDefaultPopupMenu(&fallback);
    Strip->SetRightClickActivate(true);
    Click({250, 13}, Qt::RightButton);
    EXPECT_EQ(Strip->ActiveIndex(), 2);
    EXPECT_EQ(Strip->OpenedPopup, &own);
    // The menu opens at the lower left corner of the tab, 200 being the left edge of tab 2 and 26
    // the band's height, and not at the point that was clicked.
    EXPECT_EQ(Strip->PopupPoint, Strip->mapToGlobal(QPoint(200, 26)));
    EXPECT_EQ(Strip->HotWhilePopupOpen, 2);
    EXPECT_EQ(Strip->HotIndex(), -1) << "cleared when the menu has closed";
    // Tab 0 has no menu of its own, so the default one is opened for it.
    Click({50, 13}, Qt::RightButton);
    EXPECT_EQ(Strip->OpenedPopup, &fallback);
    EXPECT_EQ(Strip->ActiveIndex(), 0);
}

TEST_F(VkTabStripTest, HintsFollowTheMouse) {
    AddFixedTabs(3, 100);
    Strip->Items(0)->SetHint("Tip|Status line");
    Strip->Items(1)->SetHint("/files/x|y.txt", THintForm::Whole);
    Strip->SetHintDefault("Either");
    Strip->SetHintNoTab("|No tab here");
    int moves = 0;
    Strip->OnMouseMove = [&moves](TVkTabControl*, QMouseEvent*) { ++moves; };
    struct TCase {
        QPoint Point;
        QString ToolTip, StatusTip;
    };
    // A hint is split at the bar into tooltip and status line, unless its form is Whole. Without a
    // bar the text serves as both, and with nothing in front of the bar the tooltip is empty. Each
    // point lies over a different hot index, so each of the four moves is reported.
    const TCase cases[] = {{{50, 13}, "Tip", "Status line"},
                           {{150, 13}, "/files/x|y.txt", "/files/x|y.txt"},
                           {{250, 13}, "Either", "Either"},
                           {{350, 13}, "", "No tab here"}};
    for (const TCase& c : cases) {
        Mouse(QEvent::MouseMove, c.Point);
        EXPECT_EQ(Strip->toolTip(), c.ToolTip);
        EXPECT_EQ(Strip->statusTip(), c.StatusTip);
    }
    EXPECT_EQ(moves, 4);
    Mouse(QEvent::MouseMove, {360, 13}); // still over no tab, which is the hot index -1
    EXPECT_EQ(moves, 4) << "a move within the hot tab is ignored entirely";

    // Out over a tab, and back in over the band: no tooltip of that tab is left there.
    Mouse(QEvent::MouseMove, {50, 13});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Strip.get(), &leave);
    // The hot index is already -1 after the leave, and the band gives -1 as well, so comparing
    // indices alone would show no difference here. The hints must still be those of the band and
    // not "Tip" from tab 0.
    Mouse(QEvent::MouseMove, {350, 13});
    EXPECT_EQ(Strip->toolTip(), "");
    EXPECT_EQ(Strip->statusTip(), "No tab here");
}

TEST_F(VkTabStripTest, CtrlTabCyclesAndAltDigitJumps) {
    AddFixedTabs(3, 50);
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int ActiveBefore, ActiveAfter, NewTabAsked;
    };
    // NewTabAsked is the index as requested, before it is limited to the existing tabs. Going
    // backwards from tab 0 or from no tab asks for 3, the tab count, and ends on 2; Alt+0 asks for
    // 9 and ends on 2 too. Going forward from the last tab already asks for 0. Shift with Tab can
    // arrive as Key_Backtab or as Key_Tab, so both are tried.
    const TCase cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, -1, 0, 0},
        {Qt::Key_Tab, Qt::ControlModifier, 1, 2, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 2, 0, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, 2, 3},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 2, 1, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1, 2, 3},
        {Qt::Key_2, Qt::AltModifier, 0, 1, 1},
        {Qt::Key_0, Qt::AltModifier, 0, 2, 9},
    };
    for (const TCase& c : cases) {
        Strip->SetActiveIndex(c.ActiveBefore);
        // Drops the requests of earlier rounds, so that the size check below counts this key press
        // alone.
        Changing.clear();
        // Qt sends ShortcutOverride first; accepting it makes the key arrive as an ordinary
        // KeyPress instead of triggering a shortcut. Nothing may switch yet, or one key press
        // would act twice.
        EXPECT_TRUE(Key(c.Key, c.Modifiers, QEvent::ShortcutOverride)) << c.Key;
        EXPECT_EQ(Strip->ActiveIndex(), c.ActiveBefore) << "the override only claims the key";
        EXPECT_TRUE(Key(c.Key, c.Modifiers)) << c.Key;
        EXPECT_EQ(Strip->ActiveIndex(), c.ActiveAfter) << c.Key;
        ASSERT_EQ(Changing.size(), 1u) << c.Key;
        EXPECT_EQ(Changing[0].NewTab, c.NewTabAsked) << c.Key;
    }
    // Without their modifiers the keys stay unaccepted, so they remain available to other
    // handlers.
    EXPECT_FALSE(Key(Qt::Key_2, Qt::NoModifier));
    EXPECT_FALSE(Key(Qt::Key_Tab, Qt::NoModifier, QEvent::ShortcutOverride));
}

TEST_F(VkTabStripTest, BackwardsWithOneTabFiresNothing) {
    AddTab("A");
    Strip->SetActiveIndex(0);
    // The key is still accepted although nothing changes. Asking for the tab count, here 1, comes
    // down to index 0, which is active already.
    EXPECT_TRUE(Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(Changing.empty()) << "the one tab stays active: no text to leave or enter";
    EXPECT_TRUE(Changes.empty());
    EXPECT_EQ(Strip->ActiveIndex(), 0);
}

TEST_F(VkTabStripTest, RenderedTopBand) {
    ColourTheStrip();
    AddFixedTabs(3, 100);
    Strip->SetActiveIndex(1);
    Strip->Items(2)->Colors()->SetColor(0x000000FF); // a modified text's own colour
    const QImage image = Render();
    const int h = Strip->TabHeight();
    const TColor green = 0x00C0FFC0, active = 0x00E0FFE0, gray = 0x00808080;
    struct TCase {
        const char* Name;
        int X, Y;
        TColor Expected;
    };
    // Tab 0 covers columns 0 to 99, the active tab 1 covers 100 to 199 and tab 2 ends at 299, so
    // 350 is bare band. The active tab starts higher than its neighbours and covers the base line
    // in the last row, where inactive tabs and the empty band show a lightened green. A tab's last
    // column is its black shadow, with the dark edge just before it.
    const TCase cases[] = {
        {"inactive fill", 50, h - 3, green},
        {"inactive top row", 50, 5, green},
        {"band above an inactive tab", 50, 2, gray},
        {"base line under an inactive tab", 50, h - 1, LightenColor(green)},
        {"active fill on the base line row", 150, h - 1, active},
        {"active fill near the top", 150, 3, active},
        {"inactive light edge", 1, 12, LightenColor(green)},
        {"inactive dark edge", 98, 12, DarkenColor(green)},
        {"shadow", 99, 12, 0},
        {"active shadow", 199, 12, 0},
        {"a tab's own colour", 250, h - 3, 0x000000FF},
        {"band after the tabs", 350, 5, gray},
        {"base line after the tabs", 350, h - 1, LightenColor(green)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Pixel(image, c.X, c.Y), c.Expected) << c.Name << std::hex;
}

TEST_F(VkTabStripTest, HotTabIsDrawnHot) {
    ColourTheStrip();
    AddFixedTabs(3, 100);
    Strip->SetActiveIndex(1);
    Mouse(QEvent::MouseMove, {150, 13});
    const int h = Strip->TabHeight();
    EXPECT_EQ(Pixel(Render(), 150, h - 3), 0x00FFFFC0u) << "hot wins over active";
    // Without hot tracking the next redraw of that tab shows it in its usual colours.
    Strip->SetHotTracking(false);
    // Moving the active state away from tab 1 has both tabs drawn again: tab 1 falls back to the
    // plain fill and tab 0 takes the active one.
    Strip->SetActiveIndex(0);
    const QImage image = Render();
    EXPECT_EQ(Pixel(image, 150, h - 3), 0x00C0FFC0u);
    EXPECT_EQ(Pixel(image, 50, h - 3), 0x00E0FFE0u);
}

// The darkest pixel of a caption's area: the ink the caption was drawn with, anti-aliasing aside.
int DarkestLightness(const QImage& image, QRect area) {
    // 255 is the highest lightness, so an empty area yields 255 and fails a check for dark ink.
    // The loops include bottom() and right() because QRect counts them as part of the area.
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
    return darkest;
}

TEST_F(VkTabStripTest, CaptionsStayReadableWhenThePaletteTextHasNoContrast) {
    ColourTheStrip();
    // A dark palette's light caption colours on the fixed light fills; the modified tab has its
    // own fill.
    for (TVkColorRole role : {crColorText, crColorActiveText, crColorHotText})
        Strip->Colors()->SetRoleColor(role, 0x00F0F0F0);
    AddTabs({"Alpha", "Bravo", "Charlie"});
    for (int index = 0; index < 3; ++index)
        Strip->Items(index)->Colors()->SetDefaultColors(true);
    Strip->Items(2)->Colors()->SetColor(0x00C0C0FF);
    Strip->SetActiveIndex(1);
    const TTabLayout hotLayout = Strip->Items(0)->Layout();
    // Makes tab 0 hot, so the three tabs cover three cases in one picture: hot, active, and a fill
    // of its own.
    Mouse(QEvent::MouseMove, {hotLayout.TabLeft + 10, 10});
    const QImage image = Render();
    const int h = Strip->TabHeight();
    for (int index = 0; index < 3; ++index) {
        const TTabLayout layout = Strip->Items(index)->Layout();
        // Ends four columns short of the tab's right side, because the dark edge and black shadow
        // there would otherwise count as ink.
        const QRect caption(layout.TabLeft + layout.TextLeft, 5,
                            layout.TabWidth - layout.TextLeft - 4, h - 8);
        // The fills have a lightness of about 223 or more and the requested text 240, so drawing
        // with the requested colour could not get anywhere near 80.
        EXPECT_LT(DarkestLightness(image, caption), 80) << "tab " << index;
    }
}

TEST_F(VkTabStripTest, PaletteTextThatContrastsIsKept) {
    ColourTheStrip();
    Strip->Colors()->SetColorText(0x00800000); // navy on light green: 8.9 to 1
    AddTabs({"Alpha", "Bravo"});
    Strip->Items(0)->Colors()->SetDefaultColors(true);
    // Leaves tab 0 inactive, so that its caption uses the plain text colour set above rather than
    // the active one.
    Strip->SetActiveIndex(1);
    const QImage image = Render();
    const TTabLayout layout = Strip->Items(0)->Layout();
    // The darkest caption pixel is navy's, not black's: blue well above red and green.
    QColor ink(Qt::white);
    for (int y = 5; y < Strip->TabHeight() - 3; ++y)
        for (int x = layout.TabLeft + layout.TextLeft; x < layout.TabLeft + layout.TabWidth - 4;
             ++x)
            if (QColor(image.pixel(x, y)).lightness() < ink.lightness())
                ink = QColor(image.pixel(x, y));
    // Black ink on this fill, whose red and blue are equal, would give pixels with equal red and
    // blue. Navy has blue at 128 and red and green at 0, so a margin of 40 tells them apart and
    // leaves room for anti-aliasing.
    EXPECT_GT(ink.blue(), ink.red() + 40) << ink.name().toStdString();
    EXPECT_GT(ink.blue(), ink.green() + 40) << ink.name().toStdString();
}

// Run by ctest a second time under QT_SCALE_FACTOR=2 (tests/tabstrip/CMakeLists.txt).
TEST_F(VkTabStripTest, BandIsPaintedAtTheScreensPixelDensity) {
    const qreal ratio = Strip->devicePixelRatioF();
    if (ratio < 2)
        GTEST_SKIP() << "needs a scaled screen (QT_SCALE_FACTOR=2)";
    ColourTheStrip();
    AddTabs({"Alpha", "Bravo"});
    Strip->SetActiveIndex(0);
    const QImage& band = Strip->Band();
    EXPECT_EQ(band.devicePixelRatio(), ratio);
    // The image is sized in device pixels: 400 by 26 logical pixels become 800 by 52 at a ratio of
    // 2.
    EXPECT_EQ(band.size(), QSize(400 * 2, Strip->TabHeight() * 2));
    // A caption drawn at the full density has edges finer than one logical pixel: some 2 x 2
    // block in it is not of one colour, which a picture scaled up from 1x never shows.
    const TTabLayout layout = Strip->Items(1)->Layout();
    QImage shown(Strip->size() * 2, QImage::Format_RGB32);
    // Has to be set before rendering, so that the strip's logical size fills the doubled image.
    // The pixel() calls below still count device pixels, hence the factor 2 on the coordinates.
    shown.setDevicePixelRatio(2);
    Strip->render(&shown);
    int mixedBlocks = 0;
    for (int y = 5; y < Strip->TabHeight() - 3; ++y)
        for (int x = layout.TabLeft + layout.TextLeft; x < layout.TabLeft + layout.TabWidth - 4;
             ++x) {
            const QRgb corner = shown.pixel(2 * x, 2 * y);
            if (shown.pixel(2 * x + 1, 2 * y) != corner ||
                shown.pixel(2 * x, 2 * y + 1) != corner ||
                shown.pixel(2 * x + 1, 2 * y + 1) != corner)
                ++mixedBlocks;
        }
    EXPECT_GT(mixedBlocks, 0);
}

TEST_F(VkTabStripTest, RenderedBottomBandOfATallControl) {
    ColourTheStrip();
    Strip->SetTabPosition(tpBottom);
    Strip->resize(400, 60);
    AddFixedTabs(2, 100);
    Strip->SetActiveIndex(1);
    const QImage image = Render();
    // The band takes the lowest 26 of the 60 rows, 34 to 59. Compared with a top band it is turned
    // over: the base line is its first row, darkened instead of lightened, and the gray gap lies
    // below the inactive tabs.
    const int top = 60 - Strip->TabHeight();
    EXPECT_EQ(Pixel(image, 50, top), DarkenColor(0x00C0FFC0)) << "base line";
    EXPECT_EQ(Pixel(image, 50, top + 3), 0x00C0FFC0u);
    EXPECT_EQ(Pixel(image, 150, top), 0x00E0FFE0u) << "the active tab runs over the base line";
    EXPECT_EQ(Pixel(image, 50, 59), 0x00808080u) << "band below an inactive tab";
    EXPECT_EQ(Pixel(image, 300, top), DarkenColor(0x00C0FFC0));
    Click({150, top - 5});
    Click({50, top + 5});
    EXPECT_EQ(Strip->ActiveIndex(), 0) << "only the bottom band takes clicks";
    EXPECT_EQ(Changes.size(), 1u);
}

TEST_F(VkTabStripTest, ButtonsAreDrawnOverTheEndOfTheBand) {
    ColourTheStrip();
    OverflowingStrip();
    const QImage image = Render();
    // The buttons are 17 pixels high and centred in the band, so y is 4 and y + 8 runs through
    // their middle. Column 233 lies beyond the two shown tabs, which end at 200, and would be gray
    // without a button.
    const int y = (Strip->TabHeight() - 17) / 2;
    EXPECT_NE(Pixel(image, 233, y + 8), 0x00808080u);
    EXPECT_NE(Pixel(image, 233, y + 8), 0x00C0FFC0u);
    const QImage clear = [this] {
        Strip->resize(400, Strip->TabHeight());
        return Render();
    }();
    EXPECT_FALSE(Strip->Overflow().ButtonsShown);
    // At a width of 400 the three tabs fit. Column 390 is where a button would stand if the
    // buttons were still drawn at the right end.
    EXPECT_EQ(Pixel(clear, 390, y + 8), 0x00808080u);
}

TEST_F(VkTabStripTest, WideningTheControlShowsMoreTabs) {
    AddFixedTabs(6, 100);
    Strip->resize(250, Strip->TabHeight());
    Render();
    Strip->SetActiveIndex(5);
    EXPECT_EQ(Strip->LastVisible(), 5);
    EXPECT_EQ(Strip->FirstVisible(), 4);
    // Tabs 4 and 5 take 200 of the 450 pixels, and the 250 left over hold tabs 3 and 2 as well.
    // The range grows backwards because no tab follows the last one.
    Strip->resize(450, Strip->TabHeight());
    Render();
    EXPECT_EQ(Strip->FirstVisible(), 2);
    EXPECT_EQ(Strip->LastVisible(), 5);
}

} // namespace
