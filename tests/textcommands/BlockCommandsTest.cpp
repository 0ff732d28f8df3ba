// Insert File, Write Block, Append Block and the exports with answered dialogs on real files.
#include "textcommands/BlockCommands.h"
#include "tests/support/FileSizeLimit.h"

#include "platform/FileSystem.h"
#include "tests/textcommands/CommandTest.h"

#include <filesystem>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// Drives a TBlockCommands against a real memo and real files in the test folder. A test loads and
// selects text, queues the file dialogs' answers in DialogAnswers and the message replies in
// Replies, and starts the command through Run, which sends an escaping error to Reports. Shown and
// Asked then tell what each dialog was given, while State tells which folder and filter were
// remembered. The base SetUp has to run before Commands is built, and each queued answer must be
// used up, since the base TearDown checks that.
class BlockCommandsTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        FileSystem::PrepareProcess();
        ConfigureMainWindowFileDialog(OpenBlockDialog, mwfOpenBlock);
        ConfigureMainWindowFileDialog(SaveBlockDialog, mwfSaveBlock);
        ConfigureMainWindowFileDialog(AppendBlockDialog, mwfAppendBlock);
        ConfigureMainWindowFileDialog(ExportMacDialog, mwfExportMac);
        ConfigureMainWindowFileDialog(ExportUNIXDialog, mwfExportUNIX);
        Commands = std::make_unique<TBlockCommands>(
            TBlockCommandParts{Memo, Strings, MsgOverwrite, OpenBlockDialog, SaveBlockDialog,
                               AppendBlockDialog, ExportMacDialog, ExportUNIXDialog},
            State);
        Commands->OnStatusChange = [this] { ++StatusChanges; };
    }

    // A text with "two\r\nlines\r\n" selected behind "first ".
    void LoadWithSelection(TMemoPosition length) {
        Load("first two\r\nlines\r\nlast");
        // Offset 6 is just behind "first ". From there 3 covers "two", 5 adds its line end, 10
        // reaches the end of "lines" and 12 takes in the second line end; -6 selects backwards
        // over "first ".
        Memo.SetSelection(6, length);
    }

    // Declared before Commands: members are destroyed in reverse order, so the dialogs outlive the
    // commands that were built with them.
    TFileDialog OpenBlockDialog, SaveBlockDialog, AppendBlockDialog, ExportMacDialog,
        ExportUNIXDialog;
    std::unique_ptr<TBlockCommands> Commands;
    int StatusChanges = 0;
};

// --- Insert File ------------------------------------------------------------------------------

