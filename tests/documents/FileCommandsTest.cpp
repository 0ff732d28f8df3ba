// File commands with answered message and file dialogs, on real files in the test's folder.
#include "documents/FileCommands.h"
#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryRules.h"
#include "documents/ReopenMenu.h"
#include "messenger/StandardMessengers.h"
#include "platform/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/PlusMemo.h"
#include "tabstrip/TabControl.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TestFolder.h"

#include <QProcess>
#include <QThread>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Drives TFileCommands against real files while the message and file dialogs are answered from
// queues. SetUp wires tabs, memo, document set, reopen menu and dialogs together and leaves one
// untitled text active at tab 0, so files opened through the set land from tab 1 on. A test queues
// DialogAnswers and Replies, starts a command through Run, then reads what was seen: Shown for
// file dialogs, Asked for messages, Reports for errors that escaped the command, and the bytes on
// disk. Queue exactly the answers a command needs, since TearDown checks that none is left over.
class FileCommandsTest : public TTestFolder, protected TDialogAnswers {
protected:
    // Builds the parts in order of dependence: messengers and dialogs are configured before
    // TFileCommands receives references to them, and the document set exists before it because the
    // commands work on *Set. The first text is made last, when the callbacks are already
    // connected.
    void SetUp() override {
        TTestFolder::SetUp();
        FileSystem::PrepareProcess();
        ConfigureMainWindowMessenger(MsgError, mwmError);
        ConfigureMainWindowMessenger(MsgSave, mwmSave);
        ConfigureMainWindowMessenger(MsgOverwrite, mwmOverwrite);
        ConfigureMainWindowMessenger(MsgRefresh, mwmRefresh);
        ConfigureMainWindowFileDialog(OpenDialog, mwfOpen);
        ConfigureMainWindowFileDialog(SaveDialog, mwfSave);
        ConfigureMainWindowFileDialog(MoveDialog, mwfMove);
        // Folder values in State end with a slash; the tests compare LastDir in the same form,
        // such as sub + "/".
        State.LastDir = Root + "/";
        Set = std::make_unique<TDocumentSet>(Tabs, Memo, Strings);
        // Errors the set announces this way become a message dialog, so a test has to queue a
        // reply for them. Errors thrown out of a command take the other route, through ErrorReport
        // into Reports.
        Set->OnError = [this](const QString& message) { MsgError.ExecuteMsg(message); };
        // Opening a file feeds the reopen menu by this connection. Tests that expect an opened
        // name at its front, or the order {b, a} after opening a and then b, depend on it.
        Set->OnFileOpened = [this](const std::string& name) { Reopen.Add(name); };
        Commands = std::make_unique<TFileCommands>(
            TFileCommandParts{*Set, Memo, Tabs, Strings, Reopen, MsgError, MsgSave, MsgOverwrite,
                              MsgRefresh, OpenDialog, SaveDialog, MoveDialog},
            State);
        Commands->OnStatusChange = [this] { ++StatusChanges; };
        Commands->OnTextNamed = [this] { ++Namings; };
        // Collects report texts in the order they arrive, so a test can compare the complete list
        // and notice an unexpected second error as well.
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
        Set->NewUntitledText();
        Tabs.ChangeTab(0);
    }
    // Takes things down against the order of SetUp. The error handler captures this fixture, so it
    // goes first; the commands hold a reference to the set, so they are destroyed before it; the
    // folder is cleaned up after both are gone.
    void TearDown() override {
        ErrorReport::SetHandler(nullptr);
        ExpectEveryAnswerTaken();
        Commands.reset();
        Set.reset();
        TTestFolder::TearDown();
    }

    // Runs a command as the main window does: an escaping error goes to the error report.
    template <typename TCommand> void Run(TCommand command) { ErrorReport::Run(command); }

    // Appends instead of overwriting: the caret is put behind the last character, and SetSelText
    // then replaces an empty selection. Typing "x" into "edited backup" therefore gives "edited
    // backupx".
    void Type(const std::string& text) {
        Memo.SetSelStart(Memo.CharCount());
        Memo.SetSelText(text);
    }
    // Opens a file and changes its text, as the user would.
    void OpenAndEdit(const std::string& name, const std::string& text) {
        // The name need not exist on disk. Several tests open a path without a file to get a text
        // that already has a name, which a later save then tries to create.
        Set->OpenFile(name);
        // Selecting everything makes the next call replace the loaded content completely, so the
        // memo holds exactly the given text and counts as modified.
        Memo.SelectAll();
        Memo.SetSelText(text);
    }
    // Gives the caption in local 8-bit form, so that tests can compare it with ordinary byte
    // strings.
    std::string Caption(int index) const {
        return Tabs.Items(index)->Caption().toLocal8Bit().toStdString();
    }
    std::string ActiveCaption() const { return Caption(Tabs.ActiveIndex()); }
    // Another program writes the file, or only sets its modification time.
    static void WriteFromAnotherProgram(const std::string& name, const std::string& bytes) {
        // The bytes and the name travel as the shell's $1 and $2, so blanks or quotes in them need
        // no escaping, and printf %s adds no line end. The redirection truncates an existing file
        // and writes into it, so it stays the same file with new content. A failed ASSERT_EQ here
        // leaves just this helper; the calling test goes on with a recorded failure.
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("sh"),
                              {QStringLiteral("-c"), QStringLiteral("printf %s \"$1\" > \"$2\""),
                               QStringLiteral("sh"), QString::fromStdString(bytes),
                               QString::fromStdString(name)}),
            0);
    }
    // Another program puts a link to target in the place of name.
    static void LinkFromAnotherProgram(const std::string& target, const std::string& name) {
        // With -f an existing file at name is removed and the link takes its place. The target is
        // not required to exist, which lets a test plant a dangling link.
        ASSERT_EQ(QProcess::execute(QStringLiteral("ln"),
                                    {QStringLiteral("-sf"), QString::fromStdString(target),
                                     QString::fromStdString(name)}),
                  0);
    }
    static void TouchFromAnotherProgram(const std::string& name) {
        // Sets a fixed time far from that of a freshly written fixture, and leaves the content as
        // it was.
        ASSERT_EQ(QProcess::execute(QStringLiteral("touch"),
                                    {QStringLiteral("-d"), QStringLiteral("2001-02-03 04:05:06"),
                                     QString::fromStdString(name)}),
                  0);
    }
    // Looks in two places because a change can be in either: the document's flag covers texts that
    // were stored away, while edits typed into the shown text may so far be known to the memo
    // alone.
    bool AnyModified() const {
        for (int index = 0; index < Tabs.Count(); ++index)
            if (Set->DocumentOf(index)->Modified)
                return true;
        return Memo.Modified();
    }
    // Builds the expected message from the same string table the program uses, with %s replaced by
    // the name. QString::replace fills in the same name wherever %s occurs, so messages with two
    // different values are built with FormatPercentS instead.
    std::string Text(const char* key, const std::string& name = {}) const {
        return Strings.Lookup(QString::fromLatin1(key))
            .replace("%s", QString::fromLocal8Bit(name))
            .toLocal8Bit()
            .toStdString();
    }

    // Tabs, Memo, Strings and the dialogs are handed out by reference to Set and Commands. They
    // stand before those two so that they are constructed earlier and destroyed later.
    TVkTabControl Tabs;
    TPlusMemo Memo;
    TSomeStrings Strings{MainWindowStrings()};
    TReopenMenu Reopen;
    TMessenger MsgError, MsgSave, MsgOverwrite, MsgRefresh;
    TFileDialog OpenDialog, SaveDialog, MoveDialog;
    // Held by pointer because both can be made only once SetUp has configured their parts, and
    // because TearDown has to end them in a chosen order.
    std::unique_ptr<TDocumentSet> Set;
    std::unique_ptr<TFileCommands> Commands;
    // Counts OnStatusChange calls since SetUp. A test that wants the effect of a single command
    // sets it back to 0 just before running that command.
    int StatusChanges = 0;
    // Counts OnTextNamed calls. It stays 0 after a cancelled Save As and becomes 1 when a text
    // receives its first name.
    int Namings = 0;
    std::vector<std::string> Reports;
};

// --- Save and Save As -------------------------------------------------------------------------

TEST_F(FileCommandsTest, SaveOfAnUntitledTextGoesToSaveAs) {
    Type("hello");
    // A value other than the first filter shows that the dialog is opened with the remembered
    // filter; the check on Shown[0].FilterIndex relies on it.
    State.LastFilter = 2;
    DialogAnswers = {{}}; // cancelled
    Run([&] { Commands->ItemSaveClick(); });
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Save text to a file");
    EXPECT_EQ(Shown[0].InitialDir, State.LastDir);
    EXPECT_EQ(Shown[0].FileName, "");
    EXPECT_EQ(Shown[0].FilterIndex, 2);
    // Shown holds the flag as it was while the dialog was up. It has to be false then and true
    // again in State afterwards, on the cancelled path too.
    EXPECT_FALSE(Shown[0].TopMostAllowed);
    EXPECT_TRUE(State.TopMostAllowed);
    EXPECT_TRUE(Set->CurrentDoc()->FileName.empty());
    EXPECT_TRUE(Set->ActiveTextModified());
    EXPECT_EQ(Namings, 0);

    const std::string sub = PathOf("sub");
    fs::create_directory(sub);
    // The chosen name has no extension and filter 2 supplies ".txt", so the file to look for is
    // sub/notes.txt. The other folder also lets the test see LastDir move from Root to sub.
    DialogAnswers = {{{sub + "/notes"}, 2}};
    Run([&] { Commands->ItemSaveClick(); });
    const std::string saved = sub + "/notes.txt";
    EXPECT_EQ(ReadBytes(saved), "hello");
    EXPECT_EQ(Set->CurrentDoc()->FileName, saved);
    EXPECT_FALSE(Set->ActiveTextModified());
    EXPECT_EQ(ActiveCaption(), "notes.txt");
    EXPECT_EQ(Tabs.ActiveTab()->Hint().toStdString(), saved);
    EXPECT_EQ(Memo.Hint().toStdString(), saved);
    EXPECT_EQ(Namings, 1); // Rename / Move and Refresh become available at once
    EXPECT_GE(StatusChanges, 1);
    EXPECT_EQ(Reopen.FileNames().front(), saved);
    EXPECT_EQ(State.LastDir, sub + "/");
    EXPECT_EQ(State.LastFilter, 2);
    EXPECT_TRUE(Reports.empty());
}

