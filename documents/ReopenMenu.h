// TReopenMenu: the numbered list of recently used files kept in a submenu, its popup copy and INI
// section.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class TIniFile;

// Tag of the separator, the two commands and the empty placeholder; file entries stay below it.
constexpr int ReopenCommandTag = 255;

// The list lives in the submenu's own items, newest first: file entries captioned "&<n> <name>"
// (n runs 0-9, then A, B, ...), then a separator and the Freshen and Clear commands. An empty list
// is a single disabled placeholder. Each item keeps its caption as the original bytes, so file
// names that are not valid in the locale's encoding come back unchanged; the text shown in the menu
// is only a rendering of them. Names are compared exactly, as the file system tells case apart.
class TReopenMenu : public QObject {
public:
    using TReopenEvent = std::function<void(TReopenMenu* Sender, const std::string& Filename)>;

    // Starts with a free-standing submenu of its own until SetMenuItem gives it another one.
    explicit TReopenMenu(QObject* parent = nullptr);
    ~TReopenMenu() override;
    TReopenMenu(const TReopenMenu&) = delete;
    TReopenMenu& operator=(const TReopenMenu&) = delete;

    // The submenu whose items are the list; nullptr goes back to the component's own submenu.
    QMenu* MenuItem() const;
    void SetMenuItem(QMenu* menu);
    // The popup that shows a copy of the list each time it opens; nullptr stops the mirroring.
    QMenu* PopupMenu() const { return Popup; }
    void SetPopupMenu(QMenu* popup);

    std::int16_t MaxItems() const { return Max; }
    void SetMaxItems(std::int16_t maxItems) { Max = maxItems; }

    // Captions and hints ("tooltip|status text"), at most 255 characters each. Command captions
    // and hints are taken when the commands are made, i.e. when the list gets its first entry.
    const QString& SReopenHint() const { return ReopenHint; }
    void SetSReopenHint(const QString& text);
    const QString& SClear() const { return ClearCaption; }
    void SetSClear(const QString& text);
    const QString& SClearHint() const { return ClearHint; }
    void SetSClearHint(const QString& text);
    const QString& SFreshen() const { return FreshenCaption; }
    void SetSFreshen(const QString& text);
    const QString& SFreshenHint() const { return FreshenHint; }
    void SetSFreshenHint(const QString& text);
    const QString& SEmpty() const { return EmptyCaption; }
    void SetSEmpty(const QString& text);

    // Puts the name at the top; an entry of the same name moves there instead of appearing twice,
    // and the oldest entries drop off the bottom so that at most MaxItems remain.
    void Add(const std::string& fileName);
    // Removes every entry of that name and renumbers the rest.
    void Remove(const std::string& fileName);
    // Empties the list down to the placeholder (the Clear command).
    void Clear();
    // Removes the entries whose file no longer exists (the Freshen command).
    void Freshen();

    // Replaces the list with the one stored under "Count" and "Item0", "Item1", ... of the section.
    void LoadFromIni(const TIniFile& ini, const std::string& section);
    // Stores the list there; Item keys beyond the new Count are left alone, Count hides them.
    void SaveToIni(TIniFile& ini, const std::string& section) const;
    // Another editor sharing the file may have stored its list since this menu last loaded or
    // saved the section: the names it added join the bottom of this list (each name once, at
    // most MaxItems), so that saving does not drop them. Names this menu had then and removed
    // since stay removed.
    void MergeFromIni(const TIniFile& ini, const std::string& section);
    // The file names stored in the section, top first.
    std::vector<std::string> StoredNames(const TIniFile& ini, const std::string& section) const;

    // The file names of the entries, top first.
    std::vector<std::string> FileNames() const;

    // What an item of the submenu or of its popup copy carries.
    static std::string CaptionOf(const QAction* item);  // the caption's bytes ("&0 /a/b.txt")
    static std::string FileNameOf(const QAction* item); // the caption without its first three
    static int TagOf(const QAction* item);

    TReopenEvent OnReopen;

private:
    // Items without a kind (0) were put into the submenu by someone else.
    enum class TItemKind { Entry = 1, Separator, Freshen, Clear, Placeholder };

    QAction* NewItem(QMenu* owner, TItemKind kind, const std::string& caption, const QString& hint,
                     int tag);
    QAction* NewEntry(const std::string& caption, int tag);
    void AppendCommands();
    void RemoveItem(QAction* item);
    void RemoveAllItems();
    int EntryCount() const;
    void Renumber(QAction* entry, int position);
    void ItemTriggered(QAction* item);
    void PopupAboutToShow();
    // The names of the section as this menu last read or wrote them.
    mutable std::vector<std::string> SyncedNames;

    std::unique_ptr<QMenu> OwnMenu; // used while no submenu is assigned
    QPointer<QMenu> Menu;
    QPointer<QMenu> Popup;
    QMetaObject::Connection PopupConnection;
    std::int16_t Max = 16;
    QString ReopenHint;
    QString ClearCaption;
    QString ClearHint;
    QString FreshenCaption;
    QString FreshenHint;
    QString EmptyCaption;
};
