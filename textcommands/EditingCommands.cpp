// Undo, redo, the clipboard, delete, select all, Go to Line, the date and time insertions and
// the Current Font commands.
#include "textcommands/EditingCommands.h"

#include "documents/DocumentSet.h"
#include "messenger/Messenger.h"
#include "platform/CharTables.h"
#include "platform/PlusMemo.h"
#include "platform/Utf8.h"
#include "textcommands/CommandSteps.h"
#include "textcommands/TextRules.h"

#include <QApplication>
#include <QFontInfo>
#include <QLocale>
#include <QMetaObject>
#include <algorithm>
#include <limits>

namespace {

const char* SlotOf(TEditRequest request) {
    switch (request) {
    case TEditRequest::Undo:
        return "undo";
    case TEditRequest::Redo:
        return "redo";
    case TEditRequest::Cut:
        return "cut";
    case TEditRequest::Copy:
        return "copy";
    case TEditRequest::Paste:
        return "paste";
    }
    return "";
}

// The screen font a document is shown in: anything but the variable-width index means the
// fixed-width font, as when the text is entered.
int ScreenFontOf(const TQuilletText& document) {
    return document.FontIndex == tfVariableWidth ? tfVariableWidth : tfFixedWidth;
}

} // namespace

TEditingCommands::TEditingCommands(const TEditingCommandParts& parts, TCommandState& state)
    : Formats(DateTimeFormatsOf(QLocale::system())), Parts(parts), State(state) {}

bool TEditingCommands::MemoHasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    // With no focused control (the editor's window not active) the request is the text's.
    return !focus || focus == &Parts.Memo || Parts.Memo.isAncestorOf(focus);
}

void TEditingCommands::SendToFocused(TEditRequest request, TFocusCheck check) const {
    if (check == TFocusCheck::AskHost && OnFocusedElsewhere && OnFocusedElsewhere(request))
        return;
    // Line edits, combo box edits and text edits all take these requests as slots; any other
    // control ignores them.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, SlotOf(request));
}

void TEditingCommands::EditFocused(TEditRequest request, TFocusCheck check,
                                   void (TPlusMemo::*step)()) {
    if (!MemoHasFocus())
        return SendToFocused(request, check);
    (Parts.Memo.*step)();
    if (request != TEditRequest::Copy)
        CommandSteps::Fire(OnStatusChange);
}

void TEditingCommands::ItemUndoClick() {
    EditFocused(TEditRequest::Undo, TFocusCheck::SendToControl, &TPlusMemo::Undo);
}

void TEditingCommands::ItemRedoClick() {
    EditFocused(TEditRequest::Redo, TFocusCheck::SendToControl, &TPlusMemo::Redo);
}

void TEditingCommands::ItemCutClick() {
    EditFocused(TEditRequest::Cut, TFocusCheck::AskHost, &TPlusMemo::CutToClipboard);
}

void TEditingCommands::ItemCopyClick() {
    EditFocused(TEditRequest::Copy, TFocusCheck::AskHost, &TPlusMemo::CopyToClipboard);
}

void TEditingCommands::ItemPasteClick() {
    EditFocused(TEditRequest::Paste, TFocusCheck::AskHost, &TPlusMemo::PasteFromClipboard);
}

void TEditingCommands::ItemDeleteClick() {
    if (Parts.Memo.SelLength() == 0)
        return;
    Parts.Memo.ClearSelection();
    CommandSteps::Fire(OnStatusChange);
}

void TEditingCommands::ItemSelectAllClick() {
    Parts.Memo.SelectAll();
    CommandSteps::Fire(OnStatusChange);
}

void TEditingCommands::ItemGoToClick() {
    CommandSteps::TTopMostPause pause(State);
    if (Parts.MsgGoTo.Execute() != mrOk)
        return;
    const auto line = TextRules::ParseLineNumber(CommandSteps::Typed(Parts.MsgGoTo.Edit().Text()));
    if (!line) {
        Parts.MsgError.ExecuteMsg(CommandSteps::Text(Parts.Strings, "ErrGoto"));
        return;
    }
    // Counted as the status bar counts: with word wrap on, every wrapped row is a line.
    const std::int64_t row = std::min<std::int64_t>(*line - 1, std::numeric_limits<int>::max());
    Parts.Memo.SetSelStart(Parts.Memo.DisplayLineStart(static_cast<int>(row)));
    Parts.Memo.ScrollInView();
    CommandSteps::Fire(OnStatusChange);
}

void TEditingCommands::InsertDateTime(TDateTimeText text) {
    // The formats are Windows-1252 bytes; a UTF-8 text gets the same characters as UTF-8.
    const std::string bytes = DateTimeText(text, Clock(), Formats);
    Parts.Memo.SetSelText(
        Parts.Memo.CharSet().Unicode()
            ? Utf8::BytesFromUnicode(CharTables::UnicodeFromBytes(bytes), TCharSet::Utf8)
            : bytes);
    CommandSteps::Fire(OnStatusChange);
}

void TEditingCommands::ItemDateTimeClick() {
    InsertDateTime(TDateTimeText::ShortTimeAndDate);
}

void TEditingCommands::ItemShortDateClick() {
    InsertDateTime(TDateTimeText::ShortDate);
}

void TEditingCommands::ItemLongDateClick() {
    InsertDateTime(TDateTimeText::LongDate);
}

void TEditingCommands::ItemShortTimeClick() {
    InsertDateTime(TDateTimeText::ShortTime);
}

void TEditingCommands::ItemLongTimeClick() {
    InsertDateTime(TDateTimeText::LongTime);
}

void TEditingCommands::ShowFont(int fontIndex) {
    Parts.Memo.SetFont(Parts.Documents.Settings.Fonts[fontIndex]);
}

void TEditingCommands::ItemFontClick(TTextFont font) {
    TQuilletText* document = Parts.Documents.CurrentDoc();
    if (!document)
        return;
    document->FontIndex = font;
    ShowFont(font);
    CommandSteps::Fire(OnFontChanged);
}

void TEditingCommands::StepFontSize(int (*step)(int size)) {
    const TQuilletText* document = Parts.Documents.CurrentDoc();
    if (!document)
        return;
    const int fontIndex = ScreenFontOf(*document);
    QFont& font = Parts.Documents.Settings.Fonts[fontIndex];
    // A font given in pixels has no point size of its own: its shown size counts.
    const int size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    const int stepped = step(size);
    font.setPointSize(stepped);
    ShowFont(fontIndex);
    if (OnFontSizeChanged)
        OnFontSizeChanged(fontIndex, stepped);
}

void TEditingCommands::ItemFontBiggerClick() {
    StepFontSize(TextRules::BiggerFontSize);
}

void TEditingCommands::ItemFontSmallerClick() {
    StepFontSize(TextRules::SmallerFontSize);
}
