// The recovery folder's mode, its entries, the session locks and the end-of-session signals.
#include "platform/RecoveryFolder.h"
#include "platform/Errors.h"
#include "platform/SessionSignals.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"

#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A user id that is not this process's, for files of "another user" (the tests run as root in
// CI, where chown works; elsewhere the cases that need it are skipped).
constexpr uid_t OtherUser = 4321;

// The helpers look at an entry itself and not through it: lstat and lchown stop at a symbolic
// link, so a link left in place cannot pass for the regular file that should have replaced it.
class RecoveryFolderTest : public TTestFolder {
protected:
    static unsigned ModeOf(const std::string& path) {
        struct stat info;
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        // Drops the file type but keeps the setuid, setgid and sticky bits, so a comparison with
        // 0700 or 0600 also fails when one of those is set.
        return info.st_mode & 07777;
    }
    static uid_t OwnerOf(const std::string& path) {
        struct stat info;
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_uid;
    }
    // False where the process may not give files away. The entry then still belongs to this user,
    // and callers use the answer to change what they expect or to leave a check out.
    static bool GiveToOtherUser(const std::string& path) {
        return ::lchown(path.c_str(), OtherUser, OtherUser) == 0;
    }
    // EXPECT lets the test go on, so null can come back; callers assert the pointer before they
    // use it.
    std::unique_ptr<TRecoveryFolder> OpenFolder(const std::string& name) {
        TRecoveryRefusal refusal;
        auto folder = TRecoveryFolder::Open(PathOf(name), refusal);
        EXPECT_TRUE(folder) << name;
        return folder;
    }
    // A private file outside "folder", with a symbolic link (link.text) and a hard link
    // (hard.text) to it planted in the folder; returns its path.
    std::string PlantLinksToASecret(const std::string& content) {
        // "folder" must exist by now, so OpenFolder comes first.
        const std::string secret = WriteFixture("secret", content);
        // With mode 0600 and this user as owner, the secret itself has nothing to object to. The
        // hard link shares both, so its link count of 2 is what sets it apart from a proper copy.
        fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink(secret, PathOf("folder/link.text"));
        fs::create_hard_link(secret, PathOf("folder/hard.text"));
        return secret;
    }
};