TEST_F(BlockCommandsTest, InsertFileReplacesTheSelectionWithCrLfLines) {
    fs::create_directory(PathOf("in"));
    const std::string file = WriteFixture("in/unix.txt", "one\ntwo");
    Load("keep [old] keep");
    // Five characters from offset 5 are exactly "[old]", so the spaces on both sides must survive
    // the insertion.
    Memo.SetSelection(5, 5);
    OpenBlockDialog.FileName = "/elsewhere/last.txt"; // what an earlier run left
    State.LastFilter = 2;
    DialogAnswers = {{{file}, 4}};
    Run([&] { Commands->ItemInsertClick(); });
    // The file's lone LF became CR LF, and its last line gained a line end that the file does not
    // have.
    EXPECT_EQ(Memo.Text(), "keep one\r\ntwo\r\n keep");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Insert file into text");
    // The dialog starts from the remembered folder and filter, with the stale file name cleared.
    // Only after the insertion do the picked file's folder and filter 4 replace them.
    EXPECT_EQ(Shown[0].InitialDir, Root + "/");
    EXPECT_EQ(Shown[0].FileName, "");
    EXPECT_EQ(Shown[0].FilterIndex, 2);
    // Staying on top is suspended while the dialog is up and must be allowed again when the
    // command ends, also after Cancel or an error.
    EXPECT_FALSE(Shown[0].TopMostAllowed);
    EXPECT_TRUE(State.TopMostAllowed);
    EXPECT_EQ(State.LastDir, Root + "/in/");
    EXPECT_EQ(State.LastFilter, 4);
    EXPECT_TRUE(Memo.Modified());
    EXPECT_EQ(StatusChanges, 1);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(BlockCommandsTest, InsertFileAtTheCaretStopsAtCtrlZ) {
    // The byte 0x1A ends the text, so what follows it is dropped. "also" is then an unfinished
    // last line and gets a line end before the "b".
    const std::string file = WriteFixture("dos.txt", "shown\r\nalso\x1Anot shown\r\n");
    Load("ab");
    Memo.SetSelStart(1);
    DialogAnswers = {{{file}, 0}};
    Run([&] { Commands->ItemInsertClick(); });
    EXPECT_EQ(Memo.Text(), "ashown\r\nalso\r\nb");
    EXPECT_EQ(State.LastFilter, 1); // the dialog's own index, as given
}

TEST_F(BlockCommandsTest, InsertFileCancelledOrUnreadableChangesNothing) {
    Load("text");
    // One empty answer means a cancelled dialog. No report is expected for it: the Reports check
    // further down finds only the error of the second run.
    DialogAnswers = {{}};
    Run([&] { Commands->ItemInsertClick(); });
    EXPECT_TRUE(State.TopMostAllowed);

    // PathOf only forms the path and nothing creates the file, so opening it fails after the
    // dialog was answered. Folder and filter 3 must then not be remembered.
    const std::string gone = PathOf("vanished.txt");
    DialogAnswers = {{{gone}, 3}};
    Run([&] { Commands->ItemInsertClick(); });
    EXPECT_EQ(Reports, std::vector<std::string>{"Cannot open file " + gone});
    EXPECT_EQ(Memo.Text(), "text");
    EXPECT_FALSE(Memo.Modified());
    EXPECT_EQ(State.LastDir, Root + "/");
    EXPECT_EQ(State.LastFilter, 1);
    EXPECT_TRUE(State.TopMostAllowed);
    EXPECT_EQ(StatusChanges, 0);
}

// --- Write Block ------------------------------------------------------------------------------

TEST_F(BlockCommandsTest, WriteBlockTakesTheDefaultExtensionOfTheFilter) {
    // Filter 2 adds ".txt" to a name without an extension, filter 1 adds nothing, and a name that
    // has its own extension keeps it whatever the filter.
    const struct {
        const char* Chosen;
        int FilterIndex;
        const char* Written;
    } cases[] = {{"block", 2, "block.txt"}, {"plain", 1, "plain"}, {"page.md", 3, "page.md"}};
    LoadWithSelection(5);
    for (const auto& test : cases) {
        DialogAnswers = {{{PathOf(test.Chosen)}, test.FilterIndex}};
        Run([&] { Commands->ItemWriteClick(); });
        EXPECT_EQ(ReadBytes(PathOf(test.Written)), "two\r\n") << test.Chosen;
        EXPECT_EQ(State.LastFilter, test.FilterIndex);
    }
    // The extension has to be added before the file is created, or an empty "block" would be left
    // beside "block.txt".
    EXPECT_FALSE(fs::exists(PathOf("block")));
    EXPECT_TRUE(Asked.empty());
}

TEST_F(BlockCommandsTest, WriteBlockWritesExactlyTheSelectedBytes) {
    const struct {
        TMemoPosition Length;
        const char* Written;
    } cases[] = {{10, "two\r\nlines"}, {12, "two\r\nlines\r\n"}, {-6, "first "}};
    fs::create_directory(PathOf("out"));
    for (const auto& test : cases) {
        // Reloading in each pass sets the selection anew and clears the modified flag, so the
        // check below shows that writing a block does not set it.
        LoadWithSelection(test.Length);
        // The length is part of the name (sel10, sel12, sel-6), so no pass meets an existing file
        // and no overwrite question needs a reply.
        const std::string target = PathOf("out/sel" + std::to_string(test.Length));
        DialogAnswers = {{{target}, 1}};
        Run([&] { Commands->ItemWriteClick(); });
        EXPECT_EQ(ReadBytes(target), test.Written) << "length " << test.Length;
        EXPECT_EQ(State.LastDir, Root + "/out/");
        EXPECT_FALSE(Memo.Modified());
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(BlockCommandsTest, WriteBlockOntoAnExistingFileAsksFirst) {
    const std::string target = WriteFixture("old.txt", "old content");
    LoadWithSelection(3);
    // No: the dialog again with the name chosen last; Don't save: nothing written.
    DialogAnswers = {{{target}, 1}, {{target}, 1}};
    // The order is dialog, No, dialog, Cancel. No leads back to the file dialog, while Cancel ends
    // the command, so two dialog answers and two replies are used.
    Replies = {{mrNo, {}}, {mrCancel, {}}};
    // A folder other than the target's makes it visible that an abandoned write does not update
    // LastDir.
    State.LastDir = "/somewhere/";
    Run([&] { Commands->ItemWriteClick(); });
    EXPECT_EQ(ReadBytes(target), "old content");
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].Title, "Save selected text");
    EXPECT_EQ(Shown[1].FileName, target);
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[0].Messenger, &MsgOverwrite);
    EXPECT_EQ(Asked[0].Text, Named("MsgOverwrite", target));
    EXPECT_FALSE(Asked[0].TopMostAllowed);
    EXPECT_EQ(State.LastDir, "/somewhere/");
    EXPECT_TRUE(State.TopMostAllowed);

    DialogAnswers = {{{target}, 1}};
    Replies = {{mrYes, {}}};
    Run([&] { Commands->ItemWriteClick(); });
    // The three new bytes replace all eleven old ones; nothing of the longer content remains
    // behind them.
    EXPECT_EQ(ReadBytes(target), "two");
    EXPECT_EQ(State.LastDir, Root + "/");
}

