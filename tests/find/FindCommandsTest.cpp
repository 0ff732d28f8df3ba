// The find commands on real tabs, documents and edit control, with answered message dialogs.
#include "find/FindCommands.h"
#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "platform/ConfigFolder.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PlusMemo.h"
#include "platform/Readings.h"
#include "tabstrip/TabControl.h"
#include "tests/support/TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Drives the find commands by clicking the dialog's own buttons and menu items, then compares the
// text, the selection, the tab and the messages with what is expected. SetUp builds Set over the
// tabs and the edit control, and Commands over all three; OpenTexts fills the tabs and OpenDialog
// fills the dialog. A test queues its replies in Answers before a click, and the handler from
// AnswerWith takes one for each message dialog and notes the wording in Asked. TearDown fails the
// test if a queued reply was not used or an error report was not cleared, so both must be consumed
// within the test.
class FindCommandsTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        FileSystem::PrepareProcess();
        Memo.SetSeparators(" ,.:;");
        // Set comes before Commands, which is handed *Set; TearDown releases them in the opposite
        // order.
        Set = std::make_unique<TDocumentSet>(Tabs, Memo, Strings);
        Commands = std::make_unique<TFindCommands>(TFindCommandParts{*Set, Memo, Tabs, nullptr});
        // Each status change also records whether the display was ready at that moment, so a test
        // can tell a refresh at the end of a run from one in its middle.
        Commands->OnStatusChange = [this] {
            ++StatusChanges;
            ReadyAtStatusChange.push_back(Set->DisplayReady());
        };
        // The handler captures this fixture, so TearDown takes it out again before anything else.
        // Without it a report would not reach Reports and the tests could not check its wording.
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    void TearDown() override {
        ErrorReport::SetHandler(nullptr);
        // A reply left over means that a dialog the test counted on did not come up.
        EXPECT_TRUE(Answers.empty()) << Answers.size() << " answers left";
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(Reports.empty()) << Reports.front();
        Commands.reset();
        Set.reset();
        TTestFolder::TearDown();
    }

    // Opens one untitled text per entry, leaving the first one active.
    void OpenTexts(const std::vector<std::string>& texts) {
        // Each new text is made the active tab before SetText, because Memo edits the text being
        // shown. The caret is put at 0 so that a later search starts at the beginning. Tab 0 is
        // the first of these texts only if no tab was open before, which is why the tests that
        // loop call FreeAll between rounds.
        for (const std::string& text : texts) {
            Tabs.ChangeTab(Set->NewUntitledText()->Index());
            Memo.SetText(text);
            Memo.SetSelection(0, 0);
        }
        Tabs.ChangeTab(0);
    }
    // Switches to the tab and stays there. Checks of the active tab or of the selection after a
    // run therefore have to come before the first call.
    std::string TextOf(int index) {
        Tabs.ChangeTab(index);
        return Memo.Text();
    }
    // Goes through the menu command, since Form() is null until the dialog has been opened once.
    // The two texts are set afterwards and so replace whatever a short selection put into the find
    // box. The form belongs to Commands: the reference must not be used once Commands is replaced.
    TFindForm& OpenDialog(const std::string& find, const std::string& replace = "") {
        Commands->ItemFindReplaceClick();
        TFindForm& form = *Commands->Form();
        form.SetFindText(find);
        form.SetReplaceText(replace);
        return form;
    }
    // Answers the next modal dialogs in turn and records what they showed.
    TMessengerAnswererScope AnswerWith() {
        // The lambda works on the fixture's members. Callers keep the returned scope in a local
        // variable for as long as a dialog may come up.
        return TMessengerAnswererScope([this](const TMessengerQuestion& question) {
            Asked.push_back(question.Caption + ": " + question.Lines.join(" "));
            VisibleButtons.push_back(static_cast<int>(question.Buttons.size()));
            // With no reply queued the test fails, but Cancel is returned so that the run can end;
            // front() on an empty deque would be undefined.
            if (Answers.empty()) {
                ADD_FAILURE() << "unexpected question " << Asked.back().toStdString();
                return TMessengerAnswer{mrCancel, std::nullopt};
            }
            const TModalResult result = Answers.front();
            Answers.pop_front();
            return TMessengerAnswer{result, std::nullopt};
        });
    }

    TVkTabControl Tabs;
    TPlusMemo Memo;
    TSomeStrings Strings{MainWindowStrings()};
    std::unique_ptr<TDocumentSet> Set;
    std::unique_ptr<TFindCommands> Commands;
    // Replies for the coming message dialogs, taken from the front.
    std::deque<TModalResult> Answers;
    // One entry per dialog, as "caption: lines", the lines joined by spaces.
    QStringList Asked;
    std::vector<int> VisibleButtons;
    std::vector<std::string> Reports;
    int StatusChanges = 0;
    // DisplayReady() as it was at each status change, in step with StatusChanges unless a test
    // resets them.
    std::vector<bool> ReadyAtStatusChange;
};

// Written in the form AnswerWith records: the dialog's caption, a colon and the message.
const QString NotFound = "Searching for Text...: Specified text cannot be found.";