TEST_F(RecoveryFolderTest, FolderIsMadeWithItsParentsPrivateAndAnOpenOneIsClosed) {
    const std::string folder = PathOf("new/config/recovery");
    TRecoveryRefusal refusal;
    EXPECT_TRUE(TRecoveryFolder::Open(folder, refusal));
    EXPECT_EQ(refusal, TRecoveryRefusal::None);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_TRUE(fs::is_directory(PathOf("new/config")));

    // Opening a folder that is already there tightens it: 0777 before the call, 0700 after it.
    fs::permissions(folder, fs::perms::all);
    EXPECT_TRUE(TRecoveryFolder::Open(folder, refusal));
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(RecoveryFolderTest, FileLinkOtherUsersFolderOrMissingParentIsRefused) {
    WriteFixture("file", "x");
    fs::create_directory(PathOf("elsewhere"));
    // Set wide open on purpose: if Open followed the link and tightened what it found, the mode
    // would drop to 0700 and the last check of the test would see it.
    fs::permissions(PathOf("elsewhere"), fs::perms::all);
    fs::create_directory_symlink(PathOf("elsewhere"), PathOf("link"));
    fs::create_directory(PathOf("theirs"));
    // Mode 0700 is what Open itself gives, so the owner is the one thing wrong with this folder.
    // If chown fails, nothing is wrong and the table expects None.
    fs::permissions(PathOf("theirs"), fs::perms::owner_all);
    const bool otherUser = GiveToOtherUser(PathOf("theirs"));
    const struct {
        std::string Folder;
        TRecoveryRefusal Refusal;
    } cases[] = {
        {PathOf("file"), TRecoveryRefusal::NotPrivate},
        {PathOf("link"), TRecoveryRefusal::NotPrivate},
        {PathOf("file/recovery"), TRecoveryRefusal::CannotMake},
        {PathOf("theirs"), otherUser ? TRecoveryRefusal::NotPrivate : TRecoveryRefusal::None},
    };
    for (const auto& each : cases) {
        TRecoveryRefusal refusal = TRecoveryRefusal::None;
        const auto folder = TRecoveryFolder::Open(each.Folder, refusal);
        // The pointer and the refusal must agree: a folder comes back exactly when the refusal is
        // None.
        EXPECT_EQ(folder != nullptr, each.Refusal == TRecoveryRefusal::None) << each.Folder;
        EXPECT_EQ(refusal, each.Refusal) << each.Folder;
    }
    EXPECT_EQ(ModeOf(PathOf("elsewhere")), 0777u) << "a planted link is not followed";
}

TEST_F(RecoveryFolderTest, AStandInFolderBesideARefusedOneIsPrivateAndFoundAgain) {
    // The link's target is not made in this test, so the wanted path is a link that leads nowhere.
    fs::create_directory_symlink(PathOf("elsewhere"), PathOf("recovery"));
    fs::create_directory(PathOf("recovery-aaaaaa")); // another user's, when chown works
    const bool otherUser = GiveToOtherUser(PathOf("recovery-aaaaaa"));
    const auto first = TRecoveryFolder::OpenBeside(PathOf("recovery"));
    ASSERT_TRUE(first);
    if (otherUser) {
        EXPECT_NE(first->Path(), PathOf("recovery-aaaaaa"));
    }
    EXPECT_TRUE(first->Path().starts_with(PathOf("recovery-")));
    EXPECT_EQ(ModeOf(first->Path()), 0700u);
    EXPECT_EQ(OwnerOf(first->Path()), ::geteuid());
    const auto again = TRecoveryFolder::OpenBeside(PathOf("recovery"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Path(), first->Path()) << "the next start finds the copies kept there";
}

TEST_F(RecoveryFolderTest, OnlyPrivateRegularFilesOfThisUserAreRead) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    PlantLinksToASecret("not a copy");
    // The mode is set after the file is written, so the process's umask has no say in it.
    const auto plant = [&](const std::string& name, const std::string& bytes, unsigned mode) {
        const std::string path = WriteFixture("folder/" + name, bytes);
        fs::permissions(path, static_cast<fs::perms>(mode));
        return path;
    };
    plant("good.text", "good", 0600);
    plant("open.text", "open", 0644);
    // An ordinary open of a FIFO for reading waits until a writer comes, and none does here.
    // ReadCopy has to find out what the entry is without being caught in that wait.
    ASSERT_EQ(::mkfifo(PathOf("folder/fifo.text").c_str(), 0600), 0);
    fs::create_directory(PathOf("folder/sub.text"));
    const bool otherUser = GiveToOtherUser(plant("theirs.text", "theirs", 0600));
    const struct {
        const char* Name;
        TRecoveryRefusal Refusal;
    } cases[] = {
        {"good.text", TRecoveryRefusal::None},
        {"open.text", TRecoveryRefusal::NotPrivate},
        {"link.text", TRecoveryRefusal::NotPrivate},
        {"fifo.text", TRecoveryRefusal::NotPrivate},
        {"sub.text", TRecoveryRefusal::NotPrivate},
        {"hard.text", TRecoveryRefusal::NotPrivate},
        {"theirs.text", otherUser ? TRecoveryRefusal::NotPrivate : TRecoveryRefusal::None},
        {"missing.text", TRecoveryRefusal::CannotMake},
    };
    for (const auto& each : cases) {
        std::string content;
        EXPECT_EQ(folder->ReadCopy(each.Name, content), each.Refusal) << each.Name;
        if (each.Refusal != TRecoveryRefusal::None) {
            // The string is new for each case, so this shows that a refused read hands over none
            // of the bytes it may have seen.
            EXPECT_EQ(content, "") << each.Name;
        }
    }
    std::string content;
    folder->ReadCopy("good.text", content);
    EXPECT_EQ(content, "good");
    // Entries lists names without judging them: the links, the FIFO, the directory and the other
    // user's file are all there, and it is ReadCopy that refuses them. The order is not relied on,
    // hence the sort.
    auto names = folder->Entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fifo.text", "good.text", "hard.text", "link.text",
                                               "open.text", "sub.text", "theirs.text"}));
}