TEST_F(BlockCommandsTest, WriteBlockNeverWritesThroughALinkPutInPlaceAtTheQuestion) {
    const std::string target = WriteFixture("old.txt", "old content");
    const std::string victim = WriteFixture("victim.txt", "victim");
    LoadWithSelection(3);
    DialogAnswers = {{{target}, 1}};
    Replies = {{mrYes, {}}};
    // Runs while the question is open, so the path names something else by the time Yes takes
    // effect. The consent holds for the file that was there when the user was asked, hence an
    // error instead of a write.
    WhileAsked = [&] {
        fs::remove(target);
        fs::create_symlink(victim, target);
    };
    Run([&] { Commands->ItemWriteClick(); });
    EXPECT_EQ(ReadBytes(victim), "victim");
    // The link itself must stay too: the command neither follows it nor replaces it with a new
    // file.
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(Reports, std::vector<std::string>{Named("ErrReplaced", target)});
}

TEST_F(BlockCommandsTest, WriteBlockFailureReportsAndKeepsEverything) {
    // A folder that is a regular file cannot hold the block, even for root.
    WriteFixture("plainfile", "x");
    const std::string target = PathOf("plainfile/block.txt");
    LoadWithSelection(5);
    // Set beforehand so that the check below can tell whether a failed write clears the flag.
    Memo.SetModified(true);
    DialogAnswers = {{{target}, 2}};
    Run([&] { Commands->ItemWriteClick(); });
    ASSERT_EQ(Reports.size(), 1u);
    // Only the path is looked for, so the test does not depend on the wording of the message.
    EXPECT_NE(Reports[0].find(target), std::string::npos) << Reports[0];
    EXPECT_EQ(Memo.Text(), "first two\r\nlines\r\nlast");
    EXPECT_TRUE(Memo.Modified());
    EXPECT_EQ(State.LastDir, Root + "/");
    EXPECT_EQ(State.LastFilter, 1);
    EXPECT_TRUE(State.TopMostAllowed);
}

TEST_F(BlockCommandsTest, WriteBlockThatDoesNotFitLeavesTheOldFileWhole) {
    const std::string target = WriteFixture("kept.txt", "old");
    Load(std::string(4096, 'n'));
    Memo.SelectAll();
    DialogAnswers = {{{target}, 1}};
    Replies = {{mrYes, {}}};
    {
        // The selection of 4096 bytes exceeds the limit of 1000, so the write fails although the
        // user agreed to overwrite. The inner block ends the limit's life before the file is
        // checked.
        TFileSizeLimit limit(1000);
        Run([&] { Commands->ItemWriteClick(); });
    }
    EXPECT_EQ(Reports, std::vector<std::string>{"Unable to write to " + target});
    // The old content can only survive if the target is not emptied before the new bytes are known
    // to fit.
    EXPECT_EQ(ReadBytes(target), "old");
}

// --- Append Block -----------------------------------------------------------------------------

TEST_F(BlockCommandsTest, AppendBlockContinuesTheLastLineWithoutAsking) {
    // The last line has no line end. The block is joined to it directly, giving "unfinishedtwo",
    // and no separator is put in.
    const std::string target = WriteFixture("log.txt", "line one\r\nunfinished");
    LoadWithSelection(12);
    DialogAnswers = {{{target}, 2}};
    Run([&] { Commands->ItemAppendClick(); });
    EXPECT_EQ(ReadBytes(target), "line one\r\nunfinishedtwo\r\nlines\r\n");
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Shown[0].Title, "Append selected text to a file");
    EXPECT_EQ(State.LastFilter, 2);
}

