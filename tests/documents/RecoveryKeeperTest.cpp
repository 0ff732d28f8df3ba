// Copies of modified texts in the recovery folder: when they are written and removed, and how the
// texts of an ended session come back; on real files.
#include "documents/RecoveryKeeper.h"
#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryJournal.h"
#include "documents/RecoveryRules.h"
#include "messenger/Messenger.h"
#include "messenger/StandardMessengers.h"
#include "platform/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/PlusMemo.h"
#include "platform/RecoveryFolder.h"
#include "tabstrip/TabControl.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RecoveredTexts.h"
#include "tests/support/TestFolder.h"

#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// TEditor passes both times to its keeper. MaxAge has to stay well above Rest, or a test could not
// tell a copy made because the typing paused from one made because a change had waited too long.
constexpr int Rest = 300;    // the tests' rest before a copy is written, in milliseconds
constexpr int MaxAge = 1000; // the tests' longest wait of a change for its copy

// One editor's documents with their keeper, as the main window wires them.
struct TEditor {
    // The handlers are set before Open because Open can already report a problem: with a folder
    // that cannot be made, Problems holds its message as soon as the constructor returns. A
    // handler set later would miss it.
    explicit TEditor(const std::string& folder) {
        Keeper = std::make_unique<TRecoveryKeeper>(Set, Memo, Strings, folder, Rest, MaxAge);
        Set.OnDocumentFreed = [this](const TQuilletText& document) {
            Keeper->DocumentFreed(document);
        };
        Memo.OnChange = [this] { Keeper->TextChanged(); };
        Keeper->OnProblem = [this](const QString& message) { Problems.push_back(message); };
        Keeper->Open();
    }
    // The documents go first, while Keeper still exists, since OnDocumentFreed calls into it.
    // Keeper is then reset by hand because Problems is declared after it and would otherwise be
    // destroyed before it, though OnProblem writes there. Tests that look at the folder after an
    // orderly end run the same two steps themselves; the repeat here then finds no document to
    // free.
    ~TEditor() {
        Set.FreeAll();
        Keeper.reset();
    }
    // Appends at the end wherever the caret was, and goes through the selection so that the memo
    // sees an edit and not a replaced text. An edit elsewhere has to set the selection itself.
    void Type(const std::string& text) {
        Memo.SetSelStart(Memo.CharCount());
        Memo.SetSelText(text);
    }

    // The order of these members matters: Set is built on Tabs, Memo and Strings, and Keeper in
    // turn on Set, Memo and Strings, so each has to be declared after what it refers to.
    TVkTabControl Tabs;
    TPlusMemo Memo;
    TSomeStrings Strings{MainWindowStrings()};
    TDocumentSet Set{Tabs, Memo, Strings};
    std::unique_ptr<TRecoveryKeeper> Keeper;
    // Messages in the order they were reported; tests check the count as well as the words, so
    // that a problem reported twice is noticed.
    std::vector<QString> Problems;
};

// A session is played by one TEditor, so a test runs several sessions in one process by building
// several on the same Folder, one after another or side by side. What passes between them is what
// lies in that folder.
class RecoveryKeeperTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        FileSystem::PrepareProcess();
        // Derived after the base SetUp, which comes first because ConfigDir belongs to the base.
        // Tests also reach this folder through WriteFixture as "config/recovery/...".
        Folder = RecoveryFolderOf(ConfigDir);
        ConfigureMainWindowMessenger(Question, mwmRecover);
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is taken out before the fixture goes; a report
        // made later would otherwise write into a destroyed Reports.
        ErrorReport::SetHandler(nullptr);
        TTestFolder::TearDown();
    }

    // The texts kept in the folder now, by entry name.
    std::map<std::string, TRecoveredText> Kept() const { return RecoveredTextsIn(Folder); }
    // Only the names and texts, for the tests that look at nothing else.
    std::vector<TRecoveredText> KeptTexts() const {
        // The other fields are left at their defaults, so a result compares equal to a plain
        // {file, text} pair. The order is the map's, by entry name, and tests that expect several
        // texts rely on it.
        std::vector<TRecoveredText> texts;
        for (const auto& [name, text] : Kept())
            texts.push_back({text.FileName, text.Text});
        return texts;
    }
    std::vector<std::string> FolderEntries() const {
        // Counts everything in the folder, lock files and hidden names included. It is sorted
        // because a directory is read in no fixed order. The iterator throws if the folder does
        // not exist, so a caller needs one that has been made.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Lines of a text larger than the ones kept as full records, for a journal on its file.
    static std::string LargeText(int lines = 2000) {
        std::string text;
        // The running number makes each line different, so an edit replayed at the wrong place
        // shows in a comparison. A line takes 17 bytes plus its digits: 250 lines give 4890 bytes,
        // 600 give 11890 and the default 2000 give 40890.
        for (int line = 0; line < lines; ++line)
            text += "line " + std::to_string(line) + " of a file\r\n";
        return text;
    }
    // The size of the folder's entries whose names end so (".text", ".journal").
    std::uint64_t BytesOf(const std::string& suffix) const {
        std::uint64_t bytes = 0;
        for (const std::string& name : FolderEntries())
            if (name.ends_with(suffix))
                bytes += fs::file_size(Folder + "/" + name);
        return bytes;
    }
    // Lets the rest pass and the writer finish.
    static void Rested(TEditor& editor) {
        // Two steps are needed: qWait keeps the event loop running for 600 ms, so that the 300 ms
        // rest can end and the copy be asked for, and WaitForWrites then waits until it is on
        // disk. Waiting for the writer alone would return before there was anything to write.
        QTest::qWait(Rest * 2);
        editor.Keeper->WaitForWrites();
    }
    // A large file's text, opened, typed into and rested, so that its journal lies on the file.
    std::string OpenTypedAndRested(TEditor& editor, const char* name) {
        const std::string file = WriteFixture(name, LargeText());
        editor.Set.OpenFile(file);
        editor.Type("typed");
        Rested(editor);
        return file;
    }
    // An editor that ended by a signal with these texts modified (file name, typed text).
    void LeaveEndedSession(const std::vector<std::pair<std::string, std::string>>& texts) {
        // An empty file name stands for an untitled text. The folder has to be free of a problem
        // at Open, or nothing is left behind for the next session.
        TEditor ended(Folder);
        for (const auto& [file, typed] : texts) {
            if (file.empty())
                ended.Set.ItemNewClick();
            else
                ended.Set.OpenFile(file);
            ended.Type(typed);
        }
        // No rest is awaited, as this call itself has to bring the copies up to date. It also
        // makes them outlast the destructor of `ended`, which frees the documents and would
        // otherwise remove their copies, as an ordinary end does.
        ended.Keeper->KeepForNextSession();
    }
    // Answers the recovery question with `result` and counts the questions.
    TMessengerAnswererScope Answer(TModalResult result) {
        // The caller keeps the returned scope in a local for as long as questions may come. A
        // question's lines are joined by single spaces, so a test compares one string even when
        // notes about files follow the first line.
        return TMessengerAnswererScope([this, result](const TMessengerQuestion& question) {
            Questions.push_back(question.Lines.join(QStringLiteral(" ")));
            return TMessengerAnswer{result, std::nullopt};
        });
    }

    std::string Folder;
    TMessenger Question;
    // Grows over all the editors of a test, so a count can cover several starts; a test that wants
    // to see just the next question clears it first.
    std::vector<QString> Questions;
    std::vector<std::string> Reports;
};

