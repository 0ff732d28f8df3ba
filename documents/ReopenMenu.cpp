// TReopenMenu: the numbered list of recently used files kept in a submenu, its popup copy and INI
// section.
#include "documents/ReopenMenu.h"

#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "tabstrip/TabHints.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace {

// Keeps a list of recent file names directly in a menu's actions: their order is the list's order,
// and each action carries its kind, its tag and its caption's bytes. Changes to the list work on
// the leading run of entries that EntryCount measures, so the commands have to stay behind it.
// Clicks in the submenu and in its popup copy both end in ItemTriggered, which goes by the kind.
// SyncedNames holds what the INI section contained at the last load or save, which lets
// MergeFromIni tell a name added elsewhere from one removed here.
constexpr qsizetype MaxStringLength = 255;
// "&", the number character and a blank come before the file name.
constexpr std::size_t PrefixLength = 3;

const char* const KindProperty = "reopenKind";
const char* const TagProperty = "reopenTag";

// Entry i is numbered 0-9, then A, B, C, ...
char NumberCharacter(int position) {
    // Position 9 gives '9', 10 gives 'A' and 12 gives 'C'.
    return static_cast<char>(position < 10 ? '0' + position : 'A' + (position - 10));
}

std::string NameOfCaption(const std::string& caption) {
    // The length test is needed because substr throws when it starts beyond the end. "&0 /a.txt"
    // gives "/a.txt".
    return caption.size() < PrefixLength ? std::string() : caption.substr(PrefixLength);
}

// The prefix keeps its "&" as the access key; in the name an "&" is an ordinary character, and
// a tab would start the shortcut column of the menu.
QString ShownCaption(const std::string& caption) {
    // Splitting by bytes keeps the prefix apart from the name: "&0 R&D.txt" is shown as "&0
    // R&&D.txt". A caption shorter than the prefix has an empty name part.
    const std::size_t split = std::min(caption.size(), PrefixLength);
    QString name =
        QString::fromLocal8Bit(caption.data() + split, qsizetype(caption.size() - split));
    name.replace(u'&', QStringLiteral("&&"));
    name.replace(u'\t', u' ');
    return QString::fromLocal8Bit(caption.data(), qsizetype(split)) + name;
}

void SetHint(QAction* item, const QString& hint) {
    const THintParts parts = SplitHint(hint);
    item->setToolTip(parts.ToolTip);
    item->setStatusTip(parts.StatusTip);
}

void SetCaption(QAction* item, const std::string& caption) {
    // The bytes are what the other methods read back; the shown text has doubled "&" and replaced
    // tabs, so no name can be recovered from it.
    item->setData(QByteArray::fromStdString(caption));
    item->setText(ShownCaption(caption));
}

} // namespace

TReopenMenu::TReopenMenu(QObject* parent)
    : QObject(parent), OwnMenu(std::make_unique<QMenu>()), Menu(OwnMenu.get()) {}

TReopenMenu::~TReopenMenu() = default;

QMenu* TReopenMenu::MenuItem() const {
    // Menu is a QPointer and turns null when the assigned submenu is destroyed; the list then
    // continues in the component's own menu.
    return Menu ? Menu.data() : OwnMenu.get();
}

void TReopenMenu::SetMenuItem(QMenu* menu) {
    Menu = menu ? menu : OwnMenu.get();
}

void TReopenMenu::SetPopupMenu(QMenu* popup) {
    // Without this the previous popup would still trigger a refill when it opens.
    QObject::disconnect(PopupConnection);
    Popup = popup;
    if (popup)
        PopupConnection = connect(popup, &QMenu::aboutToShow, this, &TReopenMenu::PopupAboutToShow);
}

void TReopenMenu::SetSReopenHint(const QString& text) {
    ReopenHint = text.left(MaxStringLength);
}
void TReopenMenu::SetSClear(const QString& text) {
    ClearCaption = text.left(MaxStringLength);
}
void TReopenMenu::SetSClearHint(const QString& text) {
    ClearHint = text.left(MaxStringLength);
}
void TReopenMenu::SetSFreshen(const QString& text) {
    FreshenCaption = text.left(MaxStringLength);
}
void TReopenMenu::SetSFreshenHint(const QString& text) {
    FreshenHint = text.left(MaxStringLength);
}
void TReopenMenu::SetSEmpty(const QString& text) {
    EmptyCaption = text.left(MaxStringLength);
}

std::string TReopenMenu::CaptionOf(const QAction* item) {
    return item->data().toByteArray().toStdString();
}

std::string TReopenMenu::FileNameOf(const QAction* item) {
    return NameOfCaption(CaptionOf(item));
}

int TReopenMenu::TagOf(const QAction* item) {
    return item->property(TagProperty).toInt();
}

