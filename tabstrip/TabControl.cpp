// The strip's tab list: joining, leaving, moving, the active tab and the change protocol.
#include "tabstrip/TabControl.h"

#include "platform/Errors.h"
#include "tabstrip/TabControlAccessible.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <algorithm>
#include <utility>

TVkTabControl::TVkTabControl(QWidget* parent)
    : QWidget(parent), StripColors(new TVkTabColors(this)),
      OverflowPopup(std::make_unique<QMenu>()) {
    StripColors->OnChange = [this](TVkTabColors*) { StripColorsChanged(); };
    BandColor = FromQColor(palette().color(QPalette::Active, QPalette::Dark));
    // The strip paints its whole band itself; there is nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    BandHeight = TabHeightForFont(QFontInfo(font()).pixelSize());
    resize(width(), BandHeight);
    Glyphs.Load(this);
    TabAccessibility::Install();
}

TVkTabControl::~TVkTabControl() {
    Destroying = true;
    if (HostMenu)
        FillTabMenu(*HostMenu, FixedItemCount, {});
    OverflowPopup.reset();
    while (!TabList.empty())
        delete TabList.back();
}

TVkTab* TVkTabControl::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError();
    return TabList[static_cast<std::size_t>(index)];
}

void TVkTabControl::SetActiveIndex(int index) {
    index = std::clamp(index, -1, Count() - 1);
    if (index == ActivePosition)
        return;
    const int previous = ActivePosition;
    ActivePosition = index;
    for (const int changed : {previous, index})
        if (changed >= 0 && changed < Count() && !Destroying)
            TabAccessibility::SelectionChanged(TabList[static_cast<std::size_t>(changed)]);
    if (UpdateDepth > 0) {
        // The tabs added in the update are not measured yet: the range that shows the active
        // tab is found once, at EndUpdate, not walked over unmeasured tabs at each change.
        RelayoutPending = true;
        ActiveShowPending = true;
        return;
    }
    if (index >= 0 && index < Visible.First) {
        ShowFrom(index);
    } else if (index > Visible.Last) {
        ShowUpTo(index);
    } else {
        if (previous >= 0)
            DrawTab(previous);
        if (index >= 0)
            DrawTab(index);
        if (UpdateOverflow())
            DrawButtons();
        Repaint();
    }
}

TVkTab* TVkTabControl::ActiveTab() const {
    return ActivePosition < 0 ? nullptr : TabList[static_cast<std::size_t>(ActivePosition)];
}

void TVkTabControl::SetActiveTab(TVkTab* tab) {
    if (tab == ActiveTab())
        return;
    if (!tab) {
        SetActiveIndex(-1);
        return;
    }
    if (tab->TabControl() != this)
        throw EInvalidOperation("TVkTabControl.SetActiveTab: Tab not part of this tab control");
    SetActiveIndex(tab->Index());
}

TQuilletText* TVkTabControl::ActiveData() const {
    const TVkTab* tab = ActiveTab();
    return tab ? tab->Data() : nullptr;
}

void TVkTabControl::ChangeTab(int NewTab) {
    // A position outside the strip goes to OnChanging as it is and means the nearest end;
    // nothing happens when that is the active tab already, so the host never reloads the text
    // it is showing.
    if (std::clamp(NewTab, -1, Count() - 1) == ActivePosition)
        return;
    bool allowChange = true;
    if (OnChanging)
        OnChanging(this, NewTab, allowChange);
    if (!allowChange)
        return;
    const int oldTab = ActivePosition;
    SetActiveIndex(NewTab);
    if (OnChange)
        OnChange(this, oldTab);
}

void TVkTabControl::SetColors(const TVkTabColors& colors) {
    StripColors->Assign(colors);
}

void TVkTabControl::JoinTab(TVkTab* tab) {
    if (tab->Owner && tab->Owner != this)
        tab->Owner->LeaveTab(tab);
    tab->Owner = this;
    if (std::find(TabList.begin(), TabList.end(), tab) == TabList.end())
        TabList.push_back(tab);
    tab->TabColors->SetParentColors(StripColors);
    tab->TabColors->RefreshFromParent();
    Relayout();
    const int position = tab->Index();
    // During an update the layout waits for its EndUpdate.
    if (UpdateDepth == 0 && position < Visible.First)
        ShowFrom(position);
    else if (UpdateDepth == 0 && position > Visible.Last)
        ShowUpTo(position);
    TabAccessibility::TabAdded(tab);
}

void TVkTabControl::LeaveTab(TVkTab* tab) {
    if (!Destroying)
        TabAccessibility::TabRemoved(tab);
    const int position = tab->Index();
    if (position < ActivePosition || (position == Count() - 1 && position == ActivePosition))
        SetActiveIndex(ActivePosition - 1);
    // Positions after the tab shift, so no tab stays marked hot.
    HotPosition = -1;
    TabList.erase(TabList.begin() + position);
    if (TabList.empty()) {
        SetActiveIndex(-1);
        Visible = {};
    }
    if (!Destroying)
        Relayout();
    tab->Owner = nullptr;
    tab->TabColors->SetParentColors(nullptr);
}

void TVkTabControl::MoveTab(TVkTab* tab, int newIndex) {
    if (newIndex < 0 || newIndex > Count())
        throw EListError();
    const int position = tab->Index();
    if (position < newIndex)
        --newIndex;
    TabList.erase(TabList.begin() + position);
    TabList.insert(TabList.begin() + newIndex, tab);
    if (position == ActivePosition)
        ActivePosition = newIndex;
    else if (position > ActivePosition && newIndex <= ActivePosition)
        ++ActivePosition;
    else if (position < ActivePosition && newIndex >= ActivePosition)
        --ActivePosition;
    HotPosition = -1;
    Relayout();
}

void TVkTabControl::StripColorsChanged() {
    if (TabList.empty())
        return;
    for (TVkTab* tab : TabList)
        tab->TabColors->RefreshFromParent();
    DrawStrip();
    Repaint();
}

void TVkTabControl::TabColorsChanged(TVkTab* tab) {
    DrawTab(tab->Index());
    Repaint();
}

void TVkTabControl::MarkMenusDirty() {
    WindowMenuDirty = true;
    OverflowMenuDirty = true;
    // The window menu's entries hold live shortcuts (Alt+1 ..), so they follow the tabs at once:
    // an entry left from a closed tab would still answer its key.
    if (HostMenu && !Destroying && UpdateDepth == 0)
        WindowMenuAboutToShow();
}

void TVkTabControl::EndUpdate() {
    if (UpdateDepth == 0 || --UpdateDepth > 0)
        return;
    if (std::exchange(RelayoutPending, false)) {
        Relayout(); // marks the menus, draws; shows the active tab when it lies beyond the range
        // A tab made active during the update is shown also when it lies before the range.
        if (std::exchange(ActiveShowPending, false) && ActivePosition >= 0 &&
            ActivePosition < Visible.First)
            ShowFrom(ActivePosition);
    } else if (WindowMenuDirty)
        MarkMenusDirty();
    if (std::exchange(DrawPending, false)) {
        DrawStrip();
        Repaint();
    }
}