// Also covers the rights on folder and copy, and that the user's own file is left untouched while
// a copy is kept.
TEST_F(RecoveryKeeperTest, CopyIsWrittenOnlyOnceTheTypingRests) {
    TEditor editor(Folder);
    editor.Set.OpenFile(WriteFixture("notes.txt", "notes\r\n"));
    for (int key = 0; key < 4; ++key) {
        editor.Type("k");
        // 300 / 6 is 50 ms, so the four keys take about 200 ms together: less than one rest and
        // far from the maximum age of 1000 ms. Waiting for the writer afterwards makes sure that a
        // copy asked for too early would be on disk when the check looks.
        QTest::qWait(Rest / 6); // well inside the rest, even on a busy machine
        editor.Keeper->WaitForWrites();
        EXPECT_TRUE(Kept().empty()) << "written while typing, after key " << key;
    }
    Rested(editor);
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{Root + "/notes.txt", "notes\r\nkkkk"}}));
    struct stat info;
    ASSERT_EQ(::stat(Folder.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the rights: 0700 lets the owner alone into the
    // folder, 0600 lets the owner alone read and write the copy.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string copy = Folder + "/" + Kept().begin()->first;
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a copy is private even in a private folder";
    EXPECT_EQ(ReadBytes(Root + "/notes.txt"), "notes\r\n");

    // A second rest has to bring the existing copy up to date, not add another: the comparison
    // fails if the folder holds two texts for the one document.
    editor.Type(" more");
    Rested(editor);
    EXPECT_EQ(KeptTexts(),
              (std::vector<TRecoveredText>{{Root + "/notes.txt", "notes\r\nkkkk more"}}));
}

TEST_F(RecoveryKeeperTest, SteadyTypingIsCopiedAtLeastOncePerMaximumAge) {
    TEditor editor(Folder);
    editor.Set.OpenFile(WriteFixture("steady.txt", ""));
    // One key every third of the rest, so that the text never rests, for three maximum ages.
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> typedAt;
    while (clock.elapsed() < 3 * MaxAge) {
        editor.Type("k");
        typedAt.push_back(clock.elapsed());
        // 300 / 3 is 100 ms between keys, so in 3000 ms about thirty are typed with no pause as
        // long as a rest. What is copied here is therefore owed to the maximum age.
        QTest::qWait(Rest / 3);
    }
    editor.Keeper->WaitForWrites();
    const qint64 now = clock.elapsed();
    const std::vector<TRecoveredText> kept = KeptTexts();
    ASSERT_EQ(kept.size(), 1u) << "no copy while the typing went on";
    // Every key older than the maximum age plus the time a copy takes to be asked for is in.
    const auto due = std::count_if(typedAt.begin(), typedAt.end(),
                                   [&](qint64 at) { return at < now - MaxAge - Rest; });
    EXPECT_GE(kept[0].Text.size(), static_cast<std::size_t>(due));
    // Whatever the moment of the copy, it has to be an unbroken run of the typed keys; a torn or
    // mixed text would fail here though its size were enough.
    EXPECT_EQ(kept[0].Text, std::string(kept[0].Text.size(), 'k'));
}

TEST_F(RecoveryKeeperTest, TextLeftForAnotherTabIsKeptFromItsTemporaryFile) {
    TEditor editor(Folder);
    editor.Set.OpenFile(WriteFixture("first.txt", "first"));
    editor.Type(" changed");
    // From here on the memo shows another text, so the change to first.txt can no longer be read
    // from it when the rest ends. second.txt is opened but not modified, hence it has no entry in
    // the expected result.
    editor.Set.OpenFile(WriteFixture("second.txt", "second")); // before the rest is over
    editor.Set.ItemNewClick();
    editor.Type("untitled");
    Rested(editor);
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{Root + "/first.txt", "first changed"},
                                                        {"", "untitled"}}));
}

