// The file commands: open, save, save as, save all, rename / move, refresh, close, close all, the
// close query and the reopen handler, with the steps they share.
#include "documents/FileCommands.h"

#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "documents/ReopenMenu.h"
#include "messenger/Messenger.h"
#include "platform/CommandState.h"
#include "platform/Errors.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"
#include "platform/Readings.h"
#include "platform/TempFiles.h"
#include "tabstrip/TabControl.h"

#include <algorithm>

namespace FileSteps {

std::string BackupName(const std::string& fileName) {
    const auto slash = fileName.rfind('/');
    const auto dot = fileName.rfind('.');
    // The leading dot of a hidden file (".notes") starts its name, not an extension.
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? fileName.substr(0, dot) : fileName) + ".bak";
}

void MakeBackup(const std::string& fileName, const TFileDecision& decision) {
    const std::string backup = BackupName(fileName);
    // A file that is its own backup name ("a.bak") keeps its content where it is.
    if (!decision.Identity || FileSystem::SameFile(decision.Target, backup))
        return;
    try {
        FileSystem::WriteBackupCopy(decision.Target, backup, decision.Identity);
    } catch (const EQuilletError&) {
        // No old file, or no room for its copy: the save goes on without a backup.
    }
}

// The line ends a save writes: the file's own where the preference keeps them, else CR LF.
TLineEndStyle SavedLineEnds(const TQuilletText& document, TKeepLineEnds keep) {
    return keep == TKeepLineEnds::Yes ? document.FileLineEnds : TLineEndStyle::CrLf;
}

void WriteText(const TPlusMemo& memo, TQuilletText& document, const std::string& target,
               TKeepLineEnds keep, const TFileDecision& decision, const std::string& accessModel) {
    const TLineEndStyle lineEnds = SavedLineEnds(document, keep);
    TWriteOptions options;
    options.AccessModel = accessModel;
    options.Decided = decision;
    memo.SaveToFile(target, options, lineEnds);
    document.FileLineEnds = lineEnds;
    if (document.InTemp) {
        memo.SaveCopy(document.TempFileName, document.SpareForCopy(memo.CharCount()));
        document.RememberTempStamp();
    }
}

bool StoreByMoving(TQuilletText& document, const std::string& target, TKeepLineEnds keep,
                   const TFileDecision& decision) {
    const TLineEndStyle lineEnds = SavedLineEnds(document, keep);
    TWriteOptions options;
    options.Decided = decision;
    const TCharSet charSet = document.CharSet.value_or(TCharSet::Windows1252);
    if (lineEnds != TLineEndStyle::CrLf || charSet.HasMark() || charSet.Utf16()) {
        // The temporary copy has CR LF, no mark and UTF-8 for UTF-16: the file is written from
        // it instead, and the copy stays the text's own.
        try {
            FileSystem::WriteWholeFile(
                target,
                Readings::FileBytes(
                    WithLineEnds(FileSystem::ReadWholeFile(document.TempFileName), lineEnds),
                    charSet),
                options);
        } catch (const EFileError& error) {
            if (error.Fault() != TFileFault::General)
                throw;
            return false;
        } catch (const EQuilletError&) {
            return false;
        }
        document.Modified = false;
        return true;
    }
    try {
        FileSystem::MoveFileReplacing(document.TempFileName, target, options);
    } catch (const EFileError& error) {
        if (error.Fault() != TFileFault::General)
            throw;
        return false;
    }
    document.FileLineEnds = TLineEndStyle::CrLf;
    document.Modified = false;
    document.InTemp = false;
    // The temporary file is now the text's file; a new private one takes its place, so that
    // the next copy of the text is not written with the file's open permission bits.
    try {
        document.TempFileName = TempFiles::Create();
        document.RememberTempStamp();
    } catch (const ETempFileError&) {
        // The old name stays; it is written again on the next leave step.
    }
    return true;
}

} // namespace FileSteps

