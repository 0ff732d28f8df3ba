// TConversionCommands: the Convert menu, which changes the active text in place between the OEM
// and ANSI character sets, between tabs and spaces, and between upper, lower and title case.
#pragma once

#include "platform/CharTables.h"
#include "platform/CommandState.h"
#include "textcommands/TextRules.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TDocumentSet;
class TMessenger;
class TPlusMemo;
class TSomeStrings;

// The main window's parts that the commands use; all of them outlive the commands.
struct TConversionCommandParts {
    TPlusMemo& Memo;
    TDocumentSet& Documents; // its Settings give the tab size offered; it knows the reading
    const TSomeStrings& Strings;
    TMessenger& MsgError;
    TMessenger& MsgTabSpc;
    TMessenger& MsgBusy; // its Abort button is wired to MsgBusyButtonClick here
};

class TConversionCommands {
public:
    // The state is the main window's; its TopMostAllowed is cleared while the tab size is asked
    // for.
    TConversionCommands(const TConversionCommandParts& parts, TCommandState& state);
    ~TConversionCommands();
    TConversionCommands(const TConversionCommands&) = delete;
    TConversionCommands& operator=(const TConversionCommands&) = delete;

    void ItemToANSIClick();
    void ItemToOEMClick();
    // Ask for a tab size, then convert every line with MsgBusy showing progress and Abort.
    void ItemTabsToSpacesClick();
    void ItemSpacesToTabsClick();
    // The selection, or every line when nothing is selected.
    void ItemToUpperClick();
    void ItemToLowerClick();
    void ItemToTitleClick();

    // The Abort button of MsgBusy: the running tab conversion stops after its current line.
    void MsgBusyButtonClick();
    bool AbortRequested() const { return Abort; }
    // True while a tab conversion runs (the main window is then disabled).
    bool Converting() const { return Running; }

    // Runs the main window's status handlers after the text changed.
    std::function<void()> OnStatusChange;

private:
    using TLineConverter = std::function<std::string(std::string_view line)>;

    void ConvertCharSet(void (*map)(std::string& text), CharTables::TCodePage page);
    // A UTF-8 text becomes bytes of the code page and a Windows-1252 text; the characters
    // without a form there are counted and reported.
    void ConvertUtf8Text(CharTables::TCodePage page);
    std::optional<int> AskTabSize(const char* messageKey);
    void ConvertTabs(const char* messageKey, const char* busyKey,
                     std::string (*convert)(std::string_view line, int tabSize, TCharSet charSet));
    void ChangeCase(TextRules::TCaseChange change);

    TConversionCommandParts Parts;
    TCommandState& State;
    bool Abort = false;
    bool Running = false;
};
