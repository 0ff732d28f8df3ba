// The Convert menu's commands on the edit control: character sets, tab conversions with the tab
// size question, progress and abort, and the case commands.
#include "textcommands/ConversionCommands.h"

#include "platform/Readings.h"
#include "tests/textcommands/CommandTest.h"

#include <QTimer>

namespace {

// Runs the conversions of TConversionCommands on a real memo that is tied to a document set, which
// supplies the tab size and the character set. Character set and case commands work at once, while
// tab conversions first take a size from a queued reply and then turn the event loop as they go,
// so timers in the tests can watch the progress window or press its Abort button. Afterwards the
// tests compare text, selection, undo steps, modified flag and status changes. Commands is built
// on Documents and has to be destroyed before it.
class ConversionCommandsTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The size offered in the question. Most tests reply with a different one, so a conversion
        // that used the setting instead of the reply would show.
        Documents->Settings.TabSize = 4;
        Commands = std::make_unique<TConversionCommands>(
            TConversionCommandParts{Memo, *Documents, Strings, MsgError, MsgTabSpc, MsgBusy},
            State);
        Commands->OnStatusChange = [this] { ++StatusChanges; };
    }
    void TearDown() override {
        // The commands were given *Documents, which the base TearDown destroys, so they have to go
        // first.
        Commands.reset();
        CommandTest::TearDown();
    }

    // A text of `count` lines "<n>\tx".
    static std::string TabbedLines(int count) {
        std::string text;
        // The line end goes in front of each line but the first, so the text has exactly `count`
        // lines and no empty one at the end: TabbedLines(2) is "1\tx\r\n2\tx".
        for (int line = 1; line <= count; ++line)
            text += (line > 1 ? "\r\n" : "") + std::to_string(line) + "\tx";
        return text;
    }

    std::unique_ptr<TConversionCommands> Commands;
    int StatusChanges = 0;
};

// --- Character sets ---------------------------------------------------------------------------

TEST_F(ConversionCommandsTest, CharacterSetsMapTheWholeTextAndKeepTheSelection) {
    // Letters, tab, tilde and line end are the same in both sets and must come through untouched;
    // only the three bytes behind them change, such as 0x81 to 0xFC and back.
    const std::string plain = "tab\tand ~ text\r\n";
    Load(plain + "\x81\x84\x9C");
    Memo.SetSelection(2, 3);
    Run([&] { Commands->ItemToANSIClick(); });
    EXPECT_EQ(Memo.Text(), plain + "\xFC\xE4\xA3");
    EXPECT_TRUE(Memo.Modified());
    EXPECT_EQ(Memo.SelStart(), 2);
    EXPECT_EQ(Memo.SelLength(), 3);
    EXPECT_EQ(StatusChanges, 1);

    Run([&] { Commands->ItemToOEMClick(); });
    EXPECT_EQ(Memo.Text(), plain + "\x81\x84\x9C");
    EXPECT_EQ(StatusChanges, 2);
}

TEST_F(ConversionCommandsTest, CharacterSetsOnAnEmptyTextDoNothing) {
    Load("");
    Run([&] { Commands->ItemToANSIClick(); });
    Run([&] { Commands->ItemToOEMClick(); });
    EXPECT_FALSE(Memo.Modified());
    // Not even an empty undo step may be recorded, and the status is not announced as changed.
    EXPECT_FALSE(Memo.CanUndo());
    EXPECT_EQ(StatusChanges, 0);
}

// --- Tab conversions --------------------------------------------------------------------------

