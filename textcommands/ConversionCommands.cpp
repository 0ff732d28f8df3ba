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

// Converts the lines first to last and puts back those that changed, so that a line without
// anything to convert is neither marked modified nor kept in the undo memory. After each line
// lineDone(lines done) says whether to go on.
template <typename TConvert, typename TLineDone>
void ConvertLines(TPlusMemo& memo, TConvert&& convert, TLineDone&& lineDone) {
    const int count = memo.LineCount();
    for (int index = 0; index < count; ++index) {
        const std::string line = memo.Line(index);
        std::string converted = convert(line);
        if (converted != line)
            memo.SetLine(index, converted);
        if (!lineDone(index + 1))
            return;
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
    std::string text = Parts.Memo.Text();
    map(text);
    // Every character keeps its place, so the selection can come back as it was.
    const TMemoPosition start = Parts.Memo.SelStart();
    const TMemoPosition length = Parts.Memo.SelLength();
    Parts.Memo.SetText(text);
    Parts.Memo.SetModified(true);
    Parts.Memo.SetSelection(start, length);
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
