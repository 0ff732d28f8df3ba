// OEM to ANSI, ANSI to OEM, tabs to spaces and back with progress and abort, and the three case
// commands.
#include "textcommands/ConversionCommands.h"

#include "documents/DocumentSet.h"
#include "messenger/Messenger.h"
#include "platform/CharTables.h"
#include "platform/PlusMemo.h"
#include "textcommands/CommandSteps.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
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

// Where the line that begins at `from` ends, and where the next one begins: a line ends at
// CR LF, or at a CR or LF of its own, as the edit control counts lines.
std::pair<std::size_t, std::size_t> LineAt(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    if (end == text.size())
        return {end, end};
    const bool pair = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {end, end + (pair ? 2 : 1)};
}

// Converts the lines first to last and puts back those that changed, so that a line without
// anything to convert is neither marked modified nor kept in the undo memory. The lines are
// read and put back in groups of a 1024th of the text's lines, each group one change of the
// text from its first changed line to its last; after each group groupDone(lines done) says
// whether to go on. So the work and the memory it takes stay proportional to the text.
template <typename TConvert, typename TGroupDone>
void ConvertLines(TPlusMemo& memo, TConvert&& convert, TGroupDone&& groupDone) {
    const int count = memo.LineCount();
    const int groupLines = std::max(1, count / 1024);
    std::string changed;
    for (int first = 0; first < count; first += groupLines) {
        const int end = std::min(count, first + groupLines);
        const TMemoPosition from = memo.LineStart(first);
        const TMemoPosition to = end < count ? memo.LineStart(end) : memo.CharCount();
        const std::string_view lines = memo.TextRange(from, to); // with their line breaks
        // The run from the first changed line to the last one, unchanged lines between as is.
        changed.clear();
        std::size_t runStart = std::string::npos, copied = 0;
        for (std::size_t lineStart = 0, index = 0; index < static_cast<std::size_t>(end - first);
             ++index) {
            const auto [lineEnd, next] = LineAt(lines, lineStart);
            const std::string_view line = lines.substr(lineStart, lineEnd - lineStart);
            std::string converted = convert(line);
            if (converted != line) {
                if (runStart == std::string::npos)
                    runStart = copied = lineStart;
                changed.append(lines.substr(copied, lineStart - copied)).append(converted);
                copied = lineEnd;
            }
            lineStart = next;
        }
        if (runStart != std::string::npos)
            memo.ReplaceRange(from + static_cast<TMemoPosition>(runStart),
                              from + static_cast<TMemoPosition>(copied), changed);
        if (!groupDone(end))
            return;
    }
}

// While a tab conversion lets window messages through for its Abort button, the main window
// takes no input, so that nothing else changes the text or its lines under the conversion.
// How long a window manager may take to hand the focus around after the busy window went.
constexpr int FocusSettleTime = 200; // ms

class TBusyWindow {
public:
    TBusyWindow(TMessenger& busy, TPlusMemo& memo, bool& running)
        : Busy(busy), Memo(&memo), MainWindow(memo.window()), WasEnabled(MainWindow->isEnabled()),
          Running(running) {
        Running = true;
        MainWindow->setEnabled(false);
        Busy.Show();
    }
    ~TBusyWindow() {
        // Enabled before the busy window goes, so that a window manager that hands the focus
        // back to the window active before it finds one that takes it; the text gets it back.
        if (MainWindow)
            MainWindow->setEnabled(WasEnabled);
        Busy.Hide();
        Running = false;
        if (MainWindow && Memo && WasEnabled) {
            MainWindow->activateWindow();
            Memo->FocusText();
            // The window manager's answer to the busy window may come after this; once it is
            // in, the main window asks for the focus again if it went elsewhere.
            QTimer::singleShot(FocusSettleTime, MainWindow, [main = MainWindow, memo = Memo] {
                if (main && memo && main->isEnabled() &&
                    QGuiApplication::focusWindow() != main->windowHandle()) {
                    main->activateWindow();
                    memo->FocusText();
                }
            });
        }
    }
    TBusyWindow(const TBusyWindow&) = delete;
    TBusyWindow& operator=(const TBusyWindow&) = delete;

private:
    TMessenger& Busy;
    QPointer<TPlusMemo> Memo;
    QPointer<QWidget> MainWindow;
    bool WasEnabled;
    bool& Running;
};

} // namespace