TEST_F(ConversionCommandsTest, TabsToSpacesAsksForTheTabSizeAndConvertsEveryLine) {
    // With stops every 8 columns the first tab gives 8 spaces. "ab" then ends at column 10, so the
    // next tab gives 6 up to column 16. In the second line "abc" leaves 5.
    Load("\tab\tc\r\nabc\td\r\nplain");
    Replies = {{mrOk, QStringLiteral("8")}};
    Run([&] { Commands->ItemTabsToSpacesClick(); });
    EXPECT_EQ(Memo.Text(), "        ab      c\r\nabc     d\r\nplain");
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Messenger, &MsgTabSpc);
    EXPECT_EQ(Asked[0].Text, Named("MsgTabsToSpaces"));
    EXPECT_EQ(Asked[0].EditText, "4"); // the setting is offered
    EXPECT_FALSE(Asked[0].TopMostAllowed);
    EXPECT_TRUE(State.TopMostAllowed);
    EXPECT_EQ(Documents->Settings.TabSize, 4); // used for this conversion only
    EXPECT_TRUE(Memo.Modified());
    EXPECT_EQ(StatusChanges, 1);
    // Form() is tested first because it may be null, which also counts as not visible.
    EXPECT_FALSE(MsgBusy.Form() && MsgBusy.Form()->isVisible());
}

TEST_F(ConversionCommandsTest, SpacesToTabsUsesItsOwnMessageAndHexadecimalSizes) {
    // The spaces behind "a" run to column 16 and become two tabs. The single space in "abcdefg h"
    // also ends on a stop, at column 8, but one space alone stays a space.
    Load("a               b\r\nabcdefg h");
    // A leading "$" marks the number as hexadecimal.
    Replies = {{mrOk, QStringLiteral("$8")}};
    Run([&] { Commands->ItemSpacesToTabsClick(); });
    EXPECT_EQ(Memo.Text(), "a\t\tb\r\nabcdefg h");
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, Named("MsgSpacesToTabs"));
}

TEST_F(ConversionCommandsTest, BadTabSizesAreRefusedAndCancelChangesNothing) {
    // Zero, a negative number, a word, nothing at all, and a number above the accepted range.
    const char* refused[] = {"0", "-4", "four", "", "300"};
    Load("a\tb");
    for (const char* typed : refused) {
        Asked.clear();
        // The first reply answers the size question, the second the error message that follows.
        // Cancelling the error gives up, so the size is not asked for again and exactly two
        // entries are recorded.
        Replies = {{mrOk, QString::fromLatin1(typed)}, {mrCancel, {}}};
        Run([&] { Commands->ItemTabsToSpacesClick(); });
        ASSERT_EQ(Asked.size(), 2u) << typed;
        EXPECT_EQ(Asked[1].Messenger, &MsgError);
        EXPECT_EQ(Asked[1].Text, "Please use Arabic numerals to enter the tab size.");
    }
    // A usable size is typed, but Cancel must win over it.
    Replies = {{mrCancel, QStringLiteral("2")}};
    Run([&] { Commands->ItemSpacesToTabsClick(); });
    EXPECT_EQ(Memo.Text(), "a\tb");
    EXPECT_FALSE(Memo.Modified());
    EXPECT_EQ(StatusChanges, 0);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(ConversionCommandsTest, ProgressWindowShowsWhileTheLinesAreConverted) {
    Load(TabbedLines(5));
    struct TSeen {
        bool Visible;
        QString Message;
        int MaxValue;
        int Progress;
        bool MainWindowEnabled;
        bool Converting;
    };
    std::vector<TSeen> seen;
    QTimer watch;
    // A timer of interval 0 fires whenever the event loop turns, so it samples the state only if
    // the conversion lets events through between lines.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        seen.push_back({MsgBusy.Form() && MsgBusy.Form()->isVisible(), MsgBusy.Lines().join(""),
                        MsgBusy.Gauge().MaxValue(), MsgBusy.Gauge().Progress(),
                        Memo.window()->isEnabled(), Commands->Converting()});
    });
    watch.start(0);
    Replies = {{mrOk, QStringLiteral("4")}};
    Run([&] { Commands->ItemTabsToSpacesClick(); });
    watch.stop();
    // Without this an empty list would pass the loop below with nothing checked.
    ASSERT_GE(seen.size(), 5u);
    for (const TSeen& moment : seen) {
        EXPECT_TRUE(moment.Visible);
        EXPECT_EQ(moment.Message, Strings.Lookup("BusyTabsToSpaces"));
        EXPECT_EQ(moment.MaxValue, 5);
        // The main window is disabled during the conversion, so the user cannot edit the text
        // while its lines are being replaced.
        EXPECT_FALSE(moment.MainWindowEnabled);
        EXPECT_TRUE(moment.Converting);
    }
    // The window is up before the first line is done and stays until the gauge has shown the last
    // one.
    EXPECT_EQ(seen.front().Progress, 0);
    EXPECT_EQ(seen.back().Progress, 5);
    EXPECT_FALSE(MsgBusy.Form()->isVisible());
    EXPECT_TRUE(Memo.window()->isEnabled());
    EXPECT_FALSE(Commands->Converting());
    EXPECT_EQ(Memo.Text(), "1   x\r\n2   x\r\n3   x\r\n4   x\r\n5   x");
}