// Saves one text repeatedly under new names to check how the chosen name and the filter make the
// final name. A missing extension is taken from the filter; one that was typed wins over it.
TEST_F(FileCommandsTest, SaveAsTakesTheExtensionOfTheSelectedFilter) {
    struct TCase {
        const char* Chosen;
        int FilterIndex;
        const char* Saved;
    };
    // With filter 2, "notes" becomes "notes.txt" but "notes.md" stays as typed; filter 1 adds
    // nothing. The five resulting names all differ, so no case meets a file left by an earlier one
    // and no overwrite question needs a reply.
    const TCase cases[] = {
        {"notes", 2, "notes.txt"}, {"notes", 1, "notes"},   {"notes.md", 2, "notes.md"},
        {"main", 6, "main.c"},     {"page", 3, "page.htm"},
    };
    Type("text");
    for (const TCase& testCase : cases) {
        DialogAnswers = {{{PathOf(testCase.Chosen)}, testCase.FilterIndex}};
        bool saved = false;
        // The return value is checked along with the file, because callers learn from it whether
        // the text was really stored.
        Run([&] { saved = Commands->ItemSaveAsClick(); });
        EXPECT_TRUE(saved) << testCase.Chosen;
        EXPECT_EQ(Set->CurrentDoc()->FileName, PathOf(testCase.Saved));
        EXPECT_EQ(ReadBytes(PathOf(testCase.Saved)), "text");
        EXPECT_EQ(State.LastFilter, testCase.FilterIndex);
    }
    EXPECT_FALSE(fs::exists(PathOf("main"))); // no file without the extension was made
}

TEST_F(FileCommandsTest, SaveAsOntoAnExistingFileAsksUntilYesOrDontSave) {
    const std::string target = WriteFixture("target.txt", "old");
    Type("new");
    // No shows the dialog again with the name chosen last; Yes replaces the file.
    DialogAnswers = {{{PathOf("target")}, 2}, {{PathOf("target")}, 2}};
    // One reply for each of the two questions. No leads back to the dialog, which uses up the
    // second dialog answer; Yes ends the command with the file replaced.
    Replies = {mrNo, mrYes};
    Run([&] { Commands->ItemSaveAsClick(); });
    ASSERT_EQ(Shown.size(), 2u);
    // The user chose "target", yet the second dialog offers target.txt: the name it carries over
    // is the one with the extension already added, the same one the question was about.
    EXPECT_EQ(Shown[1].FileName, target);
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[0].Caption, "Replace existing file?");
    EXPECT_EQ(Asked[0].Text, Text("MsgOverwrite", target));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_FALSE(Set->ActiveTextModified());

    // "&Don't save" (and closing the question) saves nothing.
    const std::string other = WriteFixture("other.txt", "keep me");
    Type(" more");
    DialogAnswers = {{{other}, 2}};
    // Cancel ends the whole command, unlike No. That is why a single dialog answer is enough here;
    // going back to the dialog would need a second one.
    Replies = {mrCancel};
    // Starts as true so that the later expectation proves the command returned false, and does not
    // just see an untouched variable.
    bool saved = true;
    Run([&] { saved = Commands->ItemSaveAsClick(); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(other), "keep me");
    EXPECT_EQ(Set->CurrentDoc()->FileName, target);
    EXPECT_TRUE(Set->ActiveTextModified());
    EXPECT_TRUE(State.TopMostAllowed);
}

TEST_F(FileCommandsTest, SaveOfANamedTextWritesItAndClearsModified) {
    const std::string name = WriteFixture("plain.txt", "one");
    // Mixes a bare LF and a bare CR on purpose. With the default settings both are written as CR
    // LF, as the expected bytes show.
    OpenAndEdit(name, "one\ntwo\rthree");
    // Opening and editing may already have raised the callback, and the test wants exactly one
    // call from the save itself.
    StatusChanges = 0;
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(ReadBytes(name), "one\r\ntwo\r\nthree");
    EXPECT_FALSE(Set->ActiveTextModified());
    EXPECT_EQ(StatusChanges, 1);
    EXPECT_FALSE(fs::exists(PathOf("plain.bak")));
}

// Saves over old files with backups switched on and checks three things for each: the new text,
// the old content in the backup, and the mode of both files.
TEST_F(FileCommandsTest, BackupKeepsTheOldFileBesideTheNewText) {
    Set->Settings.SaveBackup = true;
    struct TCase {
        const char* Name;
        const char* Backup;
    };
    // The extension is replaced, a.txt giving a.bak; a name without one gets .bak appended. In
    // "v1.2/notes" the dot belongs to the folder, so it must not be taken for the start of an
    // extension, and the result is v1.2/notes.bak.
    for (const TCase testCase : {TCase{"a.txt", "a.bak"}, TCase{"README", "README.bak"},
                                 TCase{"v1.2/notes", "v1.2/notes.bak"}}) {
        const std::string name = WriteFixture(testCase.Name, "old");
        WriteFixture(testCase.Backup, "older"); // an older backup is replaced
        ::chmod(name.c_str(), 0640);
        OpenAndEdit(name, "new");
        Run([&] { Commands->ItemSaveClick(); });
        EXPECT_EQ(ReadBytes(name), "new") << testCase.Name;
        EXPECT_EQ(ReadBytes(PathOf(testCase.Backup)), "old") << testCase.Name;
        EXPECT_EQ(fs::status(name).permissions(), fs::perms(0640)) << testCase.Name;
        // The backup takes over the mode of the old file, so a file closed to other users does not
        // become readable through its backup.
        EXPECT_EQ(fs::status(PathOf(testCase.Backup)).permissions(), fs::perms(0640));
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(FileCommandsTest, BackupThroughALinkAndOfABackupLosesNothing) {
    Set->Settings.SaveBackup = true;
    const std::string real = WriteFixture("real.txt", "old");
    const std::string link = PathOf("link.txt");
    fs::create_symlink(real, link);
    // The save has to follow the link to real.txt and leave the link standing. The backup is named
    // after the path the text was opened by, so it is link.bak, not real.bak.
    OpenAndEdit(link, "through the link");
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "through the link");
    EXPECT_EQ(ReadBytes(PathOf("link.bak")), "old");

    // A file that already carries the backup name is simply saved; not even a full disk can
    // empty it on the way.
    const std::string bak = WriteFixture("kept.bak", "old backup content");
    OpenAndEdit(bak, std::string(100, 'e'));
    {
        // Eight bytes is less than the 100-byte new text, so the write must fail part way. The
        // limit ends with the enclosing braces, which lets the second save below succeed.
        TFileSizeLimit limit(8);
        Run([&] { Commands->ItemSaveClick(); });
    }
    EXPECT_EQ(Reports, std::vector<std::string>{"Unable to write to " + bak});
    // The backup name of kept.bak is kept.bak itself. Copying the file onto its own name first
    // could destroy the old content before the new text is on disk, so the failed save must leave
    // it complete.
    EXPECT_EQ(ReadBytes(bak), "old backup content");
    Reports.clear();
    Memo.SelectAll();
    Memo.SetSelText("edited backup");
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(ReadBytes(bak), "edited backup");

    // No old file: the save goes on without a backup.
    Type("x");
    DialogAnswers = {{{PathOf("fresh.txt")}, 1}};
    Run([&] { Commands->ItemSaveAsClick(); });
    // The active text is still the one from kept.bak, with "x" typed at its end; Save As gives
    // this text a new name.
    EXPECT_EQ(ReadBytes(PathOf("fresh.txt")), "edited backupx");
    EXPECT_FALSE(fs::exists(PathOf("fresh.bak")));
    EXPECT_TRUE(Reports.empty());
}

TEST_F(FileCommandsTest, SaveKeepsPermissionBits) {
    // The mode set below contains execute bits, which a newly created text file would not normally
    // have. If the save replaced the file without copying the mode over, the script would stop
    // being executable.
    const std::string name = WriteFixture("script.sh", "echo old");
    ::chmod(name.c_str(), 0751);
    OpenAndEdit(name, "echo new");
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(ReadBytes(name), "echo new");
    EXPECT_EQ(fs::status(name).permissions(), fs::perms(0751));
}

// --- Failures and bad input -------------------------------------------------------------------

TEST_F(FileCommandsTest, TargetsWhereNoFileCanBeMadeReportAndKeepTheText) {
    WriteFixture("plainfile", "I am a file");
    fs::create_directory(PathOf("folder.txt"));
    struct TCase {
        std::string Target;
        std::string Error;
    };
    // Four ways in which creating a file fails: a path that leads through a regular file, a place
    // in /proc, a name of 304 bytes where Linux file systems usually allow 255, and a folder that
    // already has the name. In each case the message has to give the complete target path.
    const TCase cases[] = {
        {PathOf("plainfile/inside.txt"), "Cannot create file " + PathOf("plainfile/inside.txt")},
        {"/proc/quillet.txt", "Cannot create file /proc/quillet.txt"},
        {PathOf(std::string(300, 'n') + ".txt"),
         "Cannot create file " + PathOf(std::string(300, 'n') + ".txt")},
        {PathOf("folder.txt"),
         "Cannot create file " + PathOf("folder.txt")}, // a folder in its place
    };
    Type("precious");
    for (const TCase& testCase : cases) {
        Reports.clear();
        DialogAnswers = {{{testCase.Target}, 1}};
        // Asking about the overlong name is itself an error, and the overload without an error
        // code would throw and end the test.
        std::error_code tooLong;
        // Of the four targets just folder.txt exists, so that case alone brings up the overwrite
        // question. Queuing the reply for the others would leave it unused.
        if (fs::exists(testCase.Target, tooLong))
            Replies = {mrYes};
        Run([&] { Commands->ItemSaveAsClick(); });
        EXPECT_EQ(Reports, std::vector<std::string>{testCase.Error});
        EXPECT_EQ(Memo.Text(), "precious");
        EXPECT_TRUE(Set->ActiveTextModified());
        // A failed Save As must not give the text its new name. It also means that the next case
        // starts from the same untitled, modified text.
        EXPECT_TRUE(Set->CurrentDoc()->FileName.empty()) << testCase.Target;
        EXPECT_EQ(ActiveCaption(), "Untitled");
        EXPECT_TRUE(State.TopMostAllowed);
    }
    EXPECT_EQ(ReadBytes(PathOf("plainfile")), "I am a file");
    EXPECT_TRUE(fs::is_directory(PathOf("folder.txt")));
}

TEST_F(FileCommandsTest, UnusualNamesAreSavedByteForByte) {
    // File names are bytes on Linux and need not be valid UTF-8, so a name that passed through a
    // lossy conversion would end up as another file. At 250 bytes the last name is just below the
    // usual 255-byte limit, and a helper name made by adding more than five bytes to it would no
    // longer fit.
    const std::string names[] = {
        PathOf("with  blanks .txt"),
        PathOf("caf\xc3\xa9 na\xc3\xafve.txt"), // UTF-8
        PathOf("latin\xe9\xff.txt"),            // bytes that are no UTF-8
        PathOf(std::string(250, 'L')),          // a 250-byte component
    };
    for (const std::string& name : names) {
        Set->ItemNewClick();
        // Puts the name into the text as well, so every file has its own content and the odd bytes
        // are checked in the content too.
        Type("text of " + name.substr(Root.size()));
        DialogAnswers = {{{name}, 1}};
        Run([&] { Commands->ItemSaveAsClick(); });
        EXPECT_EQ(Set->CurrentDoc()->FileName, name);
        EXPECT_EQ(ReadBytes(name), "text of " + name.substr(Root.size()));
        EXPECT_EQ(Reopen.FileNames().front(), name);
    }
    // The streamed front() is evaluated just when the expectation fails, which is when the list
    // has an element.
    EXPECT_TRUE(Reports.empty()) << Reports.front();
    // The test folder's own clean-up goes through QString names, which cannot hold every byte.
    for (const std::string& name : names)
        fs::remove(name);
}

TEST_F(FileCommandsTest, DiskFillingUpDuringASaveLeavesTheOldFileWhole) {
    Set->Settings.SaveBackup = true;
    const std::string name = WriteFixture("big.txt", "the good old content");
    // Far more than the 4096 bytes allowed below, while the 20 bytes of the old content fit. The
    // backup can therefore be made and the save proper is what fails.
    const std::string large(20000, 'x');
    OpenAndEdit(name, large);
    {
        TFileSizeLimit limit(4096);
        Run([&] { Commands->ItemSaveClick(); });
    }
    EXPECT_EQ(Reports, std::vector<std::string>{"Unable to write to " + name});
    EXPECT_EQ(ReadBytes(name), "the good old content");
    EXPECT_EQ(ReadBytes(PathOf("big.bak")), "the good old content");
    EXPECT_EQ(Memo.Text(), large);
    EXPECT_TRUE(Set->ActiveTextModified());
    // Looks for names that start with a dot, because a half-written helper file in the folder
    // would be hidden in this way. A failed save has to clear up after itself.
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(Root))
        if (entry.path().filename().string().starts_with("."))
            leftovers.push_back(entry.path().filename().string());
    EXPECT_TRUE(leftovers.empty()) << leftovers.front();

    // With room again the same command succeeds.
    Reports.clear();
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(ReadBytes(name), large);
    EXPECT_TRUE(Reports.empty());
}