// WriteCopy must put a new file in the place of the old name. Opening the old entry and writing
// into it would change the secret through either link, and would keep the other user's ownership
// on theirs.text.
TEST_F(RecoveryFolderTest, WritesReplaceWhatIsThereAndNeverWriteThroughIt) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    const std::string secret = PlantLinksToASecret("root's own");
    WriteFixture("folder/theirs.text", "theirs");
    GiveToOtherUser(PathOf("folder/theirs.text"));
    for (const char* name : {"link.text", "hard.text", "theirs.text", "new.text"}) {
        folder->WriteCopy(name, std::string("copy of ") + name);
        const std::string path = PathOf(std::string("folder/") + name);
        // symlink_status does not follow links; a plain status would report the regular file
        // behind link.text and pass even if the link were still there.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << name;
        EXPECT_EQ(ModeOf(path), 0600u) << name;
        EXPECT_EQ(OwnerOf(path), ::geteuid()) << name;
        EXPECT_EQ(ReadBytes(path), std::string("copy of ") + name);
    }
    EXPECT_EQ(ReadBytes(secret), "root's own");
    // The count was 2 while hard.text shared the file. Back at 1, it shows that the name was
    // detached from the secret and now has a file of its own.
    EXPECT_EQ(fs::hard_link_count(secret), 1u);
    auto names = folder->Entries();
    // The four names written in the loop and nothing else, so a temporary file left by a write
    // would show as a fifth.
    EXPECT_EQ(names.size(), 4u) << "no hidden sibling left";
}

TEST_F(RecoveryFolderTest, AppendsGoOnlyToTheOwnCopyOfTheSizeLastWritten) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    const std::string secret = PlantLinksToASecret("root's own");
    fs::permissions(WriteFixture("folder/open.text", "open"), static_cast<fs::perms>(0644));
    const bool otherUser = GiveToOtherUser(WriteFixture("folder/theirs.text", "theirs"));
    ASSERT_EQ(::mkfifo(PathOf("folder/fifo.text").c_str(), 0600), 0);
    folder->WriteCopy("own.text", "head");
    // Apart from own.text, the sizes given are the true ones ("root's own" has 10 bytes, "open"
    // has 4), so those entries are refused for what they are and not for a wrong size. own.text is
    // a proper copy of 4 bytes, and there the 3 is the reason.
    const struct {
        const char* Name;
        std::uint64_t Size;
    } refused[] = {
        {"link.text", 10}, {"hard.text", 10},   {"open.text", 4},
        {"fifo.text", 0},  {"missing.text", 0}, {"own.text", 3}, // someone else's end: another size
    };
    for (const auto& each : refused)
        EXPECT_THROW(folder->AppendToCopy(each.Name, "+more", each.Size), EFileError) << each.Name;
    if (otherUser) {
        EXPECT_THROW(folder->AppendToCopy("theirs.text", "+more", 6), EFileError);
        EXPECT_EQ(ReadBytes(PathOf("folder/theirs.text")), "theirs");
    }
    EXPECT_EQ(ReadBytes(secret), "root's own");
    EXPECT_EQ(ReadBytes(PathOf("folder/open.text")), "open");
    // An append must not create its file: a copy that began with an appended piece would lack its
    // head.
    EXPECT_FALSE(fs::exists(PathOf("folder/missing.text")));
    EXPECT_EQ(ReadBytes(PathOf("folder/own.text")), "head");
    // The size passed is the length before the append, and the caller keeps count: "head" makes 4,
    // "+one" makes 8, and after "+two" the next call would have to pass 12.
    folder->AppendToCopy("own.text", "+one", 4);
    folder->AppendToCopy("own.text", "+two", 8);
    EXPECT_EQ(ReadBytes(PathOf("folder/own.text")), "head+one+two");
    EXPECT_EQ(ModeOf(PathOf("folder/own.text")), 0600u);
}

