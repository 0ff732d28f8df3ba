// The window menu and the overflow menu: windows of tabs, captions, shortcuts, shifting.
#include "StripFixture.h"

#include "tabstrip/TabMenuRules.h"

#include <QAction>
#include <QMenu>

namespace {

// Tests the menu rules as plain functions first, then the entries the strip puts into its two
// menus. Nothing opens on screen: DropDown attaches HostMenu and emits aboutToShow, OpenOverflow
// calls PrepareOverflowMenu, and the tests read the actions, trigger them or hand them to
// ChooseMenuEntry. Tabs from AddFixedTabs carry their position as caption, so "&1 9" is the first
// entry and stands for tab 9.
TEST(TabMenusTest, EntryCaptions) {
    struct TCase {
        int Number;
        const char* Caption;
    };
    // The number is the entry's place in the menu, not the tab's position: 0 to 8 give the digits
    // 1 to 9, 9 gives 0, 10 to 35 give letters, and later entries get two spaces.
    const TCase cases[] = {{0, "&1 a.txt"},  {8, "&9 a.txt"},  {9, "&0 a.txt"},
                           {10, "&A a.txt"}, {35, "&Z a.txt"}, {36, "  a.txt"}};
    for (const TCase& c : cases)
        EXPECT_EQ(TabEntryCaption(c.Number, "a.txt"), c.Caption) << c.Number;
    // Ampersands from the file name are doubled so that the menu shows them; only the one before
    // the number marks a mnemonic.
    EXPECT_EQ(TabEntryCaption(1, "a&b && c.txt"), "&2 a&&b &&&& c.txt");
}

TEST(TabMenusTest, Windows) {
    struct TCase {
        const char* Name;
        TTabMenuWindow Actual, Expected;
    };
    // A centred window starts half its size before the middle of the visible tabs: 12 and 16 give
    // 14, so size 10 covers 9 .. 18. Around 22 and 24 it would be 18 .. 27, so it slides back to
    // 15 .. 24 and keeps its size. With no tabs it is 0 .. -1, which a loop from first to last
    // passes zero times.
    const TCase cases[] = {
        {"window menu centred", CenteredMenuWindow(12, 16, 25, 10), {9, 18}},
        {"overflow menu centred", CenteredMenuWindow(12, 16, 25, 20), {4, 23}},
        {"at the end", CenteredMenuWindow(22, 24, 25, 10), {15, 24}},
        {"at the start", CenteredMenuWindow(0, 1, 25, 10), {0, 9}},
        {"fewer tabs than the window", CenteredMenuWindow(0, 2, 3, 10), {0, 2}},
        {"no tabs", CenteredMenuWindow(-1, -1, 0, 10), {0, -1}},
        {"preceding, clamped to the start", PrecedingMenuWindow(9, 10), {0, 9}},
        {"preceding", PrecedingMenuWindow(15, 10), {5, 14}},
        {"following", FollowingMenuWindow(4, 25, 10), {5, 14}},
        {"following, clamped to the end", FollowingMenuWindow(18, 25, 10), {15, 24}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Actual.First, c.Expected.First) << c.Name;
        EXPECT_EQ(c.Actual.Last, c.Expected.Last) << c.Name;
    }
}

TEST(TabMenusTest, TagsCarryKindAndPosition) {
    // The kind is in the high bits and the position in the low ones, where 23 is 0x17, so one
    // number can carry both in an action's data.
    const std::uint32_t tag = TabMenuTag(tmkOverflowMenu, 23);
    EXPECT_EQ(tag, 0x40000017u);
    EXPECT_EQ(TabMenuTagKind(tag), tmkOverflowMenu);
    EXPECT_EQ(TabMenuTagPosition(tag), 23);
    EXPECT_EQ(TabMenuTag(tmkWindowMenu, 5), 0x20000005u);
}

class VkTabMenusTest : public TStripFixture {
protected:
    VkTabMenusTest() {
        // The host's two items stay in front of the tab entries. DropDown skips them with mid(2);
        // indexes into HostMenu.actions() have to count them.
        HostMenu.addAction("&Next text");
        HostMenu.addAction("&Previous text");
    }

    // count tabs 100 wide; the strip shows first .. last.
    void TabsShowing(int count, int first, int width) {
        Strip->resize(width, Strip->TabHeight());
        AddFixedTabs(count, 100);
        // Comes last, because the tabs that can be shown depend on the strip's width and on the
        // tabs in it.
        Strip->ShowFrom(first);
    }