TEST_F(ConversionCommandsTest, AbortLeavesTheFirstLinesConvertedAndTheRestUnchanged) {
    const int lines = 2000;
    Load(TabbedLines(lines));
    // Abort is pressed once three lines are done, as a user would click it.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The form may not exist yet when the timer first fires, so it is tested before the gauge
        // is read.
        if (MsgBusy.Form() && MsgBusy.Form()->isVisible() && MsgBusy.Gauge().Progress() >= 3) {
            MsgBusy.ClickButton(1);
            // Stopping the timer keeps it from pressing Abort again, also in the second conversion
            // below.
            user.stop();
        }
    });
    user.start(0);
    Replies = {{mrOk, QStringLiteral("2")}};
    Run([&] { Commands->ItemTabsToSpacesClick(); });
    EXPECT_TRUE(Commands->AbortRequested());
    EXPECT_EQ(Memo.Line(0), "1 x");
    EXPECT_EQ(Memo.Line(2), "3 x");
    // Line numbers count from 0, so this is the fourth line. Abort has to take effect before it,
    // which needs a turn of the event loop between the third and fourth lines.
    EXPECT_EQ(Memo.Line(3), "4\tx");
    EXPECT_EQ(Memo.Line(lines - 1), std::to_string(lines) + "\tx");
    EXPECT_FALSE(MsgBusy.Form()->isVisible());
    EXPECT_TRUE(Memo.window()->isEnabled());
    EXPECT_TRUE(Reports.empty());

    // The next conversion starts afresh and runs to the end.
    Replies = {{mrOk, QStringLiteral("2")}};
    Run([&] { Commands->ItemTabsToSpacesClick(); });
    EXPECT_FALSE(Commands->AbortRequested());
    // "2000" ends at column 4, on a stop, so its tab is worth a full 2 spaces, whereas "1" needed
    // only one.
    EXPECT_EQ(Memo.Line(lines - 1), std::to_string(lines) + "  x");
}