// --- Save All --------------------------------------------------------------------------------

TEST_F(FileCommandsTest, SaveAllStoresNamedTextsAndAsksOnceForTheUntitled) {
    const std::string a = WriteFixture("a.txt", "a");
    const std::string b = WriteFixture("b.txt", "b");
    // Typed into tab 0. Opening the two files leaves this text, so Save All later works on it as a
    // text that is not shown, with a at tab 1 and b at tab 2.
    Type("untitled text");
    OpenAndEdit(a, "a changed");
    OpenAndEdit(b, "b changed"); // active, never switched away from
    // A marker for the check on Shown[0].FileName: Save As would prepare the dialog first, while
    // Save All is expected to show it with whatever name it holds.
    SaveDialog.FileName = PathOf("offered.txt");

    DialogAnswers = {{}}; // the untitled text's dialog is cancelled
    Run([&] { Commands->ItemSaveAllClick(); });
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].FileName, PathOf("offered.txt")); // not prepared: as its last use left it
    EXPECT_FALSE(Shown[0].TopMostAllowed);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(ReadBytes(a), "a changed");
    EXPECT_EQ(ReadBytes(b), "b changed");
    // Cancelling the dialog of the untitled text skips just that text. It stays modified and the
    // named ones are stored all the same.
    EXPECT_TRUE(Set->DocumentOf(0)->Modified);
    EXPECT_FALSE(Set->ActiveTextModified());
    EXPECT_EQ(Memo.Hint().toStdString(), b);
    // Counted although no text received a name in this run: Save All is expected to raise the
    // callback once even when the dialog was cancelled.
    EXPECT_EQ(Namings, 1);
    EXPECT_TRUE(State.TopMostAllowed);

    // Named this time: no extension. An existing file is replaced only after the overwrite
    // question; No shows the dialog again, and the backup keeps the old content.
    Set->Settings.SaveBackup = true;
    const std::string chosen = WriteFixture("chosen", "replaced");
    // Filter 2 would make Save As turn this into chosen.txt. Save All takes the name as it was
    // chosen, so the question, the file and the caption all say "chosen".
    DialogAnswers = {{{chosen}, 2}, {{chosen}, 2}};
    Replies = {mrNo, mrYes};
    Run([&] { Commands->ItemSaveAllClick(); });
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_NE(Asked[0].Text.find("chosen"), std::string::npos) << Asked[0].Text;
    EXPECT_EQ(ReadBytes(chosen), "untitled text");
    EXPECT_EQ(ReadBytes(PathOf("chosen.bak")), "replaced");
    EXPECT_EQ(Caption(0), "chosen");
    EXPECT_EQ(Tabs.Items(0)->Hint().toStdString(), chosen);
    EXPECT_FALSE(AnyModified());
    EXPECT_EQ(State.LastFilter, 1); // Save All leaves the last filter, folder and reopen menu alone
    EXPECT_EQ(Reopen.FileNames(), (std::vector<std::string>{b, a}));

    // Every stored document has a private temporary file again, and its text comes back.
    for (int index = 0; index < Tabs.Count(); ++index) {
        // Storing may use up a text's temporary file, as the test across file systems shows. Each
        // document must have one again afterwards, readable by its owner alone, or leaving the tab
        // would have nowhere to put the text.
        const std::string& temp = Set->DocumentOf(index)->TempFileName;
        EXPECT_EQ(fs::status(temp).permissions(), fs::perms(0600)) << temp;
    }
    // Going to the tabs makes the texts come back into the memo, which shows that the documents
    // still lead to the right content after the store.
    Tabs.ChangeTab(0);
    EXPECT_EQ(Memo.Text(), "untitled text");
    Tabs.ChangeTab(1);
    EXPECT_EQ(Memo.Text(), "a changed");
}

TEST_F(FileCommandsTest, SaveAllReportsAFailedStoreAndGoesOn) {
    // A regular file where the path needs a folder: blocker/bad.txt can be opened as a named text
    // but never created.
    WriteFixture("blocker", "file");
    const std::string bad = PathOf("blocker/bad.txt");
    const std::string good = WriteFixture("good.txt", "good");
    OpenAndEdit(bad, "bad text");
    OpenAndEdit(good, "good text");
    // Leaves good.txt, so its text is stored away, and shows the failing one. The failure is thus
    // met at tab 1 and the good text at tab 2 has to be reached after it.
    Tabs.ChangeTab(1);
    const std::string temp = Set->DocumentOf(1)->TempFileName;

    // Dismisses the error message. Save All shows a failed store in a dialog and goes on, where a
    // plain Save lets the error escape to the report.
    Replies = {mrCancel};
    Run([&] { Commands->ItemSaveAllClick(); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Caption, "Quillet thinks something is wrong...");
    EXPECT_EQ(Asked[0].Text, Text("ErrSave", bad));
    EXPECT_EQ(ReadBytes(good), "good text");
    EXPECT_FALSE(Set->DocumentOf(2)->Modified);
    EXPECT_TRUE(Set->DocumentOf(1)->Modified);
    // The edit exists nowhere else on disk at this moment, so the temporary file must survive the
    // failed store.
    EXPECT_EQ(ReadBytes(temp), "bad text"); // the text stays in its temporary file
    EXPECT_TRUE(Set->ActiveTextModified());
}

TEST_F(FileCommandsTest, SaveAllStoresAcrossFileSystems) {
    struct stat here, shm;
    // The test needs the temporary folder and the target on different devices, because a rename
    // cannot cross them and the content has to be copied instead. Where both are on one device
    // there is nothing to test.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(TempDir.c_str(), &here) != 0 ||
        here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system";
    // Lies outside the test folder, which would not clean it up, so the process id keeps parallel
    // runs apart and the test removes the file itself at the end.
    const std::string target = "/dev/shm/quillet-files-test-" + std::to_string(::getpid()) + ".txt";
    {
        std::error_code ignored;
        fs::remove(target, ignored);
    }
    FileSystem::WriteWholeFile(target, "old", TDurability::NoFlush);
    ::chmod(target.c_str(), 0604);
    OpenAndEdit(target, "across");
    Set->ItemNewClick(); // leaves it: the text goes to the temporary file
    const std::string temp = Set->DocumentOf(1)->TempFileName;
    Run([&] { Commands->ItemSaveAllClick(); });
    EXPECT_TRUE(Reports.empty());
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(ReadBytes(target), "across");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0604));
    // After a copy the source would remain, unlike after a rename. The store has to remove it, so
    // that no stray copy of the text is left behind.
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(Set->DocumentOf(1)->Modified);
    fs::remove(target);
}

// --- Rename / Move ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, MoveToAnotherFolderTakesTheUnsavedText) {
    const std::string old = WriteFixture("old.txt", "saved");
    fs::create_directory(PathOf("elsewhere"));
    OpenAndEdit(old, "saved and changed");
    // Puts old.txt in front of an unrelated entry. The move has to replace the old name with the
    // new one and keep the other entry, so the expected list is {moved, unrelated.txt}.
    Reopen.Add(PathOf("unrelated.txt"));
    Reopen.Add(old);
    State.LastFilter = 2;

    DialogAnswers = {{{PathOf("elsewhere/new")}, 2}};
    Run([&] { Commands->ItemMoveFileClick(); });
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Rename and/or Move the Text");
    // The dialog starts in the folder of the text's own file, with its full present name filled
    // in.
    EXPECT_EQ(Shown[0].InitialDir, Root + "/");
    EXPECT_EQ(Shown[0].FileName, old);
    EXPECT_EQ(Shown[0].FilterIndex, 2);
    const std::string moved = PathOf("elsewhere/new.txt");
    EXPECT_FALSE(fs::exists(old));
    // The edit had not been saved. The moved file holds the text as it stands in the memo, not the
    // older content of old.txt, and the text counts as saved afterwards.
    EXPECT_EQ(ReadBytes(moved), "saved and changed");
    EXPECT_EQ(Set->CurrentDoc()->FileName, moved);
    EXPECT_FALSE(Set->ActiveTextModified());
    EXPECT_EQ(ActiveCaption(), "new.txt");
    EXPECT_EQ(Memo.Hint().toStdString(), moved);
    EXPECT_EQ(Reopen.FileNames(), (std::vector<std::string>{moved, PathOf("unrelated.txt")}));
    EXPECT_EQ(State.LastDir, PathOf("elsewhere/"));
    EXPECT_TRUE(State.TopMostAllowed);
}