    QList<QAction*> DropDown() {
        Strip->SetWindowMenu(&HostMenu);
        // Stands in for the user opening the menu, which is when the strip brings its entries up
        // to date.
        emit HostMenu.aboutToShow();
        return HostMenu.actions().mid(2);
    }

    QList<QAction*> OpenOverflow() {
        Strip->PrepareOverflowMenu();
        return Strip->OverflowMenu()->actions();
    }

    static QStringList Captions(const QList<QAction*>& actions) {
        QStringList captions;
        for (const QAction* action : actions)
            captions << action->text();
        return captions;
    }

    // A member of the derived fixture, so it is destroyed before the base's strip: unless a test
    // drops the strip itself, the strip outlives its window menu.
    QMenu HostMenu;
};

TEST_F(VkTabMenusTest, FewTabsGetNumberedEntriesAfterTheHostsItems) {
    AddTabs({"a.txt", "b.txt", "c.txt"});
    // The part before the bar becomes the tool tip and the part after it the status text. A tab
    // without a hint takes its status text from the default below.
    Strip->Items(1)->SetHint("b tip|b status");
    Strip->SetHintDefault("|Switch to this text");
    const QList<QAction*> entries = DropDown();
    EXPECT_EQ(HostMenu.actions()[0]->text(), "&Next text");
    EXPECT_EQ(Captions(entries), (QStringList{"&1 a.txt", "&2 b.txt", "&3 c.txt"}));
    EXPECT_EQ(entries[0]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));
    EXPECT_EQ(entries[2]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_3));
    EXPECT_EQ(entries[1]->toolTip(), "b tip");
    EXPECT_EQ(entries[1]->statusTip(), "b status");
    EXPECT_EQ(entries[0]->statusTip(), "Switch to this text");
    EXPECT_EQ(entries[2]->data().toULongLong(), 0x20000002u);
}

TEST_F(VkTabMenusTest, WindowsCentredOnTheVisibleTabs) {
    TabsShowing(25, 12, 500);
    ASSERT_EQ(Strip->FirstVisible(), 12);
    ASSERT_EQ(Strip->LastVisible(), 16);
    const QList<QAction*> window = DropDown();
    // Ten tabs, 9 .. 18, and a shift entry at each end, so the tab entries start at index 1.
    ASSERT_EQ(window.size(), 12);
    EXPECT_EQ(window.front()->text(), "Show &preceding tabs");
    EXPECT_EQ(window.front()->statusTip(), "Show the tabs that precede the ones on this list");
    // A shift entry carries the edge of the present window from which the next one is worked out:
    // 9 is its first tab, and 0x12 below is 18, its last.
    EXPECT_EQ(window.front()->data().toULongLong(), 0x20000009u);
    EXPECT_EQ(window[1]->text(), "&1 9");
    EXPECT_EQ(window[10]->text(), "&0 18");
    EXPECT_EQ(window.back()->text(), "&Show following tabs");
    EXPECT_EQ(window.back()->data().toULongLong(), 0x20000012u);

    const QList<QAction*> overflow = OpenOverflow();
    ASSERT_EQ(overflow.size(), 22);
    EXPECT_EQ(overflow[1]->text(), "&1 4");
    // Index 11 is the eleventh tab entry, so it has the first letter, and its tab is 4 + 10. Alt
    // with a digit reaches only the first ten.
    EXPECT_EQ(overflow[11]->text(), "&A 14");
    EXPECT_EQ(overflow[20]->text(), "&J 23");
    EXPECT_TRUE(overflow[11]->shortcut().isEmpty());
    EXPECT_EQ(overflow[10]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_0));
}

TEST_F(VkTabMenusTest, WindowAtTheEndHasNoFollowingEntry) {
    TabsShowing(25, 22, 350);
    ASSERT_EQ(Strip->FirstVisible(), 22);
    const QList<QAction*> window = DropDown();
    // Ten tabs, 15 .. 24, and the preceding entry; no tab follows 24.
    ASSERT_EQ(window.size(), 11);
    EXPECT_EQ(window[1]->text(), "&1 15");
    EXPECT_EQ(window.back()->text(), "&0 24");
}

