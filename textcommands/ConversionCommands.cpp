// OEM to ANSI, ANSI to OEM, tabs to spaces and back with progress and abort, and the three case
// commands.
#include "textcommands/ConversionCommands.h"

#include "documents/DocumentSet.h"
#include "messenger/Mesngr.h"
#include "platform/CharTables.h"
#include "platform/PlusMemo.h"
#include "textcommands/CommandSteps.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace {

using CommandSteps::Text;

// Suspends the edit control's display for many line replacements and puts the caret and the
// selection back at their offsets afterwards, so that the view does not jump to the last line.
class TLineReplacement {
public:
    explicit TLineReplacement(TPlusMemo& memo)
        : Memo(memo), Start(memo.SelStart()), Length(memo.SelLength()) {
        Memo.BeginUpdate();
    }
    ~TLineReplacement() {
        Memo.SetSelection(Start, Length);
        Memo.EndUpdate();
    }
    TLineReplacement(const TLineReplacement&) = delete;
    TLineReplacement& operator=(const TLineReplacement&) = delete;

private:
    TPlusMemo& Memo;
    TMemoPosition Start;
    TMemoPosition Length;
};

// Lines converted but not yet put back: the run from the first changed line to the last one,
// with the unchanged lines and the line breaks between them as they are.
class TLineGroup {
public:
    explicit TLineGroup(TPlusMemo& memo) : Memo(memo) {}

    void Add(int index, std::string_view line, const std::string& converted) {
        if (converted == line) {
            if (First >= 0)
                Between.append(line).append(BreakAfter(index));
            return;
        }
        if (First < 0)
            First = index;
        Text.append(Between).append(converted);
        Between.assign(BreakAfter(index));
        Last = index;
    }

    // Puts the changed run back as one change of the text; the lines keep their numbers.
    void PutBack() {
        if (First < 0)
            return;
        Memo.ReplaceRange(Memo.LineStart(First), Memo.LineEnd(Last), Text);
        First = Last = -1;
        Text.clear();
        Between.clear();
    }

private:
    std::string_view BreakAfter(int index) const {
        return index + 1 < Memo.LineCount()
                   ? Memo.TextRange(Memo.LineEnd(index), Memo.LineStart(index + 1))
                   : std::string_view();
    }

    TPlusMemo& Memo;
    int First = -1;
    int Last = -1;
    std::string Text;    // the run so far, from the first changed line to the last one
    std::string Between; // the break after the last changed line and the unchanged lines since
};

// Converts the lines first to last and puts back those that changed, so that a line without
// anything to convert is neither marked modified nor kept in the undo memory. The lines go back
// in groups of a 1024th of the text's lines, each one change of the text; after each group
// groupDone(lines done) says whether to go on, so that the work and the memory it takes stay
// proportional to the text.
template <typename TConvert, typename TGroupDone>
void ConvertLines(TPlusMemo& memo, TConvert&& convert, TGroupDone&& groupDone) {
    const int count = memo.LineCount();
    const int groupLines = std::max(1, count / 1024);
    TLineGroup group(memo);
    for (int index = 0; index < count; ++index) {
        const std::string_view line = memo.TextRange(memo.LineStart(index), memo.LineEnd(index));
        group.Add(index, line, convert(line));
        if ((index + 1) % groupLines == 0 || index + 1 == count) {
            group.PutBack();
            if (!groupDone(index + 1))
                return;
        }
    }
}

// While a tab conversion lets window messages through for its Abort button, the main window
// takes no input, so that nothing else changes the text or its lines under the conversion.
class TBusyWindow {
public:
    TBusyWindow(TMessenger& busy, QWidget* mainWindow, bool& running)
        : Busy(busy), MainWindow(mainWindow), WasEnabled(mainWindow->isEnabled()),
          Running(running) {
        Running = true;
        MainWindow->setEnabled(false);
        Busy.Show();
    }
    ~TBusyWindow() {
        Busy.Hide();
        if (MainWindow)
            MainWindow->setEnabled(WasEnabled);
        Running = false;
    }
    TBusyWindow(const TBusyWindow&) = delete;
    TBusyWindow& operator=(const TBusyWindow&) = delete;

private:
    TMessenger& Busy;
    QPointer<QWidget> MainWindow;
    bool WasEnabled;
    bool& Running;
};

} // namespace

TConversionCommands::TConversionCommands(const TConversionCommandParts& parts,
                                         const TConversionCommandState& state)
    : Parts(parts), State(state) {
    Parts.MsgBusy.OnButtonClick = [this](TMessenger&, TMessengerButton&) { MsgBusyButtonClick(); };
}