TEST_F(RecoveryKeeperTest, CopyGoesWhenTheTextIsSavedUndoneClosedOrTheEditorEnds) {
    TEditor editor(Folder);
    const std::string first = WriteFixture("first.txt", "first");
    editor.Set.OpenFile(first);
    editor.Type("1");
    editor.Set.OpenFile(WriteFixture("second.txt", "second"));
    editor.Type("2");
    editor.Set.ItemNewClick();
    editor.Type("3");
    Rested(editor);
    ASSERT_EQ(Kept().size(), 3u);

    // Undone back to the file's text: no longer modified.
    editor.Memo.Undo();
    editor.Keeper->Refresh();
    editor.Keeper->WaitForWrites();
    EXPECT_EQ(Kept().size(), 2u);
    // Closed (or dropped) with its tab.
    editor.Set.FreeTab(editor.Tabs.Items(1));
    editor.Keeper->WaitForWrites();
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{first, "first1"}}));
    // Saved: the document is its file's content again.
    editor.Tabs.ChangeTab(0);
    // A save played by hand: the file is written first, then both the memo's flag and the
    // document's own are cleared, and only then is Refresh called, which has to find the text
    // unmodified to drop the copy.
    editor.Memo.SaveToFile(first, TDurability::FlushToDisk);
    editor.Memo.SetModified(false);
    editor.Set.CurrentDoc()->Modified = false;
    editor.Keeper->Refresh();
    editor.Keeper->WaitForWrites();
    EXPECT_TRUE(Kept().empty());

    // A document whose copy was dropped has to get a new one when it is modified again.
    editor.Type(" again");
    Rested(editor);
    EXPECT_EQ(Kept().size(), 1u);
    editor.Set.FreeAll();
    editor.Keeper.reset();
    // The lock file has to be gone as well as the copies. front() on the empty list is not reached
    // when the check holds, since the message after an expectation is built on failure alone.
    EXPECT_TRUE(FolderEntries().empty()) << FolderEntries().front();
}

TEST_F(RecoveryKeeperTest, EndedSessionIsOfferedAndComesBackModifiedByteExact) {
    const std::string notes = WriteFixture("notes.txt", "on disk\r\n");
    // The s suffix keeps the whole length; as a plain C string the text would end at its NUL. NUL
    // and 0xff are there to show that the copy is neither cut short nor converted.
    const std::string binary = "nul\0 and \xff\r\n"s;
    LeaveEndedSession({{notes, " typed"}, {"", binary}});
    const auto before = Kept();
    ASSERT_EQ(before.size(), 2u);

    TEditor next(Folder);
    // Starts like an editor with one empty untitled text. Recovering two texts has to end with two
    // tabs, not three, so that empty one must be given up.
    next.Set.NewUntitledText();
    next.Tabs.ChangeTab(0);
    const auto answer = Answer(mrYes);
    next.Keeper->OfferLeftTexts(Question);
    EXPECT_EQ(Questions, std::vector<QString>{"Recover the unsaved texts of the last session?"});
    ASSERT_EQ(next.Tabs.Count(), 2) << "the empty untitled text gives way";
    EXPECT_EQ(next.Tabs.Items(0)->Caption(), "notes.txt");
    EXPECT_EQ(next.Tabs.Items(1)->Caption(), "Untitled");
    EXPECT_EQ(next.Tabs.ActiveIndex(), 0);
    EXPECT_EQ(next.Memo.Text(), "on disk\r\n typed");
    EXPECT_TRUE(next.Set.ActiveTextModified());
    EXPECT_EQ(next.Set.CurrentDoc()->FileName, notes);
    // Recovering changes the memo and not the file: the recovered text stays modified until the
    // user saves it.
    EXPECT_EQ(ReadBytes(notes), "on disk\r\n");
    next.Tabs.ChangeTab(1);
    EXPECT_EQ(next.Memo.TextView(), binary);
    EXPECT_TRUE(next.Set.ActiveTextModified());
    EXPECT_TRUE(next.Set.CurrentDoc()->FileName.empty());

    // The texts are the new session's now: kept under its name, the old session's files gone.
    next.Keeper->WaitForWrites();
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    for (const auto& [name, text] : kept)
        EXPECT_EQ(before.count(name), 0u) << name << " still has the ended session's name";
    EXPECT_EQ(FolderEntries().size(), 3u) << "two texts and the running session's lock";
    Questions.clear();
    // `next` is still alive at this point and holds its lock, so the third editor has to leave the
    // two copies alone and ask nothing.
    TEditor third(Folder);
    third.Keeper->OfferLeftTexts(Question);
    EXPECT_TRUE(Questions.empty()) << "the texts belong to a running editor now";
}

