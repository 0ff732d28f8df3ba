// The set of open texts: one document per tab, and the moves of a text between the edit
// control, its file and its temporary file when the active tab changes.
#pragma once

#include "documents/KeptDocuments.h"
#include "documents/QuilletText.h"

#include <QFont>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TPlusMemo;
class TSomeStrings;
class TTextImage;
struct TFileFacts;
class TVkTab;
class TVkTabControl;

// What the document set needs of the settings; the host keeps it up to date.
struct TDocumentSettings {
    QFont Fonts[2] = {QFont(QStringLiteral("Courier New"), 10), QFont(QStringLiteral("Arial"), 10)};
    int TabSize = 8;
    int DefaultFont = 0;
    int ClosingUnsaved = 0;    // modified texts on closing: 0 ask, 1 save without asking, else drop
    bool SaveBackup = false;   // keep the previous file as a ".bak" copy when saving over it
    bool KeepLineEnds = false; // save an LF-only or CR-only file with its own line ends
};

// Texts smaller than this that are not modified are copied to their temporary file when left.
constexpr TMemoPosition SmallTextLimit = 65536;
// The texts left are kept in memory up to this size together (what the control holds for each:
// its bytes with their room, its line index and its own share) and this number, so that going
// back to one needs no load. A small text costs the control's room of 64 KiB or more: the number
// bounds what texts of a few bytes hold (256 of them about 18 MiB), and a search or replace
// through a few hundred open texts still enters each one without reading it.
constexpr std::uint64_t KeptTextBudget = std::uint64_t{256} << 20;
constexpr std::size_t KeptTextLimit = 256;

// How the temporary files of freed documents go: each with its document, or all together to a
// remover that outlives the editor, so that an end by a session's signal does not wait for the
// disk.
enum class TTempFileRemoval { WithEachDocument, AfterExit };

class TDocumentSet {
public:
    // Wires itself to the strip's OnChanging and OnChange events.
    TDocumentSet(TVkTabControl& tabs, TPlusMemo& memo, const TSomeStrings& strings);
    // Frees every document and its tab, first to last.
    ~TDocumentSet();
    TDocumentSet(const TDocumentSet&) = delete;
    TDocumentSet& operator=(const TDocumentSet&) = delete;

    TQuilletText* CurrentDoc() const { return Current; }
    bool DisplayReady() const { return Ready; }
    // Find and replace rests the status handlers while it works across several texts.
    void SetDisplayReady(bool ready) { Ready = ready; }
    TQuilletText* DocumentOf(int index) const;
    // Every document, in tab order.
    std::vector<TQuilletText*> AllDocuments() const;
    // The active text is modified when the edit control's flag or the document's is set.
    bool ActiveTextModified() const;
    // The same for any document: the active one as above, the others by their own flag.
    bool TextModified(const TQuilletText& document) const;
    // Whether the active text or any other is modified, without a walk over the documents.
    bool AnyTextModified() const { return ActiveTextModified() || ModifiedDocuments > 0; }
    // How the active text's bytes are read. Switching keeps every byte; the text stays in the
    // reading it was given until it is read from its file again.
    TCharSet CurrentCharSet() const;
    void SetCurrentCharSet(TCharSet charSet);

    // Reads a text that is not shown into the image as entering it now would show it (from its
    // temporary file, or from its file when that is read again on entry), without entering it,
    // and tells the reading it would be shown in. Nothing when only entering can tell: the
    // text is shown, its reading is not known yet, its file cannot be read, or there is no
    // room to read it (entering it tells what the edit control can take). Raises
    // ETempFileError with "ErrTemp" when its temporary file vanished or was changed by another
    // program since this editor wrote it: entering it could not show the text as it was.
    std::optional<TCharSet> ReadInactiveText(int index, TTextImage& image) const;

    // After a load of the active text from its file: when the file changed while it was read,
    // OnError tells that the text is the file as it was read.
    void ReportChangeWhileLoading(const std::string& fileName);