TEST_F(BlockCommandsTest, AppendBlockCreatesAFileThatTheExtensionNamed) {
    LoadWithSelection(3);
    // Nothing called "fresh" exists, so filter 2 completes the name to "fresh.txt" as it does for
    // Write Block.
    DialogAnswers = {{{PathOf("fresh")}, 2}};
    Run([&] { Commands->ItemAppendClick(); });
    EXPECT_EQ(ReadBytes(PathOf("fresh.txt")), "two");
    EXPECT_FALSE(fs::exists(PathOf("fresh")));
}

TEST_F(BlockCommandsTest, AppendBlockGoesToThePickedFileThatHasNoExtension) {
    // The file exists under its bare name, and that outweighs the filter's extension. Otherwise
    // the block would go to a new "notes.txt" and not to the file the user picked.
    const std::string target = WriteFixture("notes", "old ");
    LoadWithSelection(3);
    DialogAnswers = {{{target}, 2}}; // the Text files filter is selected
    Run([&] { Commands->ItemAppendClick(); });
    EXPECT_EQ(ReadBytes(target), "old two");
    EXPECT_FALSE(fs::exists(PathOf("notes.txt")));
}

TEST_F(BlockCommandsTest, AppendBlockFailureReportsAndKeepsTheDirectory) {
    WriteFixture("plainfile", "x");
    const std::string target = PathOf("plainfile/log.txt");
    LoadWithSelection(3);
    // Filter 3 is given so that the unchanged LastFilter of 1 proves that a failed append
    // remembers nothing.
    DialogAnswers = {{{target}, 3}};
    Run([&] { Commands->ItemAppendClick(); });
    EXPECT_EQ(Reports, std::vector<std::string>{"Cannot create file " + target});
    EXPECT_EQ(State.LastDir, Root + "/");
    EXPECT_EQ(State.LastFilter, 1);
}

// --- Export -----------------------------------------------------------------------------------

TEST_F(BlockCommandsTest, ExportsWriteOneLineEndPerLineAndLeaveTheText) {
    // Each line gets one line end: a missing last one is added, an existing one is not doubled,
    // and an empty text gives an empty file. "\r\nx\r\n\r\n" holds the lines "", "x" and "", hence
    // "\rx\r\r".
    const struct {
        const char* Text;
        bool Unix;
        std::string Bytes;
    } cases[] = {
        {"a\r\nb", true, "a\nb\n"},
        {"a\r\nb\r\n", true, "a\nb\n"},
        {"a\r\nb", false, "a\rb\r"},
        {"\r\nx\r\n\r\n", false, "\rx\r\r"},
        {"", true, ""},
        {"", false, ""},
    };
    // Unlike the block commands, exports leave the remembered folder and filter alone, even though
    // the dialog is answered with another folder and filter 2.
    State.LastDir = "/unchanged/";
    State.LastFilter = 5;
    int index = 0;
    for (const auto& test : cases) {
        Load(test.Text);
        Memo.SetSelection(0, Memo.CharCount());
        // A new name for each case, so the bytes compared come from this export and not from an
        // earlier one. Filter 2 adds no extension here.
        const std::string target = PathOf("export" + std::to_string(index++));
        DialogAnswers = {{{target}, 2}};
        Run([&] { test.Unix ? Commands->ItemExportUNIXClick() : Commands->ItemExportMacClick(); });
        EXPECT_EQ(ReadBytes(target), test.Bytes) << "text \"" << test.Text << "\"";
        EXPECT_EQ(Shown.back().Title, test.Unix ? "Export text file to UNIX format"
                                                : "Export text file to Macintosh format");
        EXPECT_EQ(Memo.Text(), test.Text);
        EXPECT_FALSE(Memo.Modified());
    }
    EXPECT_EQ(State.LastDir, "/unchanged/");
    EXPECT_EQ(State.LastFilter, 5);
    EXPECT_EQ(StatusChanges, 0);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(BlockCommandsTest, ExportCancelledWritesNothingAndAFailureIsReported) {
    Load("a\r\nb");
    // Cancel comes first, while Reports is still empty, so the one report expected at the end
    // belongs to the failed Macintosh export.
    DialogAnswers = {{}};
    Run([&] { Commands->ItemExportUNIXClick(); });
    EXPECT_TRUE(Reports.empty());

    WriteFixture("plainfile", "x");
    const std::string target = PathOf("plainfile/out.txt");
    DialogAnswers = {{{target}, 1}};
    Run([&] { Commands->ItemExportMacClick(); });
    EXPECT_EQ(Reports, std::vector<std::string>{"Cannot create file " + target});
    EXPECT_EQ(Memo.Text(), "a\r\nb");
    EXPECT_TRUE(State.TopMostAllowed);
}

} // namespace
