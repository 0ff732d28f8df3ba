// Tab menu arithmetic and entry making, shared by the window menu and the overflow menu.
#include "tabstrip/TabMenuRules.h"

#include "tabstrip/TabHints.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace {

// Picks the run of tab positions a menu lists, turns it into entries and puts these into a QMenu
// as actions. One of the three window functions gives the run, TabMenuEntries makes captions,
// shortcuts and tags, and FillTabMenu stores role and tag on the actions, where TabMenuEntryRole
// and TabMenuEntryTag read them back. Nothing is remembered between calls: a shift entry's tag
// holds the edge position that the next window is worked out from.
constexpr std::uint32_t KindMask = 0xF0000000;
constexpr std::uint32_t PositionMask = 0x7FFF;
constexpr const char* RoleProperty = "TabEntryRole";

} // namespace

int TabMenuSize(TTabMenuKind kind) {
    return kind == tmkWindowMenu ? 10 : 20;
}

TTabMenuWindow CenteredMenuWindow(int firstVisible, int lastVisible, int count, int size) {
    TTabMenuWindow window;
    // Shares the spare room between both sides: visible tabs 10 to 14 with size 10 give 10 - (10 -
    // 4) / 2 = 7, so the menu lists 7 to 16.
    window.First = std::max(firstVisible - (size - (lastVisible - firstVisible)) / 2, 0);
    window.Last = window.First + size - 1;
    // Slides back from the end instead of shrinking: with 12 tabs, 7..16 becomes 2..11. With fewer
    // tabs than size First stops at 0, and no tabs give the empty window 0..-1.
    if (window.Last >= count) {
        window.Last = count - 1;
        window.First = std::max(window.Last - size + 1, 0);
    }
    return window;
}

TTabMenuWindow PrecedingMenuWindow(int firstShown, int size) {
    TTabMenuWindow window{0, firstShown - 1};
    window.First = window.Last - size + 1;
    // Near the start the window keeps its size and repeats tabs already shown: before 7 with size
    // 10, -3..6 becomes 0..9. Last may then pass the final tab, which TabMenuEntries allows for.
    if (window.First < 0)
        window = {0, size - 1};
    return window;
}

TTabMenuWindow FollowingMenuWindow(int lastShown, int count, int size) {
    TTabMenuWindow window{lastShown + 1, lastShown + size};
    // After 16 with size 10 and 20 tabs, 17..26 becomes 10..19. First is not held at 0 here, so
    // count must be at least size.
    if (window.Last >= count) {
        window.Last = count - 1;
        window.First = window.Last - size + 1;
    }
    return window;
}

QString TabEntryCaption(int entryNumber, const QString& text) {
    QString caption = text;
    // Has to come before the mnemonic is put in front, or that "&" would be doubled too.
    caption.replace(u'&', QStringLiteral("&&"));
    // The caption is filled in last, so a "%1" inside it is not taken for a placeholder.
    if (entryNumber <= 8)
        return QStringLiteral("&%1 %2").arg(entryNumber + 1).arg(caption);
    if (entryNumber == 9)
        return QStringLiteral("&0 ") + caption;
    if (entryNumber <= 35)
        return QStringLiteral("&%1 %2").arg(QChar(u'A' + (entryNumber - 10))).arg(caption);
    return QStringLiteral("  ") + caption;
}

std::uint32_t TabMenuTag(TTabMenuKind kind, int position) {
    return kind | (static_cast<std::uint32_t>(position) & PositionMask);
}

TTabMenuKind TabMenuTagKind(std::uint32_t tag) {
    return static_cast<TTabMenuKind>(tag & KindMask);
}

int TabMenuTagPosition(std::uint32_t tag) {
    return static_cast<int>(tag & PositionMask);
}

std::vector<TTabMenuEntry> TabMenuEntries(TTabMenuKind kind, TTabMenuWindow window, int count,
                                          const TTabMenuTexts& texts, bool altNumbers,
                                          const std::function<TTabMenuSource(int)>& tabAt) {
    static constexpr Qt::Key digitKeys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                                            Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0};
    std::vector<TTabMenuEntry> entries;
    const int last = std::min(window.Last, count - 1);
    if (window.First > 0)
        entries.push_back({terPreceding,
                           texts.PrevCaption,
                           SplitHint(texts.PrevHint),
                           {},
                           TabMenuTag(kind, window.First)});
    for (int position = window.First; position <= last; ++position) {
        const int entryNumber = position - window.First;
        const TTabMenuSource tab = tabAt(position);
        QKeySequence shortCut = tab.ShortCut;
        // Alt numbers replace the tabs' own shortcuts altogether: from the eleventh tab entry on
        // there is none.
        if (altNumbers)
            shortCut =
                entryNumber < 10 ? QKeySequence(Qt::ALT | digitKeys[entryNumber]) : QKeySequence();
        entries.push_back({terTab, TabEntryCaption(entryNumber, tab.Caption), tab.Hint, shortCut,
                           TabMenuTag(kind, position)});
    }
    if (window.Last < count - 1)
        entries.push_back({terFollowing,
                           texts.NextCaption,
                           SplitHint(texts.NextHint),
                           {},
                           TabMenuTag(kind, window.Last)});
    return entries;
}

void FillTabMenu(QMenu& menu, int keepItems, const std::vector<TTabMenuEntry>& entries) {
    // A copy of the list, so the removals below do not shift the indexes.
    const QList<QAction*> actions = menu.actions();
    for (qsizetype i = keepItems; i < actions.size(); ++i) {
        menu.removeAction(actions[i]);
        if (actions[i]->property(RoleProperty).isValid()) // ours; a host's item stays alive
            actions[i]->deleteLater(); // may be the entry whose trigger is running
    }
    for (const TTabMenuEntry& entry : entries) {
        auto* action = new QAction(entry.Caption, &menu);
        action->setToolTip(entry.Hint.ToolTip);
        action->setStatusTip(entry.Hint.StatusTip);
        action->setShortcut(entry.ShortCut);
        action->setData(static_cast<qulonglong>(entry.Tag));
        action->setProperty(RoleProperty, static_cast<int>(entry.Role));
        menu.addAction(action);
    }
}

TTabEntryRole TabMenuEntryRole(const QAction& entry) {
    // An action without the property reads as 0, which is terTab.
    return static_cast<TTabEntryRole>(entry.property(RoleProperty).toInt());
}

std::uint32_t TabMenuEntryTag(const QAction& entry) {
    return static_cast<std::uint32_t>(entry.data().toULongLong());
}