TFileCommands::TFileCommands(const TFileCommandParts& parts, TCommandState& state)
    : Parts(parts), State(state) {}

TQuilletText* TFileCommands::ActiveDocument() const {
    return Parts.Tabs.ActiveData();
}

TKeepLineEnds TFileCommands::KeepLineEnds() const {
    return Parts.Documents.Settings.KeepLineEnds ? TKeepLineEnds::Yes : TKeepLineEnds::No;
}

int TFileCommands::ClosingUnsaved() const {
    return Parts.Documents.Settings.ClosingUnsaved;
}

QString TFileCommands::Message(const char* key, const std::string& fileName) const {
    return Parts.Strings.Lookup(QString::fromLatin1(key))
        .replace(QStringLiteral("%s"), DisplayFileName(fileName));
}

std::string TFileCommands::ErrorText(const char* key, std::string_view fileName,
                                     std::string_view other) const {
    // Built from bytes so that the file name reaches the error report unchanged.
    return FormatPercentS(
        Parts.Strings.Lookup(QString::fromLatin1(key)).toLocal8Bit().toStdString(),
        {fileName, other});
}

void TFileCommands::Explained(const std::function<void()>& write) const {
    try {
        write();
    } catch (const EFileError& error) {
        if (error.Fault() == TFileFault::Replaced)
            throw EQuilletError(ErrorText("ErrReplaced", error.FileName()));
        if (error.Fault() == TFileFault::NotRestored)
            throw EQuilletError(ErrorText("ErrNotRestored", error.FileName(), error.OldCopy()));
        if (error.Fault() == TFileFault::NoPrivateFolder)
            throw EQuilletError(ErrorText("ErrNoOldCopy", error.FileName(), error.OldCopy()));
        throw;
    }
}

void TFileCommands::StatusChanged() const {
    if (OnStatusChange)
        OnStatusChange();
}

bool TFileCommands::LeaveActiveText() {
    bool allowChange = true;
    Parts.Documents.TabsChanging(&Parts.Tabs, Parts.Tabs.ActiveIndex(), allowChange);
    return allowChange;
}

void TFileCommands::ItemOpenClick() {
    TTopMostPause pause(State);
    TFileDialog& dialog = Parts.OpenDialog;
    dialog.Filter = State.Filter;
    dialog.InitialDir = State.LastDir;
    dialog.FileName.clear(); // a name from the last run would start the dialog in its folder
    dialog.FilterIndex = State.LastFilter;
    const TFileDialogResult result = dialog.Execute();
    if (!result.Confirmed())
        return;
    Parts.Documents.DiscardEmptyText();
    for (const std::string& name : result.Names)
        Parts.Documents.OpenFile(name);
    State.LastFilter = result.FilterIndex;
}

void TFileCommands::ItemSaveClick() {
    SaveActiveText();
}

bool TFileCommands::SaveActiveText() {
    TQuilletText* document = ActiveDocument();
    if (!document)
        return false;
    if (document->FileName.empty())
        return ItemSaveAsClick();
    const std::optional<TFileDecision> decision = MayReplaceFile(*document);
    if (!decision)
        return false;
    if (Parts.Documents.Settings.SaveBackup)
        FileSteps::MakeBackup(document->FileName, *decision);
    // A failed write puts the old bytes back under a new time: a file that was the text's own
    // before stays its own, and the next save does not take it for another program's work.
    const bool fileWasOwn = !document->ChangedOnDisk();
    try {
        Explained([&] {
            FileSteps::WriteText(Parts.Memo, *document, document->FileName, KeepLineEnds(),
                                 *decision);
        });
    } catch (const EQuilletError&) {
        if (fileWasOwn && FileSystem::DecideFile(document->FileName).SameFileAs(*decision))
            document->RememberStamp();
        throw;
    }
    document->RememberStamp();
    ActiveTextSaved();
    StatusChanged();
    return true;
}