QAction* TReopenMenu::NewItem(QMenu* owner, TItemKind kind, const std::string& caption,
                              const QString& hint, int tag) {
    // The owner becomes the parent, which does not yet put the item into the menu; the caller adds
    // or inserts it. RemoveItem later goes by this parent.
    auto* item = new QAction(owner);
    item->setProperty(KindProperty, int(kind));
    item->setProperty(TagProperty, tag);
    item->setData(QByteArray::fromStdString(caption));
    SetHint(item, hint);
    connect(item, &QAction::triggered, this, [this, item] { ItemTriggered(item); });
    return item;
}

QAction* TReopenMenu::NewEntry(const std::string& caption, int tag) {
    QAction* entry = NewItem(MenuItem(), TItemKind::Entry, caption, ReopenHint, tag);
    SetCaption(entry, caption);
    return entry;
}

void TReopenMenu::AppendCommands() {
    QMenu* menu = MenuItem();
    QAction* separator = NewItem(menu, TItemKind::Separator, "-", QString(), ReopenCommandTag);
    separator->setSeparator(true);
    QAction* freshen = NewItem(menu, TItemKind::Freshen, FreshenCaption.toLocal8Bit().toStdString(),
                               FreshenHint, ReopenCommandTag);
    // Set directly rather than through SetCaption, which would double an "&" after the third byte
    // and so lose the access key.
    freshen->setText(FreshenCaption);
    QAction* clear = NewItem(menu, TItemKind::Clear, ClearCaption.toLocal8Bit().toStdString(),
                             ClearHint, ReopenCommandTag);
    clear->setText(ClearCaption);
    menu->addActions({separator, freshen, clear});
}

// An entry may be the very item whose click is running, so it is freed later, not now.
void TReopenMenu::RemoveItem(QAction* item) {
    QMenu* menu = MenuItem();
    menu->removeAction(item);
    // An item with another parent is only taken out of the menu; freeing it is its owner's
    // business.
    if (item->parent() == menu)
        item->deleteLater();
}

void TReopenMenu::RemoveAllItems() {
    // actions() returns a list of its own, so removing items does not disturb the loop.
    for (QAction* item : MenuItem()->actions())
        RemoveItem(item);
}

int TReopenMenu::EntryCount() const {
    const QList<QAction*> items = MenuItem()->actions();
    // The count ends at the first item of another kind, so an entry behind such an item would not
    // be seen.
    const auto firstOther = std::find_if(items.begin(), items.end(), [](const QAction* item) {
        return item->property(KindProperty).toInt() != int(TItemKind::Entry);
    });
    return int(firstOther - items.begin());
}

// The number is the second character of the caption; a stored caption too short to hold one
// stays as it is.
void TReopenMenu::Renumber(QAction* entry, int position) {
    std::string caption = CaptionOf(entry);
    if (caption.size() < 2)
        return;
    // "&3 /a.txt" moved to position 1 becomes "&1 /a.txt". The stored bytes change too, so
    // SaveToIni writes the new number.
    caption[1] = NumberCharacter(position);
    SetCaption(entry, caption);
}

void TReopenMenu::Add(const std::string& fileName) {
    QMenu* menu = MenuItem();
    // Only file entries are compared: a command's caption is no file name.
    for (QAction* entry : menu->actions().first(EntryCount())) {
        if (FileNameOf(entry) == fileName) {
            // Taken out before the trimming below, so adding a name again to a full list pushes no
            // other entry off.
            RemoveItem(entry);
            break;
        }
    }
    const QList<QAction*> items = menu->actions();
    // The Clear command marks a filled list. Without it the menu holds the placeholder or was
    // never filled, and is emptied before the first entry goes in.
    const bool hasCommands = std::any_of(items.begin(), items.end(), [](const QAction* item) {
        return item->property(KindProperty).toInt() == int(TItemKind::Clear);
    });
    if (!hasCommands)
        RemoveAllItems();
    // Trimmed in a loop, so that a MaxItems lowered since the last call also holds.
    for (int count = EntryCount(); count > 0 && count >= Max; --count)
        RemoveItem(menu->actions().at(count - 1));

    // The trimming left room for this one: with Max 3 and a, b, c listed, c went, and the new name
    // makes three again.
    QAction* top = NewEntry("&0 " + fileName, 0);
    const QList<QAction*> before = menu->actions();
    // With nullptr as the position, insertAction appends, which suits an empty menu.
    menu->insertAction(before.isEmpty() ? nullptr : before.first(), top);
    const QList<QAction*> entries = menu->actions().first(EntryCount());
    // Starts at 1 because the new top entry was made with number and tag 0.
    for (int i = 1; i < entries.size(); ++i) {
        Renumber(entries[i], i);
        entries[i]->setProperty(TagProperty, i);
    }
    if (!hasCommands)
        AppendCommands();
}

void TReopenMenu::Remove(const std::string& fileName) {
    int position = 0;
    for (QAction* entry : MenuItem()->actions().first(EntryCount())) {
        if (FileNameOf(entry) == fileName)
            RemoveItem(entry);
        else
            Renumber(entry, position++);
    }
}

void TReopenMenu::Freshen() {
    int position = 0;
    for (QAction* entry : MenuItem()->actions().first(EntryCount())) {
        if (FileSystem::Exists(FileNameOf(entry)))
            Renumber(entry, position++);
        else
            RemoveItem(entry);
    }
}

