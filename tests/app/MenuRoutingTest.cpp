// Every popup item and every key alias runs the main-menu item it stands for, reached through the
// real popups, toolbar buttons and keys of a shown window.
#include "app/MainBar.h"
#include "app/MainMenu.h"
#include "platform/PlusMemo.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

namespace {

using TItem = QAction* TMainMenu::*;
using TPopup = QMenu* TMainMenu::*;

// Every item of the menu bar's menus and their submenus.
void CollectItems(const QList<QAction*>& actions, std::vector<QAction*>& items) {
    // An action that opens a submenu is not collected itself, only the items inside it are, to
    // whatever depth the menus nest. Separators are left out because they run nothing.
    for (QAction* action : actions) {
        if (action->menu())
            CollectItems(action->menu()->actions(), items);
        else if (!action->isSeparator())
            items.push_back(action);
    }
}

// Routing is tested by cutting the commands off the main-menu items and putting a recorder in
// their place. ShowCounting prepares a window that way, Open brings up a popup by a real click,
// and the tests then compare Triggered with the one item they expect.
class MenuRoutingTest : public TMainWindowFixture {
protected:
    // Shows the window with the focus in its text. Every main-menu item is enabled and, instead
    // of running its command, notes that it ran: the enabling rules and the commands have their
    // own tests, here the way from a popup item or a key to its item is seen alone.
    TQuillet16Form& ShowCounting() {
        TQuillet16Form& form = MakeForm({});
        form.show();
        // Key clicks are later sent to QApplication::focusWidget(), which is null as long as no
        // window of the application is active. Hence the wait for activation before the text gets
        // the focus.
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        Parts(form).PlusMemo->FocusText();
        std::vector<QAction*> items;
        // Only the menu bar is walked. The popups' own actions keep their connections, and those
        // are the route under test.
        CollectItems(form.menuBar()->actions(), items);
        for (QAction* item : items) {
            // Null for receiver and slot removes every connection of this item's triggered signal,
            // so the real command cannot run beside the recorder.
            QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
            // A disabled action emits no triggered, neither for its shortcut nor for a click, so
            // it would look like a broken route.
            item->setEnabled(true);
            // The recorder stores the item's pointer and the fixture's this. An item that runs
            // twice leaves two entries, which the tests tell apart from one.
            QObject::connect(item, &QAction::triggered,
                             [this, item] { Triggered.push_back(item); });
        }
        return form;
    }

    // Opens a popup as the user does: a right click in the text, or a click on the toolbar
    // button below which it drops.
    QMenu* Open(TQuillet16Form& form, TPopup popup) {
        const TMainWindowProbe parts = Parts(form);
        if (popup == &TMainMenu::PopupMenu) {
            // The click goes to the window rather than to a widget, because Qt makes the context
            // menu event out of a right click while it handles window input. The point therefore
            // has to be mapped from the text widget to the form.
            QWidget* text = parts.PlusMemo->focusProxy();
            QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier,
                              text->mapTo(&form, QPoint(20, 20)));
        } else {
            // Whatever is neither PopupMenu nor PopupDate falls to the font button, so a further
            // popup needs its own branch here.
            QToolButton* button = popup == &TMainMenu::PopupDate ? parts.MainBar->BtnDateTime
                                                                 : parts.MainBar->BtnCurrentFont;
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Pending events are handled first, so that the popup is on screen when the caller asks
        // whether it is visible.
        QApplication::processEvents();
        return parts.Menu.*popup;
    }

