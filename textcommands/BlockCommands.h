// TBlockCommands: Insert File, Write Block, Append Block and the two exports, which move text
// between the active text and files without changing which file the text belongs to.
#pragma once

#include "platform/CommandState.h"
#include "platform/FileSystem.h"
#include "textcommands/TextRules.h"

#include <functional>
#include <optional>
#include <string>

class TFileDialog;
class TMessenger;
class TPlusMemo;
class TSomeStrings;

// The main window's parts that the commands use; all of them outlive the commands.
struct TBlockCommandParts {
    TPlusMemo& Memo;
    const TSomeStrings& Strings;
    TMessenger& MsgOverwrite;
    TFileDialog& OpenBlockDialog;
    TFileDialog& SaveBlockDialog;
    TFileDialog& AppendBlockDialog;
    TFileDialog& ExportMacDialog;
    TFileDialog& ExportUNIXDialog;
};

class TBlockCommands {
public:
    // The state is the main window's; the commands read and change it, and it outlives them.
    TBlockCommands(const TBlockCommandParts& parts, TCommandState& state);
    TBlockCommands(const TBlockCommands&) = delete;
    TBlockCommands& operator=(const TBlockCommands&) = delete;

    // A file's text replaces the selection, its lines ending in CR LF.
    void ItemInsertClick();
    // The selection goes to a new or replaced file, byte for byte.
    void ItemWriteClick();
    // The selection goes to the end of a file, which is created when missing.
    void ItemAppendClick();
    // A copy of the whole text with CR-only or LF-only line ends.
    void ItemExportMacClick();
    void ItemExportUNIXClick();

    // Runs the main window's status handlers after the text changed.
    std::function<void()> OnStatusChange;

private:
    struct TChosenName {
        std::string Name;
        int FilterIndex;
        TFileDecision Decision; // what the overwrite question was about
    };
    enum class TTargetCheck { AskBeforeReplacing, TakeAsChosen };

    // Makes a block dialog open in LastDir with LastFilter, offering no name.
    void PrepareBlockDialog(TFileDialog& dialog) const;
    // Shows a block dialog; nothing when it was cancelled.
    std::optional<TChosenName> AskBlockFile(TFileDialog& dialog);
    // The name to write the selection to, with the filter's default extension; with
    // AskBeforeReplacing an existing file is taken only when MsgOverwrite says so.
    std::optional<TChosenName> AskBlockTarget(TFileDialog& dialog, TTargetCheck check);
    void Remember(const TChosenName& chosen);
    void Export(TFileDialog& dialog, TextRules::TLineEnd lineEnd);

    TBlockCommandParts Parts;
    TCommandState& State;
};