TEST_F(FindCommandsTest, FindThenSearchAgainWalksTheOccurrences) {
    OpenTexts({"abc abc abc"});
    const auto answers = AnswerWith();
    TFindForm& form = OpenDialog("abc");
    form.BtnFind->click();
    // An occurrence is selected backwards: the start is its end and the length is negative. In
    // "abc abc abc" the starts are therefore 3, 7 and 11.
    EXPECT_EQ(Memo.SelStart(), 3);
    EXPECT_EQ(Memo.SelLength(), -3);
    EXPECT_TRUE(form.BtnReplaceCurrent->isEnabled());
    EXPECT_TRUE(form.BtnFindNext->isEnabled());
    Commands->ItemFindNextClick();
    EXPECT_EQ(Memo.SelStart(), 7);
    form.BtnFindNext->click();
    EXPECT_EQ(Memo.SelStart(), 11);
    // The reply is queued just before the fourth search, the first that finds nothing. A dialog
    // coming up earlier would find the queue empty and fail the test.
    Answers = {mrOk};
    form.BtnFindNext->click();
    EXPECT_EQ(Asked, QStringList{NotFound});
    EXPECT_FALSE(form.BtnFindNext->isEnabled());
    EXPECT_FALSE(form.BtnReplaceCurrent->isEnabled());
    EXPECT_EQ(Memo.SelStart(), 11) << "the last occurrence stays selected";
    EXPECT_EQ(form.Engine.State.LastButton, TLastButton::None);
    // Hidden first, so that being visible afterwards proves that the command opened it again. With
    // LastButton at None there is no search to repeat.
    form.hide();
    Commands->ItemFindNextClick();
    EXPECT_TRUE(form.isVisible()) << "Search Again after a failure opens the dialog";
    // Several searches for the same text leave a single history entry.
    EXPECT_EQ(form.CurrentSettings().FindHistory, std::vector<std::string>{"abc"});
}

TEST_F(FindCommandsTest, SearchAgainAfterAnEditGoesOnFromTheCaret) {
    OpenTexts({"abc x abc"});
    const auto answers = AnswerWith();
    TFindForm& form = OpenDialog("abc");
    form.BtnFind->click();
    ASSERT_EQ(Memo.SelStart(), 3);
    // The user types over the found word; the text grows past the old end of the search.
    Memo.SetSelText("typed text that is longer than the rest");
    // The typed text has 39 characters and replaces 3 of the 9, so the text is now 45 long and the
    // remaining "abc" ends at 45. A search still bounded by the old end, 9, would miss it.
    Commands->ItemFindNextClick();
    EXPECT_TRUE(Asked.isEmpty()) << "the later occurrence exists";
    EXPECT_EQ(Memo.SelStart(), static_cast<TMemoPosition>(Memo.Text().size()));
    EXPECT_EQ(Memo.SelLength(), -3);

    // Edited again, with the caret put after the last occurrence: nothing left to find.
    Memo.SetSelStart(0);
    // Five characters put in at the front move everything along, and the caret then goes to the
    // new end, 50. Searching on from the caret finds nothing, whereas going on from a remembered
    // place could find the last "abc" again.
    Memo.SetSelText("more ");
    Memo.SetSelStart(Memo.CharCount());
    Answers = {mrOk};
    form.BtnFindNext->click();
    EXPECT_EQ(Asked, QStringList{NotFound});
    EXPECT_EQ(Memo.SelStart(), Memo.CharCount()) << "the caret stays where it was put";
}

TEST_F(FindCommandsTest, SearchAgainBeforeAnySearchOpensTheDialog) {
    OpenTexts({"x"});
    EXPECT_EQ(Commands->Form(), nullptr);
    Commands->ItemFindNextClick();
    ASSERT_NE(Commands->Form(), nullptr);
    EXPECT_TRUE(Commands->Form()->isVisible());
}

TEST_F(FindCommandsTest, AShortSelectionFillsTheFindBox) {
    OpenTexts({"a\tb long text here that is more than thirty-two characters"});
    Memo.SetSelection(0, 3);
    Commands->ItemFindReplaceClick();
    // The selected tab character appears in the box as a backslash and a "t", the form in which it
    // can be typed.
    EXPECT_EQ(Commands->Form()->FindText(), "a\\tb");
    Memo.SetSelection(0, 33);
    Commands->ItemFindReplaceClick();
    // A selection that is too long leaves the box as it was rather than emptying it.
    EXPECT_EQ(Commands->Form()->FindText(), "a\\tb") << "33 characters are not taken";
}

TEST_F(FindCommandsTest, AllTextsFindsInTheThirdAndStaysThere) {
    OpenTexts({"one", "two", "x needle"});
    const auto answers = AnswerWith();
    TFindForm& form = OpenDialog("needle");
    form.RadioAllDocs->click();
    form.BtnFind->click();
    EXPECT_EQ(Tabs.ActiveIndex(), 2);
    EXPECT_EQ(Memo.SelText(), "needle");
    Answers = {mrOk};
    form.BtnFindNext->click();
    EXPECT_EQ(Asked, QStringList{NotFound});
    // A failed search in all texts stays in the tab of the last occurrence and does not go back to
    // the tab it began in.
    EXPECT_EQ(Tabs.ActiveIndex(), 2);
}