    // The main-menu items that ran, in the order they ran. Tests clear it just before the action
    // they measure.
    std::vector<QAction*> Triggered;
};

// Popup and Item are pointers to members, so the table can be built before a menu exists and is
// applied to the menu of the form under test.
struct TPopupRow {
    TPopup Popup;
    // QMenu draws what follows the tab in its shortcut column. The key is text only and binds
    // nothing.
    const char* Text; // caption, then the main item's key
    TItem Item;
};

// In the order the popups show them.
const TPopupRow PopupRows[] = {
    {&TMainMenu::PopupMenu, "&Undo\tCtrl+Z", &TMainMenu::ItemUndo},
    {&TMainMenu::PopupMenu, "&Redo\tCtrl+R", &TMainMenu::ItemRedo},
    {&TMainMenu::PopupMenu, "Cu&t\tCtrl+X", &TMainMenu::ItemCut},
    {&TMainMenu::PopupMenu, "&Copy\tCtrl+C", &TMainMenu::ItemCopy},
    {&TMainMenu::PopupMenu, "&Paste\tCtrl+V", &TMainMenu::ItemPaste},
    {&TMainMenu::PopupMenu, "&Delete", &TMainMenu::ItemDelete},
    {&TMainMenu::PopupMenu, "Select &all\tCtrl+A", &TMainMenu::ItemSelectAll},
    {&TMainMenu::PopupMenu, "&Insert file...\tCtrl+I", &TMainMenu::InsertItem},
    {&TMainMenu::PopupMenu, "&Write block...\tCtrl+W", &TMainMenu::ItemWrite},
    {&TMainMenu::PopupMenu, "&Append block...", &TMainMenu::ItemAppend},
    {&TMainMenu::PopupMenu, "&Save\tCtrl+S", &TMainMenu::ItemSave},
    {&TMainMenu::PopupMenu, "&Close\tCtrl+F4", &TMainMenu::ItemClose},
    {&TMainMenu::PopupDate, "&Short date and time\tF5", &TMainMenu::ItemDateTime},
    {&TMainMenu::PopupDate, "Short &date\tShift+F5", &TMainMenu::ItemShortDate},
    {&TMainMenu::PopupDate, "Long d&ate\tCtrl+Shift+F5", &TMainMenu::ItemLongDate},
    {&TMainMenu::PopupDate, "Short &time\tCtrl+F5", &TMainMenu::ItemShortTime},
    {&TMainMenu::PopupDate, "Long t&ime", &TMainMenu::ItemLongTime},
    {&TMainMenu::PopupFont, "&Fixed Width Font", &TMainMenu::ItemFontFixed},
    {&TMainMenu::PopupFont, "&Variable Width Font", &TMainMenu::ItemFontVar},
    {&TMainMenu::PopupFont, "&Bigger Font", &TMainMenu::ItemFontBigger},
    {&TMainMenu::PopupFont, "&Smaller Font", &TMainMenu::ItemSmallerFont},
};

// First the captions of a whole popup are compared with its rows, then each row is clicked in the
// open popup. The first pass keeps the table complete: an item without a row, a row without an
// item or a changed order fails there.
TEST_F(MenuRoutingTest, EachPopupItemRunsItsMainMenuItemAndShowsItsKeyAndHint) {
    TQuillet16Form& form = ShowCounting();
    const TMainMenu& menu = Parts(form).Menu;
    for (const TPopup popup :
         {&TMainMenu::PopupMenu, &TMainMenu::PopupDate, &TMainMenu::PopupFont}) {
        std::vector<std::string> shown, expected;
        for (QAction* action : (menu.*popup)->actions())
            if (!action->isSeparator())
                shown.push_back(action->text().toStdString());
        for (const TPopupRow& row : PopupRows)
            if (row.Popup == popup)
                expected.push_back(row.Text);
        EXPECT_EQ(shown, expected) << "every popup item has its row";
    }
    for (const TPopupRow& row : PopupRows) {
        SCOPED_TRACE(row.Text);
        QMenu* popup = Open(form, row.Popup);
        // An ASSERT, since clicking at positions inside a popup that did not open would say
        // nothing about the routes.
        ASSERT_TRUE(popup->isVisible());
        QAction* popupItem = nullptr;
        for (QAction* action : popup->actions())
            if (action->text() == QString::fromUtf8(row.Text))
                popupItem = action;
        ASSERT_NE(popupItem, nullptr);
        // The main-menu item the popup item stands for. Hints are compared with it rather than
        // with literals, so a reworded hint needs no change here.
        QAction* item = menu.*row.Item;
        EXPECT_EQ(popupItem->toolTip(), item->toolTip());
        EXPECT_EQ(popupItem->statusTip(), item->statusTip());
        // Two enabled actions with the same key in one window make Qt treat the key as ambiguous,
        // and then neither is triggered.
        EXPECT_TRUE(popupItem->shortcut().isEmpty()) << "the key is bound once, to the item";
        // This has to come after Open, because the enabling done at opening would overwrite it.
        popupItem->setEnabled(true); // the popup enables its items as it opens
        // Cleared after the popup is open, so that only the effect of the click below is counted.
        Triggered.clear();
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier,
                          popup->actionGeometry(popupItem).center());
        QApplication::processEvents();
        EXPECT_EQ(Triggered, std::vector<QAction*>{item});
        // The popup must be gone before the next row opens one by a new click in the window.
        EXPECT_FALSE(popup->isVisible());
    }
    EXPECT_TRUE(Reports.empty());
}

