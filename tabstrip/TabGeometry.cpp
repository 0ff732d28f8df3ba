// Tab row arithmetic: tab widths, which tabs fit, the overflow buttons and what a point hits.
#include "tabstrip/TabGeometry.h"

#include <algorithm>
#include <cstdlib>

// Computes the tab row in plain integers, without a widget. MeasureTab sets each tab against the
// right edge of the one before, and the range and hit functions rely on the resulting
// left-to-right order without gaps. Positions are those of the unscrolled row; subtracting the
// first shown tab's TabLeft turns them into places on the band.
int TabHeightForFont(int fontPixelHeight) {
    return std::max(std::abs(fontPixelHeight) + 15, 17);
}

int MeasureTab(TTabLayout& layout, int previousRight, const TTabMeasureInput& input) {
    const int oldWidth = layout.TabWidth;
    layout.TabLeft = previousRight;
    layout.ImageLeft = 8;
    if (input.ImageSize) {
        // Centres the picture in the height less 4: a 16 pixel picture in a 28 pixel tab gets (28
        // - 4 - 16) / 2 = 4.
        layout.ImageTop = (input.TabHeight - 4 - input.ImageSize->height()) / 2;
        layout.TextLeft = layout.ImageLeft + input.ImageSize->width() + 8;
    } else {
        layout.ImageTop = -1;
        layout.TextLeft = layout.ImageLeft;
    }
    // A 50 pixel caption with a 16 pixel picture has TextLeft 8 + 16 + 8 = 32 and width 50 + 32 +
    // 9 = 91; without captions the width is 33.
    layout.TabWidth =
        input.ShowCaptions ? input.CaptionWidth + layout.TextLeft + 9 : layout.TextLeft + 1;
    layout.TabWidth = std::max(layout.TabWidth, input.MinimalTabWidth);
    return layout.TabWidth - oldWidth;
}

TVisibleRange RangeShownFrom(const TTabLayouts& tabs, int index, int width) {
    const int count = tabs.Count();
    if (count == 0)
        return {};
    const int start = std::clamp(index, 0, count - 1);
    const int origin = tabs[start].TabLeft;
    // The last tab that starts within the width; the tabs start further right one by one, so it
    // is searched for by halves rather than walked to from the row's end.
    int low = start, high = count - 1;
    while (low < high) {
        // Rounds up, so that low = middle always advances; rounding down would loop forever once
        // high is low + 1.
        const int middle = low + (high - low + 1) / 2;
        if (tabs[middle].TabLeft - origin > width)
            high = middle - 1;
        else
            low = middle;
    }
    TVisibleRange range{start, low};
    if (range.Last > range.First && tabs[range.Last].Right() - origin > width)
        --range.Last;
    // Fills room left at the row's end. With five tabs of 100, width 350 and index 4, the range
    // grows back to 2 to 4, since 300 fits and 400 does not.
    while (range.First > 0 && tabs[range.Last].Right() - tabs[range.First - 1].TabLeft < width)
        --range.First;
    return range;
}

TVisibleRange RangeShownUpTo(const TTabLayouts& tabs, int index, int width) {
    const int count = tabs.Count();
    if (count == 0)
        return {};
    const int end = std::clamp(index, 0, count - 1);
    TVisibleRange range{end, end};
    // Earlier tabs get the room first; later ones are added only if space remains.
    while (range.First > 0 && tabs[end].Right() - tabs[range.First - 1].TabLeft < width)
        --range.First;
    while (range.Last < count - 1 &&
           tabs[range.Last + 1].Right() - tabs[range.First].TabLeft < width)
        ++range.Last;
    return range;
}

bool TOverflowState::Update(TVisibleRange range, int count) {
    const TOverflowState before = *this;
    // An empty row has Last -1 and count - 1 also -1, so the buttons stay hidden.
    ButtonsShown = range.First > 0 || range.Last < count - 1;
    if (ButtonsShown) {
        CanScrollBack = range.First > 0;
        CanScrollForward = range.Last < count - 1;
    }
    return !(before == *this);
}

int HitTestStrip(const TTabLayouts& tabs, TVisibleRange range, bool buttonsShown,
                 const TStripFrame& frame, QPoint point) {
    const int x = point.x();
    int y = point.y();
    // Shifts y to count from the band's top: in a control 40 high with a 28 pixel band, y 12
    // becomes 0.
    if (frame.Position == tpBottom)
        y += frame.TabHeight - frame.Height;
    if (x < 0 || y < 0 || y >= frame.TabHeight || x >= frame.Width || range.First == -1)
        return shNothing;
    const int buttonsLeft = frame.Width - OverflowButtonsWidth;
    // Buttons are tested before tabs because they cover them. Offsets 0 to 16 are back, 17 to 33
    // forward and the rest menu, in 17 rows around the middle.
    if (buttonsShown && x >= buttonsLeft && std::abs(y - frame.TabHeight / 2) <= 8) {
        const int offset = x - buttonsLeft;
        if (offset < 17)
            return shBackButton;
        return offset < 34 ? shForwardButton : shMenuButton;
    }
    const int rowX = x + tabs[range.First].TabLeft;
    for (int position = range.First; position <= range.Last; ++position)
        if (tabs[position].Right() >= rowX)
            return position;
    return shNothing;
}