TEST_F(RecoveryKeeperTest,
       RecoveredTextsKnowTheirFilesAsTheLostOnesDidAndTheQuestionSaysWhatMoved) {
    // Each file uses one kind of line end alone, so that the three recovered documents must show
    // three different styles. The typed "!" adds no line end that could blur this.
    const std::string changed = WriteFixture("changed.txt", "one\rtwo");
    const std::string gone = WriteFixture("gone.txt", "one\ntwo");
    const std::string same = WriteFixture("same.txt", "same\r\n");
    // Taken before the file is rewritten. The recovered document has to carry this old stamp, not
    // one of the file as it is now, or ChangedOnDisk could not notice the other program's change.
    const std::optional<TFileStamp> changedStamp = StampOf(changed);
    LeaveEndedSession({{changed, "!"}, {gone, "!"}, {same, "!"}});
    // While the editor was down, another program rewrote one file and deleted another.
    WriteFixture("changed.txt", "OTHER PROGRAM");
    fs::remove(gone);

    TEditor next(Folder);
    const auto answer = Answer(mrYes);
    next.Keeper->OfferLeftTexts(Question);
    ASSERT_EQ(Questions.size(), 1u);
    // same.txt must not be mentioned, as nothing happened to it. The deleted file gets a sentence
    // of its own and, further down, does not count as changed on disk.
    EXPECT_EQ(Questions[0].toStdString(),
              "Recover the unsaved texts of the last session? " + changed +
                  " has been changed by another program since; saving its text will ask "
                  "first. " +
                  gone + " no longer exists; saving its text makes it again.");
    ASSERT_EQ(next.Tabs.Count(), 3);
    const auto document = [&](int index) { return next.Set.DocumentOf(index); };
    EXPECT_EQ(document(0)->FileLineEnds, TLineEndStyle::Cr);
    EXPECT_EQ(document(1)->FileLineEnds, TLineEndStyle::Lf);
    EXPECT_EQ(document(2)->FileLineEnds, TLineEndStyle::CrLf);
    EXPECT_EQ(document(0)->LoadedStamp(), changedStamp) << "the stamp of the lost text's load";
    EXPECT_TRUE(document(0)->ChangedOnDisk());
    EXPECT_FALSE(document(1)->ChangedOnDisk());
    EXPECT_FALSE(document(2)->ChangedOnDisk());
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(document(index)->CharSet, TCharSet::Windows1252);
}

TEST_F(RecoveryKeeperTest, OpenFileTakesTheRecoveredTextInItsOwnTab) {
    const std::string notes = WriteFixture("notes.txt", "on disk");
    LeaveEndedSession({{notes, " typed"}});
    TEditor next(Folder);
    // The file is already open, unmodified, when the question comes. The recovered text has to
    // replace the content of that tab; a second tab for the same file would leave two documents
    // competing for it.
    next.Set.OpenFile(notes);
    const auto answer = Answer(mrYes);
    next.Keeper->OfferLeftTexts(Question);
    ASSERT_EQ(next.Tabs.Count(), 1);
    EXPECT_EQ(next.Memo.Text(), "on disk typed");
    EXPECT_TRUE(next.Set.ActiveTextModified());
}

TEST_F(RecoveryKeeperTest, NoDeletesTheTextsAndClosingTheQuestionKeepsThem) {
    LeaveEndedSession({{"", "keep me"}});
    // Closed by its title bar, or taken down with the message loop when the session ends.
    for (const TModalResult closed : {mrCancel, mrNone}) {
        TEditor next(Folder);
        const auto answer = Answer(closed);
        next.Keeper->OfferLeftTexts(Question);
        EXPECT_EQ(next.Tabs.Count(), 0);
    }
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{"", "keep me"}}));
    {
        TEditor next(Folder);
        const auto answer = Answer(mrNo);
        next.Keeper->OfferLeftTexts(Question);
        EXPECT_EQ(next.Tabs.Count(), 0);
    }
    // Two closed questions and one answered with No: the texts were offered anew at each start
    // until the user decided.
    EXPECT_EQ(Questions.size(), 3u);
    // No removes the ended session's lock together with its text, and the editor that asked has
    // taken away its own.
    EXPECT_TRUE(FolderEntries().empty()) << FolderEntries().front();
}

TEST_F(RecoveryKeeperTest, TwoEditorsEachRecoverOnlyTextsOfEndedSessions) {
    TEditor running(Folder);
    running.Set.ItemNewClick();
    running.Type("still being edited");
    Rested(running);
    ASSERT_EQ(Kept().size(), 1u);

    const auto answer = Answer(mrYes);
    {
        // Lives in a block of its own so that it has ended before the next check: neither its
        // start nor its end may touch the copy of the editor still running.
        TEditor second(Folder);
        second.Keeper->OfferLeftTexts(Question);
        EXPECT_TRUE(Questions.empty());
        EXPECT_EQ(second.Tabs.Count(), 0);
    }
    EXPECT_EQ(Kept().size(), 1u) << "the running editor's copy stays";

    // Has to come before FreeAll: freeing a document removes its copy unless the copies were first
    // marked to stay for the next session.
    running.Keeper->KeepForNextSession();
    running.Set.FreeAll();
    running.Keeper.reset();
    TEditor third(Folder);
    third.Keeper->OfferLeftTexts(Question);
    EXPECT_EQ(Questions.size(), 1u);
    ASSERT_EQ(third.Tabs.Count(), 1);
    EXPECT_EQ(third.Memo.Text(), "still being edited");
}