TConversionCommands::~TConversionCommands() {
    Parts.MsgBusy.OnButtonClick = nullptr;
}

void TConversionCommands::MsgBusyButtonClick() {
    Abort = true;
}

void TConversionCommands::ConvertCharSet(void (*map)(std::string& text)) {
    if (Parts.Memo.CharCount() == 0)
        return;
    {
        // Every character keeps its place, so the selection comes back as it was.
        TLineReplacement replacement(Parts.Memo);
        ConvertLines(
            Parts.Memo,
            [map](std::string_view line) {
                std::string converted(line);
                map(converted);
                return converted;
            },
            [](int) { return true; });
    }
    Parts.Memo.SetModified(true);
    CommandSteps::Fire(OnStatusChange);
}

void TConversionCommands::ItemToANSIClick() {
    ConvertCharSet(CharTables::OemToAnsi);
}

void TConversionCommands::ItemToOEMClick() {
    ConvertCharSet(CharTables::AnsiToOem);
}

std::optional<int> TConversionCommands::AskTabSize(const char* messageKey) {
    CommandSteps::TTopMostPause pause(State.TopMostAllowed);
    Parts.MsgTabSpc.SetMsg(Text(Parts.Strings, messageKey));
    QString typed = QString::number(Parts.Documents.Settings.TabSize);
    if (Parts.MsgTabSpc.ExecuteEdit(typed, 255) != mrOk)
        return std::nullopt;
    const std::optional<int> tabSize = TextRules::ParseTabSize(CommandSteps::Typed(typed));
    if (!tabSize)
        Parts.MsgError.ExecuteMsg(Text(Parts.Strings, "ErrTabSize"));
    return tabSize;
}

void TConversionCommands::ConvertTabs(const char* messageKey, const char* busyKey,
                                      std::string (*convert)(std::string_view line, int tabSize)) {
    const std::optional<int> tabSize = AskTabSize(messageKey);
    if (!tabSize)
        return;
    Abort = false;
    TMessenger& busy = Parts.MsgBusy;
    busy.Gauge().SetMaxValue(Parts.Memo.LineCount());
    busy.Gauge().SetProgress(0);
    busy.SetMsg(Text(Parts.Strings, busyKey));
    {
        TBusyWindow shown(busy, Parts.Memo.window(), Running);
        QCoreApplication::processEvents();
        TLineReplacement replacement(Parts.Memo);
        ConvertLines(
            Parts.Memo, [&](std::string_view line) { return convert(line, *tabSize); },
            [&](int done) {
                busy.Gauge().SetProgress(done);
                QCoreApplication::processEvents(); // where a click on Abort is seen
                return !Abort;
            });
    }
    CommandSteps::Fire(OnStatusChange);
}

void TConversionCommands::ItemTabsToSpacesClick() {
    ConvertTabs("MsgTabsToSpaces", "BusyTabsToSpaces", TextRules::TabsToSpaces);
}

void TConversionCommands::ItemSpacesToTabsClick() {
    ConvertTabs("MsgSpacesToTabs", "BusySpacesToTabs", TextRules::SpacesToTabs);
}

void TConversionCommands::ChangeCase(TextRules::TCaseChange change) {
    TPlusMemo& memo = Parts.Memo;
    if (memo.SelLength() != 0) {
        std::string piece = memo.SelText();
        TextRules::ChangeCase(piece, change, TextRules::TCasePiece::Selection);
        // The case maps keep every character's place: the same selection stays selected.
        const TMemoPosition start = memo.SelStart();
        const TMemoPosition length = memo.SelLength();
        memo.SetSelText(piece);
        memo.SetSelection(start, length);
    } else {
        TLineReplacement replacement(memo);
        ConvertLines(
            memo,
            [change](std::string_view line) {
                std::string converted(line);
                TextRules::ChangeCase(converted, change, TextRules::TCasePiece::WholeLine);
                return converted;
            },
            [](int) { return true; });
    }
    CommandSteps::Fire(OnStatusChange);
}

void TConversionCommands::ItemToUpperClick() {
    ChangeCase(TextRules::TCaseChange::Upper);
}

void TConversionCommands::ItemToLowerClick() {
    ChangeCase(TextRules::TCaseChange::Lower);
}

void TConversionCommands::ItemToTitleClick() {
    ChangeCase(TextRules::TCaseChange::Title);
}
