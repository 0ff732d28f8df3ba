// The strip's visible side: measuring, scrolling, off-screen drawing, mouse, hints and keys.
#include "tabstrip/TabControl.h"

#include "platform/AltDigit.h"

#include "tabstrip/TabHints.h"
#include "tabstrip/TabPainter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QToolTip>
#include <algorithm>

// Turns tabs and settings into an off-screen band image, and mouse and key input into tab changes.
// Relayout and RemeasureTab fill the tabs' Geometry, ShowFrom or ShowUpTo picks the Visible range
// from it, and ApplyRange updates the buttons and marks the image stale. The image is painted
// later, when paintEvent or Band needs it. While UpdateDepth is above zero, layout and drawing
// requests only set pending flags. Hit testing reads the same Geometry and Visible, so both must
// be current before a mouse position is resolved.
void TVkTabControl::SetAutoSize(bool value) {
    AutoSizeOn = value;
    if (value) {
        setFixedHeight(BandHeight);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TVkTabControl::SetBackColor(TColor value) {
    if (value == BandColor)
        return;
    BandColor = value;
    DrawStrip();
    Repaint();
}

void TVkTabControl::SetImages(const QList<QPixmap>& images) {
    auto sameImage = [](const QPixmap& a, const QPixmap& b) {
        // QPixmap has no equality operator. The cache key tells whether two share the same
        // contents, so equal pictures loaded separately count as different and cause a layout.
        return a.cacheKey() == b.cacheKey();
    };
    if (std::equal(images.begin(), images.end(), ImageList.begin(), ImageList.end(), sameImage))
        return;
    ImageList = images;
    Relayout();
}

void TVkTabControl::SetMinimalTabWidth(int width) {
    if (width == MinimalWidth)
        return;
    MinimalWidth = width;
    Relayout();
}

void TVkTabControl::SetShowCaptions(bool value) {
    if (value == CaptionsShown)
        return;
    CaptionsShown = value;
    Relayout();
}

void TVkTabControl::SetTabPosition(TVkTabPosition position) {
    if (position == BandPosition)
        return;
    BandPosition = position;
    Relayout();
}

QSize TVkTabControl::sizeHint() const {
    return {200, BandHeight};
}

TTabLayouts TVkTabControl::Layouts() const {
    // The layouts are read in place through this, so the result must not be used after TabList
    // changes.
    return {Count(), [this](int position) -> const TTabLayout& {
                return TabList[static_cast<std::size_t>(position)]->Geometry;
            }};
}

// Needs the tab to the left measured first, because this one starts at its right edge. Returns by
// how much the width changed.
int TVkTabControl::MeasureTabAt(int position) {
    TVkTab* tab = TabList[static_cast<std::size_t>(position)];
    TTabMeasureInput input;
    input.TabHeight = BandHeight;
    input.ShowCaptions = CaptionsShown;
    input.MinimalTabWidth = MinimalWidth;
    // Measured once per caption and font: laying out thousands of tabs must not shape every
    // caption again for each tab added.
    if (tab->CaptionWidth < 0)
        tab->CaptionWidth = fontMetrics().horizontalAdvance(tab->CaptionText);
    input.CaptionWidth = tab->CaptionWidth;
    // An index outside the list counts as no picture. The size is in logical pixels: a picture 32
    // pixels wide at ratio 2 takes 16.
    if (tab->Image >= 0 && tab->Image < ImageList.size())
        input.ImageSize = ImageList[tab->Image].deviceIndependentSize().toSize();
    const int previousRight = position == 0 ? 0 : TabList[position - 1]->Geometry.Right();
    return MeasureTab(tab->Geometry, previousRight, input);
}

void TVkTabControl::Relayout() {
    if (Destroying)
        return;
    if (UpdateDepth > 0) {
        RelayoutPending = true;
        return;
    }
    // Runs left to right, so that each tab finds its neighbour's final right edge.
    for (int position = 0; position < Count(); ++position)
        MeasureTabAt(position);
    // Keeps the scroll position where there is one. An empty row is drawn directly, as ShowFrom
    // does nothing without tabs.
    if (Visible.First >= 0) {
        ShowFrom(Visible.First);
    } else if (Count() > 0) {
        ShowFrom(0);
    } else {
        DrawStrip();
        Repaint();
    }
    // A wider row can push the active tab past the right end; this scrolls just far enough to show
    // it last.
    if (ActivePosition > Visible.Last)
        ShowUpTo(ActivePosition);
    MarkMenusDirty();
}

void TVkTabControl::RemeasureTab(TVkTab* tab) {
    if (Destroying)
        return;
    if (UpdateDepth > 0) {
        RelayoutPending = true;
        return;
    }
    const int position = tab->Index();
    // Later tabs keep their widths and only move: if this one grows by 12, each TabLeft after it
    // grows by 12, with no caption measured again.
    if (const int change = MeasureTabAt(position); change != 0)
        for (int later = position + 1; later < Count(); ++later)
            TabList[later]->Geometry.TabLeft += change;
    // A tab beyond the right end of the shown range needs no redraw while the overflow buttons are
    // already there.
    if (position > Visible.Last && OverflowButtons.ButtonsShown)
        return;
    // First is -1 until a range has been shown, so the first tab added starts the row at 0.
    ShowFrom(std::max(Visible.First, 0));
    if (ActivePosition > Visible.Last)
        ShowUpTo(ActivePosition);
}

void TVkTabControl::ShowFrom(int index) {
    if (Count() > 0)
        ApplyRange(RangeShownFrom(Layouts(), index, width()));
}

void TVkTabControl::ShowUpTo(int index) {
    if (Count() > 0)
        ApplyRange(RangeShownUpTo(Layouts(), index, width()));
}

// The buttons' state is derived from Visible, so the range is stored before UpdateOverflow runs.
void TVkTabControl::ApplyRange(TVisibleRange range) {
    Visible = range;
    UpdateOverflow();
    DrawStrip();
    Repaint();
}

bool TVkTabControl::UpdateOverflow() {
    return OverflowButtons.Update(Visible, Count());
}

int TVkTabControl::HitTest(QPoint point) const {
    const TStripFrame frame{width(), height(), BandHeight, BandPosition};
    return HitTestStrip(Layouts(), Visible, OverflowButtons.ButtonsShown, frame, point);
}

// Empty for a tab that is not shown. Row positions become strip positions by taking off the first
// shown tab's left: 200 with the first at 120 gives 80. The intersection cuts a lone tab that is
// wider than the strip.
QRect TVkTabControl::ShownTabRect(int position) const {
    if (position < Visible.First || position > Visible.Last || position < 0)
        return {};
    const TTabLayout& layout = TabList[static_cast<std::size_t>(position)]->Geometry;
    const int x = layout.TabLeft - TabList[Visible.First]->Geometry.TabLeft;
    return QRect(x, BandTop(), layout.TabWidth, BandHeight).intersected(rect());
}

int TVkTabControl::BandTop() const {
    return BandPosition == tpTop ? 0 : height() - BandHeight;
}

// Only marks the image stale and asks for a paint, so several changes before the next paint cost
// one drawing.
void TVkTabControl::DrawStrip() {
    if (Destroying)
        return;
    if (UpdateDepth > 0) {
        DrawPending = true;
        return;
    }
    StripStale = true;
    update();
}

// Gives the current image without waiting for a paint event, painting it first if it is stale or
// of the wrong size.
const QImage& TVkTabControl::Band() {
    if (StripStale || !BufferFits())
        PaintStrip();
    return Buffer;
}

void TVkTabControl::PaintStrip() {
    StripStale = false;
    if (!BufferFits()) {
        // Painted at the screen's pixel density, so that captions stay sharp on a scaled screen.
        const qreal ratio = devicePixelRatioF();
        // The glyph pictures are made for one pixel density and must be reloaded before
        // PaintButtons uses them at another.
        if (ratio != Glyphs.PixelRatio())
            Glyphs.Load(this);
        // At least one pixel wide, since an image of zero width is null and cannot be painted on.
        // BufferFits must compute the size in the same way, or the buffer would be made anew at
        // each paint.
        const QSize size(std::max(width(), 1), BandHeight);
        Buffer = QImage((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        Buffer.setDevicePixelRatio(ratio);
    }
    {
        // The block ends this painter before PaintTabAt opens its own, because an image can have
        // only one active painter at a time.
        QPainter painter(&Buffer);
        PaintBand(painter, width(), BandHeight, BandPosition, BandColor, *StripColors);
    }
    // On an empty row First is -1 and the loop does not run. The buttons come last, so they lie
    // over any tab beneath them.
    for (int position = Visible.First; position >= 0 && position <= Visible.Last; ++position)
        PaintTabAt(position);
    PaintButtons();
}

void TVkTabControl::DrawTab(int position) {
    if (position >= Visible.First && position <= Visible.Last && position >= 0)
        DrawStrip(); // the whole band is drawn at the next paint, this tab with it
}

void TVkTabControl::DrawButtons() {
    if (OverflowButtons.ButtonsShown)
        DrawStrip();
}

void TVkTabControl::PaintTabAt(int position) {
    const TVkTab* tab = TabList[static_cast<std::size_t>(position)];
    TTabPaintInput input;
    input.Layout = tab->Geometry;
    input.X = tab->Geometry.TabLeft - TabList[Visible.First]->Geometry.TabLeft;
    input.TabHeight = BandHeight;
    input.Position = BandPosition;
    input.Active = position == ActivePosition;
    input.Hot = HotTrackingOn && position == HotPosition;
    input.TabColors = tab->TabColors;
    input.StripColors = StripColors;
    input.BackColor = BandColor;
    input.ShowCaptions = CaptionsShown;
    input.Caption = tab->CaptionText;
    input.Font = font();
    if (tab->Image >= 0 && tab->Image < ImageList.size())
        input.Image = &ImageList[tab->Image];
    {
        QPainter painter(&Buffer);
        PaintTab(painter, input);
    }
}

void TVkTabControl::PaintButtons() {
    if (!OverflowButtons.ButtonsShown)
        return;
    QPainter painter(&Buffer);
    PaintOverflowButtons(painter, Glyphs, width(), BandHeight, OverflowButtons, ShownPressed);
}

bool TVkTabControl::BufferFits() const {
    const qreal ratio = devicePixelRatioF();
    return Buffer.devicePixelRatio() == ratio &&
           Buffer.size() == (QSizeF(std::max(width(), 1), BandHeight) * ratio).toSize();
}

void TVkTabControl::paintEvent(QPaintEvent*) {
    // With the new width the range is picked again, then an active tab outside it is brought back:
    // from the left as the first shown, from the right as the last.
    if (width() != LastPaintWidth) {
        // The visible range follows the width only here, once per change of width.
        ShowFrom(Visible.First);
        if (ActivePosition >= 0 && ActivePosition < Visible.First)
            ShowFrom(ActivePosition);
        if (ActivePosition > Visible.Last)
            ShowUpTo(ActivePosition);
        LastPaintWidth = width();
        // Set here as well, because ShowFrom marks nothing stale on an empty row or during a
        // batched update, yet the new width needs a new image.
        StripStale = true;
    }
    if (StripStale || !BufferFits())
        PaintStrip(); // changed, or moved to a screen of another pixel density
    QPainter painter(this);
    painter.drawImage(0, BandTop(), Buffer);
}

// Redraws both the tab that loses the highlight and the one that gains it; -1 clears it.
void TVkTabControl::SetHotIndex(int position) {
    const int previous = HotPosition;
    HotPosition = position;
    if (previous >= 0 && previous != position)
        DrawTab(previous);
    if (position >= 0)
        DrawTab(position);
    Repaint();
}

void TVkTabControl::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown)
        OnMouseDown(this, event);
    const int hit = HitTest(event->position().toPoint());
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    // A press on the active tab changes nothing. The right button selects a tab only with
    // RightClickActivates and never presses an overflow button. With no active tab, ActivePosition
    // is -1 and equals shNothing, so a press on empty space is skipped too.
    if (hit != ActivePosition && (left || (right && RightClickActivates))) {
        if (hit >= 0) {
            ChangeTab(hit);
        } else if (left && OverflowButtons.ButtonsShown && hit != PressedButton) {
            // PressedButton remembers where the press began until the release, while ShownPressed
            // is what PaintButtons draws.
            PressedButton = hit;
            ShownPressed = hit;
            DrawButtons();
            Repaint();
        }
    }
    // The hit was found before ChangeTab ran, so it is checked against the count once more before
    // it is used as an index.
    if (right && hit >= 0 && hit < Count()) {
        SetHotIndex(hit);
        const TVkTab* tab = TabList[static_cast<std::size_t>(hit)];
        // A tab's own menu takes precedence over the strip's default one.
        QMenu* menu = tab->Popup ? tab->Popup.data() : DefaultMenu.data();
        if (menu) {
            const int x = tab->Geometry.TabLeft - TabList[Visible.First]->Geometry.TabLeft;
            // The menu runs an event loop in which the strip can be destroyed, so the highlight is
            // cleared only if it still exists.
            QPointer<TVkTabControl> alive(this);
            ExecPopupMenu(menu, mapToGlobal(QPoint(x, BandTop() + BandHeight)));
            if (alive)
                SetHotIndex(-1);
        }
    }
}

void TVkTabControl::ExecPopupMenu(QMenu* menu, QPoint screenPoint) {
    menu->exec(screenPoint);
}

// A tab without a hint uses the strip's default. A Whole hint gives the same text to the tooltip
// and the status bar, and other hints are split between them.
THintParts TVkTabControl::HintPartsOf(const TVkTab& tab) const {
    if (tab.HintText.isEmpty())
        return SplitHint(DefaultHint);
    if (tab.HintShape == THintForm::Whole)
        return {tab.HintText, tab.HintText};
    return SplitHint(tab.HintText);
}

void TVkTabControl::ShowHintFor(int hit) {
    const THintParts parts =
        hit >= 0 ? HintPartsOf(*TabList[static_cast<std::size_t>(hit)]) : SplitHint(NoTabHint);
    setToolTip(parts.ToolTip);
    setStatusTip(parts.StatusTip);
    // setStatusTip only stores the text; sending the event shows it at once, while the mouse stays
    // within the same widget.
    QStatusTipEvent statusTip(parts.StatusTip);
    QApplication::sendEvent(this, &statusTip);
}

void TVkTabControl::mouseMoveEvent(QMouseEvent* event) {
    const int hit = HitTest(event->position().toPoint());
    // The hint follows the place, also where the mouse comes back in over the same hot index
    // (none) after it showed a tab's hint before it left.
    if (hit != HintedPosition) {
        QToolTip::hideText();
        ShowHintFor(hit);
        HintedPosition = hit;
    }
    if (hit == HotPosition)
        return;
    bool drawn = false;
    // Moving from the held button onto a tab draws it released, and moving back draws it pressed
    // again.
    if (PressedButton != shNothing) {
        const int shown = hit == PressedButton ? hit : shNothing;
        if (shown != ShownPressed) {
            ShownPressed = shown;
            DrawButtons();
            drawn = true;
        }
    }
    if (HotTrackingOn) {
        if (HotPosition >= 0) {
            const int previous = HotPosition;
            HotPosition = -1;
            DrawTab(previous);
            drawn = true;
        }
        if (hit >= 0) {
            HotPosition = hit;
            DrawTab(hit);
            drawn = true;
        }
    }
    // Button and tab changes are gathered into a single repaint.
    if (drawn)
        Repaint();
    if (OnMouseMove)
        OnMouseMove(this, event);
}

void TVkTabControl::mouseReleaseEvent(QMouseEvent* event) {
    const int hit = HitTest(event->position().toPoint());
    QPointer<TVkTabControl> alive(this);
    // A button acts only if the mouse is released over the one where the press began. When both
    // values are shNothing, none of the inner cases applies.
    if (hit == PressedButton) {
        // Back makes the previous tab the first shown, forward makes the next one the last: with 3
        // to 7 shown, forward calls ShowUpTo(8). The range tests matter because a button that
        // cannot scroll can still be hit.
        if (hit == shBackButton && Visible.First > 0)
            ShowFrom(Visible.First - 1);
        else if (hit == shForwardButton && Visible.Last < Count() - 1)
            ShowUpTo(Visible.Last + 1);
        else if (hit == shMenuButton)
            OpenOverflowMenu();
    }
    // The overflow menu's event loop may have destroyed the strip.
    if (!alive)
        return;
    // The pressed state is cleared before the handlers run, so they find the strip at rest;
    // OnClick follows OnMouseUp.
    PressedButton = shNothing;
    ShownPressed = shNothing;
    DrawButtons();
    Repaint();
    if (OnMouseUp)
        OnMouseUp(this, event);
    if (OnClick && rect().contains(event->position().toPoint()))
        OnClick(this);
}

void TVkTabControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OnDblClick)
        OnDblClick(this);
    // Qt sends the second press of a quick pair as a double click instead of a press. Passing it
    // on lets fast clicks on the scroll buttons each count.
    mousePressEvent(event);
}

