// TEditingCommands: the Edit menu's clipboard, undo, delete and select commands, Go to Line, the
// date and time insertions, and the Current Font commands.
#pragma once

#include "platform/CommandState.h"
#include "textcommands/DateTimeFormats.h"

#include <QDateTime>
#include <functional>

class TDocumentSet;
class TMessenger;
class TPlusMemo;
class TSomeStrings;

// The main window's parts that the commands use; all of them outlive the commands.
struct TEditingCommandParts {
    TDocumentSet& Documents; // CurrentDoc's font index and the two screen fonts of its Settings
    TPlusMemo& Memo;
    const TSomeStrings& Strings;
    TMessenger& MsgError;
    TMessenger& MsgGoTo; // its input box keeps the number entered last
};

// The two screen fonts, as the Current Font items' tags number them.
enum TTextFont { tfFixedWidth = 0, tfVariableWidth = 1 };

// A clipboard or undo request meant for the focused control.
enum class TEditRequest { Undo, Redo, Cut, Copy, Paste };

class TEditingCommands {
public:
    // Takes the date and time formats of the system's regional settings. The state is the main
    // window's; its TopMostAllowed is cleared while Go to Line asks for the line.
    TEditingCommands(const TEditingCommandParts& parts, TCommandState& state);
    TEditingCommands(const TEditingCommands&) = delete;
    TEditingCommands& operator=(const TEditingCommands&) = delete;

    // Undo and the clipboard act on the edit control while it has the focus (or nothing has);
    // otherwise the focused control gets the request (after OnFocusedElsewhere, for the clipboard).
    void ItemUndoClick();
    void ItemRedoClick();
    void ItemCutClick();
    void ItemCopyClick();
    void ItemPasteClick();
    // Always on the edit control.
    void ItemDeleteClick();
    void ItemSelectAllClick();

    void ItemGoToClick();

    void ItemDateTimeClick();
    void ItemShortDateClick();
    void ItemLongDateClick();
    void ItemShortTimeClick();
    void ItemLongTimeClick();

    // The clicked item's tag becomes CurrentDoc's font index.
    void ItemFontClick(TTextFont font);
    // One size step up or down for the screen font of CurrentDoc's index, in every text using it.
    void ItemFontBiggerClick();
    void ItemFontSmallerClick();

    // Runs the main window's status handlers after the text or the caret changed.
    std::function<void()> OnStatusChange;
    // CurrentDoc's font index was set: the font items' check marks follow it.
    std::function<void()> OnFontChanged;
    // Documents.Settings.Fonts[fontIndex] has a new size in points, for the settings to keep.
    std::function<void(int fontIndex, int pointSize)> OnFontSizeChanged;
    // A clipboard request while the edit control does not have the focus; true when the host
    // handled it (the Find and Replace dialog's boxes take texts in their escape notation).
    std::function<bool(TEditRequest request)> OnFocusedElsewhere;

    // The formats in use and the clock; both can be replaced, for tests.
    TDateTimeFormats Formats;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

private:
    enum class TFocusCheck { AskHost, SendToControl };

    bool MemoHasFocus() const;
    // Sends the request to the focused control that is not the edit control.
    void SendToFocused(TEditRequest request, TFocusCheck check) const;
    // The edit control's own step while it has the focus (or nothing has), else the request to
    // the focused control. A step that changes the text reports the new status.
    void EditFocused(TEditRequest request, TFocusCheck check, void (TPlusMemo::*step)());
    void InsertDateTime(TDateTimeText text);
    void StepFontSize(int (*step)(int size));
    void ShowFont(int fontIndex);

    TEditingCommandParts Parts;
    TCommandState& State;
};
