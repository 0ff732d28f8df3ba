// What assistive technology sees of the strip: a page-tab list with one page tab per tab.
#pragma once

class TVkTab;
class TVkTabControl;

namespace TabAccessibility {
// Makes the strip and its tabs known to the accessibility layer; the strip calls it once.
void Install();
// Tell screen readers about a change; nothing happens while no assistive technology listens.
void TabAdded(TVkTab* tab);
void TabRemoved(TVkTab* tab);
void SelectionChanged(TVkTab* tab); // tab became or stopped being the active one
void CaptionChanged(TVkTab* tab);
} // namespace TabAccessibility