TEST_F(FindCommandsTest, ReplaceNextWithPromptAnsweredNoThenYes) {
    OpenTexts({"ab ab ab"});
    const auto answers = AnswerWith();
    TFindForm& form = OpenDialog("ab", "X\\t");
    form.CheckPrompt->setChecked(true);
    form.BtnFind->click();
    // Find has selected the first "ab". Replace Next moves on to the second, at 3 to 5, and asks
    // about that one, so the first stays in the text whatever the reply.
    Answers = {mrNo};
    form.BtnReplaceNext->click();
    EXPECT_EQ(Asked, QStringList{"Replace: Replace this occurrence of \"ab\" ?"});
    EXPECT_EQ(VisibleButtons, std::vector<int>{2}) << "only Yes and No";
    EXPECT_EQ(Memo.Text(), "ab ab ab");
    EXPECT_EQ(Memo.SelText(), "ab");
    // After No the occurrence stays selected, from its end at 5, and can still be replaced by
    // Replace Current.
    EXPECT_EQ(Memo.SelStart(), 5);
    EXPECT_TRUE(form.BtnReplaceCurrent->isEnabled());
    Answers = {mrYes};
    // The search goes on to the third "ab", and Yes puts in "X" and a real tab. The history below
    // keeps the replacement as it was typed, with the backslash.
    Commands->ItemFindNextClick(); // Search Again repeats Replace Next
    EXPECT_EQ(Memo.Text(), "ab ab X\t");
    EXPECT_EQ(Memo.SelText(), "X\t");
    EXPECT_FALSE(form.BtnReplaceCurrent->isEnabled());
    EXPECT_EQ(form.Engine.State.LastButton, TLastButton::ReplaceNext);
    EXPECT_EQ(form.CurrentSettings().ReplaceHistory, std::vector<std::string>{"X\\t"});
}

TEST_F(FindCommandsTest, ReplaceCurrentReplacesTheSelection) {
    OpenTexts({"one two"});
    TFindForm& form = OpenDialog("two", "2");
    form.BtnFind->click();
    form.BtnReplaceCurrent->click();
    EXPECT_EQ(Memo.Text(), "one 2");
    EXPECT_EQ(Memo.SelText(), "2");
}

TEST_F(FindCommandsTest, ReplaceAllWithoutPromptAcrossTextsRestsTheDisplay) {
    OpenTexts({"a a", "none", "a"});
    TFindForm& form = OpenDialog("a", "bb");
    form.RadioAllDocs->click();
    std::vector<bool> readyDuringRun;
    // Called once for each replacement: two in "a a", none in "none" and one in "a", which gives
    // the three entries checked below. At each call the display is at rest and the progress window
    // is up.
    Commands->ProcessMessages = [&] {
        readyDuringRun.push_back(Set->DisplayReady());
        const TMessengerForm* progress = Commands->MsgReplaceAll.Form();
        EXPECT_TRUE(progress && progress->isVisible());
    };
    Commands->Form()->BtnReplaceAll->click();
    EXPECT_EQ(readyDuringRun, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ReadyAtStatusChange, std::vector<bool>{true}) << "one refresh, at the end";
    EXPECT_TRUE(Set->DisplayReady());
    EXPECT_FALSE(Commands->MsgReplaceAll.Form() && Commands->MsgReplaceAll.Form()->isVisible());
    // Checked before TextOf, which switches tabs itself.
    EXPECT_EQ(Tabs.ActiveIndex(), 2);
    EXPECT_EQ(Commands->MsgReplaceAll.Lines(),
              QStringList{"Replacing all occurrences of \"a\" with \"bb\"..."});
    EXPECT_EQ(form.Engine.State.LastButton, TLastButton::None);
    EXPECT_EQ(TextOf(0), "bb bb");
    EXPECT_EQ(TextOf(1), "none");
    EXPECT_EQ(TextOf(2), "bb");
}

TEST_F(FindCommandsTest, AbortStopsReplaceAllAfterTheReplacementUnderWay) {
    OpenTexts({"a a a a"});
    TFindForm& form = OpenDialog("a", "b");
    int steps = 0;
    // The second call comes after the second replacement, so the click on the progress window's
    // button leaves two of the four "a" in place. The replacements already made are kept and the
    // display is refreshed once.
    Commands->ProcessMessages = [&] {
        if (++steps == 2)
            Commands->MsgReplaceAll.ClickButton(1);
    };
    form.BtnReplaceAll->click();
    EXPECT_EQ(Memo.Text(), "b b a a");
    EXPECT_TRUE(Set->DisplayReady());
    EXPECT_EQ(StatusChanges, 1);
}