TEST_F(VkTabMenusTest, ShiftEntriesMoveTheWindow) {
    TabsShowing(25, 12, 500);
    DropDown();
    // Ten tabs before 9 would start at -1, so the window becomes 0 .. 9. Nothing precedes it, so
    // its first entry is tab 0.
    HostMenu.actions()[2]->trigger(); // preceding tabs of 9 .. 18
    QList<QAction*> window = HostMenu.actions().mid(2);
    EXPECT_EQ(window.front()->text(), "&1 0");
    EXPECT_EQ(window[9]->text(), "&0 9");
    EXPECT_EQ(window.back()->text(), "&Show following tabs");
    EXPECT_TRUE(Changes.empty());

    emit HostMenu.aboutToShow(); // not dirty: the shifted window stays
    EXPECT_EQ(HostMenu.actions()[2]->text(), "&1 0");

    window.back()->trigger(); // following tabs of 0 .. 9
    window = HostMenu.actions().mid(2);
    EXPECT_EQ(window[1]->text(), "&1 10");

    QList<QAction*> overflow = OpenOverflow();
    // True for a shift entry, false for a tab entry. After 4 .. 23 the next window would start at
    // 24 and run past the end, so it slides back to 5 .. 24.
    EXPECT_TRUE(Strip->ChooseMenuEntry(overflow.back()));
    // Fetched again, because the list above still holds the pointers from before the shift.
    overflow = Strip->OverflowMenu()->actions();
    EXPECT_EQ(overflow[1]->text(), "&1 5");
    EXPECT_EQ(overflow.back()->text(), "&J 24");
}

TEST_F(VkTabMenusTest, TabEntriesSwitchThroughChangeTab) {
    TabsShowing(25, 12, 500);
    DropDown();
    // Index 4 comes after the host's two items, the preceding entry and tab 9.
    HostMenu.actions()[4]->trigger(); // "&2 10"
    EXPECT_EQ(Strip->ActiveIndex(), 10);
    ASSERT_EQ(Changing.size(), 1u);
    EXPECT_EQ(Changing[0].NewTab, 10);
    // The switch scrolled the strip to 10 .. 14, so the overflow menu lists 2 .. 21.
    const QList<QAction*> overflow = OpenOverflow();
    ASSERT_EQ(overflow[3]->text(), "&3 4");
    EXPECT_FALSE(Strip->ChooseMenuEntry(overflow[3]));
    EXPECT_EQ(Strip->ActiveIndex(), 4);
    EXPECT_EQ(Changes, (std::vector<int>{-1, 10}));
}