// A move writes the new name and then removes the old one. When both names lead to one file, the
// removal would delete the text just written, so the command has to notice that the files are the
// same.
TEST_F(FileCommandsTest, MoveOntoAnotherNameOfTheSameFileKeepsTheFile) {
    const std::string name = WriteFixture("same.txt", "before");
    const std::string link = PathOf("alias.txt");
    fs::create_symlink(name, link);
    OpenAndEdit(name, "after");
    // Its own name, and a second name of the same file.
    for (const std::string& target : {name, link}) {
        DialogAnswers = {{{target}, 1}};
        Replies = {mrYes};
        Run([&] { Commands->ItemMoveFileClick(); });
        EXPECT_EQ(ReadBytes(name), "after") << target;
        EXPECT_EQ(Set->CurrentDoc()->FileName, target);
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(FileCommandsTest, FailedMoveLeavesTheOldFileAndName) {
    const std::string old = WriteFixture("stay.txt", "on disk");
    WriteFixture("wall", "file");
    OpenAndEdit(old, "edited");
    // The folder part is a regular file, so the new file cannot be made. The old one may be
    // removed only after the new one is written, and here that point is never reached.
    DialogAnswers = {{{PathOf("wall/moved.txt")}, 1}};
    Run([&] { Commands->ItemMoveFileClick(); });
    EXPECT_EQ(Reports, std::vector<std::string>{"Cannot create file " + PathOf("wall/moved.txt")});
    EXPECT_EQ(ReadBytes(old), "on disk");
    EXPECT_EQ(Set->CurrentDoc()->FileName, old);
    EXPECT_TRUE(Set->ActiveTextModified());
    EXPECT_EQ(Reopen.FileNames().front(), old);
    EXPECT_TRUE(State.TopMostAllowed);
}

TEST_F(FileCommandsTest, MoveOfAnUntitledTextIsSaveAs) {
    Type("fresh");
    DialogAnswers = {{{PathOf("first.txt")}, 1}};
    Run([&] { Commands->ItemMoveFileClick(); });
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Save text to a file");
    EXPECT_EQ(ReadBytes(PathOf("first.txt")), "fresh");
}

// --- Files changed by another program --------------------------------------------------------

TEST_F(FileCommandsTest, SaveOverAFileChangedByAnotherProgramAsksFirst) {
    const std::string name = WriteFixture("shared.txt", "mine");
    OpenAndEdit(name, "my edit");
    WriteFromAnotherProgram(name, "their edit");

    Replies = {mrNo};
    Run([&] { Commands->ItemSaveClick(); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Caption, "Replace existing file?");
    // The save question has already told the user about this change, so the check made on
    // activation stays silent. No reply is queued for it.
    Run([&] { Commands->CheckActiveFileOnDisk(); }); // told already: no refresh question
    // Written out in full here, while other tests build it from the string table; this one also
    // fixes the wording itself.
    EXPECT_EQ(Asked[0].Text, name + " was changed by another program since it was loaded. "
                                    "Replace it?");
    EXPECT_EQ(ReadBytes(name), "their edit");
    EXPECT_EQ(Memo.Text(), "my edit");
    EXPECT_TRUE(Set->ActiveTextModified());
    // Answering No ends the save. It does not lead on to a Save As dialog.
    EXPECT_FALSE(Shown.size());
    EXPECT_TRUE(State.TopMostAllowed);

    // Having been told does not count as consent: a second save asks about the same change again,
    // and only Yes replaces the file.
    Replies = {mrYes};
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_EQ(ReadBytes(name), "my edit");
    EXPECT_FALSE(Set->ActiveTextModified());

    // Our own save is the file's new state: the next save asks nothing.
    Type(" again");
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_EQ(ReadBytes(name), "my edit again");
}

// Runs one save after each kind of change on disk and checks whether a question appears. Anything
// that could mean foreign content has to ask; an untouched or deleted file must not.
TEST_F(FileCommandsTest, ChangesOnDiskThatAskBeforeASave) {
    struct TCase {
        const char* Why;
        std::function<void(const std::string& name)> Change;
        bool Asks;
    };
    const TCase cases[] = {
        {"untouched", [](const std::string&) {}, false},
        {"same size, new content and time",
         [](const std::string& name) { WriteFromAnotherProgram(name, "DISK"); }, true},
        {"only the time", [](const std::string& name) { TouchFromAnotherProgram(name); }, true},
        {"same size, new content, the old time set back",
         [](const std::string& name) {
             // "DISK" has the same four bytes in length as "disk", and the modification time is
             // put back as well. Comparing size and time would find no difference, so the check
             // has to look at more than these two.
             const auto loaded = fs::last_write_time(name);
             WriteFromAnotherProgram(name, "DISK");
             fs::last_write_time(name, loaded);
         },
         true},
        {"another file put in its place",
         [](const std::string& name) {
             // The replacement also has equal content, size and modification time. What differs is
             // the file itself, since the rename puts another one under the name.
             const auto loaded = fs::last_write_time(name);
             WriteFromAnotherProgram(name + ".new", "disk");
             fs::last_write_time(name + ".new", loaded);
             fs::rename(name + ".new", name);
         },
         true},
        {"deleted: nothing to lose", [](const std::string& name) { fs::remove(name); }, false},
    };
    for (const TCase& test : cases) {
        const std::string name = WriteFixture("case.txt", "disk");
        OpenAndEdit(name, "text");
        Asked.clear();
        test.Change(name);
        // Queued just for the cases that ask, because an unused reply would be left for the next
        // case or for the check in TearDown.
        if (test.Asks)
            Replies = {mrNo};
        Run([&] { Commands->ItemSaveClick(); });
        EXPECT_EQ(Asked.size(), test.Asks ? 1u : 0u) << test.Why;
        // In the asking cases the answer was No, so the text remains unsaved; in the others the
        // save went through. The flag therefore has the same value as Asks.
        EXPECT_EQ(Set->ActiveTextModified(), test.Asks) << test.Why;
        // With the value 2 the text is closed without a question, so the next case opens the file
        // afresh. The value 0, which asks, is restored afterwards.
        Set->Settings.ClosingUnsaved = 2;
        Run([&] { Commands->ItemCloseClick(); });
        Set->Settings.ClosingUnsaved = 0;
    }
}

TEST_F(FileCommandsTest, AFileMadeByAnotherProgramUnderANewTextsNameIsNotReplacedUnasked) {
    const std::string name = PathOf("new.txt");
    // No file exists under this name when the text is opened. The file that turns up later is one
    // the text has never seen, and it counts as a change just like a rewritten file.
    OpenAndEdit(name, "mine");
    WriteFromAnotherProgram(name, "theirs");
    Replies = {mrNo};
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(Asked.size(), 1u);
    EXPECT_EQ(ReadBytes(name), "theirs");
}

TEST_F(FileCommandsTest, SaveAllAsksForAChangedFileAndGoesOnWithTheOthers) {
    const std::string a = WriteFixture("a.txt", "a");
    const std::string b = WriteFixture("b.txt", "b");
    OpenAndEdit(a, "a mine");
    OpenAndEdit(b, "b mine");
    WriteFromAnotherProgram(a, "a theirs");
    // One reply is enough, because b.txt is unchanged on disk and is stored without a question
    // after a.txt was refused.
    Replies = {mrNo};
    Run([&] { Commands->ItemSaveAllClick(); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, Text("MsgChangedOnDisk", a));
    EXPECT_EQ(ReadBytes(a), "a theirs");
    EXPECT_EQ(ReadBytes(b), "b mine");
    EXPECT_TRUE(Set->DocumentOf(1)->Modified); // behind the empty untitled text of tab 0
    EXPECT_FALSE(Set->ActiveTextModified());
    Tabs.ChangeTab(1);
    EXPECT_EQ(Memo.Text(), "a mine");

    // The refusal was not remembered as a decision: the next Save All asks about a.txt again and
    // replaces it after Yes.
    Replies = {mrYes};
    Run([&] { Commands->ItemSaveAllClick(); });
    EXPECT_EQ(ReadBytes(a), "a mine");
    EXPECT_FALSE(AnyModified());
}

TEST_F(FileCommandsTest, CloseQueryKeepsTheWindowOpenWhenAChangedFileIsKept) {
    const std::string name = WriteFixture("q.txt", "q");
    for (const int closingUnsaved : {0, 1}) {
        Set->Settings.ClosingUnsaved = closingUnsaved;
        OpenAndEdit(name, "mine");
        WriteFromAnotherProgram(name, "theirs");
        // With 0 there are two questions, whether to save and then whether to replace the changed
        // file. With 1 saving is settled by the setting and just the second question remains. In
        // both rounds the final No has to keep the window open.
        Replies = closingUnsaved == 0 ? std::deque<TReply>{mrYes, mrNo} : std::deque<TReply>{mrNo};
        bool canClose = true;
        Run([&] { Commands->FormCloseQuery(canClose); });
        EXPECT_FALSE(canClose) << closingUnsaved;
        EXPECT_EQ(Asked.back().Text, Text("MsgChangedOnDisk", name));
        EXPECT_EQ(ReadBytes(name), "theirs");
        EXPECT_TRUE(Set->CurrentDoc()->Modified);
        EXPECT_EQ(Memo.Text(), "mine");
        EXPECT_TRUE(Reports.empty());
    }
}

TEST_F(FileCommandsTest, CloseKeepsATextWhoseChangedFileIsKept) {
    const std::string name = WriteFixture("c.txt", "c");
    // With 1 a close saves without asking, but the setting does not cover a file that someone else
    // changed. The question still comes, and No cancels the close so that the text is not lost.
    Set->Settings.ClosingUnsaved = 1;
    OpenAndEdit(name, "mine");
    WriteFromAnotherProgram(name, "theirs");
    Replies = {mrNo};
    Run([&] { Commands->ItemCloseClick(); });
    EXPECT_EQ(ActiveCaption(), "c.txt");
    EXPECT_EQ(Memo.Text(), "mine");
    EXPECT_EQ(ReadBytes(name), "theirs");

    Set->Settings.ClosingUnsaved = 0;
    // First Yes to saving, then No to replacing the changed file. The second answer has to stop
    // the close although the first one agreed to the save.
    Replies = {mrYes, mrNo};
    Run([&] { Commands->ItemCloseClick(); });
    EXPECT_EQ(ActiveCaption(), "c.txt");
    EXPECT_EQ(ReadBytes(name), "theirs");
}

TEST_F(FileCommandsTest, AFileChangedWhileASaveDialogIsOpenIsAskedAbout) {
    const std::string name = WriteFixture("named.txt", "named");
    Set->Settings.ClosingUnsaved = 1;
    Type("untitled text");
    OpenAndEdit(name, "mine");
    // The close query asks for the untitled text's name first; meanwhile the file is changed.
    WhileDialogOpen = [&] { WriteFromAnotherProgram(name, "theirs"); };
    DialogAnswers = {{{PathOf("untitled.txt")}, 1}};
    Replies = {mrNo};
    bool canClose = true;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_FALSE(canClose);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, Text("MsgChangedOnDisk", name));
    // Refusing the second file does not undo the first save, which was complete by then.
    EXPECT_EQ(ReadBytes(PathOf("untitled.txt")), "untitled text");
    EXPECT_EQ(ReadBytes(name), "theirs");
    EXPECT_EQ(Memo.Text(), "mine");
    EXPECT_TRUE(Set->ActiveTextModified());
}

// --- One file decision per save -----------------------------------------------------------------

TEST_F(FileCommandsTest, ALinkSwappedInAtAQuestionIsNotWrittenThrough) {
    const std::string victim = WriteFixture("victim.txt", "victim");
    const std::string name = PathOf("a.txt");
    struct TCase {
        const char* Why;
        std::function<void()> Prepare; // leaves the text to save active and modified
        std::function<void()> Command;
        std::deque<TReply> Replies;
        bool ErrorInADialog; // Save All shows it in its error dialog, not the error report
    };
    // The same swap is tried on four commands. Save All needs a second reply because its error
    // comes as a dialog, which mrOk closes; the other three let the error escape into Reports.
    const TCase cases[] = {
        {"Save As over an existing file",
         [&] {
             Type("typed");
             DialogAnswers = {{{name}, 1}};
         },
         [&] { Commands->ItemSaveAsClick(); },
         {mrYes},
         false},
        {"Save over a file changed by another program",
         [&] {
             OpenAndEdit(name, "typed");
             WriteFromAnotherProgram(name, "changed");
         },
         [&] { Commands->ItemSaveClick(); },
         {mrYes},
         false},
        {"Save All over a file changed by another program",
         [&] {
             OpenAndEdit(name, "typed");
             WriteFromAnotherProgram(name, "changed");
         },
         [&] { Commands->ItemSaveAllClick(); },
         {mrYes, mrOk},
         true},
        {"Rename / Move onto an existing file",
         [&] {
             OpenAndEdit(WriteFixture("b.txt", "b"), "typed");
             DialogAnswers = {{{name}, 1}};
         },
         [&] { Commands->ItemMoveFileClick(); },
         {mrYes},
         false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Why);
        // After a round the name is a link to victim.txt. It must go before the fixture is
        // written, since writing through it would change the victim and spoil the next check.
        fs::remove(name);
        WriteFixture("a.txt", "old");
        test.Prepare();
        // Empty for the untitled text of the Save As case, and the text's own file in the others.
        // A refused save must not give the text another name.
        const std::string before = Set->CurrentDoc()->FileName;
        Reports.clear();
        Asked.clear();
        Replies = test.Replies;
        // Runs while the question is on screen. The user's Yes was about the file that stood there
        // then, so the command has to find out that the name now leads elsewhere and write
        // nothing.
        WhileAsked = [&] { LinkFromAnotherProgram(victim, name); };
        Run(test.Command);
        EXPECT_EQ(ReadBytes(victim), "victim");
        EXPECT_TRUE(fs::is_symlink(name));
        // Picks the message from the place where this command shows errors. With no report at all,
        // at(0) throws and the test fails there.
        const std::string said =
            test.ErrorInADialog ? (Asked.empty() ? "" : Asked.back().Text) : Reports.at(0);
        EXPECT_EQ(said, Text("ErrReplaced", name));
        EXPECT_EQ(Memo.Text(), "typed");
        EXPECT_TRUE(Set->ActiveTextModified());
        EXPECT_EQ(Set->CurrentDoc()->FileName, before); // still the file it came from
        Set->Settings.ClosingUnsaved = 2;
        Run([&] { Commands->ItemCloseClick(); });
        Set->Settings.ClosingUnsaved = 0;
    }
}

TEST_F(FileCommandsTest, ALinkPlantedWhereATextsFileWasIsRefusedWithoutAQuestion) {
    const std::string victim = WriteFixture("victim.txt", "victim");
    const std::string name = WriteFixture("a.txt", "old");
    // Two situations: the link replaces the file the text was loaded from, or it appears after
    // that file was deleted. A deleted file alone is saved again without a question, so the second
    // case makes sure that this path does not follow a link.
    for (const bool fileWasThere : {true, false}) {
        SCOPED_TRACE(fileWasThere ? "over the file" : "where the file had been deleted");
        OpenAndEdit(name, "typed");
        if (!fileWasThere)
            fs::remove(name);
        // In the second case the link dangles. A save that followed it would create
        // made-by-link.txt, which is why that file's absence is checked below.
        LinkFromAnotherProgram(fileWasThere ? victim : PathOf("made-by-link.txt"), name);
        Reports.clear();
        // No reply is queued: the link is refused with an error straight away, not offered for
        // replacement.
        Run([&] { Commands->ItemSaveClick(); });
        EXPECT_EQ(Reports, std::vector<std::string>{Text("ErrReplaced", name)});
        EXPECT_EQ(ReadBytes(victim), "victim");
        EXPECT_FALSE(fs::exists(PathOf("made-by-link.txt")));
        EXPECT_TRUE(Set->ActiveTextModified());
        fs::remove(name);
        WriteFixture("a.txt", "old");
        Set->Settings.ClosingUnsaved = 2;
        Run([&] { Commands->ItemCloseClick(); });
        Set->Settings.ClosingUnsaved = 0;
    }
}

TEST_F(FileCommandsTest, AFailedRestoreSaysWhereTheOldContentIsKept) {
    const std::string name = WriteFixture("linked.txt", "old");
    // A second hard link means that putting a new file under the name would leave other-name.txt
    // with the old content. Such a file is written in place instead, and its old content has to be
    // kept in a copy for the time of the write.
    fs::create_hard_link(name, PathOf("other-name.txt"));
    OpenAndEdit(name, "typed");
    // Makes both the write and the attempt to put the old content back fail. The fault is switched
    // off right after the command, so that it cannot affect anything else.
    FileSystem::Testing::InjectWriteFault(FileSystem::Testing::TWriteFault::InPlaceWriteAndRestore);
    Run([&] { Commands->ItemSaveClick(); });
    FileSystem::Testing::InjectWriteFault(FileSystem::Testing::TWriteFault::None);
    std::string copy;
    // The copy's name is not known beforehand, just its beginning, so the folder is searched for
    // it. It is then the one place with the old content, and the message must name it.
    for (const auto& entry : fs::directory_iterator(Root))
        if (entry.path().filename().string().starts_with(".linked.txt.quillet-old-"))
            copy = entry.path().string();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(ReadBytes(copy), "old");
    EXPECT_EQ(Reports, std::vector<std::string>{FormatPercentS(
                           Strings.Lookup("ErrNotRestored").toStdString(), {name, copy})});
    EXPECT_TRUE(Set->ActiveTextModified());
    EXPECT_EQ(Memo.Text(), "typed");
}

TEST_F(FileCommandsTest, AnInPlaceSaveWithoutAPrivateFolderForItsCopyWritesNothing) {
    const std::string name = WriteFixture("linked.txt", "old");
    fs::create_hard_link(name, PathOf("other-name.txt"));
    // Made in advance with mode 0755, which lets other users look inside. The save has to turn
    // such a folder down as a place for the old content, and without a copy it must not begin to
    // write in place.
    const std::string folder = FileSystem::SavingRegisterFolder();
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    OpenAndEdit(name, "typed");
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(Reports, std::vector<std::string>{FormatPercentS(
                           Strings.Lookup("ErrNoOldCopy").toStdString(), {name, folder})});
    EXPECT_EQ(ReadBytes(name), "old");
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(Set->ActiveTextModified());
}

TEST_F(FileCommandsTest, ARecoveredTextCountsItsFileAsTheLostTextKnewIt) {
    const std::string name = WriteFixture("kept.txt", "on disk");
    // The stamp is taken from the file as it stands, so the recovered text counts the disk as
    // unchanged and the activation check stays silent. The rewrite further down is the first
    // difference it sees.
    Tabs.ChangeTab(Set->AddRecoveredText(name, "recovered", TFileFacts{StampOf(name)})->Index());
    EXPECT_EQ(Memo.Text(), "recovered");
    Run([&] { Commands->CheckActiveFileOnDisk(); });
    EXPECT_TRUE(Asked.empty());
    WriteFromAnotherProgram(name, "changed later");
    Replies = {mrNo};
    Run([&] { Commands->ItemSaveClick(); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, Text("MsgChangedOnDisk", name));
    EXPECT_EQ(ReadBytes(name), "changed later");
}

TEST_F(FileCommandsTest, ARecoveredTextAsksBeforeReplacingAFileChangedWhileTheEditorWasDown) {
    // The lost text had loaded the file as it was then; another program rewrote it since.
    const std::string name = WriteFixture("kept.txt", "as loaded");
    // Taken before the other program writes, so the facts given to the recovered text describe a
    // file that is no longer there. Taking the stamp anew on recovery would hide the change and
    // let the save replace it unasked.
    const std::optional<TFileStamp> loaded = StampOf(name);
    WriteFromAnotherProgram(name, "OTHER");
    Tabs.ChangeTab(Set->AddRecoveredText(name, "recovered", TFileFacts{loaded})->Index());
    Replies = {mrNo};
    Run([&] { Commands->ItemSaveClick(); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, Text("MsgChangedOnDisk", name));
    EXPECT_EQ(ReadBytes(name), "OTHER");
    EXPECT_TRUE(Set->ActiveTextModified());
}

TEST_F(FileCommandsTest, ARecoveredTextKeepsItsFilesLineEndsAndReading) {
    Set->Settings.KeepLineEnds = true;
    // The bytes read as UTF-8 by themselves; the lost text had been switched to Windows-1252.
    const struct {
        TLineEndStyle LineEnds;
        std::string Saved;
    } cases[] = {
        {TLineEndStyle::Cr, "one\rtwo\xc3\xa9"},
        {TLineEndStyle::Lf, "one\ntwo\xc3\xa9"},
        {TLineEndStyle::CrLf, "one\r\ntwo\xc3\xa9"},
    };
    // The recovered text is passed with CR LF each time, whatever the file uses; saving turns it
    // into the style named in the facts. Read as Windows-1252 the last two bytes are two
    // characters, and they must come back as the same two bytes.
    for (const auto& each : cases) {
        const std::string name = WriteFixture("ends.txt", each.Saved);
        const TFileFacts facts{StampOf(name), true, each.LineEnds, TCharSet::Windows1252};
        Tabs.ChangeTab(Set->AddRecoveredText(name, "one\r\ntwo\xc3\xa9", facts)->Index());
        EXPECT_EQ(Set->CurrentDoc()->FileLineEnds, each.LineEnds);
        EXPECT_EQ(Set->CurrentCharSet(), TCharSet::Windows1252);
        Run([&] { Commands->ItemSaveClick(); });
        // The stamp matches the file, so the save has nothing to ask, and the close after it finds
        // an unmodified text.
        EXPECT_TRUE(Asked.empty());
        EXPECT_EQ(ReadBytes(name), each.Saved);
        Run([&] { Commands->ItemCloseClick(); });
    }
}

TEST_F(FileCommandsTest, ActivationReloadsAnUnmodifiedTextOnItsCaretLine) {
    const std::string name = WriteFixture("log.txt", "one\r\ntwo\r\nthree\r\nfour");
    Set->OpenFile(name);
    Memo.SetSelStart(Memo.LineStart(2) + 3); // on "three"
    Run([&] { Commands->CheckActiveFileOnDisk(); });
    EXPECT_EQ(StatusChanges, 0); // nothing changed: nothing happens

    WriteFromAnotherProgram(name, "ONE\nTWO\nTHREE\nFOUR\nFIVE");
    Run([&] { Commands->CheckActiveFileOnDisk(); });
    EXPECT_TRUE(Asked.empty());
    // The file was written with bare LF, while the memo holds its lines with CR LF.
    EXPECT_EQ(Memo.Text(), "ONE\r\nTWO\r\nTHREE\r\nFOUR\r\nFIVE");
    EXPECT_EQ(Memo.CaretLine(), 2);
    EXPECT_FALSE(Set->ActiveTextModified());

    // The reloaded text is the file's state: a save asks nothing.
    Type("!");
    // The reload has to record the file's new state along with the text. If the old state were
    // kept, this save would ask about a change that is already in the memo.
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_TRUE(Asked.empty());

    // A file that now has fewer lines puts the caret on its last one.
    Memo.SetSelStart(Memo.LineStart(4));
    WriteFromAnotherProgram(name, "short");
    Run([&] { Commands->CheckActiveFileOnDisk(); });
    EXPECT_EQ(Memo.Text(), "short");
    EXPECT_EQ(Memo.CaretLine(), 0);
}

TEST_F(FileCommandsTest, ActivationAsksOnceBeforeReloadingAModifiedText) {
    const std::string name = WriteFixture("m.txt", "disk");
    OpenAndEdit(name, "mine");
    WriteFromAnotherProgram(name, "theirs");
    // Answers the reload question. No keeps the user's text, and the same state of the file is
    // then not asked about again on the next activation.
    Replies = {mrNo};
    Run([&] { Commands->CheckActiveFileOnDisk(); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Caption, "Refresh File from Disk?");
    EXPECT_EQ(Memo.Text(), "mine");
    EXPECT_TRUE(Set->ActiveTextModified());

    // The same change is not asked about again; a save still asks before replacing it.
    Run([&] { Commands->CheckActiveFileOnDisk(); });
    EXPECT_EQ(Asked.size(), 1u);
    Replies = {mrNo};
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(Asked.back().Text, Text("MsgChangedOnDisk", name));

    // A further change asks again; Yes reloads it.
    WriteFromAnotherProgram(name, "theirs, later");
    // The new write makes a state the user has not been told about, so the question returns. Yes
    // gives up the edit, and the text counts as unmodified afterwards.
    Replies = {mrYes};
    Run([&] { Commands->CheckActiveFileOnDisk(); });
    EXPECT_EQ(Memo.Text(), "theirs, later");
    EXPECT_FALSE(Set->ActiveTextModified());
}

// --- Refresh from Disk -----------------------------------------------------------------------

TEST_F(FileCommandsTest, RefreshReloadsAndAsksOnlyForAModifiedText) {
    const std::string name = WriteFixture("live.txt", "version 1");
    Set->OpenFile(name);
    WriteFixture("live.txt", "version 2");
    Run([&] { Commands->ItemRefreshClick(); });
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Memo.Text(), "version 2");

    Type(" + my changes");
    Replies = {mrNo};
    Run([&] { Commands->ItemRefreshClick(); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Caption, "Refresh File from Disk?");
    EXPECT_EQ(Memo.Text(), "version 2 + my changes");
    EXPECT_TRUE(Set->ActiveTextModified());

    // Changes already in the temporary file count too; after Yes they are gone for good.
    Set->ItemNewClick();
    Tabs.ChangeTab(1);
    EXPECT_TRUE(Set->CurrentDoc()->Modified);
    WriteFixture("live.txt", "version 3");
    Replies = {mrYes};
    Run([&] { Commands->ItemRefreshClick(); });
    EXPECT_EQ(Memo.Text(), "version 3");
    EXPECT_FALSE(Set->ActiveTextModified());
    // If the document still pointed to its temporary copy, leaving the tab and coming back would
    // bring the old edit up again. The two tab changes below test just that.
    EXPECT_FALSE(Set->CurrentDoc()->InTemp);
    Tabs.ChangeTab(2);
    Tabs.ChangeTab(1);
    EXPECT_EQ(Memo.Text(), "version 3");
}

TEST_F(FileCommandsTest, RefreshOfAVanishedOrUnreadableFileChangesNothing) {
    const std::string name = WriteFixture("gone.txt", "was here");
    OpenAndEdit(name, "unsaved work");
    fs::remove(name);
    // Closes the message that the file is gone. The text is modified, yet no reload question comes
    // first, since there is nothing to load.
    Replies = {mrCancel};
    Run([&] { Commands->ItemRefreshClick(); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, Text("FileGone", name));
    EXPECT_EQ(Memo.Text(), "unsaved work");
    EXPECT_TRUE(Set->ActiveTextModified());

    // A folder in the file's place cannot be read: the error is reported, the text stays.
    fs::create_directory(name);
    // This time something exists under the name, so the reload question is asked and answered with
    // Yes. The read then fails, and the text must not have been cleared before that.
    Replies = {mrYes};
    Run([&] { Commands->ItemRefreshClick(); });
    EXPECT_EQ(Reports, std::vector<std::string>{"Cannot open file " + name});
    EXPECT_EQ(Memo.Text(), "unsaved work");
    EXPECT_TRUE(Set->ActiveTextModified());
}

// --- Close and Close All ---------------------------------------------------------------------

TEST_F(FileCommandsTest, CloseActivatesTheRightNeighbourOrTheLeftOneForTheLastTab) {
    struct TCase {
        int Closed;
        std::vector<std::string> Left;
        std::string Active;
    };
    // Closing index 0 or 1 activates the text that moves up into the same place; closing index 2,
    // the last, activates the one before it.
    const TCase cases[] = {
        {0, {"2.txt", "3.txt"}, "2.txt"},
        {1, {"1.txt", "3.txt"}, "3.txt"},
        {2, {"1.txt", "2.txt"}, "2.txt"},
    };
    Set->Settings.ClosingUnsaved = 2;
    for (const TCase& testCase : cases) {
        // Removes the untitled text and whatever the last round left, so the three files get the
        // indexes 0 to 2. Each file contains its own name, which lets the memo be compared with
        // the caption.
        Set->FreeAll();
        for (const char* name : {"1.txt", "2.txt", "3.txt"})
            Set->OpenFile(WriteFixture(name, name));
        Tabs.ChangeTab(testCase.Closed);
        Run([&] { Commands->ItemCloseClick(); });
        std::vector<std::string> left;
        for (int index = 0; index < Tabs.Count(); ++index)
            left.push_back(Caption(index));
        EXPECT_EQ(left, testCase.Left) << testCase.Closed;
        EXPECT_EQ(ActiveCaption(), testCase.Active);
        EXPECT_EQ(Memo.Text(), testCase.Active);
    }
}

TEST_F(FileCommandsTest, CloseOfTheOnlyTextLeavesAnEmptyUntitledOne) {
    const std::string name = WriteFixture("only.txt", "only");
    Set->OpenFile(name); // the empty untitled text is replaced
    Set->FreeTab(Tabs.Items(0));
    ASSERT_EQ(Tabs.Count(), 1);
    // Noted before the close, because the document that knows the name is gone afterwards.
    const std::string temp = Set->CurrentDoc()->TempFileName;
    Run([&] { Commands->ItemCloseClick(); });
    ASSERT_EQ(Tabs.Count(), 1);
    EXPECT_EQ(ActiveCaption(), "Untitled");
    EXPECT_EQ(Memo.Text(), "");
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(ReadBytes(name), "only");
}

TEST_F(FileCommandsTest, CloseOfAModifiedTextAsksWhenClosingUnsavedIsZero) {
    const std::string name = WriteFixture("doc.txt", "disk");
    struct TCase {
        TModalResult Answer;
        bool StaysOpen;
        const char* OnDisk;
    };
    // Cancel keeps the text open, No closes it and leaves the disk alone, Yes saves and then
    // closes. The count of 2 checked below is the untitled text plus doc.txt.
    const TCase cases[] = {
        {mrCancel, true, "disk"}, {mrNo, false, "disk"}, {mrYes, false, "edited"}};
    for (const TCase& testCase : cases) {
        Asked.clear();
        OpenAndEdit(name, "edited");
        Replies = {testCase.Answer};
        Run([&] { Commands->ItemCloseClick(); });
        ASSERT_EQ(Asked.size(), 1u);
        EXPECT_EQ(Asked[0].Caption,
                  "If you don't save your texts, your changes will be gone forever!");
        EXPECT_EQ(Asked[0].Text, Text("SaveFile", name));
        EXPECT_EQ(Tabs.Count() == 2 && ActiveCaption() == "doc.txt", testCase.StaysOpen)
            << testCase.Answer;
        EXPECT_EQ(ReadBytes(name), testCase.OnDisk);
        WriteFixture("doc.txt", "disk");
        // After Cancel the text is still open, so it is closed without a question here; otherwise
        // the next case would not start from a freshly loaded file.
        if (testCase.StaysOpen) {
            Set->Settings.ClosingUnsaved = 2;
            Run([&] { Commands->ItemCloseClick(); });
            Set->Settings.ClosingUnsaved = 0;
        }
    }

    // An untitled text: Yes, then a cancelled Save As keeps it open.
    Type("draft");
    // Yes asks for a save, and the cancelled dialog prevents it. The user wanted the text kept, so
    // the close is given up as well.
    Replies = {mrYes};
    DialogAnswers = {{}};
    Run([&] { Commands->ItemCloseClick(); });
    EXPECT_EQ(Asked.back().Text, Text("SaveUntitled"));
    EXPECT_EQ(Memo.Text(), "draft");
    EXPECT_TRUE(Set->ActiveTextModified());
}

TEST_F(FileCommandsTest, CloseSavesOrDropsWithoutAskingForOtherSettings) {
    const std::string name = WriteFixture("auto.txt", "disk");
    Set->Settings.ClosingUnsaved = 1;
    OpenAndEdit(name, "saved on close");
    Run([&] { Commands->ItemCloseClick(); });
    EXPECT_EQ(ReadBytes(name), "saved on close");
    Type("untitled, dialog cancelled");
    // With the value 1 nobody was asked whether to save, and cancelling the dialog drops the text.
    // With 0 the same cancel keeps it open.
    DialogAnswers = {{}};
    Run([&] { Commands->ItemCloseClick(); }); // closed unsaved
    EXPECT_EQ(Memo.Text(), "");

    Set->Settings.ClosingUnsaved = 2;
    OpenAndEdit(name, "dropped");
    Run([&] { Commands->ItemCloseClick(); });
    EXPECT_EQ(ReadBytes(name), "saved on close");
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Tabs.Count(), 1);
}

TEST_F(FileCommandsTest, CloseWhoseSaveFailsKeepsTheText) {
    WriteFixture("stone", "file");
    // The folder part is a regular file, so the save must fail. The error escapes before the tab
    // is removed, and the text stays as it was.
    const std::string name = PathOf("stone/text.txt");
    Set->Settings.ClosingUnsaved = 1;
    OpenAndEdit(name, "keep");
    Run([&] { Commands->ItemCloseClick(); });
    EXPECT_EQ(Reports, std::vector<std::string>{"Cannot create file " + name});
    EXPECT_EQ(ActiveCaption(), "text.txt");
    EXPECT_EQ(Memo.Text(), "keep");
    EXPECT_TRUE(Set->ActiveTextModified());
}

TEST_F(FileCommandsTest, CloseAllLeavesOneEmptyUntitledTextUnlessRefused) {
    const std::string a = WriteFixture("a.txt", "a");
    OpenAndEdit(a, "a edited");
    Set->OpenFile(WriteFixture("b.txt", "b"));
    // Noted while the documents still exist, to check at the end that closing them removed their
    // temporary files.
    std::vector<std::string> temps;
    for (int index = 0; index < Tabs.Count(); ++index)
        temps.push_back(Set->DocumentOf(index)->TempFileName);

    Replies = {mrCancel}; // "&Don't close"
    Run([&] { Commands->ItemCloseAllClick(); });
    EXPECT_EQ(Tabs.Count(), 3);

    // One reply is enough: of the three texts just a.txt is modified. No drops the edit, and the
    // file keeps "a".
    Replies = {mrNo};
    Run([&] { Commands->ItemCloseAllClick(); });
    ASSERT_EQ(Tabs.Count(), 1);
    EXPECT_EQ(ActiveCaption(), "Untitled");
    EXPECT_EQ(Memo.Text(), "");
    EXPECT_FALSE(Set->ActiveTextModified());
    EXPECT_EQ(ReadBytes(a), "a");
    for (const std::string& temp : temps)
        EXPECT_FALSE(fs::exists(temp)) << temp;
}

// --- Close query ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, CloseQueryAsksForEveryModifiedTextWithClosingUnsavedZero) {
    const std::string a = WriteFixture("a.txt", "a");
    const std::string b = WriteFixture("b.txt", "b");
    Type("untitled");
    OpenAndEdit(a, "a edited");
    Set->OpenFile(WriteFixture("c.txt", "unchanged"));
    OpenAndEdit(b, "b edited"); // active, never switched away from

    // Given in tab order: Yes for the untitled text, which then brings up its dialog, No for
    // a.txt, Yes for b.txt. The unmodified c.txt in between gets no question.
    Replies = {mrYes, mrNo, mrYes};
    DialogAnswers = {{{PathOf("named-on-exit")}, 1}};
    bool canClose = false;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_TRUE(canClose);
    ASSERT_EQ(Asked.size(), 3u);
    EXPECT_EQ(Asked[0].Text, Text("SaveUntitled"));
    EXPECT_EQ(Asked[1].Text, Text("SaveFile", a));
    EXPECT_EQ(Asked[2].Text, Text("SaveFile", b));
    EXPECT_EQ(ReadBytes(PathOf("named-on-exit")), "untitled");
    EXPECT_EQ(Caption(0), "named-on-exit");
    EXPECT_EQ(ReadBytes(a), "a");
    EXPECT_EQ(ReadBytes(b), "b edited");
    EXPECT_FALSE(Set->ActiveTextModified());
    EXPECT_TRUE(State.TopMostAllowed);
}

TEST_F(FileCommandsTest, CloseQueryStopsAtDontCloseAndKeepsWhatItSaved) {
    const std::string a = WriteFixture("a.txt", "a");
    const std::string b = WriteFixture("b.txt", "b");
    OpenAndEdit(a, "a edited");
    OpenAndEdit(b, "b edited");
    // The first text is saved at once when it is answered, not after all questions. The Cancel at
    // b.txt stops the query but takes nothing back from a.txt.
    Replies = {mrYes, mrCancel};
    bool canClose = true;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_FALSE(canClose);
    EXPECT_FALSE(State.TopMostAllowed); // until the window is next activated
    EXPECT_EQ(ReadBytes(a), "a edited");
    EXPECT_EQ(ReadBytes(b), "b");
    EXPECT_TRUE(Set->ActiveTextModified());

    // Asked again, the saved text is not among the questions any more.
    Replies = {mrNo};
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_TRUE(canClose);
    // Two questions from the first query and one from the second, which asks about b.txt alone.
    EXPECT_EQ(Asked.size(), 3u);
}

TEST_F(FileCommandsTest, CloseQueryWithClosingUnsavedOneSavesAndDropsCancelledUntitled) {
    const std::string a = WriteFixture("a.txt", "a");
    Set->Settings.ClosingUnsaved = 1;
    Type("lost on exit");
    OpenAndEdit(a, "a saved on exit");
    // The cancelled dialog gives up the untitled text but not the closing, so the query goes on to
    // save a.txt and still allows the window to close.
    DialogAnswers = {{}};
    bool canClose = false;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Shown.size(), 1u);
    EXPECT_EQ(ReadBytes(a), "a saved on exit");
}

TEST_F(FileCommandsTest, CloseQueryWithClosingUnsavedTwoAsksNothingAndSavesNothing) {
    const std::string a = WriteFixture("a.txt", "a");
    Set->Settings.ClosingUnsaved = 2;
    Type("untitled");
    OpenAndEdit(a, "dropped");
    bool canClose = false;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(Asked.empty());
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(ReadBytes(a), "a");
}

TEST_F(FileCommandsTest, CloseQueryOfAnUnfinishedWindowAnswersAtOnce) {
    // Before the window is initialised the query must let it close without looking at the texts,
    // even though one of them is modified here.
    State.Initialised = false;
    Type("whatever");
    bool canClose = false;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(Asked.empty());
}

TEST_F(FileCommandsTest, CloseQueryRaisesErrSaveWhenAStoreFails) {
    WriteFixture("rock", "file");
    const std::string bad = PathOf("rock/x.txt");
    Set->Settings.ClosingUnsaved = 1;
    OpenAndEdit(bad, "not lost");
    bool canClose = true;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_FALSE(canClose);
    // The error leaves the query as an exception and is reported by Run, with canClose already
    // false. The text survives both in its temporary file and in the memo.
    EXPECT_EQ(Reports, std::vector<std::string>{Text("ErrSave", bad)});
    EXPECT_TRUE(Set->CurrentDoc()->Modified);
    EXPECT_EQ(ReadBytes(Set->CurrentDoc()->TempFileName), "not lost");
    EXPECT_EQ(Memo.Text(), "not lost");
}

TEST_F(FileCommandsTest, CloseQueryStopsWhenTheTemporaryFileCannotBeWritten) {
    Type("stays in the control");
    Replies = {mrCancel}; // the "ErrTemp" message
    bool canClose = true;
    {
        // Four bytes is less than the typed text, so storing it in its temporary file fails. The
        // memo then holds the one complete copy, and the window has to stay open.
        TFileSizeLimit limit(4);
        Run([&] { Commands->FormCloseQuery(canClose); });
    }
    EXPECT_FALSE(canClose);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, Text("ErrTemp", Set->CurrentDoc()->TempFileName));
    EXPECT_EQ(Memo.Text(), "stays in the control");
}

// --- Open, Reopen, destruction ---------------------------------------------------------------

TEST_F(FileCommandsTest, OpenTakesEveryChosenFileAndTheFilter) {
    const std::string one = WriteFixture("one.txt", "one");
    const std::string two = WriteFixture("two.ini", "two");
    State.LastFilter = 2;
    // A leftover name. Open clears it before showing the dialog, as the empty FileName below
    // proves, while the filter is taken over from State.
    OpenDialog.FileName = PathOf("from last time");
    DialogAnswers = {{{one, two}, 4}};
    Run([&] { Commands->ItemOpenClick(); });
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Open a text file");
    EXPECT_EQ(Shown[0].InitialDir, State.LastDir);
    EXPECT_EQ(Shown[0].FileName, "");
    EXPECT_EQ(Shown[0].FilterIndex, 2);
    EXPECT_FALSE(Shown[0].TopMostAllowed);
    ASSERT_EQ(Tabs.Count(), 2); // the empty untitled text was discarded
    EXPECT_EQ(Caption(0), "one.txt");
    EXPECT_EQ(ActiveCaption(), "two.ini");
    EXPECT_EQ(State.LastFilter, 4);
    EXPECT_TRUE(State.TopMostAllowed);

    // A cancelled dialog must change neither the tabs nor the remembered filter.
    DialogAnswers = {{}};
    Run([&] { Commands->ItemOpenClick(); });
    EXPECT_EQ(Tabs.Count(), 2);
    EXPECT_EQ(State.LastFilter, 4);
}

TEST_F(FileCommandsTest, ReopenOpensAnExistingFileAndDropsAVanishedOne) {
    const std::string here = WriteFixture("here.txt", "here");
    const std::string gone = PathOf("gone.txt");
    Reopen.Add(gone);
    Reopen.Add(here);
    // The existing file takes the place of the empty untitled text, so one tab remains.
    Run([&] { Commands->ReopenReopen(&Reopen, here); });
    ASSERT_EQ(Tabs.Count(), 1);
    EXPECT_EQ(Memo.Text(), "here");

    // Closes the message about the vanished file. Its entry then leaves the menu, and no empty
    // text is opened under its name.
    Replies = {mrCancel};
    Run([&] { Commands->ReopenReopen(&Reopen, gone); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, Text("FileGone", gone));
    EXPECT_EQ(Reopen.FileNames(), std::vector<std::string>{here});
    EXPECT_EQ(Tabs.Count(), 1);
}

TEST_F(FileCommandsTest, DestroyFreesEveryDocumentAndItsTemporaryFile) {
    for (const TTempFileRemoval removal :
         {TTempFileRemoval::WithEachDocument, TTempFileRemoval::AfterExit}) {
        SCOPED_TRACE(static_cast<int>(removal));
        // Set again for each round, because FormDestroy leaves it false and the check below would
        // otherwise pass without proving anything.
        State.TopMostAllowed = true;
        Set->OpenFile(WriteFixture("d.txt", "d"));
        Type("x");
        Set->OpenFile(WriteFixture("e.txt", "e"));
        ASSERT_GE(TemporaryFiles().size(), 2u);
        Commands->FormDestroy(removal);
        EXPECT_EQ(Tabs.Count(), 0);
        EXPECT_FALSE(State.TopMostAllowed);
        // The remover of an end by signal works on after the call; it is given a while.
        for (int wait = 0; wait < 500 && !TemporaryFiles().empty(); ++wait)
            QThread::msleep(10);
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    }
}

// --- What the write path must never do -------------------------------------------------------

TEST_F(FileCommandsTest, SaveRefusesAReadOnlyFileAndKeepsTheText) {
    // Made read-only below. Its folder stays writable, so putting a new file under the name would
    // succeed in spite of the mode; the save has to respect the file's own permission.
    const std::string name = WriteFixture("readonly.txt", "protected");
    ::chmod(name.c_str(), 0444);
    OpenAndEdit(name, "edited");
    Run([&] { Commands->ItemSaveClick(); });
    EXPECT_EQ(Reports, std::vector<std::string>{"Unable to write to " + name});
    EXPECT_EQ(ReadBytes(name), "protected");
    EXPECT_TRUE(Set->ActiveTextModified());
}

TEST_F(FileCommandsTest, MoveKeepsAPrivateFilePrivate) {
    const std::string old = WriteFixture("diary.txt", "secret");
    ::chmod(old.c_str(), 0600);
    // With this umask a newly created file would normally be 0644 and readable by everyone.
    // Setting it makes the result independent of the caller's environment, and it is put back
    // after the move.
    const mode_t previousUmask = ::umask(022);
    OpenAndEdit(old, "secret, edited");
    DialogAnswers = {{{PathOf("renamed.txt")}, 1}};
    Run([&] { Commands->ItemMoveFileClick(); });
    ::umask(previousUmask);
    EXPECT_EQ(ReadBytes(PathOf("renamed.txt")), "secret, edited");
    EXPECT_EQ(fs::status(PathOf("renamed.txt")).permissions(), fs::perms(0600));
    EXPECT_FALSE(fs::exists(old));
}

TEST_F(FileCommandsTest, MoveKeepsAnOldFileThatAnotherProgramChanged) {
    const std::string old = WriteFixture("shared.txt", "as loaded");
    OpenAndEdit(old, "edited here");
    // The old file no longer holds what the text was loaded from. Removing it as part of the move
    // would lose the other program's work, so it stays while the text goes on under the new name.
    WriteFixture("shared.txt", "written by another program");
    DialogAnswers = {{{PathOf("moved.txt")}, 1}};
    Run([&] { Commands->ItemMoveFileClick(); });
    EXPECT_EQ(ReadBytes(PathOf("moved.txt")), "edited here");
    EXPECT_EQ(ReadBytes(old), "written by another program");
    EXPECT_EQ(Set->CurrentDoc()->FileName, PathOf("moved.txt"));
}

TEST_F(FileCommandsTest, HiddenFilesGetBackupsOfTheirOwn) {
    // A dot at the start of a file name marks a hidden file and does not begin an extension:
    // .notes gives .notes.bak, not .bak. In .notes.txt the second dot does begin one, so .txt is
    // replaced. Just names are computed, so none of these paths has to exist.
    const struct {
        const char* Name;
        const char* Backup;
    } cases[] = {{"/h/.notes", "/h/.notes.bak"},
                 {"/h/.notes.txt", "/h/.notes.bak"},
                 {".profile", ".profile.bak"},
                 {"/h/a.b/c", "/h/a.b/c.bak"},
                 {"/h/report.txt", "/h/report.bak"}};
    for (const auto& testCase : cases)
        EXPECT_EQ(FileSteps::BackupName(testCase.Name), testCase.Backup) << testCase.Name;
}

TEST_F(FileCommandsTest, ADroppedTextNeedsNoTemporaryCopy) {
    const std::string name = WriteFixture("drop.txt", "disk");
    // Set after the fixture is written and kept to the end of the test. The edits are longer than
    // four bytes, so an attempt to store one before dropping it would bring up an extra message
    // and change the count of questions.
    TFileSizeLimit limit(4); // the temporary folder takes nothing any more

    OpenAndEdit(name, "dropped with No");
    Replies = {mrNo};
    Run([&] { Commands->ItemCloseClick(); });
    ASSERT_EQ(Asked.size(), 1u); // the save question only, no "ErrTemp"
    EXPECT_EQ(Tabs.Count(), 1);
    EXPECT_EQ(ActiveCaption(), "Untitled");

    Set->Settings.ClosingUnsaved = 2;
    OpenAndEdit(name, "dropped by the setting");
    Run([&] { Commands->ItemCloseClick(); });
    EXPECT_EQ(Tabs.Count(), 1);

    OpenAndEdit(name, "dropped at exit");
    bool canClose = false;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_TRUE(canClose);
    EXPECT_EQ(Asked.size(), 1u);
    EXPECT_EQ(ReadBytes(name), "disk");
}

// A large text is read from its file again when its tab is entered. When memory runs out then,
// the tab shows an empty text, and what is typed into it does not replace the file unasked.
TEST_F(FileCommandsTest, ATabSwitchReloadThatRunsOutOfMemoryNeverReplacesTheFileUnasked) {
    if (!MemoryLimitsTestable)
        GTEST_SKIP() << "memory limits under a sanitizer";
    // In this style the child process starts the test anew up to the EXPECT_EXIT statement,
    // instead of going on from a fork of a process that may have several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string content;
    // Eight million lines of three bytes make 24,000,000 bytes, more than the 16,777,216 bytes of
    // growth allowed later, so reading the file back cannot succeed.
    for (int line = 0; line < 8'000'000; ++line)
        content += "ab\n";
    const std::string big = WriteFixture("big.txt", content);
    // Exit codes by which the child tells the parent what happened. Inside this test the name
    // Asked means the code and hides the fixture's list of questions.
    enum { Asked = 0, Replaced = 1, Partial = 2, NoError = 3 };
    const auto enterUnderTheLimit = [&] {
        Set->SetKeptBudget(0, 0); // nor in memory: going back reads the file
        Set->OpenFile(big);
        Tabs.ChangeTab(0); // the untitled text; big.txt is not kept in a temporary file
        // Set after the file has been opened and left again, so the first load succeeds and the
        // reload on entering the tab is what runs out of memory.
        LimitAddressSpaceGrowth(16 << 20);
        Tabs.ChangeTab(1);
        // The checks leave through _Exit because the child has no memory to spare for a regular
        // end, and its TearDown must not run.
        if (Reports.empty())
            std::_Exit(NoError);
        if (Memo.CharCount() != 0)
            std::_Exit(Partial);
        Type("typed");
        Replies = {mrNo};
        Run([this] { Commands->ItemSaveClick(); });
        // No room left to read the file back: its size tells.
        std::_Exit(Replies.empty() && fs::file_size(big) == content.size() ? Asked : Replaced);
    };
    // The statement runs in the child process alone. The parent's texts, replies and memory limit
    // stay as they were.
    EXPECT_EXIT(enterUnderTheLimit(), testing::ExitedWithCode(Asked), "");
}

} // namespace

namespace {

using namespace std::literals;

// A byte-order mark and UTF-16 reach the file on every way a text is saved: Save All of texts
// not shown (stored from their private copy), with and without the file's own line ends, Save
// of the shown one, Rename / Move and the close query.
TEST_F(FileCommandsTest, EverySavePathWritesTheMarkAndTheTextsOwnForm) {
    const std::string marked = "\xEF\xBB\xBF"
                               "one\r\n";
    // The s suffix makes a std::string of the full length; as a plain character pointer the text
    // would end at the first zero byte. This one is little-endian with a mark and a bare LF.
    const std::string le = "\xFF\xFEo\0n\0e\0\n\0"s;
    // Big-endian without a mark, so the form has to be recognised from the bytes, and the saved
    // file must not gain a mark.
    const std::string be = "\0o\0n\0e\0\r\0\n"s;
    for (const bool keepLineEnds : {false, true}) {
        Set->Settings.KeepLineEnds = keepLineEnds;
        const std::string a = WriteFixture("a.txt", marked);
        const std::string b = WriteFixture("b.txt", le);
        const std::string c = WriteFixture("c.txt", be);
        for (const std::string& name : {a, b, c}) {
            Set->OpenFile(name);
            // Typed as UTF-8, where the second character takes two bytes. In the files it has to
            // appear in each text's own form: C3 A9 in a.txt, E9 00 in b.txt and 00 E9 in c.txt.
            Type("x\xC3\xA9");
        }
        Run([&] { Commands->ItemSaveAllClick(); });
        EXPECT_EQ(ReadBytes(a), marked + "x\xC3\xA9");
        // Of the three files just this one has a bare LF, so the setting makes a difference here
        // alone: LF is kept when it is on and becomes CR LF when it is off.
        EXPECT_EQ(ReadBytes(b), keepLineEnds ? "\xFF\xFEo\0n\0e\0\n\0x\0\xE9\0"s
                                             : "\xFF\xFEo\0n\0e\0\r\0\n\0x\0\xE9\0"s);
        EXPECT_EQ(ReadBytes(c), "\0o\0n\0e\0\r\0\n\0x\0\xE9"s);
        Run([&] { Commands->ItemCloseAllClick(); });
    }

    // The shown text: Save, then Rename / Move, then the close query.
    const std::string b = WriteFixture("b.txt", le);
    Set->OpenFile(b);
    Type("1");
    Run([&] { Commands->ItemSaveClick(); });
    // KeepLineEnds is still true from the last round of the loop, hence the bare LF. The literal
    // is split before the digit because \0 followed directly by 1 would be read as the single
    // octal escape \01.
    const std::string saved = "\xFF\xFEo\0n\0e\0\n\0"
                              "1\0"s; // its own line ends
    EXPECT_EQ(ReadBytes(b), saved);
    DialogAnswers = {{{PathOf("moved.txt")}, 1}};
    Run([&] { Commands->ItemMoveFileClick(); });
    EXPECT_EQ(ReadBytes(PathOf("moved.txt")), saved);
    Type("2");
    Replies = {mrYes};
    bool canClose = false;
    Run([&] { Commands->FormCloseQuery(canClose); });
    EXPECT_TRUE(canClose);
    // Save, move and close query have each written the whole text in turn; the mark stands once at
    // the start and the characters typed in between follow in order.
    EXPECT_EQ(ReadBytes(PathOf("moved.txt")), saved + "2\0"s);
}

} // namespace