TEST_F(FindCommandsTest, ReplaceAllIsOneUndoStepAndLeavesTheWrapOn) {
    std::string text, expected;
    for (int line = 0; line < 3000; ++line) {
        text += "a b a\r\n";
        expected += "xy b xy\r\n";
    }
    OpenTexts({text});
    Memo.SetWordWrap(true);
    TFindForm& form = OpenDialog("a", "xy");
    form.BtnReplaceAll->click();
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of over 20,000
    // characters.
    EXPECT_TRUE(Memo.Text() == expected);
    EXPECT_TRUE(Memo.Wrapping());
    // Each of the 3000 lines grows from 7 to 9 characters, giving 27000. The last replacement ends
    // before the final line break of two characters, so the caret is at 26998.
    EXPECT_EQ(Memo.SelStart(), static_cast<TMemoPosition>(expected.size()) - 2)
        << "the caret after the last inserted text";
    EXPECT_EQ(Memo.SelLength(), 0);
    Memo.Undo();
    EXPECT_TRUE(Memo.Text() == text) << "one Undo reverts the whole Replace All";
}

TEST_F(FindCommandsTest, ReplaceAllWithPromptAnswers) {
    struct TCase {
        const char* Name;
        std::deque<TModalResult> Answers;
        std::string Result;
        bool ReplaceCurrentEnabled;
        int StatusChanges;
    };
    // The replies go to the occurrences in order. In the first case No keeps the first "a", Yes
    // replaces the second and Cancel stops at the third, which stays selected, so Replace Current
    // is enabled. A status change is expected only where All lets the rest run without questions.
    const TCase cases[] = {
        {"no, yes, stop", {mrNo, mrYes, mrCancel}, "a X a a", true, 0},
        {"yes, then all", {mrYes, mrAll}, "X X X X", false, 1},
        {"no to every one", {mrNo, mrNo, mrNo, mrNo}, "a a a a", true, 0},
    };
    for (const TCase& c : cases) {
        // Closing the texts of the previous case makes the new one tab 0 again. The dialog is kept
        // from case to case, so its texts and the prompt box are set each time.
        Set->FreeAll();
        OpenTexts({"a a a a"});
        StatusChanges = 0;
        ReadyAtStatusChange.clear();
        const auto answers = AnswerWith();
        TFindForm& form = OpenDialog("a", "X");
        form.CheckPrompt->setChecked(true);
        Answers = c.Answers;
        form.BtnReplaceAll->click();
        EXPECT_EQ(Memo.Text(), c.Result) << c.Name;
        EXPECT_EQ(form.BtnReplaceCurrent->isEnabled(), c.ReplaceCurrentEnabled) << c.Name;
        EXPECT_EQ(StatusChanges, c.StatusChanges) << c.Name;
        EXPECT_TRUE(Set->DisplayReady()) << c.Name;
        EXPECT_TRUE(Answers.empty()) << c.Name;
        // Replies that a failed case did not use must not be taken by the next one.
        Answers.clear();
    }
}

TEST_F(FindCommandsTest, ReplaceAllInTheSelectionOnly) {
    OpenTexts({"abc abc z abc"});
    // Covers "abc abc z", nine characters, and leaves out the last "abc", which starts at 10. The
    // selection is made before the dialog is opened and activated, as the scope chosen below
    // refers to it.
    Memo.SetSelection(0, 9);
    TFindForm& form = OpenDialog("abc", "x");
    form.FormActivate();
    form.RadioCurrentSel->click();
    form.BtnReplaceAll->click();
    EXPECT_EQ(Memo.Text(), "x x z abc");
}

TEST_F(FindCommandsTest, NothingToReplaceSaysSo) {
    OpenTexts({"abc"});
    const auto answers = AnswerWith();
    TFindForm& form = OpenDialog("a\\nb", "x");
    Answers = {mrOk};
    form.BtnReplaceAll->click();
    EXPECT_EQ(Asked, QStringList{NotFound});
    // With no replacement made there is nothing to refresh.
    EXPECT_EQ(StatusChanges, 0);
}

TEST_F(FindCommandsTest, FormDestroyWritesTheDialogsFile) {
    OpenTexts({"abc"});
    TFindForm& form = OpenDialog("b");
    form.BtnFind->click();
    form.ItemScope->trigger();
    Commands->FormDestroy();
    const TIniFile file(ConfigFilePath(TConfigFile::FindDialog));
    EXPECT_EQ(file.ReadString("Find", "Find0", ""), "b");
    // The default passed is true, so false can only come from the file.
    EXPECT_FALSE(file.ReadBool("Find", "ShowScope", true));
    // The history entries are written up to number 15 although this test replaced nothing.
    EXPECT_TRUE(file.ValueExists("Find", "Replace15"));

    // The next dialog starts from what was written.
    Commands = std::make_unique<TFindCommands>(TFindCommandParts{*Set, Memo, Tabs, nullptr});
    Commands->ItemFindReplaceClick();
    EXPECT_EQ(Commands->Form()->ComboFind->itemText(0), "b");
    EXPECT_EQ(Commands->Form()->size(), QSize(458, 207));
}

// --- UTF-8 texts ------------------------------------------------------------------------------