TEST_F(RecoveryKeeperTest, ForeignAndDamagedFilesAreLeftAloneWithOneMessage) {
    LeaveEndedSession({{"", "good text"}});
    // An entry is named after its session, then a number and a suffix, as in "session.7.text"; the
    // part before the first dot is the session's name. The planted entries below borrow it so that
    // they look like the ended session's own.
    const std::string ended = Kept().begin()->first.substr(0, Kept().begin()->first.find('.'));
    WriteFixture("config/recovery/notes.txt", "not ours");
    // The rights are narrowed to the owner's, like those of a real copy, so that this file is
    // judged by its content and falls under the shared message, not under the one for files that
    // are not private.
    fs::permissions(
        WriteFixture("config/recovery/" + ended + ".7.text", "Quillet 16bit recovery 1\n5\nabc"),
        fs::perms::owner_read | fs::perms::owner_write);
    // Opening a FIFO to read blocks until some writer opens it too, and here none does. A keeper
    // that opened entries before looking at their kind would hang, hence the time limit below.
    ASSERT_EQ(::mkfifo((Folder + "/" + ended + ".8.text").c_str(), 0600), 0);
    fs::create_directory(Folder + "/" + ended + ".9.text");
    // The leftover of a copy whose writing was cut off, under a hidden temporary name. Unlike the
    // other planted entries it is expected to be removed.
    WriteFixture("config/recovery/." + ended + ".1.text.quillet-77", "half a copy");

    TEditor next(Folder);
    const auto answer = Answer(mrYes);
    QElapsedTimer timer;
    timer.start();
    next.Keeper->OfferLeftTexts(Question);
    EXPECT_LT(timer.elapsed(), 5000) << "a FIFO must not be opened";
    // What is no regular file is named as refused; the rest gets one word for all.
    ASSERT_EQ(next.Problems.size(), 2u);
    EXPECT_EQ(next.Problems[0].toStdString(),
              Folder + "/" + ended +
                  ".8.text is a link or not a private file of yours: it was not read.\r"
                  "It has been left as it is.");
    EXPECT_EQ(next.Problems[1].toStdString(),
              Folder + " holds files that are not unsaved texts of this editor.\r"
                       "They have been left as they are.");
    ASSERT_EQ(next.Tabs.Count(), 1);
    EXPECT_EQ(next.Memo.Text(), "good text");
    // The ended session's lock has to stay too, even though its good text was taken over, because
    // entries with that session's name remain in the folder.
    const auto entries = FolderEntries();
    for (const std::string& name :
         {"notes.txt"s, ended + ".7.text", ended + ".8.text", ended + ".9.text", ended + ".lock"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
    EXPECT_EQ(std::find(entries.begin(), entries.end(), "." + ended + ".1.text.quillet-77"),
              entries.end());
}

TEST_F(RecoveryKeeperTest, FolderThatCannotBeMadeGivesAMessageAndEditingGoesOn) {
    // A plain file takes the place of the parent folder, so creating the recovery folder beneath
    // it fails whatever rights the test runs with.
    WriteFixture("config/file", "a file where a folder should be");
    TEditor editor(ConfigDir + "/file/recovery");
    ASSERT_EQ(editor.Problems.size(), 1u);
    EXPECT_TRUE(editor.Problems[0].startsWith("Cannot keep copies of the unsaved texts in"));
    EXPECT_FALSE(editor.Keeper->IsOpen());
    editor.Set.ItemNewClick();
    // From here on each call meets a keeper that is not open. None may throw, change the text or
    // add a message: the count of problems is still one at the end.
    editor.Type("typed");
    QTest::qWait(Rest * 2);
    editor.Keeper->OfferLeftTexts(Question);
    editor.Keeper->KeepForNextSession();
    EXPECT_EQ(editor.Memo.Text(), "typed");
    EXPECT_EQ(editor.Problems.size(), 1u);
    EXPECT_EQ(ReadBytes(ConfigDir + "/file"), "a file where a folder should be");
}

TEST_F(RecoveryKeeperTest, AFolderThatIsNotPrivatelyOursIsNamedAndTheCopiesGoBesideIt) {
    // A link to a folder open to all, and a folder of another user's (where chown works).
    fs::create_directory(PathOf("open"));
    fs::permissions(PathOf("open"), fs::perms::all);
    fs::create_directory_symlink(PathOf("open"), Folder);
    fs::create_directory(ConfigDir + "/theirs");
    // Giving a file away needs privileges, so the result tells whether the second case can be set
    // up at all; the loop skips it otherwise.
    const bool otherUser = ::chown((ConfigDir + "/theirs").c_str(), 4321, 4321) == 0;
    for (const std::string& refused : {Folder, ConfigDir + "/theirs"}) {
        if (refused != Folder && !otherUser)
            continue;
        std::string standIn;
        {
            TEditor editor(refused);
            ASSERT_EQ(editor.Problems.size(), 1u) << refused;
            EXPECT_EQ(editor.Problems[0].toStdString(),
                      refused + " is a link or not a private folder of yours: nothing is kept in "
                                "it.\rThe unsaved texts are kept in a new private folder beside "
                                "it.");
            ASSERT_TRUE(editor.Keeper->IsOpen());
            // The name of the folder used instead is not known beforehand, except that it starts
            // with the refused path and a dash. It is remembered to check that the next start
            // finds this same folder and does not make another.
            standIn = editor.Keeper->Folder();
            EXPECT_TRUE(standIn.starts_with(refused + "-")) << standIn;
            editor.Set.ItemNewClick();
            editor.Type("kept beside");
            editor.Keeper->KeepForNextSession();
        }
        // Nothing may have been written through the link into the folder open to all. This looks
        // at the target itself, not at the path that was refused.
        EXPECT_TRUE(fs::is_empty(PathOf("open")));
        // The next start finds them there.
        TEditor next(refused);
        EXPECT_EQ(next.Keeper->Folder(), standIn);
        const auto answer = Answer(mrYes);
        next.Keeper->OfferLeftTexts(Question);
        ASSERT_EQ(next.Tabs.Count(), 1);
        EXPECT_EQ(next.Memo.Text(), "kept beside");
        // Ended by hand because the folder is removed as the keeper ends, and the check has to
        // come after that but while `standIn` is still in scope.
        next.Set.FreeAll();
        next.Keeper.reset();
        EXPECT_FALSE(fs::exists(standIn)) << "an empty stand-in goes at the end";
    }
}

TEST_F(RecoveryKeeperTest, AnEndedSessionsLockThatIsALinkIsNamedNotSkippedInSilence) {
    LeaveEndedSession({{"", "behind a link"}});
    const std::string copy = Kept().begin()->first;
    const std::string lock = Folder + "/" + copy.substr(0, copy.find('.')) + ".lock";
    fs::remove(lock);
    // The link points to a file that does not exist. Opening the lock through it with leave to
    // create would make that file, which is what the check on the target looks for.
    fs::create_symlink(PathOf("made-through-the-link"), lock);
    TEditor next(Folder);
    const auto answer = Answer(mrYes);
    next.Keeper->OfferLeftTexts(Question);
    ASSERT_EQ(next.Problems.size(), 1u);
    EXPECT_EQ(next.Problems[0].toStdString(),
              lock + " is a link or not a private file of yours: it was not read.\r"
                     "It has been left as it is.");
    EXPECT_FALSE(fs::exists(PathOf("made-through-the-link")));
    EXPECT_TRUE(Questions.empty()) << "a session whose lock cannot be had may still run";
    EXPECT_EQ(Kept().size(), 1u) << "its copy stays";
}

TEST_F(RecoveryKeeperTest, LinksAndOtherUsersFilesAmongTheCopiesAreNeverReadNorWrittenThrough) {
    const std::string secret = WriteFixture("secret.txt", "root's secret\r\n");
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const std::string open = WriteFixture("open.txt", "");
    fs::permissions(open, static_cast<fs::perms>(0644));
    LeaveEndedSession({{"", "first"}, {"", "second"}});
    const auto before = Kept();
    ASSERT_EQ(before.size(), 2u);
    const std::string first = Folder + "/" + before.begin()->first;
    const std::string second = Folder + "/" + std::next(before.begin())->first;
    // A copy replaced by a link to a file of root's, the other given to another user; a link
    // to a world-readable file where this session's copies will go.
    fs::remove(first);
    fs::create_symlink(secret, first);
    // With the copy given away, neither text may be recovered; where chown is refused, the second
    // one is still the user's own and comes back. This is why the expected number of tabs is 0 or
    // 1.
    const bool otherUser = ::chown(second.c_str(), 4321, 4321) == 0;

    TEditor next(Folder);
    const auto answer = Answer(mrYes);
    next.Keeper->OfferLeftTexts(Question);
    ASSERT_GE(next.Problems.size(), 1u);
    EXPECT_TRUE(next.Problems[0].startsWith(QString::fromStdString(first)));
    EXPECT_EQ(next.Tabs.Count(), otherUser ? 0 : 1) << "nothing of the link is read";
    EXPECT_EQ(ReadBytes(secret), "root's secret\r\n");
    // The names this session would give its copies are taken in advance by links. It has at most
    // one recovered text and one new one. symlink_status looks at the entry itself without
    // following it, so a name that already holds a copy is left as it is.
    for (int number = 1; number <= 3; ++number) {
        const std::string name =
            Folder + "/" + RecoveryTextName(next.Keeper->SessionName(), number);
        if (!fs::exists(fs::symlink_status(name)))
            fs::create_symlink(open, name);
    }
    next.Set.ItemNewClick();
    next.Type("private words");
    Rested(next);
    EXPECT_EQ(ReadBytes(open), "") << "a copy went through a planted link";
    EXPECT_EQ(ReadBytes(secret), "root's secret\r\n");
    // Searches all kept texts because a recovered one may be there as well. The words must have
    // been kept somewhere, so giving up on the name taken by a link would not be enough.
    bool privateCopy = false;
    for (const auto& [name, text] : Kept())
        privateCopy = privateCopy || text.Text == "private words";
    EXPECT_TRUE(privateCopy);
}

TEST_F(RecoveryKeeperTest, FullDiskGivesOneMessageAndTheTextStaysModified) {
    TEditor editor(Folder);
    editor.Set.ItemNewClick();
    {
        // Each round adds 2000 bytes, so the first copy already exceeds the 1000 allowed and the
        // later ones do so by more. Three failures in a row have to give one message, not three.
        TFileSizeLimit limit(1000);
        for (int round = 0; round < 3; ++round) {
            editor.Type(std::string(2000, 'x'));
            Rested(editor);
            QTest::qWait(10); // the writer's report arrives through the message loop
        }
        EXPECT_EQ(editor.Problems.size(), 1u);
        EXPECT_TRUE(Kept().empty());
        EXPECT_TRUE(editor.Set.ActiveTextModified());
    }
    // Room again: the next rest writes the copy that failed.
    editor.Keeper->KeepForNextSession();
    // All three rounds of 2000 bytes are in the copy, so the failed writes lost none of the
    // typing. The limit ended with the block above.
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{"", std::string(6000, 'x')}}));
}