std::optional<TFileDecision> TFileCommands::MayReplaceFile(TQuilletText& document) {
    // One look, before any question: the write goes to this file or fails.
    const TFileDecision decision = FileSystem::DecideFile(document.FileName);
    const TFileDecision& known = document.FilePlace();
    // A name whose links now lead elsewhere (a link planted in its place) is not written through.
    if (!known.Target.empty() && decision.Target != known.Target)
        throw EQuilletError(ErrorText("ErrReplaced", document.FileName));
    // A file that is gone has nothing to lose; saving makes it again.
    const bool changed =
        decision.Identity && (document.ChangedOnDisk() || decision.Identity != known.Identity);
    if (!changed)
        return decision;
    // The user hears of the change now; the window's next activation does not ask again.
    document.TakeUnnoticedChange();
    TTopMostPause pause(State);
    if (Parts.MsgOverwrite.ExecuteMsg(Message("MsgChangedOnDisk", document.FileName)) != mrYes)
        return std::nullopt;
    return decision;
}

void TFileCommands::ActiveTextSaved() {
    ActiveDocument()->Modified = false;
    Parts.Memo.SetModified(false);
}

std::optional<TFileCommands::TChosenName> TFileCommands::AskTargetName(TFileDialog& dialog,
                                                                       TNameCompletion completion) {
    dialog.Filter = State.Filter;
    for (;;) {
        const TFileDialogResult result = dialog.Execute();
        if (!result.Confirmed())
            return std::nullopt;
        const std::string name =
            completion == TNameCompletion::DefaultExtension
                ? WithDefaultExtension(result.Names.front(), State.Filter, result.FilterIndex)
                : result.Names.front();
        // The file the question is about is the one written, or nothing is.
        TChosenName chosen{name, result.FilterIndex, FileSystem::DecideFile(name)};
        if (!chosen.Decision.Identity)
            return chosen;
        const TModalResult answer = Parts.MsgOverwrite.ExecuteMsg(Message("MsgOverwrite", name));
        if (answer == mrYes)
            return chosen;
        if (answer != mrNo)
            return std::nullopt;
        dialog.FileName = name; // No: the dialog again, offering the name chosen last
    }
}

void TFileCommands::ActiveTextRenamed(const std::string& fileName, int filterIndex) {
    TDocumentSet::ShowFileNameOnTab(*Parts.Tabs.ActiveTab(), fileName);
    StatusChanged();
    Parts.Memo.SetHint(DisplayFileName(fileName));
    if (OnTextNamed)
        OnTextNamed();
    Parts.Reopen.Add(fileName);
    State.LastDir = ExtractFilePath(fileName);
    State.LastFilter = filterIndex;
}

bool TFileCommands::ItemSaveAsClick() {
    TQuilletText* document = ActiveDocument();
    if (!document)
        return false;
    TTopMostPause pause(State);
    TFileDialog& dialog = Parts.SaveDialog;
    if (document->FileName.empty()) {
        dialog.InitialDir = State.LastDir;
        dialog.FileName.clear();
    } else {
        dialog.InitialDir = ExtractFilePath(document->FileName);
        dialog.FileName = document->FileName;
    }
    dialog.FilterIndex = State.LastFilter;
    const std::optional<TChosenName> chosen = AskTargetName(dialog);
    if (!chosen)
        return false;
    if (Parts.Documents.Settings.SaveBackup)
        FileSteps::MakeBackup(chosen->Name, chosen->Decision);
    // The document takes the new name only once the text is there, so that a failed write
    // leaves it with the file it still belongs to.
    Explained([&] {
        FileSteps::WriteText(Parts.Memo, *document, chosen->Name, KeepLineEnds(), chosen->Decision);
    });
    document->FileName = chosen->Name;
    document->RememberStamp();
    ActiveTextSaved();
    ActiveTextRenamed(chosen->Name, chosen->FilterIndex);
    return true;
}