// A UTF-16 text is searched and replaced in as the characters it shows, and saved as UTF-16.
TEST_F(FindCommandsTest, TypedTextsAreSearchedInAUtf16TextAsItsCharacters) {
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows:
    // an "e" directly after it would become part of the number.
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e aus \xE6\x97\xA5\xE6\x9C\xAC: \xC3\xBC, \xC3\x9C";
    for (const TCharSet reading : {TCharSet::Utf16Le.WithMark(TByteOrderMark::Present),
                                   TCharSet::Utf16Be.WithMark(TByteOrderMark::Present)}) {
        const std::string name = WriteFixture("utf16.txt", Readings::FileBytes(text, reading));
        Set->OpenFile(name);
        ASSERT_EQ(Memo.CharSet(), reading);
        const auto answers = AnswerWith();
        Commands->ItemFindReplaceClick();
        TFindForm& form = *Commands->Form();
        form.ComboFind->setEditText(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));
        form.BtnFind->click();
        // The control holds the text as UTF-8 whichever byte order the file has, so the expected
        // bytes are the same in both rounds.
        EXPECT_EQ(Memo.SelText(), "\xE6\x97\xA5\xE6\x9C\xAC");
        form.ComboFind->setEditText(QString::fromUtf8("\xC3\xBC"));
        form.ComboReplace->setEditText(QStringLiteral("ue"));
        form.BtnReplaceAll->click();
        form.close();
        const std::string replaced = "Grue\xC3\x9F"
                                     "e aus \xE6\x97\xA5\xE6\x9C\xAC: ue, \xC3\x9C";
        EXPECT_EQ(Memo.Text(), replaced);
        Memo.SaveToFile(name, TDurability::NoFlush);
        // The replacement is made in UTF-8, but the saved bytes must equal the whole text encoded
        // in the reading the file had, byte order mark included.
        EXPECT_EQ(ReadBytes(name), Readings::FileBytes(replaced, reading));
        // Both rounds use the same file name, so the text is closed before the file is written
        // again.
        Set->FreeAll();
        Set->NewUntitledText();
        Tabs.ChangeTab(0);
    }
}

TEST_F(FindCommandsTest, TypedTextsAreSearchedAsUtf8InAUtf8Text) {
    // "Grüße aus 日本: ü, Ü, 日本"
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e aus \xE6\x97\xA5\xE6\x9C\xAC: "
                             "\xC3\xBC, \xC3\x9C, \xE6\x97\xA5\xE6\x9C\xAC";
    Set->OpenFile(WriteFixture("utf8.txt", text));
    ASSERT_EQ(Memo.CharSet(), TCharSet::Utf8);
    const auto answers = AnswerWith();
    Commands->ItemFindReplaceClick();
    TFindForm& form = *Commands->Form();

    form.ComboFind->setEditText(QString::fromUtf8("日本"));
    form.BtnFind->click();
    EXPECT_EQ(Memo.SelText(), "\xE6\x97\xA5\xE6\x9C\xAC");
    // Positions count bytes: 2 for "Gr", 2 each for the next two letters, 6 for "e aus " and 3 for
    // each of the two characters found, 18 in all.
    EXPECT_EQ(Memo.SelStart(), 18); // selected backwards from its end, as always
    EXPECT_TRUE(form.BtnReplaceCurrent->isEnabled());
    form.BtnFindNext->click();
    EXPECT_EQ(Memo.SelStart(), static_cast<TMemoPosition>(text.size()));

    // Only a to z are folded: "ü" finds the small letters, not "Ü".
    form.ComboFind->setEditText(QString::fromUtf8("ü"));
    form.ComboReplace->setEditText(QStringLiteral("ue"));
    form.BtnReplaceAll->click();
    EXPECT_EQ(Memo.Text(), "Grue\xC3\x9F"
                           "e aus \xE6\x97\xA5\xE6\x9C\xAC: ue, \xC3\x9C, "
                           "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(Commands->MsgReplaceAll.Lines(),
              QStringList{QString::fromUtf8("Replacing all occurrences of \"ü\" with \"ue\"...")});

    // A selected word fills the box as the characters it is; 32 characters of three bytes
    // each still do, 33 do not.
    Memo.SetSelection(static_cast<TMemoPosition>(Memo.Text().size()) - 6, 6);
    Commands->ItemFindReplaceClick();
    EXPECT_EQ(form.ComboFind->currentText(), QString::fromUtf8("日本"));
    std::string sun;
    for (int count = 0; count < 33; ++count)
        sun += "\xE6\x97\xA5";
    Memo.SetText(sun);
    // 96 bytes are 32 characters and are taken, so the limit counts characters and not bytes. The
    // 99 bytes selected next are 33 characters, and the box keeps its 32.
    Memo.SetSelection(0, 96);
    Commands->ItemFindReplaceClick();
    EXPECT_EQ(form.ComboFind->currentText(), QString::fromUtf8("日").repeated(32));
    Memo.SetSelection(0, 99);
    Commands->ItemFindReplaceClick();
    EXPECT_EQ(form.ComboFind->currentText(), QString::fromUtf8("日").repeated(32));
}

