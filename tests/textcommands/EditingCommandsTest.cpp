// The Edit menu's commands, Go to Line with answered dialogs, the date and time insertions with
// a fixed clock, and the Current Font commands across texts.
#include "textcommands/EditingCommands.h"

#include "tests/textcommands/CommandTest.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace {

// Runs TEditingCommands' menu handlers against the memo and checks text, caret, selection and hook
// counts. SetUp builds the commands from the base fixture's parts, with a fixed clock and counting
// hooks; a test then loads a text, places the selection and calls a handler through Run. Dialogs
// take their answers from Replies, which must be filled before the handler runs, and leave a
// record in Asked. The counters run through a whole test, so an expected count covers all the
// commands run in it up to that point.
class EditingCommandsTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        Commands = std::make_unique<TEditingCommands>(
            TEditingCommandParts{*Documents, Memo, Strings, MsgError, MsgGoTo}, State);
        Commands->Formats = DefaultDateTimeFormats();
        // A fixed moment with a one-digit month, day and hour, so the expected texts also show
        // that nothing is padded: 14:07:09 becomes "2:07:09 pm".
        Commands->Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
        Commands->OnStatusChange = [this] { ++StatusChanges; };
        Commands->OnFontChanged = [this] { ++FontChanges; };
        Commands->OnFontSizeChanged = [this](int index, int size) {
            SizeChanges.push_back({index, size});
        };
    }
    // The commands go before the base fixture is torn down, because they were built from its
    // documents, memo and state.
    void TearDown() override {
        Commands.reset();
        CommandTest::TearDown();
    }

    // Lines "line 1" .. "line <count>".
    void LoadLines(int count) {
        // The line break goes in front of every line but the first, so the text has exactly count
        // lines and no empty one at the end. With 40 lines the last index is 39, which the tests
        // for numbers past the end depend on.
        std::string text;
        for (int line = 1; line <= count; ++line)
            text += (line > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(line);
        Load(text);
    }
    void GoTo(const char* typed) {
        // The answer is queued first because the dialog asks for it while ItemGoToClick is still
        // running.
        Replies.push_back({mrOk, QString::fromLatin1(typed)});
        Run([&] { Commands->ItemGoToClick(); });
    }

    std::unique_ptr<TEditingCommands> Commands;
    int StatusChanges = 0;
    int FontChanges = 0;
    std::vector<std::pair<int, int>> SizeChanges;
};

// --- Go to Line -------------------------------------------------------------------------------

TEST_F(EditingCommandsTest, GoToMovesTheCaretToTheStartOfTheLine) {
    LoadLines(40);
    Memo.SetSelStart(9 * 8 + 2 * 9 + 4);
    ASSERT_EQ(Memo.CaretLine(), 11); // line 12, column 5
    ASSERT_EQ(Memo.CaretColumn(), 4);
    GoTo("12");
    EXPECT_EQ(Memo.CaretLine(), 11);
    EXPECT_EQ(Memo.CaretColumn(), 0);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Messenger, &MsgGoTo);
    // Staying on top is off while the dialog is open and must be back on once the command has
    // returned.
    EXPECT_FALSE(Asked[0].TopMostAllowed);
    EXPECT_TRUE(State.TopMostAllowed);
    EXPECT_EQ(StatusChanges, 1);

    // The box offers the number entered last.
    GoTo("3");
    EXPECT_EQ(Asked[1].EditText, "12");
    EXPECT_EQ(Memo.CaretLine(), 2);
}