TFileCommands::TStoreOutcome
TFileCommands::StoreModifiedDocument(TQuilletText& document, TVkTab& tab, std::string& failure) {
    try {
        return StoreModified(document, tab, failure);
    } catch (const EQuilletError& error) {
        failure = error.what();
        return TStoreOutcome::Failed;
    }
}

TFileCommands::TStoreOutcome TFileCommands::StoreModified(TQuilletText& document, TVkTab& tab,
                                                          std::string& failure) {
    if (!document.FileName.empty()) {
        failure = ErrorText("ErrSave", document.FileName);
        const std::optional<TFileDecision> decision = MayReplaceFile(document);
        if (!decision)
            return TStoreOutcome::Kept;
        if (Parts.Documents.Settings.SaveBackup)
            FileSteps::MakeBackup(document.FileName, *decision);
        const bool fileWasOwn = !document.ChangedOnDisk(); // as with Save
        bool stored = false;
        Explained([&] {
            stored =
                FileSteps::StoreByMoving(document, document.FileName, KeepLineEnds(), *decision);
        });
        if (stored || fileWasOwn)
            document.RememberStamp();
        return stored ? TStoreOutcome::Stored : TStoreOutcome::Failed;
    }
    // Not prepared: the dialog offers what its last use left in it. A file that is there already
    // is replaced only after the overwrite question, and keeps a backup as with Save As.
    const std::optional<TChosenName> chosen =
        AskTargetName(Parts.SaveDialog, TNameCompletion::AsTyped);
    if (!chosen)
        return TStoreOutcome::Cancelled;
    const std::string& target = chosen->Name;
    failure = ErrorText("ErrSave", target);
    if (Parts.Documents.Settings.SaveBackup)
        FileSteps::MakeBackup(target, chosen->Decision);
    bool stored = false;
    Explained([&] {
        stored = FileSteps::StoreByMoving(document, target, KeepLineEnds(), chosen->Decision);
    });
    if (!stored)
        return TStoreOutcome::Failed;
    document.FileName = target;
    document.RememberStamp();
    TDocumentSet::ShowFileNameOnTab(tab, target);
    return TStoreOutcome::Stored;
}

void TFileCommands::ItemSaveAllClick() {
    TTopMostPause pause(State);
    if (!LeaveActiveText())
        return;
    TQuilletText* active = ActiveDocument();
    bool activeSaved = false;
    for (int index = 0; index < Parts.Tabs.Count(); ++index) {
        TQuilletText& document = *Parts.Documents.DocumentOf(index);
        if (!document.Modified)
            continue;
        std::string failure;
        switch (StoreModifiedDocument(document, *Parts.Tabs.Items(index), failure)) {
        case TStoreOutcome::Stored:
            activeSaved = activeSaved || &document == active;
            break;
        case TStoreOutcome::Failed:
            Parts.MsgError.ExecuteMsg(DisplayFileName(failure));
            break;
        case TStoreOutcome::Cancelled:
        case TStoreOutcome::Kept:
            break;
        }
    }
    if (activeSaved) {
        Parts.Memo.SetModified(false);
        Parts.Memo.SetHint(DisplayFileName(active->FileName));
        if (OnTextNamed)
            OnTextNamed();
        StatusChanged();
    }
}

