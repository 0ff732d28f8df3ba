// The tab strip component: TVkTabControl (the strip) and TVkTab (one tab).
#pragma once

#include "tabstrip/TabControlColors.h"
#include "tabstrip/TabGeometry.h"
#include "tabstrip/TabGlyphs.h"
#include "tabstrip/TabMenuRules.h"

#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TVkTab;
// The host's document a tab carries. The strip only names the type: it never reads, copies or
// frees one, and needs no definition of it.
class TQuilletText;

// A row of tabs, one of which may be active. Every switch the user causes goes through
// ChangeTab, which asks OnChanging and then tells OnChange; SetActiveIndex and the other
// setters fire no events. The strip never reads or frees a tab's Data.
class TVkTabControl : public QWidget {
    Q_OBJECT
    friend class TVkTab;

public:
    explicit TVkTabControl(QWidget* parent = nullptr);
    // Removes the menu entries it added, then destroys the remaining tabs, last first, with
    // no events.
    ~TVkTabControl() override;

    // The tab list.
    int Count() const { return static_cast<int>(TabList.size()); }
    TVkTab* Items(int index) const; // EListError outside 0..Count-1
    int ActiveIndex() const { return ActivePosition; }
    // Clamps to -1..Count-1 and brings the tab into view; no events.
    virtual void SetActiveIndex(int index);
    TVkTab* ActiveTab() const;
    // Null clears the active tab; a tab of another strip or of none raises EInvalidOperation.
    void SetActiveTab(TVkTab* tab);
    TQuilletText* ActiveData() const;
    // The user-level switch: OnChanging (which may veto), SetActiveIndex, OnChange. Nothing
    // at all when NewTab already is the active position.
    virtual void ChangeTab(int NewTab);
    int FirstVisible() const { return Visible.First; }
    int LastVisible() const { return Visible.Last; }

    TVkTabColors* Colors() const { return StripColors; }
    // Copies the set into the strip's own; tabs following the strip take the new colours.
    void SetColors(const TVkTabColors& colors);

    std::function<void(TVkTabControl* Sender, int NewTab, bool& AllowChange)> OnChanging;
    std::function<void(TVkTabControl* Sender, int OldTab)> OnChange;

    // Appearance and behaviour of the band.
    bool AutoSize() const { return AutoSizeOn; }
    void SetAutoSize(bool value);
    TColor BackColor() const { return BandColor; }
    void SetBackColor(TColor value);
    QMenu* DefaultPopupMenu() const { return DefaultMenu; }
    void SetDefaultPopupMenu(QMenu* menu) { DefaultMenu = menu; }
    bool HotTracking() const { return HotTrackingOn; }
    void SetHotTracking(bool value) { HotTrackingOn = value; }
    // Hints "tooltip|status text"; a hint without "|" serves as both.
    QString HintDefault() const { return DefaultHint; }
    void SetHintDefault(const QString& hint) { DefaultHint = hint; }
    QString HintNoTab() const { return NoTabHint; }
    void SetHintNoTab(const QString& hint) { NoTabHint = hint; }
    // Tab pictures, addressed by TVkTab::ImageIndex; empty means none.
    QList<QPixmap> Images() const { return ImageList; }
    void SetImages(const QList<QPixmap>& images);
    int MinimalTabWidth() const { return MinimalWidth; }
    void SetMinimalTabWidth(int width);
    bool RightClickActivate() const { return RightClickActivates; }
    void SetRightClickActivate(bool value) { RightClickActivates = value; }
    bool ShowCaptions() const { return CaptionsShown; }
    void SetShowCaptions(bool value);
    TVkTabPosition TabPosition() const { return BandPosition; }
    void SetTabPosition(TVkTabPosition position);
    int TabHeight() const { return BandHeight; }

