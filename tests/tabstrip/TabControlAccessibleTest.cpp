// The strip as assistive technology sees it: a page-tab list with its tabs, selection, press.
#include "StripFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace {

// Drives the strip through its own methods and reads the result back through Qt's accessibility
// interfaces, or presses a tab there and checks the strip. StripInterface asks QAccessible for the
// interface, which Qt caches and owns, so the tests do not delete it. Interfaces are compared by
// pointer and kept across changes, so they have to be stable objects that report the live state.
class VkTabAccessibleTest : public TStripFixture {
protected:
    QAccessibleInterface* StripInterface() const {
        return QAccessible::queryAccessibleInterface(Strip.get());
    }
};

TEST_F(VkTabAccessibleTest, StripIsAPageTabListWithOneChildPerTab) {
    AddTabs({"notes.txt", "todo.txt", "&plan.txt"});
    Strip->SetActiveIndex(1);
    Strip->setAccessibleName(QStringLiteral("Open texts"));
    QAccessibleInterface* strip = StripInterface();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->role(), QAccessible::PageTabList);
    EXPECT_EQ(strip->text(QAccessible::Name), "Open texts");
    ASSERT_EQ(strip->childCount(), 3);
    const char* names[] = {"notes.txt", "todo.txt", "&plan.txt"};
    for (int index = 0; index < 3; ++index) {
        QAccessibleInterface* tab = strip->child(index);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), names[index]) << "a caption is a file name";
        EXPECT_EQ(tab->state().selected, index == 1) << index;
        EXPECT_TRUE(tab->state().selectable);
        // Parent and index must lead back to the same objects, so that the tree can be walked both
        // ways.
        EXPECT_EQ(tab->parent(), strip);
        EXPECT_EQ(strip->indexOfChild(tab), index);
    }
    // Positions just outside the list give null here, not the list error that Items throws.
    EXPECT_EQ(strip->child(3), nullptr);
    EXPECT_EQ(strip->child(-1), nullptr);
}

TEST_F(VkTabAccessibleTest, ChildrenFollowTheTabList) {
    AddTabs({"A", "B"});
    TVkTab* third = AddTab("C");
    QAccessibleInterface* strip = StripInterface();
    EXPECT_EQ(strip->childCount(), 3);
    // The order becomes C, A, B, so Items(1) below is A, and deleting C leaves it first.
    third->SetIndex(0);
    EXPECT_EQ(strip->child(0)->text(QAccessible::Name), "C");
    Strip->Items(1)->SetCaption("renamed");
    EXPECT_EQ(strip->child(1)->text(QAccessible::Name), "renamed");
    delete third;
    EXPECT_EQ(strip->childCount(), 2);
    EXPECT_EQ(strip->child(0)->text(QAccessible::Name), "renamed");
}

TEST_F(VkTabAccessibleTest, ShownTabsHaveTheirPlaceScrolledAwayOnesAreOffscreen) {
    Strip->resize(250, Strip->TabHeight());
    // Four tabs of 100 in a strip of 250: tab 0 spans 0 to 100, while tab 3 would start at 300,
    // past the edge.
    AddFixedTabs(4, 100);
    Strip->ShowFrom(0);
    QAccessibleInterface* strip = StripInterface();
    const QRect first = strip->child(0)->rect();
    EXPECT_EQ(first.size(), QSize(100, Strip->TabHeight()));
    EXPECT_EQ(first.topLeft(), Strip->mapToGlobal(QPoint(0, 0)));
    EXPECT_FALSE(strip->child(0)->state().offscreen);
    EXPECT_TRUE(strip->child(3)->state().offscreen);
    EXPECT_TRUE(strip->child(3)->rect().isEmpty());
    // Both rect and childAt use screen coordinates, so the centre of a tab must find that same
    // tab.
    EXPECT_EQ(strip->childAt(first.center().x(), first.center().y()), strip->child(0));
}

TEST_F(VkTabAccessibleTest, PressingATabSwitchesThroughTheChangeProtocol) {
    AddTabs({"A", "B"});
    Strip->SetActiveIndex(0);
    QAccessibleInterface* tab = StripInterface()->child(1);
    QAccessibleActionInterface* actions = tab->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The fixture's OnChanging handler passes this on as its answer, so the first press is refused
    // and the second accepted.
    AllowChange = false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Strip->ActiveIndex(), 0) << "the host refused";
    AllowChange = true;
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Strip->ActiveIndex(), 1);
    EXPECT_TRUE(tab->state().selected);
    // SetActiveIndex above fires no events and the refused press is not told, so the one entry is
    // the old position of the accepted press.
    EXPECT_EQ(Changes, std::vector<int>{0});
}

} // namespace