void TVkTabControl::leaveEvent(QEvent*) {
    // Makes the next move set the hint again, whichever place it hits.
    HintedPosition = NotHinted;
    if (HotPosition < 0)
        return;
    const int previous = HotPosition;
    HotPosition = -1;
    DrawTab(previous);
    Repaint();
}

void TVkTabControl::FontChanged() {
    // QFontInfo gives the real pixel size even for a font set in points, where QFont::pixelSize
    // returns -1. A 13 pixel font gives a band 28 high.
    BandHeight = TabHeightForFont(QFontInfo(font()).pixelSize());
    // The cached widths belong to the old font and must be dropped before Relayout reads them.
    for (TVkTab* tab : TabList)
        tab->CaptionWidth = -1;
    if (AutoSizeOn)
        setFixedHeight(BandHeight);
    updateGeometry();
    Relayout();
    DrawStrip();
    Repaint();
}

void TVkTabControl::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        FontChanged();
        break;
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        // The glyphs are pictures drawn with the old style and palette, so they are made again
        // before the band is redrawn.
        Glyphs.Load(this);
        DrawStrip();
        Repaint();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TVkTabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Repaint();
}

// Ctrl+Tab, Ctrl+Shift+Tab and Alt+digit switch tabs while the focus is on the strip or
// inside it. With act false it only tells whether the key is one of them.
bool TVkTabControl::HandleDialogKey(const QKeyEvent* key, bool act) {
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const int code = key->key();
    if ((code == Qt::Key_Tab || code == Qt::Key_Backtab) && (modifiers & Qt::ControlModifier)) {
        if (!act)
            return true;
        // Shift+Tab may arrive as Backtab or as Tab with Shift, so both mean backwards. Forwards,
        // the last tab and no active tab both lead to position 0.
        const bool backwards = code == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        if (backwards)
            ChangeTab(ActivePosition <= 0 ? Count() : ActivePosition - 1);
        else
            ChangeTab(ActivePosition == -1 || ActivePosition == Count() - 1 ? 0
                                                                            : ActivePosition + 1);
        return true;
    }
    if (IsAltDigit(*key)) {
        // Alt+1 to Alt+9 give positions 0 to 8, and Alt+0 gives 9, the tenth tab.
        if (act)
            ChangeTab(code == Qt::Key_0 ? 9 : code - Qt::Key_1);
        return true;
    }
    return false;
}

bool TVkTabControl::event(QEvent* event) {
    // Qt asks with ShortcutOverride before it tries shortcuts; accepting makes the key arrive as a
    // KeyPress. Only that second event acts, so one key press changes the tab once. Both are
    // caught before QWidget::event, which would use Tab to move the focus.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool act = event->type() == QEvent::KeyPress;
        if (HandleDialogKey(key, act)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}