TConversionCommands::TConversionCommands(const TConversionCommandParts& parts, TCommandState& state)
    : Parts(parts), State(state) {
    Parts.MsgBusy.OnButtonClick = [this](TMessenger&, TMessengerButton&) { MsgBusyButtonClick(); };
}

TConversionCommands::~TConversionCommands() {
    Parts.MsgBusy.OnButtonClick = nullptr;
}

void TConversionCommands::MsgBusyButtonClick() {
    Abort = true;
}

void TConversionCommands::ConvertCharSet(void (*map)(std::string& text),
                                         CharTables::TCodePage page) {
    if (Parts.Memo.CharCount() == 0)
        return;
    if (Parts.Documents.CurrentCharSet().Unicode()) {
        ConvertUtf8Text(page);
        return;
    }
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

void TConversionCommands::ConvertUtf8Text(CharTables::TCodePage page) {
    TPlusMemo& memo = Parts.Memo;
    const std::string_view text = memo.TextView();
    // Every character becomes one byte: the selection keeps the same characters.
    const TMemoPosition start = memo.SelStart();
    const TMemoPosition anchor = Utf8::CountCharacters(text.substr(0, std::size_t(start)));
    const TMemoPosition caret =
        Utf8::CountCharacters(text.substr(0, std::size_t(start + memo.SelLength())));
    const CharTables::TCodePageText converted = CharTables::FromUtf8(text, page);
    memo.SetText(converted.Bytes);
    Parts.Documents.SetCurrentCharSet(TCharSet::Windows1252);
    memo.SetModified(true);
    memo.SetSelection(anchor, caret - anchor);
    CommandSteps::Fire(OnStatusChange);
    if (converted.WithoutForm > 0)
        Parts.MsgError.ExecuteMsg(
            Text(Parts.Strings, "NoFormChars")
                .replace(QStringLiteral("%s"), QString::number(converted.WithoutForm)));
}

void TConversionCommands::ItemToANSIClick() {
    ConvertCharSet(CharTables::OemToAnsi, CharTables::TCodePage::Ansi1252);
}

void TConversionCommands::ItemToOEMClick() {
    ConvertCharSet(CharTables::AnsiToOem, CharTables::TCodePage::Oem437);
}

std::optional<int> TConversionCommands::AskTabSize(const char* messageKey) {
    CommandSteps::TTopMostPause pause(State);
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
                                      std::string (*convert)(std::string_view line, int tabSize,
                                                             TCharSet charSet)) {
    const std::optional<int> tabSize = AskTabSize(messageKey);
    if (!tabSize)
        return;
    Abort = false;
    const TCharSet charSet = Parts.Documents.CurrentCharSet();
    TMessenger& busy = Parts.MsgBusy;
    busy.Gauge().SetMaxValue(Parts.Memo.LineCount());
    busy.Gauge().SetProgress(0);
    busy.SetMsg(Text(Parts.Strings, busyKey));
    {
        TBusyWindow shown(busy, Parts.Memo, Running);
        QCoreApplication::processEvents();
        TLineReplacement replacement(Parts.Memo);
        ConvertLines(
            Parts.Memo, [&](std::string_view line) { return convert(line, *tabSize, charSet); },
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
    const TCharSet charSet = Parts.Documents.CurrentCharSet();
    if (memo.SelLength() != 0) {
        std::string piece = memo.SelText();
        TextRules::ChangeCase(piece, change, TextRules::TCasePiece::Selection, charSet);
        // The converted piece stays selected, in the same direction; a UTF-8 piece may have
        // changed its length ("ß" became "SS").
        const TMemoPosition length = memo.SelLength();
        const TMemoPosition begin = std::min(memo.SelStart(), memo.SelStart() + length);
        const auto size = static_cast<TMemoPosition>(piece.size());
        memo.SetSelText(piece);
        if (length > 0)
            memo.SetSelection(begin, size);
        else
            memo.SetSelection(begin + size, -size);
    } else {
        TLineReplacement replacement(memo);
        ConvertLines(
            memo,
            [change, charSet](std::string_view line) {
                std::string converted(line);
                TextRules::ChangeCase(converted, change, TextRules::TCasePiece::WholeLine, charSet);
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
