// The recovery folder's mode, its entries, the session locks and the end-of-session signals.
#include "platform/RecoveryFolder.h"
#include "platform/Errors.h"
#include "platform/SessionSignals.h"
#include "tests/support/TestFolder.h"

#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class RecoveryFolderTest : public TTestFolder {
protected:
    static unsigned ModeOf(const std::string& path) {
        struct stat info;
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
};

TEST_F(RecoveryFolderTest, FolderIsMadeWithItsParentsPrivateAndAnOpenOneIsClosed) {
    const std::string folder = PathOf("new/config/recovery");
    RecoveryFolder::Prepare(folder);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_TRUE(fs::is_directory(PathOf("new/config")));

    fs::permissions(folder, fs::perms::all);
    RecoveryFolder::Prepare(folder);
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(RecoveryFolderTest, FileLinkOrMissingParentInsteadOfAFolderIsRefused) {
    WriteFixture("file", "x");
    fs::create_directory(PathOf("elsewhere"));
    fs::permissions(PathOf("elsewhere"), fs::perms::all);
    fs::create_directory_symlink(PathOf("elsewhere"), PathOf("link"));
    for (const std::string& folder : {PathOf("file"), PathOf("link"), PathOf("file/recovery")}) {
        EXPECT_THROW(RecoveryFolder::Prepare(folder), EFileError) << folder;
    }
    EXPECT_EQ(ModeOf(PathOf("elsewhere")), 0777u) << "a planted link is not followed";
    EXPECT_THROW(RecoveryFolder::Entries(PathOf("file")), EFileError);
    EXPECT_THROW(RecoveryFolder::Entries(PathOf("missing")), EFileError);
}

TEST_F(RecoveryFolderTest, EntriesAndRegularFiles) {
    WriteFixture("folder/a.text", "a");
    fs::create_directory(PathOf("folder/sub"));
    ASSERT_EQ(::mkfifo(PathOf("folder/fifo").c_str(), 0600), 0);
    fs::create_symlink(PathOf("folder/a.text"), PathOf("folder/link"));
    auto names = RecoveryFolder::Entries(PathOf("folder"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.text", "fifo", "link", "sub"}));
    EXPECT_TRUE(RecoveryFolder::IsRegularFile(PathOf("folder/a.text")));
    for (const char* other : {"folder/sub", "folder/fifo", "folder/link", "folder/none"})
        EXPECT_FALSE(RecoveryFolder::IsRegularFile(PathOf(other))) << other;
}

TEST_F(RecoveryFolderTest, LockIsExclusiveEvenInOneProcessAndEndsWithItsHolder) {
    const std::string path = PathOf("session.lock");
    auto first = TSessionLock::TryAcquire(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_FALSE(TSessionLock::TryAcquire(path));
    first.reset();
    EXPECT_TRUE(TSessionLock::TryAcquire(path));
    EXPECT_FALSE(TSessionLock::TryAcquire(PathOf("missing/session.lock")));
}

TEST_F(RecoveryFolderTest, LockOfAProcessKilledWithSignalNineIsFreeAgain) {
    const std::string path = PathOf("other.lock");
    QProcess holder;
    // A shell that locks the file on its own descriptor and then becomes `sleep`, so that the
    // one process holding the lock is the one that gets killed.
    holder.start("sh",
                 {"-c", "exec 9>\"$0\"; flock -x 9; exec sleep 60", QString::fromStdString(path)});
    ASSERT_TRUE(holder.waitForStarted());
    bool held = false;
    for (int attempt = 0; attempt < 100 && !held; ++attempt) {
        QTest::qWait(20);
        held = fs::exists(path) && !TSessionLock::TryAcquire(path);
    }
    ASSERT_TRUE(held) << "the other process never locked the file";
    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    holder.waitForFinished();
    EXPECT_TRUE(TSessionLock::TryAcquire(path));
}

TEST_F(RecoveryFolderTest, LockFileCanGoWhileTheLockIsHeld) {
    const std::string path = PathOf("going.lock");
    auto lock = TSessionLock::TryAcquire(path);
    ASSERT_TRUE(lock);
    lock->RemoveFile();
    EXPECT_FALSE(fs::exists(path));
}

TEST(SessionEndSignalsTest, FirstSignalArrivesOnceThroughTheLoopAndDefaultsComeBack) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        std::vector<int> received;
        {
            TSessionEndSignals sessionEnd;
            sessionEnd.OnSessionEnd = [&received](int number) { received.push_back(number); };
            std::raise(signalNumber);
            EXPECT_TRUE(received.empty()) << "nothing runs inside the handler";
            std::raise(SIGTERM);
            QTest::qWait(20);
            EXPECT_EQ(received, std::vector<int>{signalNumber});
            std::raise(SIGHUP);
            QTest::qWait(20);
            EXPECT_EQ(received.size(), 1u);
        }
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL);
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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TSessionEndSignals sessionEnd;
            std::raise(SIGTERM);
            sessionEnd.TextsKept(1);
            std::raise(SIGINT);
            std::_Exit(7);
        },
        testing::ExitedWithCode(1), "");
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