TEST_F(EditingCommandsTest, GoToCountsWrappedRowsAsTheStatusBarDoes) {
    // Three 40-letter words per line force wrapping in the narrow memo. The text has only four
    // lines, so going to 5 or 9 can succeed only if wrapped rows are counted.
    std::string text;
    for (int line = 1; line <= 4; ++line)
        text += std::string(line > 1 ? "\r\n" : "") + "line" + std::to_string(line) + " " +
                std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c');
    Load(text);
    Memo.resize(200, 300);
    Memo.show();
    Memo.SetWordWrap(true);
    // Pending layout events are handled before any row is counted, since the rows depend on the
    // memo's shown width.
    QApplication::processEvents();
    for (const int line : {1, 2, 3, 5, 9}) {
        GoTo(std::to_string(line).c_str());
        EXPECT_EQ(Memo.DisplayCaretLine(), line - 1) << "Go to Line " << line;
        EXPECT_EQ(Memo.DisplayCaretColumn(), 0) << "Go to Line " << line;
    }
    // A number past the end stops at the last row, which belongs to the fourth line, hence
    // CaretLine 3.
    GoTo("999");
    EXPECT_EQ(Memo.CaretLine(), 3) << "past the end: the last row";
    Memo.SetWordWrap(false);
    GoTo("3");
    EXPECT_EQ(Memo.CaretLine(), 2) << "unwrapped, rows are lines";
    EXPECT_EQ(Memo.CaretColumn(), 0);
}

TEST_F(EditingCommandsTest, GoToReadsHexadecimalAndStopsAtTheLastLine) {
    const struct {
        const char* Typed;
        int Line;
    } cases[] = {{"1Ah", 25}, {"0x1A", 25}, {"$1A", 25}, {"1", 0}, {"99999", 39}, {"40", 39}};
    LoadLines(40);
    for (const auto& test : cases) {
        // The caret starts at column 3 each time, so that even the case "1", which stays in the
        // first line, has to move it to reach column 0.
        Memo.SetSelStart(3);
        GoTo(test.Typed);
        EXPECT_EQ(Memo.CaretLine(), test.Line) << test.Typed;
        EXPECT_EQ(Memo.CaretColumn(), 0) << test.Typed;
    }
    // A number that is too large is no error: 99999 ends on index 39 without a report.
    EXPECT_TRUE(Reports.empty());
}

TEST_F(EditingCommandsTest, GoToRefusesWhatIsNotAPositiveNumber) {
    const char* refused[] = {"0X1A", "twelve", "0", "-3", ""};
    LoadLines(30);
    Memo.SetSelStart(7);
    for (const char* typed : refused) {
        Asked.clear();
        // The first reply confirms the bad input and the second answers the error message with
        // Cancel, which ends the command. Exactly two dialogs are therefore expected, and Asked is
        // cleared each round to keep the indexes valid.
        Replies = {{mrOk, QString::fromLatin1(typed)}, {mrCancel, {}}};
        Run([&] { Commands->ItemGoToClick(); });
        ASSERT_EQ(Asked.size(), 2u) << typed;
        EXPECT_EQ(Asked[1].Messenger, &MsgError);
        EXPECT_EQ(Asked[1].Text, "Please use a positive number to enter the line number.");
        EXPECT_EQ(Memo.SelStart(), 7) << typed;
    }
    // Cancel wins over what was typed: 5 is a valid line, yet the caret stays at 7.
    Replies = {{mrCancel, QStringLiteral("5")}};
    Run([&] { Commands->ItemGoToClick(); });
    EXPECT_EQ(Memo.SelStart(), 7);
    // Neither the refused inputs nor the cancelled dialog may report a status change.
    EXPECT_EQ(StatusChanges, 0);
}

// --- Date and time ----------------------------------------------------------------------------

TEST_F(EditingCommandsTest, DateAndTimeReplaceTheSelection) {
    const struct {
        void (TEditingCommands::*Command)();
        const char* Inserted;
    } cases[] = {
        {&TEditingCommands::ItemDateTimeClick, "2:07 pm 3/5/24"}, // the time comes first
        {&TEditingCommands::ItemShortDateClick, "3/5/24"},
        {&TEditingCommands::ItemLongDateClick, "March 5, 2024"},
        {&TEditingCommands::ItemShortTimeClick, "2:07 pm"},
        {&TEditingCommands::ItemLongTimeClick, "2:07:09 pm"},
    };
    for (const auto& test : cases) {
        Load("[old]");
        // Start 1 and length 3 select "old" without its brackets, so a surviving "[" and "]" show
        // that just the selection was replaced.
        Memo.SetSelection(1, 3);
        Run([&] { (Commands.get()->*test.Command)(); });
        EXPECT_EQ(Memo.Text(), std::string("[") + test.Inserted + "]");
        EXPECT_TRUE(Memo.Modified());
    }
    EXPECT_EQ(StatusChanges, 5);
}