void TFileCommands::ItemMoveFileClick() {
    TQuilletText* document = ActiveDocument();
    if (!document)
        return;
    if (document->FileName.empty()) {
        ItemSaveAsClick();
        return;
    }
    TTopMostPause pause(State);
    TFileDialog& dialog = Parts.MoveDialog;
    dialog.InitialDir = ExtractFilePath(document->FileName);
    dialog.FileName = document->FileName;
    dialog.FilterIndex = State.LastFilter;
    const std::optional<TChosenName> chosen = AskTargetName(dialog);
    if (!chosen)
        return;
    const std::string oldName = document->FileName;
    // Another program's work in the old file is not deleted with it.
    const bool oldFileChanged = document->ChangedOnDisk();
    if (Parts.Documents.Settings.SaveBackup)
        FileSteps::MakeBackup(chosen->Name, chosen->Decision);
    // Written first: when the write fails, the text keeps its old file and its menu entry. A new
    // file gets the old one's mode and owner, so that a private text stays private.
    Explained([&] {
        FileSteps::WriteText(Parts.Memo, *document, chosen->Name, KeepLineEnds(), chosen->Decision,
                             oldName);
    });
    Parts.Reopen.Remove(oldName);
    document->FileName = chosen->Name;
    document->RememberStamp();
    ActiveTextSaved();
    // Two names of one file (a link, or other capitals on a volume that ignores them) must not
    // lose the file just written.
    if (oldName != chosen->Name && !FileSystem::SameFile(oldName, chosen->Name) && !oldFileChanged)
        FileSystem::DeleteFile(oldName);
    ActiveTextRenamed(chosen->Name, chosen->FilterIndex);
}

void TFileCommands::ItemRefreshClick() {
    TQuilletText* document = ActiveDocument();
    if (!document)
        return;
    if (!FileSystem::Exists(document->FileName)) {
        Parts.MsgError.ExecuteMsg(Message("FileGone", document->FileName));
        return;
    }
    const bool modified = Parts.Documents.ActiveTextModified();
    if (modified && Parts.MsgRefresh.Execute() != mrYes)
        return;
    ReloadActiveText(*document, TCaretAfterReload::RecordedSelection);
}

void TFileCommands::ReloadActiveText(TQuilletText& document, TCaretAfterReload caret) {
    const int caretLine = Parts.Memo.CaretLine();
    // Loading empties the control when the file cannot be read; the text comes back then.
    const std::string kept = Parts.Memo.Text();
    const bool keptModified = Parts.Memo.Modified();
    const std::optional<TFileStamp> stamp = StampOf(document.FileName);
    try {
        document.FileLineEnds = Parts.Memo.LoadFromFile(document.FileName);
    } catch (...) { // a failure, or the user stopped the load
        Parts.Memo.SetText(kept);
        Parts.Memo.SetModified(keptModified);
        throw;
    }
    Parts.Documents.ReportChangeWhileLoading(document.FileName);
    if (caret == TCaretAfterReload::RecordedSelection) {
        Parts.Memo.SetSelection(document.SelStart, document.SelLength);
    } else {
        Parts.Memo.SetSelStart(
            Parts.Memo.LineStart(std::min(caretLine, Parts.Memo.LineCount() - 1)));
    }
    Parts.Memo.ScrollInView();
    Parts.Memo.SetModified(false);
    document.Modified = false;
    document.InTemp = false;
    document.RememberStamp(stamp);
    document.CharSet = Parts.Memo.CharSet(); // new content: read as its bytes suggest
    StatusChanged();
}

void TFileCommands::CheckActiveFileOnDisk() {
    TQuilletText* document = ActiveDocument();
    if (!document || document->FileName.empty() || !document->TakeUnnoticedChange())
        return;
    if (Parts.Documents.ActiveTextModified()) {
        TTopMostPause pause(State);
        if (Parts.MsgRefresh.Execute() != mrYes)
            return; // the text stays as it is; saving it will ask before replacing the file
    }
    ReloadActiveText(*document, TCaretAfterReload::SameLine);
}

