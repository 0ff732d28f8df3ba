// Drawing of the band, one tab and the overflow buttons onto the strip's off-screen picture.
#pragma once

#include "tabstrip/TabControlColors.h"
#include "tabstrip/TabGeometry.h"
#include "tabstrip/TabGlyphs.h"

#include <QFont>
#include <QString>

class QPainter;
class QPixmap;

// The band: BackColor everywhere and the base line along the inner edge.
void PaintBand(QPainter& painter, int width, int tabHeight, TVkTabPosition position,
               TColor backColor, const TVkTabColors& stripColors);

struct TTabPaintInput {
    int X = 0; // drawn left edge
    TTabLayout Layout;
    int TabHeight = 17;
    TVkTabPosition Position = tpTop;
    bool Active = false;
    bool Hot = false; // wins over Active for the colours
    const TVkTabColors* TabColors = nullptr;
    const TVkTabColors* StripColors = nullptr;
    TColor BackColor = 0;
    bool ShowCaptions = true;
    QString Caption;
    QFont Font;
    const QPixmap* Image = nullptr; // drawn when Layout.ImageTop >= 0
};

// One tab in its cell; the cell is cleared to BackColor first, so a tab can be redrawn alone.
void PaintTab(QPainter& painter, const TTabPaintInput& tab);

// Back, forward and menu buttons over the right end of the band.
void PaintOverflowButtons(QPainter& painter, const TTabGlyphs& glyphs, int width, int tabHeight,
                          const TOverflowState& overflow, int shownPressed);