TEST_F(EditingCommandsTest, DatesWithAccentsGoIntoEitherReadingAsTheirCharacters) {
    // Month names count from 0, so index 2 is March.
    Commands->Formats.LongMonthNames[2] = "m\xE4rz"; // a Windows-1252 "März"
    for (const TCharSet charSet : {TCharSet::Windows1252, TCharSet::Utf8}) {
        Load("");
        Memo.SetCharSet(charSet);
        Run([&] { Commands->ItemLongDateClick(); });
        // The formats stay in Windows-1252 whatever the text's character set is; the byte E4 has
        // to become C3 A4 when it goes into a UTF-8 text.
        EXPECT_EQ(Memo.Text(),
                  charSet == TCharSet::Utf8 ? "m\xC3\xA4rz 5, 2024" : "m\xE4rz 5, 2024");
    }
}

// --- Undo, clipboard, delete, select all ------------------------------------------------------

TEST_F(EditingCommandsTest, UndoAndRedoOnTheText) {
    Load("abc");
    Memo.SetSelStart(3);
    Memo.SetSelText("d");
    Run([&] { Commands->ItemUndoClick(); });
    EXPECT_EQ(Memo.Text(), "abc");
    Run([&] { Commands->ItemRedoClick(); });
    EXPECT_EQ(Memo.Text(), "abcd");
    EXPECT_FALSE(Memo.CanRedo());
    Run([&] { Commands->ItemRedoClick(); }); // nothing undone: nothing happens
    EXPECT_EQ(Memo.Text(), "abcd");
    // The redo that found nothing to do counts too: the hook fires once per command, not once per
    // change.
    EXPECT_EQ(StatusChanges, 3);
}

TEST_F(EditingCommandsTest, ClipboardDeleteAndSelectAllOnTheText) {
    Load("one two three");
    Memo.SetSelection(4, 3);
    Run([&] { Commands->ItemCopyClick(); });
    EXPECT_EQ(QApplication::clipboard()->text(), "two");
    EXPECT_FALSE(Memo.Modified());

    // The four characters include the blank after "one", which is why the pasted text ends in a
    // blank later on.
    Memo.SetSelection(0, 4);
    Run([&] { Commands->ItemCutClick(); });
    EXPECT_EQ(Memo.Text(), "two three");
    EXPECT_EQ(QApplication::clipboard()->text(), "one ");

    Memo.SetSelStart(Memo.CharCount());
    Run([&] { Commands->ItemPasteClick(); });
    EXPECT_EQ(Memo.Text(), "two threeone ");

    Memo.SetSelStart(2);
    Run([&] { Commands->ItemDeleteClick(); }); // an empty selection deletes nothing
    EXPECT_EQ(Memo.Text(), "two threeone ");
    // Offset 3 and length 6 cover " three" with its leading blank, leaving "two" and "one "
    // joined.
    Memo.SetSelection(3, 6);
    Run([&] { Commands->ItemDeleteClick(); });
    EXPECT_EQ(Memo.Text(), "twoone ");

    Run([&] { Commands->ItemSelectAllClick(); });
    EXPECT_EQ(Memo.SelText(), "twoone ");
}