    // The tab menus: the window menu receives the tab entries after the items it has when
    // assigned; the overflow menu opens from the menu button.
    QMenu* WindowMenu() const { return HostMenu; }
    void SetWindowMenu(QMenu* menu);
    // Around a batch of changes (thousands of tabs opened or closed at once): the strip is laid
    // out and drawn and the window menu rebuilt once, at the outermost EndUpdate, instead of
    // after every change. Calls nest.
    void BeginUpdate() { ++UpdateDepth; }
    void EndUpdate();
    QString MenuPrevCaption() const { return MenuTexts.PrevCaption; }
    void SetMenuPrevCaption(const QString& text) { MenuTexts.PrevCaption = text; }
    QString MenuPrevHint() const { return MenuTexts.PrevHint; }
    void SetMenuPrevHint(const QString& text) { MenuTexts.PrevHint = text; }
    QString MenuNextCaption() const { return MenuTexts.NextCaption; }
    void SetMenuNextCaption(const QString& text) { MenuTexts.NextCaption = text; }
    QString MenuNextHint() const { return MenuTexts.NextHint; }
    void SetMenuNextHint(const QString& text) { MenuTexts.NextHint = text; }
    bool ShortCutAltN() const { return AltNumberShortCuts; }
    void SetShortCutAltN(bool value) { AltNumberShortCuts = value; }
    QMenu* OverflowMenu() const { return OverflowPopup.get(); }
    // Rebuilds the overflow menu when a change marked it, without showing it.
    void PrepareOverflowMenu();
    // Acts on a chosen entry of either tab menu; returns true when the entry shifted the
    // menu's window of tabs (the overflow menu then opens again).
    bool ChooseMenuEntry(const QAction* entry);

    // Passed through from the control: OnMouseDown before the strip's own handling,
    // OnMouseMove and OnMouseUp after it.
    std::function<void(TVkTabControl* Sender, QMouseEvent* Event)> OnMouseDown;
    std::function<void(TVkTabControl* Sender, QMouseEvent* Event)> OnMouseMove;
    std::function<void(TVkTabControl* Sender, QMouseEvent* Event)> OnMouseUp;
    std::function<void(TVkTabControl* Sender)> OnClick;
    std::function<void(TVkTabControl* Sender)> OnDblClick;

    // View operations, also used by the tabs and the menus.
    void Relayout();
    void RemeasureTab(TVkTab* tab);
    void ShowFrom(int index);
    void ShowUpTo(int index);
    int HitTest(QPoint point) const;
    // Where the tab at position is shown, in the strip's coordinates; empty while scrolled away.
    QRect ShownTabRect(int position) const;
    int HotIndex() const { return HotPosition; }
    TOverflowState Overflow() const { return OverflowButtons; }
    // The band as it is shown: width x TabHeight, at the screen's pixel density.
    const QImage& Band();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    // Opens the overflow menu under the menu button, again after each shift entry.
    virtual void OpenOverflowMenu();
    // Opens a tab's popup menu at a screen point and returns when it has closed.
    virtual void ExecPopupMenu(QMenu* menu, QPoint screenPoint);

private:
    // Core of the list.
    void JoinTab(TVkTab* tab);
    void LeaveTab(TVkTab* tab);
    void MoveTab(TVkTab* tab, int newIndex);
    void StripColorsChanged();
    void TabColorsChanged(TVkTab* tab);
    void MarkMenusDirty();

    // View.
    TTabLayouts Layouts() const;
    int MeasureTabAt(int position);
    void ApplyRange(TVisibleRange range);
    bool UpdateOverflow();
    void FontChanged();
    // Marks the band for drawing at the next paint, so that a burst of changes (a search that
    // goes through a hundred texts) draws it once.
    void DrawStrip();
    void DrawTab(int position);
    void DrawButtons();
    // The drawing itself, into Buffer: the band, then its tabs, the overflow buttons on top.
    void PaintStrip();
    void PaintTabAt(int position);
    void PaintButtons();
    void Repaint() { update(); }
    void SetHotIndex(int position);
    void ShowHintFor(int hit);
    // A tab's hint in its two parts, the strip's HintDefault when the tab has none.
    THintParts HintPartsOf(const TVkTab& tab) const;
    bool HandleDialogKey(const QKeyEvent* key, bool act);
    int BandTop() const;

    // Menus.
    void WindowMenuAboutToShow();
    void RebuildMenu(TTabMenuKind kind, TTabMenuWindow window);
    // Rebuilds the menu around the visible tabs when it is out of date, once.
    void RebuildMenuIfDirty(TTabMenuKind kind, bool& dirty);
    QMenu* MenuOf(TTabMenuKind kind) const;

    std::vector<TVkTab*> TabList;
    int ActivePosition = -1;
    TVisibleRange Visible;
    TVkTabColors* StripColors;
    bool Destroying = false;