TEST_F(ConversionCommandsTest, LongTextsConvertEveryLineAsOneUndoStep) {
    // Lines with and without tabs, a long one among them, and an empty last line.
    std::string text;
    for (int line = 0; line < 5000; ++line)
        text += line % 3 == 0 ? "plain line\r\n" : "\t" + std::to_string(line) + "\tx\r\n";
    text += std::string(100000, 'y') + "\tz\r\n";
    std::string expected;
    // Builds the expected text line by line, with columns counted from each line's start. The text
    // ends with a line end, so find succeeds for each line.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find("\r\n", from);
        expected += TextRules::TabsToSpaces(text.substr(from, end - from), 8) + "\r\n";
        from = end + 2;
    }
    Load(text);
    // The selection is kept as numbers, not as characters: the tab at offset 12 grows to 8 spaces,
    // yet the start stays 20 and the length 5.
    Memo.SetSelection(20, 5);
    Replies = {{mrOk, QStringLiteral("8")}};
    Run([&] { Commands->ItemTabsToSpacesClick(); });
    // Compared with == so that a failure does not print texts of more than 100000 characters.
    EXPECT_TRUE(Memo.Text() == expected);
    // 5000 short lines, the long one and the empty one behind the last line end.
    EXPECT_EQ(MsgBusy.Gauge().Progress(), 5002);
    EXPECT_EQ(Memo.SelStart(), 20);
    EXPECT_EQ(Memo.SelLength(), 5);
    Memo.Undo();
    EXPECT_TRUE(Memo.Text() == text) << "one Undo reverts the whole conversion";

    std::string oem = text, ansi = text;
    // Offset 1 lies in the first "plain line". The two copies differ in this byte only, so the
    // comparison shows that one byte is mapped and the rest of the long text is kept.
    oem[1] = '\x81'; // "\xFC" in the ANSI set
    ansi[1] = '\xFC';
    Load(oem);
    Run([&] { Commands->ItemToANSIClick(); });
    EXPECT_TRUE(Memo.Text() == ansi);
    EXPECT_TRUE(Memo.Modified());
    Memo.Undo();
    EXPECT_TRUE(Memo.Text() == oem);
}

TEST_F(ConversionCommandsTest, AbortInALongTextStopsWhereTheProgressStood) {
    const int lines = 20000;
    Load(TabbedLines(lines));
    // Stays -1 if Abort was never pressed, which the assertion after the run catches.
    int shown = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (MsgBusy.Form() && MsgBusy.Form()->isVisible() && MsgBusy.Gauge().Progress() > 0) {
            // Read before the click, as it marks the border between converted and untouched lines.
            // The exact value depends on timing, so the checks below are built from it.
            shown = MsgBusy.Gauge().Progress();
            MsgBusy.ClickButton(1);
            user.stop();
        }
    });
    user.start(0);
    Replies = {{mrOk, QStringLiteral("2")}};
    Run([&] { Commands->ItemTabsToSpacesClick(); });
    ASSERT_GT(shown, 0);
    // Abort has to come before the end, or there would be no line at index `shown` to look at.
    ASSERT_LT(shown, lines);
    EXPECT_EQ(Memo.Line(shown - 1), TextRules::TabsToSpaces(std::to_string(shown) + "\tx", 2))
        << "done before the click";
    EXPECT_EQ(Memo.Line(shown), std::to_string(shown + 1) + "\tx") << "untouched after it";
    EXPECT_EQ(Memo.Line(lines - 1), std::to_string(lines) + "\tx");
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), TabbedLines(lines)) << "what was done is one undo step";
}

TEST_F(ConversionCommandsTest, LinesWithNothingToConvertStayUnmodified) {
    Load("no tabs\r\nhere");
    Replies = {{mrOk, QStringLiteral("8")}};
    Run([&] { Commands->ItemTabsToSpacesClick(); });
    EXPECT_FALSE(Memo.Modified());
    // Had the conversion recorded a step of its own, this Undo would bring back the loaded text
    // and not the empty one.
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), ""); // the only undo step is the loading
}

// --- Case -------------------------------------------------------------------------------------

TEST_F(ConversionCommandsTest, CaseOfTheWholeTextKeepsTheCaret) {
    // Without a selection the whole text is converted. Title case also lowers the rest of each
    // word; a hyphen starts a new word and an apostrophe does not, hence "World-Wide" but
    // "O'neil".
    Load("hELLO wORLD-wide o'neil\r\nsecond LINE");
    Memo.SetSelStart(8);
    Run([&] { Commands->ItemToTitleClick(); });
    EXPECT_EQ(Memo.Text(), "Hello World-Wide O'neil\r\nSecond Line");
    EXPECT_EQ(Memo.SelStart(), 8);
    EXPECT_EQ(Memo.SelLength(), 0);
    Run([&] { Commands->ItemToUpperClick(); });
    EXPECT_EQ(Memo.Text(), "HELLO WORLD-WIDE O'NEIL\r\nSECOND LINE");
    Run([&] { Commands->ItemToLowerClick(); });
    EXPECT_EQ(Memo.Text(), "hello world-wide o'neil\r\nsecond line");
    EXPECT_EQ(StatusChanges, 3);
}