TEST_F(EditingCommandsTest, RequestsGoToTheFocusedControlOutsideTheText) {
    Load("text");
    // With the whole text selected, a copy that wrongly went to the memo would put "text" on the
    // clipboard instead of "box".
    Memo.SelectAll();
    QLineEdit box;
    box.setText("box text");
    box.show();
    box.activateWindow();
    box.setFocus();
    QApplication::processEvents();
    // Routing follows the focused widget, so the test stops here if the box did not get the focus.
    ASSERT_EQ(QApplication::focusWidget(), &box);

    // The host (the Find and Replace dialog) may take the clipboard requests first.
    std::vector<TEditRequest> offered;
    bool hostTakes = true;
    Commands->OnFocusedElsewhere = [&](TEditRequest request) {
        offered.push_back(request);
        // True means that the host has dealt with the request and the box is left alone, so the
        // clipboard keeps "before"; false passes the request on to the box.
        return hostTakes;
    };
    QApplication::clipboard()->setText("before");
    box.setSelection(0, 3);
    Run([&] { Commands->ItemCopyClick(); });
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    hostTakes = false;
    Run([&] { Commands->ItemCopyClick(); });
    EXPECT_EQ(QApplication::clipboard()->text(), "box");
    Run([&] { Commands->ItemCutClick(); });
    EXPECT_EQ(box.text(), " text");
    Run([&] { Commands->ItemUndoClick(); });
    EXPECT_EQ(box.text(), "box text");
    Run([&] { Commands->ItemRedoClick(); });
    EXPECT_EQ(box.text(), " text");
    box.setCursorPosition(0);
    Run([&] { Commands->ItemPasteClick(); });
    EXPECT_EQ(box.text(), "box text");
    // Six requests ran but four were offered: Undo and Redo go straight to the focused box without
    // asking the host.
    const std::vector<TEditRequest> clipboardOnly{TEditRequest::Copy, TEditRequest::Copy,
                                                  TEditRequest::Cut, TEditRequest::Paste};
    EXPECT_EQ(offered, clipboardOnly);

    // Delete always means the text's selection.
    Run([&] { Commands->ItemDeleteClick(); });
    EXPECT_EQ(Memo.Text(), "");
    EXPECT_EQ(box.text(), "box text");
}

// --- Fonts ------------------------------------------------------------------------------------

TEST_F(EditingCommandsTest, FontIndexIsPerTextAndSizeStepsPerFont) {
    Documents->Settings.Fonts[0] = QFont(QStringLiteral("Courier New"), 10);
    Documents->Settings.Fonts[1] = QFont(QStringLiteral("Arial"), 13);
    Documents->NewUntitledText();
    Documents->NewUntitledText();
    // The middle one of three texts is made active, so that a font change leaking to either
    // neighbour would be seen.
    Tabs.ChangeTab(1);

    Run([&] { Commands->ItemFontClick(tfVariableWidth); });
    EXPECT_EQ(Documents->CurrentDoc()->FontIndex, 1);
    EXPECT_EQ(Memo.Font().family(), "Arial");
    EXPECT_EQ(FontChanges, 1);
    EXPECT_EQ(Documents->DocumentOf(0)->FontIndex, 0);
    EXPECT_EQ(Documents->DocumentOf(2)->FontIndex, 0);

    Run([&] { Commands->ItemFontBiggerClick(); });
    EXPECT_EQ(Documents->Settings.Fonts[1].pointSize(), 14);
    EXPECT_EQ(Memo.Font().pointSize(), 14);
    // From 14 the steps down are 12 and 11. The original 13 is not a step and is not returned to.
    Run([&] { Commands->ItemFontSmallerClick(); });
    Run([&] { Commands->ItemFontSmallerClick(); });
    EXPECT_EQ(Memo.Font().pointSize(), 11);
    // Each pair is a font index and its new size. Index 1 throughout shows that the fixed-width
    // font was never resized.
    const std::vector<std::pair<int, int>> sizes{{1, 14}, {1, 12}, {1, 11}};
    EXPECT_EQ(SizeChanges, sizes);
    EXPECT_EQ(Documents->Settings.Fonts[0].pointSize(), 10);

    // Another text in the variable-width font shows the new size when it becomes active; a
    // fixed-width one keeps its font.
    Tabs.ChangeTab(0);
    EXPECT_EQ(Memo.Font().family(), "Courier New");
    EXPECT_EQ(Memo.Font().pointSize(), 10);
    Run([&] { Commands->ItemFontClick(tfVariableWidth); });
    EXPECT_EQ(Memo.Font().pointSize(), 11);
    Run([&] { Commands->ItemFontClick(tfFixedWidth); });
    EXPECT_EQ(Memo.Font().family(), "Courier New");
    // Only the three ItemFontClick calls count here; size steps and tab changes do not fire
    // OnFontChanged.
    EXPECT_EQ(FontChanges, 3);
}

} // namespace