TEST_F(RecoveryFolderTest, AnAppendCutShortLeavesTheCopyAsItWas) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    const std::string head(1000, 'h');
    folder->WriteCopy("own.text", head);
    {
        // 1000 bytes are there and 1000 more are asked for, so 500 fit before the limit of 1500
        // stops the write. Those 500 must be taken off again. The braces end the limit before the
        // later append.
        const TFileSizeLimit limit(1500); // the disk fills half-way through the append
        EXPECT_THROW(folder->AppendToCopy("own.text", std::string(1000, 'a'), head.size()),
                     EFileError);
    }
    EXPECT_EQ(ReadBytes(PathOf("folder/own.text")), head);
    // The same size is right again after the failure. Had the 500 bytes stayed, the file would be
    // 1500 long and this call would be refused for the mismatch.
    folder->AppendToCopy("own.text", "next", head.size());
    EXPECT_EQ(ReadBytes(PathOf("folder/own.text")), head + "next");
}

// ReadCopy refuses a file with mode 0644, but TakeOver accepts one, gives it the new name and
// tightens it to 0600, so that it can be read as a copy from then on. A missing source throws and
// is not passed over in silence.
TEST_F(RecoveryFolderTest, ATakenOverCopyBecomesPrivate) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    const std::string old = WriteFixture("folder/old.text", "text");
    fs::permissions(old, static_cast<fs::perms>(0644));
    folder->TakeOver("old.text", "new.text");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(ModeOf(PathOf("folder/new.text")), 0600u);
    EXPECT_EQ(ReadBytes(PathOf("folder/new.text")), "text");
    EXPECT_THROW(folder->TakeOver("missing.text", "other.text"), EFileError);
}

// A null result has two meanings, told apart by the refusal: None says that someone holds the
// lock, anything else that the lock file could not be used. The second attempt comes from the same
// process, so a lock owned by the process, as fcntl record locks are, would be granted twice and
// fail here.
TEST_F(RecoveryFolderTest, LockIsExclusiveEvenInOneProcessAndEndsWithItsHolder) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    TRecoveryRefusal refusal;
    auto first = TSessionLock::TryAcquire(*folder, "session.lock", refusal);
    ASSERT_TRUE(first);
    EXPECT_EQ(ModeOf(PathOf("folder/session.lock")), 0600u);
    EXPECT_FALSE(TSessionLock::TryAcquire(*folder, "session.lock", refusal));
    EXPECT_EQ(refusal, TRecoveryRefusal::None) << "held, not refused";
    first.reset();
    // The lock taken here is a temporary and is released at the end of the statement.
    EXPECT_TRUE(TSessionLock::TryAcquire(*folder, "session.lock", refusal));
    EXPECT_FALSE(TSessionLock::TryAcquire(*folder, "missing/session.lock", refusal));
    EXPECT_EQ(refusal, TRecoveryRefusal::CannotMake);
}

TEST_F(RecoveryFolderTest, LockThatIsALinkOrAnotherUsersIsRefusedAndNothingIsMade) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    // The target does not exist. An open that creates files and follows links would make it, which
    // the check for "made-through-the-link" would catch.
    fs::create_symlink(PathOf("made-through-the-link"), PathOf("folder/link.lock"));
    WriteFixture("folder/theirs.lock", "");
    const bool otherUser = GiveToOtherUser(PathOf("folder/theirs.lock"));
    TRecoveryRefusal refusal = TRecoveryRefusal::None;
    EXPECT_FALSE(TSessionLock::TryAcquire(*folder, "link.lock", refusal));
    EXPECT_EQ(refusal, TRecoveryRefusal::NotPrivate);
    EXPECT_FALSE(fs::exists(PathOf("made-through-the-link")));
    if (otherUser) {
        EXPECT_FALSE(TSessionLock::TryAcquire(*folder, "theirs.lock", refusal));
        EXPECT_EQ(refusal, TRecoveryRefusal::NotPrivate);
    }
}

TEST_F(RecoveryFolderTest, LockOfAProcessKilledWithSignalNineIsFreeAgain) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    const std::string path = PathOf("folder/other.lock");
    QProcess holder;
    // A shell that locks the file on its own descriptor and then becomes `sleep`, so that the
    // one process holding the lock is the one that gets killed.
    holder.start("sh",
                 {"-c", "exec 9>\"$0\"; flock -x 9; exec sleep 60", QString::fromStdString(path)});
    ASSERT_TRUE(holder.waitForStarted());
    bool held = false;
    TRecoveryRefusal refusal;
    // Up to 100 tries of 20 ms, about two seconds for the shell to start and take the lock, well
    // within the 60 seconds it holds it.
    for (int attempt = 0; attempt < 100 && !held; ++attempt) {
        QTest::qWait(20);
        // The file is looked for first, so the attempt cannot create it ahead of the shell. If the
        // attempt does get the lock, the temporary gives it back at once, and the shell's flock
        // waits for it and does not fail.
        held = fs::exists(path) && !TSessionLock::TryAcquire(*folder, "other.lock", refusal);
    }
    ASSERT_TRUE(held) << "the other process never locked the file";
    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    // Waits until the killed process is really gone. Its descriptor, and the lock with it, is
    // closed by then; trying straight after the kill could still find the lock held.
    holder.waitForFinished();
    EXPECT_TRUE(TSessionLock::TryAcquire(*folder, "other.lock", refusal));
}