    TVkTab* NewUntitledText();
    void OpenFile(const std::string& name);
    // Each name as OpenFile, a failure reported and the next one following; thousands of
    // names cost each about what one costs.
    void OpenFiles(const std::vector<std::string>& names);
    // Tabs for the names, in order, each as OpenFile would make it but with nothing read yet, so
    // that the window can show them while their texts load; none becomes active. OpenFiles with
    // the same names then reads each into its tab, and a load stopped there takes the tab away.
    // A folder, or a file open already, gets no tab.
    void PlaceFiles(const std::vector<std::string>& names);
    void DiscardEmptyText();
    // Dropped or reopened files: the empty active text is discarded, then each name is opened
    // (a failure is reported and the next one follows); if none could be and no text is active,
    // a new Untitled text is.
    void OpenInPlaceOfEmptyText(const std::vector<std::string>& names);
    // Switches to the tab (leave and enter steps).
    void ActivateText(TVkTab& tab);
    // A text taken back after a crash: it becomes a modified text with that file name (empty for
    // an untitled one), its bytes in its temporary file, and what it knew of its file (stamp,
    // line ends, reading), as when it was lost; a change of the file since counts as told (the
    // recovery question names it) but Save asks before replacing it. The file is not touched. A
    // file that is open already gets the text in its own tab. The caller activates a tab
    // afterwards.
    TVkTab* AddRecoveredText(const std::string& fileName, std::string_view text,
                             const TFileFacts& facts);
    // Frees a tab of this set's: its document, then the tab; clears CurrentDoc when it was that
    // document.
    void FreeTab(TVkTab* tab);
    void FreeAll(TTempFileRemoval removal = TTempFileRemoval::WithEachDocument);
    // A tab of a file shows the file name part as its caption and the whole name as its hint.
    static void ShowFileNameOnTab(TVkTab& tab, const std::string& fileName);

    void TabsChanging(TVkTabControl* sender, int newTab, bool& allowChange);
    void TabsChange(TVkTabControl* sender, int oldTab);

    void ItemNewClick();
    void ItemNextClick();
    void ItemPrevClick();

    // How much of the texts left is kept in memory (see KeptTextBudget).
    void SetKeptBudget(std::uint64_t bytes, std::size_t texts) { Kept.SetBudget(bytes, texts); }

    TDocumentSettings Settings;

    // A name was opened into the set (reopen menu, last folder).
    std::function<void(const std::string& fileName)> OnFileOpened;
    // A message for the error dialog (the temporary file could not be written).
    std::function<void(const QString& message)> OnError;
    // A text was entered: the host refreshes its menus and runs its status handlers.
    std::function<void()> OnTextEntered;
    // A document is about to be freed with its tab.
    std::function<void(const TQuilletText& document)> OnDocumentFreed;

private:
    // A new tab at the end carrying the document, which the set keeps until the tab is freed.
    TVkTab* AddTab(std::unique_ptr<TQuilletText> document, const QString& caption,
                   const QString& hint);
    void EnterActiveText();
    // The text being left goes to the kept texts with what it was read from or written to.
    void KeepLeftText();
    // Writes the shown text to its temporary file, which another program deleted; false (told
    // as "ErrTemp") when it cannot be written.
    bool RewriteShownCopy();
    // "ErrTemp" for the active text's temporary file.
    void ReportCopyFailure();
    std::optional<TCharSet> ReadInactiveDocument(const TQuilletText* document,
                                                 TTextImage& image) const;
    int IndexOfOpenFile(const std::string& name) const;
    // A tab of a file not yet opened, at the end.
    TVkTab* AddFileTab(const std::string& name, bool exists);
    // The placed tab for the name when it is the next one to open, taken out of the queue.
    TVkTab* TakePlacedTab(const std::string& name);
    struct TOpenFiles;
    TOpenFiles OpenFilesNow() const;
    void OpenFile(const std::string& name, TOpenFiles* open);

    TVkTabControl& Tabs;
    TPlusMemo& Memo;
    const TSomeStrings& Strings;
    // How many of the documents have their own modified flag set; declared before the
    // documents, so that it outlives them.
    std::size_t ModifiedDocuments = 0;
    // Every document of a tab; the tabs carry them, the set owns them.
    std::unordered_map<const TQuilletText*, std::unique_ptr<TQuilletText>> Documents;
    TQuilletText* Current = nullptr;
    bool Ready = true;
    bool SwitchRefused = false;       // set when the leave step refused the last switch
    TQuilletText* Previous = nullptr; // the text the last switch left
    // The active text whose load the user stopped: the control holds nothing of it, so leaving
    // it keeps nothing.
    const TQuilletText* Unloaded = nullptr;
    const TQuilletText* Stopped = nullptr; // the last text whose load the user stopped
    bool GoingBack = false;                // the switch back after a stopped load is running
    TKeptDocuments Kept{KeptTextBudget, KeptTextLimit};
    // The active text's temporary file as the control's text was read from it or written to it.
    TKeptSource ShownCopy;
    // Tabs placed ahead of their loads, with their names, in the order they are to open.
    std::deque<std::pair<std::string, TVkTab*>> Placed;
};