TEST_F(RecoveryKeeperTest, TextThatCannotBeTakenBackKeepsItsCopy) {
    LeaveEndedSession({{"", "short"}, {"", "the longer one"}});
    TEditor next(Folder);
    const auto answer = Answer(mrYes);
    {
        // "short" has 5 bytes and "the longer one" 14, so a limit of 8 lies between them: the
        // first text is taken back before the second one fails and the exception leaves
        // OfferLeftTexts halfway.
        TFileSizeLimit limit(8); // the short text fits its temporary copy, the long one does not
        EXPECT_THROW(next.Keeper->OfferLeftTexts(Question), EQuilletError);
    }
    ASSERT_EQ(next.Tabs.Count(), 1) << "no empty text for the one that failed";
    EXPECT_EQ(next.Memo.Text(), "short");
    std::vector<std::string> kept;
    for (const auto& text : KeptTexts())
        kept.push_back(text.Text);
    // The two texts now belong to different sessions, so their order by entry name depends on the
    // session names; sorting makes the comparison independent of that.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"short", "the longer one"}))
        << "the taken-back text is kept by this session, the other one by the ended session";
    const auto entries = FolderEntries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& name) { return name.ends_with(".lock"); }),
              2)
        << "the ended session's lock still names its remaining text";
}

TEST_F(RecoveryKeeperTest, ARestAppendsItsEditsToTheJournalOnTheFile) {
    TEditor editor(Folder);
    const std::string text = LargeText();
    const std::string file = WriteFixture("large.txt", text);
    editor.Set.OpenFile(file);
    editor.Memo.SetSelStart(100);
    editor.Memo.SetSelText("typed in the middle");
    Rested(editor);
    EXPECT_EQ(BytesOf(".text"), 0u) << "the file is the base: no full record";
    const std::uint64_t first = BytesOf(".journal");
    EXPECT_GT(first, 0u);
    // The text has 40890 bytes, so a journal below 1024 cannot be holding a copy of it.
    EXPECT_LT(first, 1024u);
    std::string expected = text;
    expected.insert(100, "typed in the middle");
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{file, expected}}));

    // Each rest adds about what its edits hold, whatever the text's size.
    for (int rest = 0; rest < 3; ++rest) {
        const std::uint64_t before = BytesOf(".journal");
        editor.Memo.SetSelection(10, 5);
        editor.Memo.SetSelText("x");
        editor.Type(" and at the end");
        Rested(editor);
        // One rest types 16 bytes, "x" and the 15 of " and at the end", in two edits. The bound
        // comes to 240 bytes, which leaves room for what is stored around the edits but not for
        // the text of some 40000 bytes.
        EXPECT_LE(BytesOf(".journal") - before, 2 * 20 + 200u) << rest;
        expected.replace(10, 5, "x");
        expected += " and at the end";
    }
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{file, expected}}));
    EXPECT_EQ(ReadBytes(file), text);
}