// Keys and menu display are checked apart: one table says which item a key runs, the other which
// single key the item itself carries.
TEST_F(MenuRoutingTest, LinuxKeysRunTheirItemsWhileTheMenusShowTheEditorsOwnKeys) {
    TQuillet16Form& form = ShowCounting();
    const TMainMenu& menu = Parts(form).Menu;
    // Ctrl+Shift+Tab is listed both as Key_Tab and as Key_Backtab, because Qt may deliver Tab with
    // Shift in either form.
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        TItem Item;
    } keys[] = {
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, &TMainMenu::ItemRedo},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, &TMainMenu::ItemRedo},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, &TMainMenu::ItemExit},
        {"F6", Qt::Key_F6, Qt::NoModifier, &TMainMenu::ItemNext},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, &TMainMenu::ItemNext},
        {"Ctrl+PgDown", Qt::Key_PageDown, Qt::ControlModifier, &TMainMenu::ItemNext},
        {"Shift+F6", Qt::Key_F6, Qt::ShiftModifier, &TMainMenu::ItemPrev},
        {"Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier,
         &TMainMenu::ItemPrev},
        {"Ctrl+Shift+Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         &TMainMenu::ItemPrev},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, &TMainMenu::ItemPrev},
    };
    for (const auto& key : keys) {
        Triggered.clear();
        // The key is sent to the widget that has the focus, as in real typing, so an alias passes
        // only if that widget does not keep the key for itself.
        QTest::keyClick(QApplication::focusWidget(), key.Key, key.Modifiers);
        EXPECT_EQ(Triggered, std::vector<QAction*>{menu.*key.Item}) << key.Name;
    }
    // ItemExit has an empty sequence: Ctrl+Q runs it, yet its menu line shows no key.
    const struct {
        TItem Item;
        QKeySequence Shown;
    } shown[] = {{&TMainMenu::ItemRedo, QKeySequence(Qt::CTRL | Qt::Key_R)},
                 {&TMainMenu::ItemExit, QKeySequence()},
                 {&TMainMenu::ItemNext, QKeySequence(Qt::Key_F6)},
                 {&TMainMenu::ItemPrev, QKeySequence(Qt::SHIFT | Qt::Key_F6)}};
    for (const auto& item : shown) {
        EXPECT_EQ((menu.*item.Item)->shortcut(), item.Shown)
            << (menu.*item.Item)->text().toStdString();
        // ItemNext, for example, answers to F6, Ctrl+Tab and Ctrl+PgDown but lists one shortcut.
        // An alias added to the item's own shortcuts would fail here.
        EXPECT_EQ((menu.*item.Item)->shortcuts().size(), item.Shown.isEmpty() ? 0 : 1)
            << "the aliases stay out of the menu";
    }
    EXPECT_TRUE(Reports.empty());
}

} // namespace