void TReopenMenu::Clear() {
    RemoveAllItems();
    QAction* placeholder =
        NewItem(MenuItem(), TItemKind::Placeholder, EmptyCaption.toLocal8Bit().toStdString(),
                QString(), ReopenCommandTag);
    placeholder->setText(EmptyCaption);
    // The placeholder stays until the next Add, which finds no Clear command and empties the menu.
    placeholder->setEnabled(false);
    MenuItem()->addAction(placeholder);
}

void TReopenMenu::LoadFromIni(const TIniFile& ini, const std::string& section) {
    int count = ini.ReadInteger(section, "Count", 0);
    // Read before the early return, so that an empty section also resets what counts as known.
    SyncedNames = StoredNames(ini, section);
    if (count <= 0) {
        Clear();
        return;
    }
    RemoveAllItems();
    count = std::min(count, int(Max));
    QMenu* menu = MenuItem();
    for (int i = 0; i < count; ++i) {
        const std::string caption =
            ini.ReadString(section, "Item" + std::to_string(i), "", TValueLength::Whole);
        // The caption is used as stored, number included. The tags start at 0 and get their
        // positions at the next Add.
        menu->addAction(NewEntry(caption, 0));
    }
    AppendCommands();
}

void TReopenMenu::SaveToIni(TIniFile& ini, const std::string& section) const {
    const QList<QAction*> items = MenuItem()->actions();
    // The three are the separator and the two commands. Eight items give 5 entries; the
    // placeholder alone gives -2, raised to 0.
    const int count = std::max(std::min(int(items.size()) - 3, int(Max)), 0);
    ini.WriteInteger(section, "Count", count);
    for (int i = 0; i < count; ++i)
        ini.WriteString(section, "Item" + std::to_string(i), CaptionOf(items[i]));
    // From here on the saved names count as known, so one removed later is not brought back by
    // MergeFromIni.
    SyncedNames = FileNames();
}

std::vector<std::string> TReopenMenu::StoredNames(const TIniFile& ini,
                                                  const std::string& section) const {
    // A negative stored count passes through the min and simply gives no names.
    const int count = std::min(ini.ReadInteger(section, "Count", 0), int(Max));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(NameOfCaption(
            ini.ReadString(section, "Item" + std::to_string(i), "", TValueLength::Whole)));
    return names;
}

void TReopenMenu::MergeFromIni(const TIniFile& ini, const std::string& section) {
    std::vector<std::string> names = FileNames();
    const std::size_t before = names.size();
    auto listed = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // If a and b were synced, b was removed here since, and the section now holds b and c, only c
    // joins: b is still in SyncedNames.
    for (const std::string& name : StoredNames(ini, section))
        if (!name.empty() && names.size() < std::size_t(std::max<int>(Max, 0)) &&
            !listed(SyncedNames, name) && !listed(names, name))
            names.push_back(name);
    // Nothing new was found, so the menu and its items are left untouched.
    if (names.size() == before)
        return;
    RemoveAllItems();
    QMenu* menu = MenuItem();
    // All entries are made afresh, so the numbers follow the merged order; the eleventh starts
    // with "&A ".
    for (std::size_t i = 0; i < names.size(); ++i)
        menu->addAction(NewEntry(std::string("&") + NumberCharacter(int(i)) + " " + names[i], 0));
    AppendCommands();
}

std::vector<std::string> TReopenMenu::FileNames() const {
    std::vector<std::string> names;
    for (const QAction* entry : MenuItem()->actions().first(EntryCount()))
        names.push_back(FileNameOf(entry));
    return names;
}

void TReopenMenu::ItemTriggered(QAction* item) {
    switch (TItemKind(item->property(KindProperty).toInt())) {
    case TItemKind::Entry:
        // The name is passed as a string of its own, so the handler may call Add with it although
        // that removes the clicked item.
        if (OnReopen)
            OnReopen(this, FileNameOf(item));
        break;
    case TItemKind::Freshen:
        Freshen();
        break;
    case TItemKind::Clear:
        Clear();
        break;
    default:
        break;
    }
}

// The copies do what the originals do; all are enabled, so an empty list offers a placeholder
// that can be picked and does nothing.
void TReopenMenu::PopupAboutToShow() {
    if (!Popup)
        return;
    // The copies have the popup as their parent, so clearing it also frees those of the last
    // opening.
    Popup->clear();
    for (const QAction* source : MenuItem()->actions()) {
        const auto kind = TItemKind(source->property(KindProperty).toInt());
        // With the same kind and caption bytes, a click on the copy takes the same path in
        // ItemTriggered. The hint is left empty because its two parts are copied below, already
        // split.
        QAction* copy = NewItem(Popup, kind, CaptionOf(source), QString(), TagOf(source));
        copy->setText(source->text());
        copy->setToolTip(source->toolTip());
        copy->setStatusTip(source->statusTip());
        copy->setSeparator(source->isSeparator());
        Popup->addAction(copy);
    }
}