TEST_F(FindCommandsTest, TypedTextsAreWindows1252BytesInAWindows1252Text) {
    Set->OpenFile(WriteFixture("ansi.txt", "Gr\xFC\xDF"
                                           "e \xFC \xDC"));
    // The typed "ü" can match the single byte \xFC only if the file was read as Windows-1252, so
    // the test stops here if it was not.
    ASSERT_EQ(Memo.CharSet(), TCharSet::Windows1252);
    Commands->ItemFindReplaceClick();
    TFindForm& form = *Commands->Form();
    form.ComboFind->setEditText(QString::fromUtf8("ü"));
    form.ComboReplace->setEditText(QStringLiteral("ue"));
    form.BtnReplaceAll->click();
    EXPECT_EQ(Memo.Text(), "Grue\xDF"
                           "e ue \xDC");
}

TEST_F(FindCommandsTest, ASearchAcrossTextsLooksForEachTextsOwnBytes) {
    Set->OpenFile(WriteFixture("ansi.txt", "Gr\xFC\xDF"
                                           "e"));
    Set->OpenFile(WriteFixture("utf8.txt", "Gr\xC3\xBC\xC3\x9F"
                                           "e"));
    Set->OpenFile(WriteFixture("ansi2.txt", "m\xFC"
                                            "de"));
    Tabs.ChangeTab(0);
    Commands->ItemFindReplaceClick();
    TFindForm& form = *Commands->Form();
    form.RadioAllDocs->click();
    form.ComboFind->setEditText(QString::fromUtf8("ü"));
    form.ComboReplace->setEditText(QString::fromUtf8("üü"));
    // The typed letter is one byte in the first and third texts and two in the second, and the
    // replacement is converted in the same way. As it contains the letter searched for, the run
    // must go on behind each inserted text or it would not end.
    form.BtnReplaceAll->click();
    EXPECT_EQ(TextOf(0), "Gr\xFC\xFC\xDF"
                         "e");
    EXPECT_EQ(TextOf(1), "Gr\xC3\xBC\xC3\xBC\xC3\x9F"
                         "e");
    EXPECT_EQ(TextOf(2), "m\xFC\xFC"
                         "de");
}

// Across the texts, a text is entered only where the search finds something, and the last one
// where a search that finds nothing ends: each text not shown is looked into where it lies (a
// large file read again on entry, a small one's copy, a modified one's copy), in its own reading.
TEST_F(FindCommandsTest, AllTextsEntersOnlyWhereItFindsAndWhereItEnds) {
    Set->OpenFile(WriteFixture("start.txt", "start"));
    // This text has "ss" where the pattern has "ß", so it holds no occurrence and its tab must be
    // passed over.
    Set->OpenFile(WriteFixture("large.txt", std::string(70000, 'x') + "\nGr\xC3\xBCsse\n"));
    Set->OpenFile(WriteFixture(
        "utf16.txt", Readings::FileBytes("Stra\xC3\x9F"
                                         "e\r\nGR\xC3\xBC\xC3\x9F"
                                         "e!",
                                         TCharSet::Utf16Le.WithMark(TByteOrderMark::Present))));
    Tabs.ChangeTab(Set->NewUntitledText()->Index());
    Memo.SetText("ansi gr\xFC\xDF"
                 "e");
    Set->OpenFile(WriteFixture("end.txt", "end"));
    Tabs.ChangeTab(0);
    std::vector<int> entered;
    // Set after the tabs have been opened and switched, so that it logs the entries made by the
    // searches alone. It captures a local variable and is therefore removed at the end of the
    // test, before TearDown takes the set down.
    Set->OnTextEntered = [&] { entered.push_back(Tabs.ActiveIndex()); };
    const auto answers = AnswerWith();
    Commands->ItemFindReplaceClick();
    TFindForm& form = *Commands->Form();
    form.RadioAllDocs->click();
    form.ComboFind->setEditText(QString::fromUtf8("grüße"));
    // Tab 2 matches although it has "GR", because a to z are compared without regard to case; "ü"
    // and "ß" are the same on both sides.
    form.BtnFind->click();
    EXPECT_EQ(Tabs.ActiveIndex(), 2);
    EXPECT_EQ(Memo.SelText(), "GR\xC3\xBC\xC3\x9F"
                              "e");
    form.BtnFindNext->click();
    EXPECT_EQ(Tabs.ActiveIndex(), 3);
    EXPECT_EQ(Memo.SelText(), "gr\xFC\xDF"
                              "e");
    Answers = {mrOk};
    form.BtnFindNext->click();
    EXPECT_EQ(Asked, QStringList{NotFound});
    EXPECT_EQ(Tabs.ActiveIndex(), 4);
    // Tab 1 was passed over. Tab 4 has no occurrence, but it is entered because the last search
    // ends there.
    EXPECT_EQ(entered, (std::vector<int>{2, 3, 4}));
    Set->OnTextEntered = nullptr;
}