TEST_F(ConversionCommandsTest, CaseOfASelectionChangesOnlyItAndKeepsItSelected) {
    const struct {
        void (TConversionCommands::*Command)();
        const char* Expected;
    } cases[] = {
        // Title on a selection beginning inside a word: upper case inside words stays.
        {&TConversionCommands::ItemToTitleClick, "heLlo WORLD\r\nXy end"},
        {&TConversionCommands::ItemToUpperClick, "heLLO WORLD\r\nXY end"},
        {&TConversionCommands::ItemToLowerClick, "hello world\r\nxy end"},
    };
    for (const auto& test : cases) {
        Load("hello wORLD\r\nxy end");
        // Covers offsets 2 to 16, which takes in the line end and the space behind "xy". Start and
        // the negative length must both come back, so the caret stays at the same end.
        Memo.SetSelection(16, -14); // backwards from behind "xy" to "llo"
        // std::unique_ptr has no ->* operator, so the member pointer is applied to the raw
        // pointer.
        Run([&] { (Commands.get()->*test.Command)(); });
        EXPECT_EQ(Memo.Text(), test.Expected);
        EXPECT_EQ(Memo.SelStart(), 16);
        EXPECT_EQ(Memo.SelLength(), -14);
    }
}

// --- UTF-8 texts ------------------------------------------------------------------------------

TEST_F(ConversionCommandsTest, ToAnsiAndToOemTurnAUtf8TextIntoWindows1252Bytes) {
    // "Café € 日本 😀" with the selection on "€ 日".
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
    // Each character without a form becomes one "?", however many bytes it takes, and Count is
    // their number: the two ideographs and the emoji make 3 for ANSI. OEM has no euro sign either,
    // which makes 4.
    struct TCase {
        void (TConversionCommands::*Command)();
        std::string Bytes;
        const char* Count;
    } const cases[] = {
        {&TConversionCommands::ItemToANSIClick, "Caf\xE9 \x80 ?? ?", "3"},
        {&TConversionCommands::ItemToOEMClick, "Caf\x82 ? ?? ?", "4"},
    };
    // The same text with a mark and in UTF-16: the result is the same, and has no mark.
    const std::string files[] = {
        utf8, "\xEF\xBB\xBF" + utf8,
        Readings::FileBytes(utf8, TCharSet::Utf16Le.WithMark(TByteOrderMark::Present)),
        Readings::FileBytes(utf8, TCharSet::Utf16Be.WithMark(TByteOrderMark::Present))};
    for (const std::string& file : files)
        for (const auto& test : cases) {
            Documents->OpenFile(WriteFixture("utf8.txt", file));
            ASSERT_TRUE(Documents->CurrentCharSet().Unicode());
            // Positions count bytes of UTF-8, and the same ones serve for all four files, since
            // the memo holds the same text whatever the file's encoding or mark.
            Memo.SetSelection(9, 5);
            Asked.clear();
            Replies = {{mrOk, std::nullopt}};
            Run([&] { (Commands.get()->*test.Command)(); });
            EXPECT_EQ(Memo.Text(), test.Bytes);
            // The document becomes Windows-1252 after either command, also when the bytes were
            // made for OEM.
            EXPECT_EQ(Documents->CurrentCharSet(), TCharSet::Windows1252);
            // Byte 9 is the space behind the euro sign, which is character 6. Byte 14 falls inside
            // the second ideograph, and the selection then ends behind it, at 9, so the length is
            // 3.
            EXPECT_EQ(Memo.SelStart(), 6);
            EXPECT_EQ(Memo.SelLength(), 3);
            EXPECT_TRUE(Memo.Modified());
            ASSERT_EQ(Asked.size(), 1u);
            EXPECT_EQ(Asked[0].Messenger, &MsgError);
            EXPECT_EQ(Asked[0].Text, Named("NoFormChars", test.Count));
            // The text is a Windows-1252 text now: the next conversion maps its bytes as always.
            Run([&] { Commands->ItemToOEMClick(); });
            Documents->SetCurrentCharSet(TCharSet::Windows1252);
            // Each pass ends as the fixture's SetUp does, with one untitled text in the first tab,
            // so the next file opens under the same conditions.
            Documents->FreeAll();
            Documents->NewUntitledText();
            Tabs.ChangeTab(0);
        }

    // Every character has a form: nothing to report.
    Documents->OpenFile(WriteFixture("fine.txt", "gr\xC3\xBC\xC3\x9F"
                                                 "e"));
    Run([&] { Commands->ItemToANSIClick(); });
    // The literal is split because "e" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_EQ(Memo.Text(), "gr\xFC\xDF"
                           "e");
    // Asked was not cleared after the last pass, so the one entry is the old one and nothing new
    // was reported.
    EXPECT_EQ(Asked.size(), 1u);
}

