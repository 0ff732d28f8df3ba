// The strip's two tab menus: the host's window menu and the overflow menu of the menu button.
#include "tabstrip/TabControl.h"

#include <QAction>
#include <QMenu>

// Fills both tab menus only when they are about to open: other code sets a dirty flag, and
// RebuildMenuIfDirty builds a window of entries around the visible tabs and clears it. Each entry
// carries a tag with its menu kind and a position, from which ChooseMenuEntry either changes the
// tab or rebuilds the menu with an earlier or later window. The host's menu may hold entries of
// its own, so their number is taken when the menu is set.
void TVkTabControl::SetWindowMenu(QMenu* menu) {
    if (menu == HostMenu)
        return;
    // Cuts every connection from the old menu to the strip, which would otherwise go on rebuilding
    // it and answering its entries.
    if (HostMenu)
        disconnect(HostMenu, nullptr, this, nullptr);
    HostMenu = menu;
    if (!menu)
        return;
    FixedItemCount = static_cast<int>(menu->actions().size());
    WindowMenuDirty = true;
    connect(menu, &QMenu::aboutToShow, this, &TVkTabControl::WindowMenuAboutToShow);
    // The signal also comes for the host's own entries, so the tag kind is checked before an
    // action is treated as a tab entry.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
        if (TabMenuTagKind(TabMenuEntryTag(*action)) == tmkWindowMenu)
            ChooseMenuEntry(action);
    });
}

void TVkTabControl::WindowMenuAboutToShow() {
    RebuildMenuIfDirty(tmkWindowMenu, WindowMenuDirty);
}

void TVkTabControl::PrepareOverflowMenu() {
    RebuildMenuIfDirty(tmkOverflowMenu, OverflowMenuDirty);
}

void TVkTabControl::RebuildMenuIfDirty(TTabMenuKind kind, bool& dirty) {
    if (!dirty)
        return;
    RebuildMenu(kind, CenteredMenuWindow(Visible.First, Visible.Last, Count(), TabMenuSize(kind)));
    dirty = false;
}

QMenu* TVkTabControl::MenuOf(TTabMenuKind kind) const {
    return kind == tmkWindowMenu ? HostMenu.data() : OverflowPopup.get();
}

void TVkTabControl::RebuildMenu(TTabMenuKind kind, TTabMenuWindow window) {
    QMenu* menu = MenuOf(kind);
    if (!menu)
        return;
    auto tabAt = [this](int position) {
        const TVkTab* tab = TabList[static_cast<std::size_t>(position)];
        return TTabMenuSource{tab->CaptionText, HintPartsOf(*tab), tab->KeyShortCut};
    };
    // The overflow menu has no host entries, hence the 0.
    FillTabMenu(*menu, kind == tmkWindowMenu ? FixedItemCount : 0,
                TabMenuEntries(kind, window, Count(), MenuTexts, AltNumberShortCuts, tabAt));
    if (kind == tmkOverflowMenu)
        // Shown beside the window menu's Alt+digit entries; only live while the popup is open.
        for (QAction* action : menu->actions())
            action->setShortcutContext(Qt::WidgetShortcut);
}

// Returns true when the menu was refilled with another window and should be opened again, false
// when the choice is finished.
bool TVkTabControl::ChooseMenuEntry(const QAction* entry) {
    const std::uint32_t tag = TabMenuEntryTag(*entry);
    const TTabMenuKind kind = TabMenuTagKind(tag);
    const int position = TabMenuTagPosition(tag);
    const int size = TabMenuSize(kind);
    switch (TabMenuEntryRole(*entry)) {
    case terTab:
        ChangeTab(position);
        return false;
    case terPreceding:
        RebuildMenu(kind, PrecedingMenuWindow(position, size));
        return true;
    case terFollowing:
        RebuildMenu(kind, FollowingMenuWindow(position, Count(), size));
        return true;
    }
    return false;
}

void TVkTabControl::OpenOverflowMenu() {
    PrepareOverflowMenu();
    // The menu hangs from the bottom row of the buttons: with a band 28 high, (28 + 17) / 2 = 22
    // rows below its top.
    const QPoint rightEdge =
        mapToGlobal(QPoint(width(), BandTop() + (BandHeight + OverflowGlyphSize) / 2));
    // exec runs its own event loop, in which the strip can be destroyed; the guard is read before
    // any member is used again.
    QPointer<TVkTabControl> alive(this);
    // A shift entry closes the menu; it opens again at the same place with the new window.
    while (alive) {
        QMenu* menu = OverflowPopup.get();
        // The width is asked for on each pass, since a new window of entries can change it while
        // the right edge stays put.
        const QPoint topLeft(rightEdge.x() - menu->sizeHint().width(), rightEdge.y());
        const QAction* chosen = menu->exec(topLeft);
        if (!chosen || !alive || !ChooseMenuEntry(chosen))
            break;
    }
}
