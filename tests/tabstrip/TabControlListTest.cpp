// The tab list: change protocol, joining, leaving, moving, active tab and errors.
#include "StripFixture.h"

#include "platform/Errors.h"

// The strip carries the host's document without knowing it; this program has no documents, so
// a stand-in of that name shows what the strip does with one.
class TQuilletText {
public:
    // Read again after the tab is deleted, to show that the object given to SetData is still
    // intact.
    int Marker = 5;
};

namespace {

using VkTabListTest = TStripFixture;

TEST_F(VkTabListTest, FirstTabJoinsWithoutBecomingActive) {
    // Constructing a tab with the strip is enough to add it; making it active is a separate step.
    TVkTab* tab = AddTab("A");
    EXPECT_EQ(Strip->Count(), 1);
    EXPECT_EQ(tab->TabControl(), Strip.get());
    EXPECT_EQ(tab->Index(), 0);
    EXPECT_EQ(Strip->ActiveIndex(), -1);
    EXPECT_EQ(Strip->ActiveTab(), nullptr);
    EXPECT_EQ(Strip->FirstVisible(), 0);
    EXPECT_EQ(Strip->LastVisible(), 0);
    EXPECT_TRUE(Changing.empty());
    EXPECT_TRUE(Changes.empty());
}

// The fixture's handler notes the active position at the moment it is asked. It is still -1 then
// and 1 only afterwards, which proves the order; OnChange receives the old position.
TEST_F(VkTabListTest, ChangeTabAsksThenSwitchesThenTells) {
    AddTabs({"A", "B", "C"});
    Strip->ChangeTab(1);
    ASSERT_EQ(Changing.size(), 1u);
    EXPECT_EQ(Changing[0].NewTab, 1);
    EXPECT_EQ(Changing[0].ActiveIndexMeanwhile, -1) << "asked before the switch";
    EXPECT_EQ(Strip->ActiveIndex(), 1);
    EXPECT_EQ(Changes, std::vector<int>{-1});
    EXPECT_TRUE(Strip->Items(1)->Active());
}

TEST_F(VkTabListTest, ChangeTabToTheActivePositionFiresNothing) {
    AddTabs({"A", "B"});
    // Fires no events itself, so the empty records below speak for ChangeTab alone.
    Strip->SetActiveIndex(1);
    Strip->ChangeTab(1);
    EXPECT_TRUE(Changing.empty());
    EXPECT_TRUE(Changes.empty());
}

// The target is limited to -1 .. Count - 1 before it is compared with the active position, but the
// handler gets the number as passed. With three tabs, 3 from tab 0 switches to 2 and reports 3,
// while 3 from tab 2 stays where it is and asks nothing.
TEST_F(VkTabListTest, ChangeTabPassesUnclampedPositionAndTellsOnlyARealSwitch) {
    struct TCase {
        int ActiveBefore;
        int NewTab;
        int ActiveAfter;
        bool Switches;
    };
    const TCase cases[] = {{0, 3, 2, true},  {2, -5, -1, true}, {1, 99, 2, true},
                           {2, 3, 2, false}, {2, 99, 2, false}, {-1, -5, -1, false},
                           {1, 1, 1, false}};
    for (const TCase& c : cases) {
        // Also clears both records, so each row sees only its own events.
        NewStrip();
        AddTabs({"A", "B", "C"});
        Strip->SetActiveIndex(c.ActiveBefore);
        Strip->ChangeTab(c.NewTab);
        EXPECT_EQ(Strip->ActiveIndex(), c.ActiveAfter) << c.NewTab;
        if (!c.Switches) {
            EXPECT_TRUE(Changing.empty()) << c.NewTab << ": the active tab stays, nothing to ask";
            EXPECT_TRUE(Changes.empty()) << c.NewTab;
            continue;
        }
        ASSERT_EQ(Changing.size(), 1u) << c.NewTab;
        EXPECT_EQ(Changing[0].NewTab, c.NewTab);
        EXPECT_EQ(Changes, std::vector<int>{c.ActiveBefore}) << c.NewTab;
    }
}

TEST_F(VkTabListTest, VetoLeavesEverythingAsItWas) {
    AddTabs({"A", "B"});
    Strip->SetActiveIndex(0);
    AllowChange = false;
    Strip->ChangeTab(1);
    // The question was asked, but with the answer no there is neither a switch nor an OnChange.
    EXPECT_EQ(Changing.size(), 1u);
    EXPECT_EQ(Strip->ActiveIndex(), 0);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(VkTabListTest, HandlerMayReturnToTheOldTabWithoutEvents) {
    AddTabs({"A", "B"});
    Strip->SetActiveIndex(0);
    Strip->OnChange = [this](TVkTabControl* sender, int oldTab) {
        Changes.push_back(oldTab);
        // The switch is complete when OnChange runs, so it can be undone here. This must be
        // SetActiveIndex: ChangeTab would tell this handler again, which would switch back again,
        // without end.
        sender->SetActiveIndex(oldTab);
    };
    Strip->ChangeTab(1);
    EXPECT_EQ(Strip->ActiveIndex(), 0);
    EXPECT_EQ(Changes, std::vector<int>{0});
    EXPECT_EQ(Changing.size(), 1u);
}

TEST_F(VkTabListTest, SetActiveIndexClampsAndFiresNothing) {
    AddTabs({"A", "B", "C"});
    // Too high a position means the last tab; one below -1 means no active tab.
    Strip->SetActiveIndex(7);
    EXPECT_EQ(Strip->ActiveIndex(), 2);
    Strip->SetActiveIndex(-9);
    EXPECT_EQ(Strip->ActiveIndex(), -1);
    EXPECT_TRUE(Changing.empty());
    EXPECT_TRUE(Changes.empty());
}

TEST_F(VkTabListTest, RemovingTabsKeepsASensibleActiveTab) {
    struct TCase {
        int Active;
        int Removed;
        std::string ActiveCaptionAfter;
    };
    const TCase cases[] = {
        {2, 0, "C"}, // a tab before the active one: the same tab stays active
        {2, 2, "B"}, // the last and active tab: the one before it
        {1, 1, "C"}, // the active tab in the middle: the one after it
        {0, 2, "A"}, // a tab after the active one
    };
    for (const TCase& c : cases) {
        NewStrip();
        AddTabs({"A", "B", "C"});
        Strip->SetActiveIndex(c.Active);
        // Deleting a tab takes it off the strip. With C active at 2, removing A has to lower the
        // active index to 1, or it would point past the two tabs left.
        delete Strip->Items(c.Removed);
        ASSERT_EQ(Strip->Count(), 2);
        ASSERT_NE(Strip->ActiveTab(), nullptr);
        EXPECT_EQ(Strip->ActiveTab()->Caption().toStdString(), c.ActiveCaptionAfter)
            << "active " << c.Active << " removed " << c.Removed;
        EXPECT_EQ(Strip->ActiveIndex(), Strip->ActiveTab()->Index());
    }
    EXPECT_TRUE(Changing.empty());
}

TEST_F(VkTabListTest, RemovingTheOnlyTabLeavesNoActiveTab) {
    TVkTab* tab = AddTab("A");
    TQuilletText data;
    tab->SetData(&data);
    Strip->SetActiveIndex(0);
    EXPECT_EQ(Strip->ActiveData(), &data);
    delete tab;
    EXPECT_EQ(Strip->Count(), 0);
    EXPECT_EQ(Strip->ActiveIndex(), -1);
    EXPECT_EQ(Strip->ActiveTab(), nullptr);
    EXPECT_EQ(Strip->ActiveData(), nullptr);
    // An empty strip has no visible range, so both ends are -1 and must not be used as positions.
    EXPECT_EQ(Strip->FirstVisible(), -1);
    EXPECT_EQ(Strip->LastVisible(), -1);
    EXPECT_EQ(data.Marker, 5);
}

TEST_F(VkTabListTest, MovingTabsWithIndex) {
    struct TCase {
        int Moved;
        int NewIndex;
        std::string Order;
    };
    // The new index names a gap between the tabs as they stand before the move, from 0 to Count.
    // Moving A from 0 to 2 puts it in front of C, where it ends at position 1; 4 puts it behind D.
    const TCase cases[] = {
        {0, 2, "B A C D"}, {3, 0, "D A B C"}, {0, 4, "B C D A"}, {1, 1, "A B C D"}};
    for (const TCase& c : cases) {
        NewStrip();
        AddTabs({"A", "B", "C", "D"});
        Strip->SetActiveIndex(2); // C
        Strip->Items(c.Moved)->SetIndex(c.NewIndex);
        EXPECT_EQ(Order(), c.Order) << c.Moved << " to " << c.NewIndex;
        EXPECT_EQ(Strip->ActiveTab()->Caption(), "C") << "the same tab stays active";
    }
}

TEST_F(VkTabListTest, MovingTheActiveTabKeepsItActive) {
    AddTabs({"A", "B", "C", "D"});
    Strip->SetActiveIndex(0);
    // Gap 3 lies in front of D. Once A has left its old place that is position 2, and the active
    // index follows it there.
    Strip->Items(0)->SetIndex(3);
    EXPECT_EQ(Order(), "B C A D");
    EXPECT_EQ(Strip->ActiveIndex(), 2);
}

TEST_F(VkTabListTest, OutOfRangePositionsFailWithTheListError) {
    AddTabs({"A", "B"});
    // The nearest invalid positions on either side of two tabs.
    for (int index : {-1, 2}) {
        try {
            Strip->Items(index);
            FAIL() << index;
        } catch (const EListError& error) {
            EXPECT_STREQ(error.what(), "List index out of bounds");
        }
    }
    // For a move, 2 would still be valid here, as the gap after the last tab, so 3 is the first
    // position refused.
    EXPECT_THROW(Strip->Items(0)->SetIndex(3), EListError);
    EXPECT_THROW(Strip->Items(0)->SetIndex(-1), EListError);
    EXPECT_EQ(Order(), "A B");
}

TEST_F(VkTabListTest, ActiveTabAcceptsOnlyItsOwnTabs) {
    AddTabs({"A", "B"});
    Strip->SetActiveTab(Strip->Items(1));
    EXPECT_EQ(Strip->ActiveIndex(), 1);
    TVkTabControl other;
    // Must be declared after the other strip, so that it is destroyed first and leaves it: a strip
    // deletes the tabs it still holds, and this one is on the stack.
    TVkTab foreign(&other);
    TVkTab loose(nullptr);
    for (TVkTab* tab : {&foreign, &loose}) {
        try {
            Strip->SetActiveTab(tab);
            FAIL();
        } catch (const EInvalidOperation& error) {
            EXPECT_STREQ(error.what(),
                         "TVkTabControl.SetActiveTab: Tab not part of this tab control");
        }
        // The tab is checked before anything changes, so a refused one leaves the active tab in
        // place.
        EXPECT_EQ(Strip->ActiveIndex(), 1);
    }
    // Null is no foreign tab but the way to have no active tab.
    Strip->SetActiveTab(nullptr);
    EXPECT_EQ(Strip->ActiveIndex(), -1);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(VkTabListTest, ActiveProperty) {
    AddTabs({"A", "B"});
    TVkTab* a = Strip->Items(0);
    TVkTab* b = Strip->Items(1);
    b->SetActive(true);
    EXPECT_TRUE(b->Active());
    EXPECT_FALSE(a->Active());
    a->SetActive(false); // inactive: nothing
    EXPECT_EQ(Strip->ActiveIndex(), 1);
    // Unlike removing the active tab, this passes the activity to no neighbour.
    b->SetActive(false);
    EXPECT_EQ(Strip->ActiveIndex(), -1);
    TVkTab loose(nullptr);
    loose.SetActive(true);
    EXPECT_FALSE(loose.Active());
    EXPECT_EQ(loose.Index(), -1);
    loose.SetIndex(5); // without a strip: nothing, no error
    EXPECT_TRUE(Changes.empty());
}

TEST_F(VkTabListTest, TabMovesBetweenStrips) {
    AddTabs({"A", "B"});
    Strip->SetActiveIndex(1);
    TVkTabControl other;
    TVkTab* b = Strip->Items(1);
    // For the old strip this is a removal: B was active and last, so A before it becomes active.
    b->SetTabControl(&other);
    EXPECT_EQ(Order(), "A");
    EXPECT_EQ(Strip->ActiveIndex(), 0);
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(other.Items(0), b);
    // The colour parent moves with the tab; otherwise the tab would go on following a strip it has
    // left.
    EXPECT_EQ(b->Colors()->ParentColors(), other.Colors());
    b->SetTabControl(nullptr);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(b->Colors()->ParentColors(), nullptr);
    // The tab is on no strip now, so no strip will delete it.
    delete b;
}

TEST_F(VkTabListTest, DestroyingTheStripDestroysItsTabsWithoutEvents) {
    AddTabs({"A", "B", "C"});
    Strip->SetActiveIndex(1);
    QObject watcher;
    std::vector<QString> destroyed;
    for (int i = 0; i < Strip->Count(); ++i) {
        TVkTab* tab = Strip->Items(i);
        // Qt emits destroyed from the QObject destructor, when the TVkTab part is already gone, so
        // the caption is copied beforehand.
        const QString caption = tab->Caption();
        QObject::connect(tab, &QObject::destroyed, &watcher,
                         [&destroyed, caption] { destroyed.push_back(caption); });
    }
    // The tabs go from last to first, and neither handler is called although the active tab is
    // among them.
    Strip = nullptr;
    EXPECT_EQ(destroyed, (std::vector<QString>{"C", "B", "A"}));
    EXPECT_TRUE(Changing.empty());
    EXPECT_TRUE(Changes.empty());
}

TEST_F(VkTabListTest, TabsFollowTheStripColoursUntilGivenTheirOwn) {
    AddTabs({"A", "B"});
    TVkTab* own = Strip->Items(1);
    // One colour of its own detaches the tab, so the strip's colour set next reaches only the
    // other tab.
    own->Colors()->SetColor(0x000000FF);
    Strip->Colors()->SetColor(0x00C0FFC0);
    EXPECT_EQ(Strip->Items(0)->Colors()->Color(), 0x00C0FFC0u);
    EXPECT_EQ(Strip->Items(0)->Colors()->ColorLight(), 0x00E8FFE8u);
    EXPECT_EQ(own->Colors()->Color(), 0x000000FFu);
    // Going back to the defaults takes the strip's present colour at once, and the tab follows
    // again when the strip's colours are replaced below.
    own->Colors()->SetDefaultColors(true);
    EXPECT_EQ(own->Colors()->Color(), 0x00C0FFC0u);

    TVkTabColors replacement;
    replacement.SetColor(0x00102030);
    Strip->SetColors(replacement);
    EXPECT_EQ(Strip->Colors()->Color(), 0x00102030u);
    EXPECT_EQ(own->Colors()->Color(), 0x00102030u);
}

TEST_F(VkTabListTest, CaptionChangeRemeasuresTheTab) {
    TVkTab* tab = AddTab("A");
    AddTab("B");
    const int before = tab->Layout().TabWidth;
    tab->SetCaption("A much longer caption");
    EXPECT_GT(tab->Layout().TabWidth, before);
    // A tab that grows pushes its neighbour, so B must start where A now ends.
    EXPECT_EQ(Strip->Items(1)->Layout().TabLeft, tab->Layout().Right());
}

} // namespace