TEST_F(RecoveryFolderTest, LockFileCanGoWhileTheLockIsHeld) {
    auto folder = OpenFolder("folder");
    ASSERT_TRUE(folder);
    TRecoveryRefusal refusal;
    auto lock = TSessionLock::TryAcquire(*folder, "going.lock", refusal);
    ASSERT_TRUE(lock);
    // The lock object outlives its file here, so its destructor runs with the name already gone.
    lock->RemoveFile();
    EXPECT_FALSE(fs::exists(PathOf("folder/going.lock")));
}

TEST(SessionEndSignalsTest, FirstSignalArrivesOnceThroughTheLoopAndDefaultsComeBack) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        std::vector<int> received;
        {
            TSessionEndSignals sessionEnd;
            sessionEnd.OnSessionEnd = [&received](int number) { received.push_back(number); };
            // raise returns only after the handler has run. The list is still empty then, so the
            // handler merely notes the signal and the callback waits for the event loop, which
            // qWait runs.
            std::raise(signalNumber);
            EXPECT_TRUE(received.empty()) << "nothing runs inside the handler";
            std::raise(SIGTERM);
            QTest::qWait(20);
            EXPECT_EQ(received, std::vector<int>{signalNumber});
            // Even after the first signal was delivered, another one is not reported. TextsKept
            // has not been called, so it must not end the process either.
            std::raise(SIGHUP);
            QTest::qWait(20);
            EXPECT_EQ(received.size(), 1u);
        }
        // The object was destroyed at the brace above, so the action read here is the one it left
        // behind.
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL);
        // Two objects at once would compete for the same process-wide signal handlers, so the
        // second constructor throws. The unwinding destroys the first one, and the next round can
        // make its own.
        EXPECT_THROW(
            {
                TSessionEndSignals first;
                TSessionEndSignals second;
            },
            std::logic_error);
    }
}

// Once the texts are kept, a further signal ends the process at once with their status; one
// that came while they were being kept ends it as soon as they are; a single one ends nothing.
TEST(SessionEndSignalsDeathTest, ASecondSignalEndsTheProcessOnceTheTextsAreKept) {
    // The threadsafe style runs the test program anew for each death test and does not go on in a
    // bare fork, which matters in a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // TextsKept comes before the second signal, so SIGINT ends the process with the status given,
    // 1. Here and below, leaving with 7 means that the block ran to its end, as neither status
    // passed to TextsKept is 7.
    EXPECT_EXIT(
        {
            TSessionEndSignals sessionEnd;
            std::raise(SIGTERM);
            sessionEnd.TextsKept(1);
            std::raise(SIGINT);
            std::_Exit(7);
        },
        testing::ExitedWithCode(1), "");
    // Both signals come before TextsKept, and the process must live through them and the event
    // loop. The call itself then ends it with 0, and _Exit is not reached.
    EXPECT_EXIT(
        {
            TSessionEndSignals sessionEnd;
            std::raise(SIGTERM);
            std::raise(SIGHUP);
            QTest::qWait(20);
            sessionEnd.TextsKept(0);
            std::_Exit(7);
        },
        testing::ExitedWithCode(0), "");
    // With a single signal the process goes on after TextsKept, even when the event loop runs, and
    // reaches its own exit with 7.
    EXPECT_EXIT(
        {
            TSessionEndSignals sessionEnd;
            std::raise(SIGTERM);
            sessionEnd.TextsKept(1);
            QTest::qWait(20);
            std::_Exit(7);
        },
        testing::ExitedWithCode(7), "");
}

} // namespace