    bool AutoSizeOn = false;
    TColor BandColor = 0;
    QPointer<QMenu> DefaultMenu;
    bool HotTrackingOn = true;
    QString DefaultHint;
    QString NoTabHint;
    QList<QPixmap> ImageList;
    int MinimalWidth = 0;
    bool RightClickActivates = false;
    bool CaptionsShown = true;
    TVkTabPosition BandPosition = tpTop;
    int BandHeight = 17;
    int HotPosition = -1;
    static constexpr int NotHinted = -2; // no place's hint is set since the mouse came in
    int HintedPosition = NotHinted;
    int PressedButton = shNothing;
    int ShownPressed = shNothing;
    int LastPaintWidth = 0;
    TOverflowState OverflowButtons;
    QImage Buffer;          // the band at the screen's pixel density
    bool StripStale = true; // Buffer waits for PaintStrip
    bool BufferFits() const;
    TTabGlyphs Glyphs;

    QPointer<QMenu> HostMenu;
    int FixedItemCount = 0;
    bool WindowMenuDirty = true;
    bool OverflowMenuDirty = true;
    int UpdateDepth = 0;
    bool RelayoutPending = false;   // a change during an update waits for its EndUpdate
    bool ActiveShowPending = false; // a tab made active during an update waits to be shown
    bool DrawPending = false;
    std::unique_ptr<QMenu> OverflowPopup;
    TTabMenuTexts MenuTexts;
    bool AltNumberShortCuts = true;
};

// A batch of changes to a strip, from construction to destruction (see BeginUpdate).
class TVkTabUpdateScope {
public:
    explicit TVkTabUpdateScope(TVkTabControl& tabs) : Tabs(tabs) { Tabs.BeginUpdate(); }
    ~TVkTabUpdateScope() { Tabs.EndUpdate(); }
    TVkTabUpdateScope(const TVkTabUpdateScope&) = delete;
    TVkTabUpdateScope& operator=(const TVkTabUpdateScope&) = delete;

private:
    TVkTabControl& Tabs;
};

// One tab. Created with a TVkTabControl as owner it joins the end of that strip; destroyed,
// it leaves its strip first.
class TVkTab : public QObject {
    Q_OBJECT
    friend class TVkTabControl;

public:
    explicit TVkTab(QObject* owner);
    ~TVkTab() override;

    QString Caption() const { return CaptionText; }
    void SetCaption(const QString& caption);
    // Hint "tooltip|status text", or shown whole; when empty the strip's HintDefault is used.
    QString Hint() const { return HintText; }
    void SetHint(const QString& hint, THintForm form = THintForm::Split);
    // The host's document for this tab; never read, copied or freed by the strip.
    TQuilletText* Data() const { return HostData; }
    void SetData(TQuilletText* data) { HostData = data; }
    // Position in the strip, -1 without one. Setting moves the tab in front of the tab at
    // index (Count moves it to the end); EListError outside 0..Count.
    int Index() const;
    void SetIndex(int index);
    bool Active() const;
    void SetActive(bool active);
    TVkTabControl* TabControl() const { return Owner; }
    void SetTabControl(TVkTabControl* tabControl);
    TVkTabColors* Colors() const { return TabColors; }
    void SetColors(const TVkTabColors& colors);
    int ImageIndex() const { return Image; }
    void SetImageIndex(int imageIndex);
    // Shown on a right click on this tab instead of the strip's DefaultPopupMenu.
    QMenu* PopupMenu() const { return Popup; }
    void SetPopupMenu(QMenu* menu) { Popup = menu; }
    // Given to this tab's menu entries when the strip's ShortCutAltN is false.
    QKeySequence ShortCut() const { return KeyShortCut; }
    void SetShortCut(const QKeySequence& shortCut);
    // Place in the row, kept by the strip's measuring.
    const TTabLayout& Layout() const { return Geometry; }

private:
    void ContentChanged();

    QString CaptionText;
    int CaptionWidth = -1; // in the strip's font; -1 until measured
    QString HintText;
    THintForm HintShape = THintForm::Split;
    TQuilletText* HostData = nullptr;
    TVkTabControl* Owner = nullptr;
    TVkTabColors* TabColors;
    int Image = -1;
    QPointer<QMenu> Popup;
    QKeySequence KeyShortCut;
    TTabLayout Geometry;
};