TEST_F(ConversionCommandsTest, CaseOfAUtf8TextFollowsUnicode) {
    Documents->OpenFile(WriteFixture("case.txt", "\xC3\xA9lan \xC3\x89"
                                                 "COLE\r\nstra\xC3\x9F"
                                                 "e"));
    // The file has no mark, so UTF-8 must have been recognised from the bytes alone.
    ASSERT_EQ(Documents->CurrentCharSet(), TCharSet::Utf8);
    Run([&] { Commands->ItemToTitleClick(); });
    EXPECT_EQ(Memo.Text(), "\xC3\x89lan \xC3\x89"
                           "cole\r\nStra\xC3\x9F"
                           "e");
    // Capitals can be longer than their small letters: the sharp s turns into "SS".
    Run([&] { Commands->ItemToUpperClick(); });
    EXPECT_EQ(Memo.Text(), "\xC3\x89LAN \xC3\x89"
                           "COLE\r\nSTRASSE");

    // A selection that grows stays selected whole, in its direction: the capital of U+0149
    // is two characters.
    Memo.SetText("x \xC5\x89 y");
    Memo.SetSelection(4, -2);
    Run([&] { Commands->ItemToUpperClick(); });
    EXPECT_EQ(Memo.Text(), "x \xCA\xBCN y");
    EXPECT_EQ(Memo.SelText(), "\xCA\xBCN");
    // The selected character took bytes 2 to 4 and its capital takes 3 bytes, so the end moves to
    // 5. The selection ran backwards, so the caret end is the one that moves.
    EXPECT_EQ(Memo.SelStart(), 5);
    EXPECT_EQ(Memo.SelLength(), -3);
}

TEST_F(ConversionCommandsTest, TabConversionsOfAUtf8TextCountCharacters) {
    // The ideograph is 3 bytes but one column, so with size 4 its tab is worth 3 spaces; counting
    // bytes would give only one. Likewise "\xC3\xA9" with 3 spaces reaches column 4, and on the
    // way back they become one tab.
    Documents->OpenFile(WriteFixture("tabs.txt", "\xE6\x97\xA5\tx\r\n\xC3\xA9   y"));
    Replies = {{mrOk, QStringLiteral("4")}};
    Run([&] { Commands->ItemTabsToSpacesClick(); });
    EXPECT_EQ(Memo.Text(), "\xE6\x97\xA5   x\r\n\xC3\xA9   y");
    Replies = {{mrOk, QStringLiteral("4")}};
    Run([&] { Commands->ItemSpacesToTabsClick(); });
    EXPECT_EQ(Memo.Text(), "\xE6\x97\xA5\tx\r\n\xC3\xA9\ty");
}

} // namespace
