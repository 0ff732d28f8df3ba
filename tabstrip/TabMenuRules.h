// The tab menus' windows of tabs, entry captions and tags, and filling a QMenu with entries.
#pragma once

#include "tabstrip/TabHints.h"

#include <QKeySequence>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QMenu;

// Menu kind, kept in the top four bits of an entry's tag.
enum TTabMenuKind : std::uint32_t {
    tmkWindowMenu = 0x20000000,
    tmkOverflowMenu = 0x40000000,
};

// How many tab entries each menu lists at a time.
int TabMenuSize(TTabMenuKind kind);

// The consecutive positions a menu lists.
struct TTabMenuWindow {
    int First = 0;
    int Last = -1;
    bool operator==(const TTabMenuWindow&) const = default;
};

// Centred on the tabs the strip shows, kept within 0..count-1.
TTabMenuWindow CenteredMenuWindow(int firstVisible, int lastVisible, int count, int size);
// After the preceding-tabs entry of a window starting at firstShown.
TTabMenuWindow PrecedingMenuWindow(int firstShown, int size);
// After the following-tabs entry of a window ending at lastShown.
TTabMenuWindow FollowingMenuWindow(int lastShown, int count, int size);

// "&1 caption" .. "&9 caption", "&0 caption", "&A caption" .. "&Z caption", then two blanks; an
// "&" of the caption itself shows as it is.
QString TabEntryCaption(int entryNumber, const QString& caption);

enum TTabEntryRole { terTab, terPreceding, terFollowing };

// A tag: the menu kind or'ed with a position in the low 15 bits.
std::uint32_t TabMenuTag(TTabMenuKind kind, int position);
TTabMenuKind TabMenuTagKind(std::uint32_t tag);
int TabMenuTagPosition(std::uint32_t tag);

struct TTabMenuTexts {
    QString PrevCaption = QStringLiteral("Show &preceding tabs");
    QString PrevHint = QStringLiteral("|Show the tabs that precede the ones on this list");
    QString NextCaption = QStringLiteral("&Show following tabs");
    QString NextHint = QStringLiteral("|Show the tabs that follow the ones on this list");
};

// What a menu shows of one tab.
struct TTabMenuSource {
    QString Caption;
    THintParts Hint; // already falling back to the strip's default hint
    QKeySequence ShortCut;
};

struct TTabMenuEntry {
    TTabEntryRole Role = terTab;
    QString Caption;
    THintParts Hint;
    QKeySequence ShortCut;
    std::uint32_t Tag = 0;
};

// The entries for window over count tabs: the shift entries where tabs lie beyond it, and
// Alt+1 .. Alt+9, Alt+0 on the first ten tab entries when altNumbers is set, else the tabs'
// own shortcuts.
std::vector<TTabMenuEntry> TabMenuEntries(TTabMenuKind kind, TTabMenuWindow window, int count,
                                          const TTabMenuTexts& texts, bool altNumbers,
                                          const std::function<TTabMenuSource(int)>& tabAt);

// Deletes the menu's items from keepItems on and appends the entries, each an action whose
// data is its tag and whose role is its TTabEntryRole.
void FillTabMenu(QMenu& menu, int keepItems, const std::vector<TTabMenuEntry>& entries);
// Role and tag of an action made by FillTabMenu.
TTabEntryRole TabMenuEntryRole(const QAction& entry);
std::uint32_t TabMenuEntryTag(const QAction& entry);