TEST_F(RecoveryKeeperTest, EditsBelongToTheTextThatWasActiveWhenTheyWereMade) {
    TEditor editor(Folder);
    const std::string first = WriteFixture("first.txt", LargeText());
    // Of a different length from the first, so that an edit written to the other text's journal
    // could not give the expected result by chance.
    const std::string second = WriteFixture("second.txt", LargeText(3000));
    editor.Set.OpenFile(first);
    editor.Type("1");
    editor.Set.OpenFile(second); // before the rest: the edit waits with its own text
    editor.Memo.SetSelStart(0);
    editor.Memo.SetSelText("2");
    editor.Set.ItemNewClick();
    editor.Type("3");
    // Back to the first text, whose "1" was typed before the switch. Its old edit and the new one
    // at the start both have to end up in its own copy, in the order they were made.
    editor.Tabs.ChangeTab(0);
    editor.Memo.SetSelStart(0);
    editor.Memo.SetSelText("one ");
    Rested(editor);
    editor.Tabs.ChangeTab(1);
    editor.Type(" two");
    Rested(editor);
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{first, "one " + LargeText() + "1"},
                                                        {second, "2" + LargeText(3000) + " two"},
                                                        {"", "3"}}));
}

TEST_F(RecoveryKeeperTest, AJournalThatOutgrowsAQuarterOfItsTextGetsAFullRecord) {
    TEditor editor(Folder);
    const std::string file = WriteFixture("grows.txt", LargeText(600)); // about 12 KB
    editor.Set.OpenFile(file);
    std::string expected = LargeText(600);
    for (int rest = 0; rest < 4; ++rest) {
        const std::string typed(2500, static_cast<char>('a' + rest));
        editor.Memo.SetSelStart(0);
        editor.Memo.SetSelText(typed);
        expected.insert(0, typed);
        Rested(editor);
        EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{file, expected}})) << rest;
    }
    // The text ends at 11890 + 4 * 2500 = 21890 bytes. A journal still holding all four insertions
    // would have at least 10000, above the bound of 4096 + 5472 = 9568 checked next, so it must
    // have been started again.
    EXPECT_GT(BytesOf(".text"), expected.size() / 2) << "no full record was made";
    EXPECT_LT(BytesOf(".journal"), 4096 + expected.size() / 4)
        << "the journal started again on the record";
    // On the record the text no longer needs its file.
    WriteFixture("grows.txt", "rewritten by another program");
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{file, expected}}));
}

