// TFileCommands: the File menu's open, save, rename, refresh and close commands and the main
// window's close query, working on the document set and its files.
#pragma once

#include "platform/CommandState.h"
#include "platform/FileSystem.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TDocumentSet;
class TFileDialog;
enum class TTempFileRemoval;

// Whether a save writes an LF-only or CR-only file back with its own line ends.
enum class TKeepLineEnds { No, Yes };
class TMessenger;
class TPlusMemo;
class TQuilletText;
class TReopenMenu;
class TSomeStrings;
class TVkTab;
class TVkTabControl;

// The main window's parts that the commands use; all of them outlive the commands.
struct TFileCommandParts {
    TDocumentSet& Documents; // its Settings give ClosingUnsaved and SaveBackup
    TPlusMemo& Memo;
    TVkTabControl& Tabs;
    const TSomeStrings& Strings;
    TReopenMenu& Reopen;
    TMessenger& MsgError;
    TMessenger& MsgSave;
    TMessenger& MsgOverwrite;
    TMessenger& MsgRefresh;
    TFileDialog& OpenDialog;
    TFileDialog& SaveDialog;
    TFileDialog& MoveDialog;
};

class TFileCommands {
public:
    // The state is the main window's; the commands read and change it, and it outlives them.
    TFileCommands(const TFileCommandParts& parts, TCommandState& state);
    TFileCommands(const TFileCommands&) = delete;
    TFileCommands& operator=(const TFileCommands&) = delete;

    void ItemOpenClick();
    void ItemSaveClick();
    // True when the text was saved.
    bool ItemSaveAsClick();
    void ItemSaveAllClick();
    void ItemMoveFileClick();
    void ItemRefreshClick();
    void ItemCloseClick();
    void ItemCloseAllClick();
    // Saves or drops modified texts as ClosingUnsaved says. canClose is false until every text
    // has been dealt with; a store that fails raises EQuilletError with "ErrSave" and leaves it
    // false. Also answers the end of the session.
    void FormCloseQuery(bool& canClose);
    // The documents' part of the window's destruction: frees every document and its tab.
    void FormDestroy(TTempFileRemoval removal);
    // OnReopen of the reopen menu.
    void ReopenReopen(TReopenMenu* sender, const std::string& fileName);
    // Run when the main window becomes active: when another program changed the active text's
    // file since the user last heard of it, an unmodified text is reloaded with the caret kept
    // on its line, and a modified one asks MsgRefresh first. Each change is dealt with once.
    void CheckActiveFileOnDisk();

    // Runs the main window's status handler after a text was saved, loaded or renamed.
    std::function<void()> OnStatusChange;
    // The active text has a file name now: Rename / Move and Refresh from Disk become available.
    std::function<void()> OnTextNamed;

private:
    // Kept: the file was changed by another program and the user chose to keep it.
    enum class TStoreOutcome { Stored, Failed, Cancelled, Kept };
    // Where the caret goes when a text is read from its file again.
    enum class TCaretAfterReload { RecordedSelection, SameLine };
    // Whether a chosen name gains the filter's default extension.
    enum class TNameCompletion { DefaultExtension, AsTyped };
    struct TChosenName {
        std::string Name;
        int FilterIndex;
        TFileDecision Decision; // taken before the overwrite question
    };

    TQuilletText* ActiveDocument() const;
    int ClosingUnsaved() const;
    TKeepLineEnds KeepLineEnds() const;
    QString Message(const char* key, const std::string& fileName) const;
    std::string ErrorText(const char* key, std::string_view fileName,
                          std::string_view other = {}) const;
    // Runs a write; a file that was replaced meanwhile, or an old content that could not be put
    // back, is raised again as EQuilletError with the named string that says so.
    void Explained(const std::function<void()>& write) const;

    // Shows a save dialog until the user confirms a name that is free or may be replaced.
    std::optional<TChosenName>
    AskTargetName(TFileDialog& dialog,
                  TNameCompletion completion = TNameCompletion::DefaultExtension);
    // The shared end of Save As and Rename / Move once the file is written.
    void ActiveTextRenamed(const std::string& fileName, int filterIndex);
    void ActiveTextSaved();
    // Save for the active text; true when it was written (or Save As saved it).
    bool SaveActiveText();
    // Before a text replaces its own file: the file to write, unless another program changed
    // that file since the text was loaded or saved and the user chooses to keep it. Raises
    // EQuilletError ("ErrReplaced") when the name's links lead somewhere else now.
    std::optional<TFileDecision> MayReplaceFile(TQuilletText& document);
    // Loads the active text from its file again; it is then unmodified and its file's content.
    void ReloadActiveText(TQuilletText& document, TCaretAfterReload caret);
    // A modified document leaves its temporary file for its file, asking for a name if it has
    // none (the save dialog as its last use left it). When it fails, failure says why.
    TStoreOutcome StoreModifiedDocument(TQuilletText& document, TVkTab& tab, std::string& failure);
    TStoreOutcome StoreModified(TQuilletText& document, TVkTab& tab, std::string& failure);
    // Runs the leave step for the active text; false when it refused.
    bool LeaveActiveText();
    void StatusChanged() const;

    TFileCommandParts Parts;
    TCommandState& State;
};

// Shared steps, also for other commands that write texts.
namespace FileSteps {

// The name with its extension (after the last "." of the file name part, not the leading dot of
// a hidden file) replaced by ".bak", or ".bak" appended to a name without one.
std::string BackupName(const std::string& fileName);
// Keeps the file's present content as its backup: copied, so the file itself, its permission
// bits and any link to it stay in place until the new text has been written in full. Only the
// decided file is copied. Failures are ignored: no backup never stops a save.
void MakeBackup(const std::string& fileName, const TFileDecision& decision);
// The edit control's text goes to `target` (safe write, flushed to disk), with the document's
// own line ends when keep says so, else with CR LF; a document whose text lives in its
// temporary file gets the same text there, so that both stay equal. A target that does not
// exist yet takes the mode and owner of accessModel when that file exists. Only the decided file
// is written (EFileError with TFileFault::Replaced otherwise).
void WriteText(const TPlusMemo& memo, TQuilletText& document, const std::string& target,
               TKeepLineEnds keep, const TFileDecision& decision,
               const std::string& accessModel = {});
// The document's temporary file becomes the file `target` (a rename, or a copy across file
// systems); false when that fails, and then the temporary file stays. On success the
// document is its file's content and gets a new, empty private temporary file. A document
// whose file keeps LF or CR line ends is written from its temporary file instead, which then
// stays its copy. Only the decided file is replaced: a file that took its name meanwhile raises
// EFileError with TFileFault::Replaced (and an old content not put back, NotRestored).
bool StoreByMoving(TQuilletText& document, const std::string& target, TKeepLineEnds keep,
                   const TFileDecision& decision);

} // namespace FileSteps
