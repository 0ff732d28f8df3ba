// Geometry of the tab row: measuring, visible ranges, overflow state and hit testing, windowless.
#pragma once

#include <QPoint>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

// Which edge of the control carries the band, and which way the tabs open.
enum TVkTabPosition { tpTop, tpBottom };

// Overflow buttons drawn at the right end of the band.
constexpr int OverflowGlyphSize = 17;
constexpr int OverflowButtonsWidth = 49; // three glyphs, each overlapping the previous by a column

// HitTest results besides tab positions.
enum TStripHit {
    shNothing = -1,
    shBackButton = -2,
    shForwardButton = -3,
    shMenuButton = -4,
};

// Where a tab sits in the unscrolled row and where its picture and caption go inside it.
struct TTabLayout {
    int TabLeft = 0;
    int TabWidth = 0;
    int ImageLeft = 8;
    int TextLeft = 8;
    int ImageTop = -1; // -1: no picture
    int Right() const { return TabLeft + TabWidth; }
};

struct TTabMeasureInput {
    int TabHeight = 17;
    bool ShowCaptions = true;
    int MinimalTabWidth = 0;
    int CaptionWidth = 0;             // caption width in the strip's font
    std::optional<QSize> ImageSize{}; // set when the tab has a picture from the strip's images
};

// The tabs' layouts in order, read where they are kept: a strip of thousands of tabs is not
// copied to find the few it shows. Whoever makes one keeps the layouts alive while it is used.
class TTabLayouts {
public:
    TTabLayouts(const std::vector<TTabLayout>& tabs)
        : TTabLayouts(static_cast<int>(tabs.size()), [&tabs](int position) -> const TTabLayout& {
              return tabs[static_cast<std::size_t>(position)];
          }) {}
    TTabLayouts(int count, std::function<const TTabLayout&(int)> at)
        : Size(count), At(std::move(at)) {}
    int Count() const { return Size; }
    const TTabLayout& operator[](int position) const { return At(position); }

private:
    int Size;
    std::function<const TTabLayout&(int)> At;
};

// Height of the band for a font: |pixel height| + 15, at least 17.
int TabHeightForFont(int fontPixelHeight);

// Measures one tab placed right after previousRight (0 for the first tab) and returns the
// change of its width.
int MeasureTab(TTabLayout& layout, int previousRight, const TTabMeasureInput& input);

// First and last position shown; both -1 while the row is empty.
struct TVisibleRange {
    int First = -1;
    int Last = -1;
    bool operator==(const TVisibleRange&) const = default;
};

// The range that starts at index (clamped), widened backwards when room is left over.
// A tab that starts inside width but ends beyond it is left out, unless it is alone.
TVisibleRange RangeShownFrom(const TTabLayouts& tabs, int index, int width);
// The range that ends at index (clamped), then widened forwards while tabs fit.
TVisibleRange RangeShownUpTo(const TTabLayouts& tabs, int index, int width);

struct TOverflowState {
    bool ButtonsShown = false;
    bool CanScrollBack = false;
    bool CanScrollForward = false;
    // Recomputes the state for range over count tabs; the scroll flags keep their last
    // values while the buttons are hidden. Returns whether anything changed.
    bool Update(TVisibleRange range, int count);
    bool operator==(const TOverflowState&) const = default;
};

// The control as seen by hit testing.
struct TStripFrame {
    int Width = 0;
    int Height = 0; // control height; with tpBottom the band is its bottom TabHeight rows
    int TabHeight = 17;
    TVkTabPosition Position = tpTop;
};

// A tab position, a TStripHit for a button, or shNothing. The column where two tabs meet
// belongs to the left tab.
int HitTestStrip(const TTabLayouts& tabs, TVisibleRange range, bool buttonsShown,
                 const TStripFrame& frame, QPoint point);