TEST_F(RecoveryKeeperTest, ATextReplacedWithoutItsEditsGetsAFullRecord) {
    TEditor editor(Folder);
    const std::string file = OpenTypedAndRested(editor, "replaced.txt");
    // What a failed reload does: the control is emptied by the load, the text put back.
    const std::string back = "put back " + LargeText(2500);
    // Edits noted so far no longer lead to the new text, so replaying them on the file would give
    // a wrong one. The modified flag is set by hand since a text that counts as unmodified gets no
    // copy, and TextChanged then starts the rest.
    editor.Memo.Clear();
    editor.Memo.SetText(back);
    editor.Memo.SetModified(true);
    editor.Keeper->TextChanged();
    Rested(editor);
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{file, back}}));
    EXPECT_GT(BytesOf(".text"), back.size());
}

// A file that another program changes while its text is edited is no base any more: the next rest
// gives the text a full record, so a crash then loses nothing.
TEST_F(RecoveryKeeperTest, AFileChangedWhileItsTextIsEditedGetsItsTextAFullRecord) {
    TEditor editor(Folder);
    const std::string file = OpenTypedAndRested(editor, "edited.txt");
    // Settles the starting point: without a full record before the other program's write, the one
    // found at the end must have been made because of it.
    ASSERT_EQ(BytesOf(".text"), 0u) << "the file is the journal's base";
    WriteFixture("edited.txt", "another program's text");
    editor.Type(" more");
    Rested(editor);
    EXPECT_EQ(KeptTexts(), (std::vector<TRecoveredText>{{file, LargeText() + "typed more"}}));
    EXPECT_GT(BytesOf(".text"), LargeText().size());
}

// What the next start makes of a journal whose file another program changed after the crash: a
// journal on the file cannot be replayed and is named, one on a full record comes back whole.
TEST_F(RecoveryKeeperTest, AJournalOnAFileThatChangedIsNamedOneOnARecordComesBack) {
    struct TCase {
        const char* Name;
        int Rests; // three rests of 3000 bytes outgrow the journal on the file
        const char* Line;
    };
    const std::string file = Root + "/changed.txt";
    // With one rest the journal still lies on the file, which is about to change, so a line about
    // the loss is expected. With four, the record has been made and the last edits follow it, so
    // the text comes back; the null Line stands for that.
    for (const TCase& test :
         {TCase{"on the file", 1, " cannot be recovered"}, TCase{"on a record", 4, nullptr}}) {
        SCOPED_TRACE(test.Name);
        // Each case starts with an empty past, since entries left by the first would be offered in
        // the second and spoil the counts. The file is written anew as well, because the case
        // before ended by overwriting it.
        fs::remove_all(Folder);
        WriteFixture("changed.txt", LargeText(250));
        std::string expected = LargeText(250);
        {
            TEditor ended(Folder);
            ended.Set.OpenFile(file);
            for (int rest = 0; rest < test.Rests; ++rest) {
                const std::string typed(3000, static_cast<char>('a' + rest));
                ended.Memo.SetSelStart(0);
                ended.Memo.SetSelText(typed);
                expected.insert(0, typed);
                Rested(ended);
            }
            ended.Keeper->KeepForNextSession();
        }
        WriteFixture("changed.txt", "another program's text");
        Questions.clear();
        TEditor next(Folder);
        const auto answer = Answer(mrYes);
        next.Keeper->OfferLeftTexts(Question);
        ASSERT_EQ(Questions.size(), 1u);
        const std::string question = Questions[0].toStdString();
        EXPECT_EQ(question.find(" cannot be recovered") != std::string::npos, test.Line != nullptr)
            << question;
        if (test.Line) {
            EXPECT_NE(question.find(file + test.Line), std::string::npos) << question;
        }
        std::vector<std::string> texts;
        for (int index = 0; index < next.Tabs.Count(); ++index) {
            next.Tabs.ChangeTab(index);
            texts.push_back(next.Memo.Text());
        }
        // A text that cannot be rebuilt gets no tab at all, not an empty or partial one. The other
        // case has to yield each insertion, although the file beneath has different content by
        // now.
        EXPECT_EQ(texts, test.Line ? std::vector<std::string>{} : std::vector{expected});
        EXPECT_EQ(ReadBytes(file), "another program's text");
        next.Keeper->WaitForWrites();
        if (test.Line) {
            // The one entry left is the lock of the running session.
            EXPECT_EQ(FolderEntries().size(), 1u) << "the lost text's entries outlived the answer";
        }
    }
}

TEST_F(RecoveryKeeperTest, WhatAnEndBySignalCouldNotKeepIsToldAtTheNextStart) {
    {
        TEditor ended(Folder);
        ended.Set.ItemNewClick();
        ended.Type("kept");
        ended.Keeper->KeepForNextSession();
        // Written after the copies were kept, as a message about a text that had no copy. It has
        // to travel in the folder, because the session that knows of the loss is gone when the
        // user can next be told.
        ended.Keeper->WriteNote({"No copy of the unsaved text b.txt could be kept."});
    }
    TEditor next(Folder);
    const auto answer = Answer(mrYes);
    next.Keeper->OfferLeftTexts(Question);
    // The note follows the usual question as a further line; the space between them comes from the
    // joining in Answer.
    EXPECT_EQ(Questions, std::vector<QString>{"Recover the unsaved texts of the last session? No "
                                              "copy of the unsaved text b.txt could be kept."});
    EXPECT_EQ(next.Memo.Text(), "kept");
    next.Keeper->WaitForWrites();
    for (const std::string& name : FolderEntries())
        EXPECT_FALSE(name.ends_with(".note")) << "the note outlived the texts it came with";
}

} // namespace
