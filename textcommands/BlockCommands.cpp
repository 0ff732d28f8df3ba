// Insert File, Write Block, Append Block, Export Macintosh and Export UNIX.
#include "textcommands/BlockCommands.h"

#include "messenger/Messenger.h"
#include "platform/Errors.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PlusMemo.h"
#include "textcommands/CommandSteps.h"

using CommandSteps::TTopMostPause;

TBlockCommands::TBlockCommands(const TBlockCommandParts& parts, TCommandState& state)
    : Parts(parts), State(state) {}

std::optional<TBlockCommands::TChosenName> TBlockCommands::AskBlockFile(TFileDialog& dialog) {
    const TFileDialogResult result = dialog.Execute();
    if (!result.Confirmed())
        return std::nullopt;
    return TChosenName{result.Names.front(), result.FilterIndex, {}};
}

std::optional<TBlockCommands::TChosenName> TBlockCommands::AskBlockTarget(TFileDialog& dialog,
                                                                          TTargetCheck check) {
    PrepareBlockDialog(dialog);
    for (;;) {
        std::optional<TChosenName> chosen = AskBlockFile(dialog);
        if (!chosen)
            return std::nullopt;
        // A block is appended to the file the user picked, even one without an extension.
        if (check == TTargetCheck::TakeAsChosen && FileSystem::Exists(chosen->Name))
            return chosen;
        chosen->Name = WithDefaultExtension(chosen->Name, State.Filter, chosen->FilterIndex);
        // The file that the question is about is the one written, or nothing is.
        chosen->Decision = FileSystem::DecideFile(chosen->Name);
        if (check == TTargetCheck::TakeAsChosen || !chosen->Decision.Identity)
            return chosen;
        const TModalResult answer = Parts.MsgOverwrite.ExecuteMsg(
            CommandSteps::TextWithName(Parts.Strings, "MsgOverwrite", chosen->Name));
        if (answer == mrYes)
            return chosen;
        if (answer != mrNo)
            return std::nullopt;
        dialog.FileName = chosen->Name; // No: the dialog again, offering the name chosen last
    }
}

void TBlockCommands::PrepareBlockDialog(TFileDialog& dialog) const {
    dialog.Filter = State.Filter;
    dialog.InitialDir = State.LastDir;
    dialog.FileName.clear(); // a name from the last run would start the dialog in its folder
    dialog.FilterIndex = State.LastFilter;
}

void TBlockCommands::Remember(const TChosenName& chosen) {
    State.LastDir = ExtractFilePath(chosen.Name);
    State.LastFilter = chosen.FilterIndex;
}

void TBlockCommands::ItemInsertClick() {
    TTopMostPause pause(State);
    PrepareBlockDialog(Parts.OpenBlockDialog);
    const std::optional<TChosenName> chosen = AskBlockFile(Parts.OpenBlockDialog);
    if (!chosen)
        return;
    // Read in full before the text changes, so that a file that cannot be read changes nothing.
    const std::string text = TextRules::InsertedText(FileSystem::ReadWholeFile(chosen->Name));
    Parts.Memo.SetSelText(text);
    Remember(*chosen);
    CommandSteps::Fire(OnStatusChange);
}

void TBlockCommands::ItemWriteClick() {
    TTopMostPause pause(State);
    const std::optional<TChosenName> chosen =
        AskBlockTarget(Parts.SaveBlockDialog, TTargetCheck::AskBeforeReplacing);
    if (!chosen)
        return;
    // A safe write: a file being replaced stays whole until the block is on the disk.
    TWriteOptions options;
    options.Decided = chosen->Decision;
    try {
        FileSystem::WriteWholeFile(chosen->Name, Parts.Memo.SelText(), options);
    } catch (const EFileError& error) {
        if (error.Fault() != TFileFault::Replaced)
            throw;
        throw EQuilletError(CommandSteps::TextWithName(Parts.Strings, "ErrReplaced", chosen->Name)
                                .toLocal8Bit()
                                .toStdString());
    }
    Remember(*chosen);
}

void TBlockCommands::ItemAppendClick() {
    TTopMostPause pause(State);
    const std::optional<TChosenName> chosen =
        AskBlockTarget(Parts.AppendBlockDialog, TTargetCheck::TakeAsChosen);
    if (!chosen)
        return;
    FileSystem::AppendToFile(chosen->Name, Parts.Memo.SelText());
    Remember(*chosen);
}

void TBlockCommands::Export(TFileDialog& dialog, TextRules::TLineEnd lineEnd) {
    TTopMostPause pause(State);
    dialog.Filter = State.Filter;
    const TFileDialogResult result = dialog.Execute();
    if (!result.Confirmed())
        return;
    FileSystem::WriteWholeFile(result.Names.front(),
                               TextRules::ExportedText(Parts.Memo.TextView(), lineEnd),
                               TDurability::FlushToDisk);
}

void TBlockCommands::ItemExportMacClick() {
    Export(Parts.ExportMacDialog, TextRules::TLineEnd::MacintoshCR);
}

void TBlockCommands::ItemExportUNIXClick() {
    Export(Parts.ExportUNIXDialog, TextRules::TLineEnd::UnixLF);
}