// A text's temporary copy that another program changed or removed while the text was not shown
// is never searched, nor entered: the search says ErrTemp and finds nothing.
TEST_F(FindCommandsTest, AllTextsNeverFindsInACopyAnotherProgramChanged) {
    // The first change puts the word searched for into the copy, so a search that read it without
    // checking would stop in tab 1. The second leaves no file to read.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> changes = {
        {"changed", [](const std::string& temp) { std::ofstream(temp) << "a needle"; }},
        {"removed", [](const std::string& temp) { std::filesystem::remove(temp); }},
    };
    for (const auto& [change, make] : changes) {
        OpenTexts({"one", "two", "three needle"});
        // Tab 0 is shown, so the text of tab 1 lies in its temporary copy. The path is copied
        // because the expected message names it.
        const std::string temp = Set->DocumentOf(1)->TempFileName;
        make(temp);
        const auto answers = AnswerWith();
        TFindForm& form = OpenDialog("needle");
        form.RadioAllDocs->click();
        Answers = {mrOk};
        form.BtnFind->click();
        EXPECT_EQ(Reports, std::vector<std::string>{"Cannot save text to temporary file " + temp +
                                                    "\rMake sure the disk is not full."})
            << change;
        EXPECT_EQ(Asked, QStringList{NotFound}) << change;
        // The search gives up at the failed text: the "needle" in the third one is not reached
        // either.
        EXPECT_EQ(Tabs.ActiveIndex(), 0) << change;
        // Emptied for the next round, and because TearDown treats a remaining report as a failure.
        Reports.clear();
        Asked.clear();
        form.hide();
        Set->FreeAll();
    }
}

// --- Regular expressions -----------------------------------------------------------------------

TFindForm& RegexMode(TFindForm& form) {
    form.BtnSettings->click();
    form.PopupSettings->hide();
    // This switches the mode over, so a second call on the same form would bring plain search
    // back.
    form.ItemRegex->trigger();
    return form;
}

TEST_F(FindCommandsTest, RegexReplaceAllAcrossTextsOfBothReadingsIsUndoneTextByText) {
    Set->OpenFile(WriteFixture("ansi.txt", "caf\xE9 joe@home\r\nann@work"));
    Set->OpenFile(WriteFixture("utf8.txt", "caf\xC3\xA9 bob@site"));
    ASSERT_EQ(Memo.CharSet(), TCharSet::Utf8);
    Tabs.ChangeTab(0);
    // The comma makes the menu command run before Form() is read; the form does not exist until
    // then.
    TFindForm& form = RegexMode(*(Commands->ItemFindReplaceClick(), Commands->Form()));
    EXPECT_EQ(form.windowTitle(), "Find and Replace (regular expressions)");
    form.RadioAllDocs->click();
    // The first group is optional. For "joe@home" it holds the accented letter and a space, which
    // $1 puts back; for "ann@work" it matched nothing and $1 inserts nothing, giving "work at
    // ann".
    form.ComboFind->setEditText(QString::fromUtf8("(é )?([a-z]+)@([a-z]+)"));
    form.ComboReplace->setEditText(QStringLiteral("$1$3 at $2"));
    form.BtnReplaceAll->click();
    EXPECT_EQ(
        Commands->MsgReplaceAll.Lines(),
        QStringList{QString::fromUtf8(
            "Replacing all occurrences of \"(é )?([a-z]+)@([a-z]+)\" with \"$1$3 at $2\"...")});
    ASSERT_EQ(Tabs.ActiveIndex(), 1);
    EXPECT_EQ(Memo.Text(), "caf\xC3\xA9 site at bob");
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), "caf\xC3\xA9 bob@site") << "one Undo step in the text";
    // Brings the second text back to its replaced state for the last check. The first text is
    // still replaced, which shows that the Undo touched the shown text alone.
    Memo.Redo();
    EXPECT_EQ(TextOf(0), "caf\xE9 home at joe\r\nwork at ann");
    EXPECT_EQ(TextOf(1), "caf\xC3\xA9 site at bob");
}

TEST_F(FindCommandsTest, RegexFindNextAndReplaceCurrentUseTheGroups) {
    OpenTexts({"mail joe@home and ann@work"});
    const auto answers = AnswerWith();
    TFindForm& form = RegexMode(OpenDialog("(\\w+)@(\\w+)", "$2 at $1"));
    form.BtnFind->click();
    EXPECT_EQ(Memo.SelText(), "joe@home");
    EXPECT_TRUE(form.BtnReplaceCurrent->isEnabled());
    // $2 and $1 are filled from the selected occurrence, so "joe@home" becomes "home at joe".
    form.BtnReplaceCurrent->click();
    EXPECT_EQ(Memo.Text(), "mail home at joe and ann@work");
    Commands->ItemFindNextClick();
    EXPECT_EQ(Memo.SelText(), "ann@work");
    // A selection that is no occurrence as a whole is not replaced.
    Memo.SetSelection(0, 4);
    form.BtnReplaceCurrent->click();
    EXPECT_EQ(Memo.Text(), "mail home at joe and ann@work");
    // Replace All with the prompt answered Yes.
    form.CheckPrompt->setChecked(true);
    Answers = {mrYes};
    // The only "@" left is in "ann@work", so one reply is enough.
    form.BtnReplaceAll->click();
    EXPECT_EQ(Asked, QStringList{"Replace: Replace this occurrence of \"(\\w+)@(\\w+)\" ?"});
    EXPECT_EQ(Memo.Text(), "mail home at joe and work at ann");
}