void TFileCommands::ItemCloseClick() {
    TVkTab* closing = Parts.Tabs.ActiveTab();
    TQuilletText* document = ActiveDocument();
    if (!closing || !document)
        return;
    const int old = closing->Index();
    const int last = Parts.Tabs.Count() - 1;
    if (Parts.Documents.ActiveTextModified()) {
        if (ClosingUnsaved() == 1) {
            // An untitled text whose dialog is cancelled closes unsaved; a text that keeps a
            // file another program changed stays open.
            if (!SaveActiveText() && !document->FileName.empty())
                return;
        } else if (ClosingUnsaved() == 0) {
            const TModalResult answer =
                document->FileName.empty()
                    ? Parts.MsgSave.ExecuteMsg(Parts.Strings.Lookup(QStringLiteral("SaveUntitled")))
                    : Parts.MsgSave.ExecuteMsg(Message("SaveFile", document->FileName));
            if (answer == mrYes) {
                if (!SaveActiveText())
                    return; // not saved: the text stays open
            } else if (answer != mrNo) {
                return;
            }
        }
        // What is still modified now is dropped: it needs no temporary copy on the way out,
        // which a full temporary folder would refuse.
        Parts.Memo.SetModified(false);
    }
    if (last <= 0)
        Parts.Tabs.ChangeTab(Parts.Documents.NewUntitledText()->Index());
    else
        Parts.Tabs.ChangeTab(old < last ? old + 1 : old - 1);
    if (Parts.Tabs.ActiveTab() == closing)
        return; // the leave step refused (it has shown why): the text stays open
    Parts.Documents.FreeTab(closing);
}

void TFileCommands::ItemCloseAllClick() {
    bool canClose = false;
    FormCloseQuery(canClose);
    if (!canClose)
        return;
    Parts.Documents.FreeAll();
    Parts.Documents.NewUntitledText();
    Parts.Tabs.ChangeTab(0);
}

void TFileCommands::FormCloseQuery(bool& canClose) {
    canClose = false;
    if (!State.Initialised) {
        canClose = true;
        return;
    }
    // Cleared here and set again only when the window may close; a query that stops early
    // leaves it to the next activation of the window.
    State.TopMostAllowed = false;
    const int closingUnsaved = ClosingUnsaved();
    // Texts that are all dropped need no temporary copy of the active one.
    if (closingUnsaved != 2 && !LeaveActiveText())
        return;
    TQuilletText* active = ActiveDocument();
    bool save = closingUnsaved == 1;
    for (int index = 0; index < Parts.Tabs.Count(); ++index) {
        TQuilletText& document = *Parts.Documents.DocumentOf(index);
        if (!document.Modified)
            continue;
        if (closingUnsaved == 0) {
            const TModalResult answer =
                document.FileName.empty()
                    ? Parts.MsgSave.ExecuteMsg(Parts.Strings.Lookup(QStringLiteral("SaveUntitled")))
                    : Parts.MsgSave.ExecuteMsg(Message("SaveFile", document.FileName));
            if (answer == mrYes)
                save = true;
            else if (answer == mrNo)
                save = false;
            else
                return;
        }
        if (!save)
            continue;
        std::string failure;
        switch (StoreModifiedDocument(document, *Parts.Tabs.Items(index), failure)) {
        case TStoreOutcome::Stored:
            // The edit control holds what is now the file: it is no longer modified.
            if (&document == active)
                Parts.Memo.SetModified(false);
            break;
        case TStoreOutcome::Failed:
            throw EQuilletError(failure);
        case TStoreOutcome::Cancelled:
            if (closingUnsaved == 1)
                break; // that text is dropped with the window
            return;
        case TStoreOutcome::Kept:
            return; // neither the other program's file nor the text may be lost
        }
    }
    canClose = true;
    State.TopMostAllowed = true;
}

void TFileCommands::FormDestroy(TTempFileRemoval removal) {
    State.TopMostAllowed = false;
    Parts.Documents.FreeAll(removal);
}

void TFileCommands::ReopenReopen(TReopenMenu*, const std::string& fileName) {
    if (FileSystem::Exists(fileName)) {
        Parts.Documents.OpenInPlaceOfEmptyText({fileName});
        return;
    }
    Parts.MsgError.ExecuteMsg(Message("FileGone", fileName));
    Parts.Reopen.Remove(fileName);
}