TEST_F(VkTabMenusTest, TabsOwnShortcutsWhenAltNumbersAreOff) {
    Strip->SetShortCutAltN(false);
    AddFixedTabs(12, 20);
    for (int i = 0; i < Strip->Count(); ++i)
        Strip->Items(i)->SetShortCut(QKeySequence(Qt::CTRL | (Qt::Key_A + i)));
    const QList<QAction*> entries = DropDown();
    EXPECT_EQ(entries[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    Strip->SetHintDefault("x");
    const QList<QAction*> overflow = OpenOverflow();
    // Twelve tabs fit into the overflow window of 20, so there are no shift entries and an index
    // is also the tab's position: tab 11 has Ctrl+L.
    ASSERT_EQ(overflow.size(), 12);
    EXPECT_EQ(overflow[11]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
}

TEST_F(VkTabMenusTest, ChangesMarkTheMenusButScrollingDoesNot) {
    TabsShowing(25, 12, 500);
    DropDown();
    Strip->ShowFrom(0);
    // Changes the active tab without marking the menus either.
    Strip->SetActiveIndex(3);
    emit HostMenu.aboutToShow();
    EXPECT_EQ(HostMenu.actions()[3]->text(), "&1 9") << "scrolling alone keeps the entries";
    Strip->Items(9)->SetCaption("renamed.txt");
    emit HostMenu.aboutToShow();
    // Rebuilt around the tabs now shown, 0 .. 4, with the new caption.
    EXPECT_EQ(HostMenu.actions()[2]->text(), "&1 0");
    // The window 0 .. 9 has no preceding entry, so tab 9 comes at index 11, after the host's two
    // items and nine tabs.
    EXPECT_EQ(HostMenu.actions()[11]->text(), "&0 renamed.txt");
}

TEST_F(VkTabMenusTest, AClosedTabLeavesNoEntryBehind) {
    AddTabs({"a", "b", "c"});
    DropDown();
    Strip->ChangeTab(1);
    // Drops the events of the switch above, so that the records show only what the last ChangeTab
    // does.
    Changing.clear();
    Changes.clear();
    delete Strip->Items(2); // closed while the menu is not open: nothing asks to rebuild it
    // Read without aboutToShow: the entry must go as soon as its tab does, since its shortcut
    // works while the menu is closed.
    const QList<QAction*> entries = HostMenu.actions().mid(2);
    EXPECT_EQ(Captions(entries), (QStringList{"&1 a", "&2 b"}));
    for (const QAction* entry : entries)
        EXPECT_NE(entry->shortcut(), QKeySequence(Qt::ALT | Qt::Key_3)) << "Alt+3 still answers";
    // A position beyond the strip is the last tab, which is active already: no switch.
    Strip->ChangeTab(2);
    EXPECT_EQ(Strip->ActiveIndex(), 1);
    EXPECT_TRUE(Changing.empty());
    EXPECT_TRUE(Changes.empty());
}

TEST_F(VkTabMenusTest, EntriesFollowHintsAndShortcutsGivenLater) {
    Strip->SetShortCutAltN(false);
    AddTabs({"a", "b"});
    DropDown();
    Strip->Items(1)->SetHint("b tip|b status");
    Strip->Items(1)->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // No aboutToShow here either, so the hint and the shortcut must have reached the existing
    // entry directly.
    const QAction* entry = HostMenu.actions().last();
    EXPECT_EQ(entry->statusTip(), "b status");
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
}

TEST_F(VkTabMenusTest, DestroyingTheStripRemovesItsEntriesOnly) {
    AddTabs({"a", "b"});
    DropDown();
    ASSERT_EQ(HostMenu.actions().size(), 4);
    // Here the menu outlives the strip; an entry left in it would refer to a tab that is gone.
    Strip = nullptr;
    EXPECT_EQ(Captions(HostMenu.actions()), (QStringList{"&Next text", "&Previous text"}));
}

// Tabs added and closed in a batch end laid out, shown and listed exactly as one by one; the
// window menu is rebuilt once, when the batch ends.
TEST_F(VkTabMenusTest, ABatchOfChangesEndsAsTheChangesOneByOne) {
    // Takes both edges of each tab, so one comparison covers widths and positions.
    const auto layouts = [this] {
        std::vector<std::pair<int, int>> lefts;
        for (int index = 0; index < Strip->Count(); ++index)
            lefts.emplace_back(Strip->Items(index)->Layout().TabLeft,
                               Strip->Items(index)->Layout().Right());
        return lefts;
    };
    Strip->resize(400, Strip->TabHeight());
    Strip->SetWindowMenu(&HostMenu);
    AddTabs({"alpha.txt", "b.txt", "a much longer caption.txt", "d.txt", "e.txt", "f.txt"});
    delete Strip->Items(1);
    Strip->ChangeTab(4);
    // Kept as the reference before the same steps are repeated in a batch on the same strip.
    const auto oneByOne = layouts();
    const std::pair shown(Strip->FirstVisible(), Strip->LastVisible());
    const QStringList menu = Captions(HostMenu.actions());
    // Each deletion takes the first tab off the strip, so this ends with the strip empty and still
    // attached to the menu.
    while (Strip->Count() > 0)
        delete Strip->Items(0);
    {
        // The batch lasts until this object is destroyed at the closing brace, so the comparisons
        // must stay after the block.
        const TVkTabUpdateScope batch(*Strip);
        AddTabs({"alpha.txt", "b.txt", "a much longer caption.txt", "d.txt", "e.txt", "f.txt"});
        delete Strip->Items(1);
        // Five tabs are left, so this is the last one; the switch must count the tabs added and
        // deleted within the batch.
        Strip->ChangeTab(4);
        EXPECT_EQ(HostMenu.actions().size(), 2) << "no entries before the batch ends";
    }
    EXPECT_EQ(layouts(), oneByOne);
    EXPECT_EQ(std::pair(Strip->FirstVisible(), Strip->LastVisible()), shown);
    EXPECT_EQ(Captions(HostMenu.actions()), menu);
    EXPECT_EQ(Strip->ActiveIndex(), 4);
}

} // namespace