TEST_F(FindCommandsTest, AbortStopsARegexReplaceAll) {
    OpenTexts({"a1 a2 a3 a4"});
    TFindForm& form = RegexMode(OpenDialog("a(\\d)", "b$1"));
    int steps = 0;
    // The same stop as in a plain Replace All: the click comes during the second of four
    // replacements.
    Commands->ProcessMessages = [&] {
        if (++steps == 2)
            Commands->MsgReplaceAll.ClickButton(1);
    };
    form.BtnReplaceAll->click();
    EXPECT_EQ(Memo.Text(), "b1 b2 a3 a4");
    EXPECT_TRUE(Set->DisplayReady());
}

TEST_F(FindCommandsTest, AnInvalidPatternSaysWhyAndChangesNothing) {
    OpenTexts({"(ab) ab"});
    const auto answers = AnswerWith();
    TFindForm& form = RegexMode(OpenDialog("(ab", "x"));
    // Made after the dialog was opened, so that the checks below can show that neither button
    // moved it.
    Memo.SetSelection(1, 2);
    for (QPushButton* button : {form.BtnFind, form.BtnReplaceAll}) {
        Answers = {mrOk};
        button->click();
    }
    // Character 4 is one past the end of the pattern "(ab", where the parenthesis is missed.
    const QString message =
        "Find and Replace: Invalid regular expression: missing closing parenthesis at character 4";
    EXPECT_EQ(Asked, (QStringList{message, message}));
    EXPECT_EQ(Memo.Text(), "(ab) ab");
    EXPECT_EQ(Memo.SelStart(), 1);
    EXPECT_EQ(Memo.SelLength(), 2);
    EXPECT_FALSE(form.BtnFindNext->isEnabled());
    // The pattern enters the history although it is invalid, and just once for the two clicks.
    EXPECT_EQ(form.CurrentSettings().FindHistory, std::vector<std::string>{"(ab"});
    // Plain search finds the same text as it is.
    form.ItemRegex->trigger();
    form.BtnFind->click();
    EXPECT_EQ(Memo.SelStart(), 3);
    EXPECT_EQ(Memo.SelLength(), -3);
}

TEST_F(FindCommandsTest, ARunawayPatternIsReportedAsTooComplexAtOnce) {
    OpenTexts({std::string(30000, 'a') + "b"});
    const auto answers = AnswerWith();
    // Nested repeats can split a run of "a" in exponentially many ways, and the final "b" makes
    // each attempt fail at the "$". Unlimited backtracking would not finish in any useful time.
    TFindForm& form = RegexMode(OpenDialog("(a+)+$", "x"));
    Answers = {mrOk};
    QElapsedTimer timer;
    timer.start();
    form.BtnReplaceAll->click();
    // The time covers the whole click, the answered message included.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(Asked,
              QStringList{"Find and Replace: The regular expression is too complex for this text"});
    EXPECT_EQ(Memo.Text(), std::string(30000, 'a') + "b");
    EXPECT_TRUE(Set->DisplayReady());
}

TEST_F(FindCommandsTest, TheModeAndThePatternsAreStoredAsTyped) {
    OpenTexts({"1 x"});
    TFindForm& form = RegexMode(OpenDialog("\\d"));
    form.BtnFind->click();
    // In a regular expression \d matches digits and \D everything else, so folding case here would
    // lose one of two patterns with opposite meanings.
    form.SetFindText("\\D");
    form.BtnFind->click();
    // Patterns that differ in case alone are different patterns.
    EXPECT_EQ(form.CurrentSettings().FindHistory, (std::vector<std::string>{"\\D", "\\d"}));
    Commands->FormDestroy();
    const TIniFile file(ConfigFilePath(TConfigFile::FindDialog));
    EXPECT_TRUE(file.ReadBool("Find", "RegularExpressions", false));
    EXPECT_EQ(file.ReadString("Find", "Find0", ""), "\\D");
    EXPECT_EQ(file.ReadString("Find", "Find1", ""), "\\d");

    Commands = std::make_unique<TFindCommands>(TFindCommandParts{*Set, Memo, Tabs, nullptr});
    Commands->ItemFindReplaceClick();
    TFindForm& next = *Commands->Form();
    EXPECT_TRUE(next.ItemRegex->isChecked());
    EXPECT_EQ(next.windowTitle(), "Find and Replace (regular expressions)");
    // Compared with a dialog made from default settings, which shows that the stored mode does not
    // alter the size.
    EXPECT_EQ(next.size(), TFindForm(Memo, TFindSettings{}).size()) << "the layout does not change";
    // Back to plain text: the caption says so, and the history folds case again.
    next.ItemRegex->trigger();
    EXPECT_EQ(next.windowTitle(), "Find and Replace");
    // In plain mode the two stored entries count as the same text as the one added, so a single
    // entry remains.
    next.AddToHistory(next.ComboFind, "\\d");
    EXPECT_EQ(next.CurrentSettings().FindHistory, (std::vector<std::string>{"\\d"}));
}

} // namespace
