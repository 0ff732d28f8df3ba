// One tab: its caption, hint, data, colours and its place in a strip.
#include "tabstrip/TabControl.h"

#include "tabstrip/TabControlAccessible.h"

// Keeps one tab's data and reports changes to the strip in Owner, which does all measuring,
// drawing and menu work. Changes that can alter the tab's width go through ContentChanged, while
// hint and shortcut changes only mark the menus for rebuilding. Order and membership are the
// strip's: the position is looked up in its TabList, and joining or leaving runs through JoinTab
// and LeaveTab. Without an Owner the setters just store their values.
TVkTab::TVkTab(QObject* owner) : QObject(owner), TabColors(new TVkTabColors(this)) {
    TabColors->OnChange = [this](TVkTabColors*) {
        if (Owner)
            Owner->TabColorsChanged(this);
    };
    if (auto* strip = qobject_cast<TVkTabControl*>(owner))
        SetTabControl(strip);
}

TVkTab::~TVkTab() {
    SetTabControl(nullptr);
}

void TVkTab::SetCaption(const QString& caption) {
    if (caption == CaptionText)
        return;
    CaptionText = caption;
    // Marks the width as unmeasured. This must come before ContentChanged, which can measure the
    // tab at once and would otherwise reuse the old caption's width.
    CaptionWidth = -1;
    ContentChanged();
    TabAccessibility::CaptionChanged(this);
}

// Hint and shortcut show only in the tab menus.
void TVkTab::SetHint(const QString& hint, THintForm form) {
    HintText = hint;
    HintShape = form;
    if (Owner)
        Owner->MarkMenusDirty();
}

void TVkTab::SetShortCut(const QKeySequence& shortCut) {
    KeyShortCut = shortCut;
    if (Owner)
        Owner->MarkMenusDirty();
}

void TVkTab::SetImageIndex(int imageIndex) {
    if (imageIndex == Image)
        return;
    Image = imageIndex;
    ContentChanged();
}

void TVkTab::ContentChanged() {
    if (!Owner)
        return;
    Owner->RemeasureTab(this);
    Owner->MarkMenusDirty();
}

// Walks TabList on each call, as the tab stores no position of its own; -1 means it is in no
// strip.
int TVkTab::Index() const {
    if (!Owner)
        return -1;
    const auto& tabs = Owner->TabList;
    return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TVkTab::SetIndex(int index) {
    if (Owner)
        Owner->MoveTab(this, index);
}

bool TVkTab::Active() const {
    return Owner && Owner->ActiveTab() == this;
}

void TVkTab::SetActive(bool active) {
    if (!Owner)
        return;
    if (active)
        Owner->SetActiveTab(this);
    else if (Active())
        Owner->SetActiveTab(nullptr);
}

// The equality test also covers null passed to a tab without a strip, so Owner is set whenever
// LeaveTab is reached.
void TVkTab::SetTabControl(TVkTabControl* tabControl) {
    if (tabControl == Owner)
        return;
    if (tabControl)
        tabControl->JoinTab(this);
    else
        Owner->LeaveTab(this);
}

void TVkTab::SetColors(const TVkTabColors& colors) {
    TabColors->Assign(colors);
}
