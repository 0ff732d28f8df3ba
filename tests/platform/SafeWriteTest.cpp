// The write path under faults: full disks, other users watching, links, owners, read-only files,
// special files and writers killed half-way.
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/PosixFile.h"
#include "platform/TempFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Follows symbolic links, unlike InodeOf further down, which looks at the name itself. A failed
// call is recorded as a test failure but does not end the test: the caller then gets the zeroed
// struct, so comparisons after it run against zeros.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// The mask drops the file type and keeps the permission, set-ID and sticky bits: an st_mode of
// 0100640 comes back as 0640.
mode_t ModeOf(const std::string& path) {
    return StatOf(path).st_mode & 07777;
}

// Hidden names are listed too, so a temporary sibling left beside a file shows up here. The
// directory iterator promises no order, hence the sort: tests compare the result with a literal
// list, in which names starting with a dot come first.
std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A text large enough that a write takes a while, with every byte value.
std::string LargeText(std::size_t size, char seed) {
    std::string text(size, '\0');
    // 31 is odd, so index * 31 runs through all 256 byte values in each stretch of 256 bytes. The
    // seed shifts the whole pattern: texts with different seed letters differ at every position,
    // and a mix of two of them cannot pass for either.
    for (std::size_t index = 0; index < size; ++index)
        text[index] = static_cast<char>(index * 31 + seed);
    return text;
}

// Works on the text of the path alone and does not touch the disk.
std::string PosixFolderOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

// Gives each test a known umask and undoes the process-wide state a test may change: the umask,
// the switch to named siblings and the mounts. Tests may therefore stop at a failed assertion
// without cleaning up themselves.
class SafeWriteTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        // The modes the tests expect rest on this mask: a new file asked for with 0666 comes out
        // as 0666 & ~022 = 0644, whatever umask the test run was started with.
        PreviousUmask = ::umask(022);
    }
    void TearDown() override {
        ::umask(PreviousUmask);
        // Tests that turn this on leave it on, so it is reset here, before another test runs in
        // the same process.
        FileSystem::Testing::UseNamedSiblingsOnly(false);
        // The volumes are mounted inside the test's folder, so they are taken away before the base
        // class tears down. MNT_DETACH removes a mount from the tree even while something still
        // holds a file open in it.
        for (const std::string& mountPoint : Mounts)
            ::umount2(mountPoint.c_str(), MNT_DETACH);
        TTestFolder::TearDown();
    }

    // A tmpfs of the given size and number of inodes; empty when this process may not mount.
    std::string SmallVolume(const std::string& name, const char* options) {
        // The options go to the kernel unchanged as tmpfs mount options, such as
        // "size=64k,nr_inodes=100". Callers must check for the empty result and skip, or they
        // would work on paths that start at the root folder.
        const std::string mountPoint = PathOf(name);
        fs::create_directory(mountPoint);
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options) != 0)
            return {};
        // Recorded only after the mount succeeded, so TearDown does not try to unmount a plain
        // folder.
        Mounts.push_back(mountPoint);
        return mountPoint;
    }

    std::vector<std::string> Mounts;
    // Overwritten in SetUp with the mask the process really had; the value here is just a start.
    mode_t PreviousUmask = 022;
};

// Fills a volume: first every block, with one file, then every inode, with empty files.
void FillVolume(const std::string& folder) {
    {
        std::ofstream filler(folder + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        // The stream turns false once a block can no longer be written, and that ends the loop.
        // The folder must therefore lie on a volume with a size limit, or this would fill the
        // disk.
        while (filler.write(block.data(), block.size()))
            ;
    }
    // An ofstream that cannot create its file fails silently, so running out of inodes half-way is
    // fine. A hundred files use up a volume with 40 inodes but not one with 400.
    for (int index = 0; index < 100; ++index)
        std::ofstream(folder + "/inode" + std::to_string(index));
}

TEST_F(SafeWriteTest, FullVolumeLeavesTheOldFileWholeAndTakesWhatFitsInPlace) {
    // Two kinds of full volume. With no inode left, not even an empty temporary file can be made;
    // with inodes left, one can be made but finds no room for its data. The write has to come out
    // the same in both cases.
    for (const bool inodesLeft : {false, true}) {
        SCOPED_TRACE(inodesLeft ? "blocks full" : "blocks and inodes full");
        const std::string volume =
            SmallVolume(inodesLeft ? "roomy" : "tight",
                        inodesLeft ? "size=256k,nr_inodes=400" : "size=256k,nr_inodes=40");
        if (volume.empty())
            GTEST_SKIP() << "a tmpfs cannot be mounted here";
        const std::string file = volume + "/notes.txt";
        // One byte short of 25 blocks of 4096 bytes, so the old text ends inside its last block.
        const std::string old = LargeText(102399, 'o');
        FileSystem::WriteWholeFile(file, old, TDurability::FlushToDisk);
        ::chmod(file.c_str(), 0640);
        FillVolume(volume);
        // Gives the inodes back while "filler" still holds the blocks. The empty files held no
        // data, so removing them frees no room for a text.
        if (inodesLeft)
            for (int index = 0; index < 100; ++index)
                fs::remove(volume + "/inode" + std::to_string(index));

        try {
            // 300000 bytes exceed the whole volume of 256 * 1024 = 262144 bytes, so this fails
            // wherever the text is put, including over the old content.
            FileSystem::WriteWholeFile(file, LargeText(300000, 'n'), TDurability::FlushToDisk);
            ADD_FAILURE() << "a text larger than the free room was written";
        } catch (const EFileError& error) {
            // The error names the file the caller asked for, not a temporary file the write may
            // have used on the way.
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + file);
        }
        EXPECT_EQ(ReadBytes(file), old);

        // A shorter text needs no new room: it replaces the old one in place.
        const std::string shorter = LargeText(5000, 's');
        FileSystem::WriteWholeFile(file, shorter, TDurability::FlushToDisk);
        EXPECT_EQ(ReadBytes(file), shorter);
        // 0640 differs from the 0644 a new file would get under the fixture's umask, so this shows
        // that the mode set above outlived the writes.
        EXPECT_EQ(ModeOf(file), 0640u);
        for (const std::string& name : EntriesOf(volume))
            EXPECT_FALSE(name.starts_with(".notes.txt.quillet")) << name;
    }
}

// Watches a folder and records the mode of every file created in it, as soon as it appears.
class TCreationWatcher {
public:
    // The watch is in place before the constructor returns, so a file created right afterwards is
    // queued as an event even if the thread has not run yet. IN_MOVED_TO is needed beside
    // IN_CREATE because a rename into place creates no file under the new name.
    explicit TCreationWatcher(const std::string& folder) : Folder(folder) {
        Inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(Inotify, folder.c_str(), IN_CREATE | IN_MOVED_TO);
        Worker = std::thread([this] { Run(); });
    }
    // The thread reads from the descriptor, so it is joined before the descriptor is closed.
    // Seen() may have joined it already, hence the check.
    ~TCreationWatcher() {
        Stop = true;
        if (Worker.joinable())
            Worker.join();
        ::close(Inotify);
    }
    // Name -> mode at the first look; only files that were still there when looked at.
    std::map<std::string, mode_t> Seen() {
        // Ends the watching for good: the thread is joined before the map is read, which is why
        // Modes needs no lock. Files created after this call are not recorded.
        Stop = true;
        if (Worker.joinable())
            Worker.join();
        return Modes;
    }

private:
    void Run() {
        // The bytes are read as inotify_event structs in place, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[8192];
        while (!Stop) {
            // The descriptor is non-blocking: with nothing queued, read returns -1 at once and the
            // loop gets to look at Stop again. A blocking read would leave the join waiting for an
            // event that may not come.
            const ssize_t got = ::read(Inotify, buffer, sizeof buffer);
            if (got <= 0) {
                std::this_thread::yield();
                continue;
            }
            for (char* next = buffer; next < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(next);
                // The first look at a name counts, and later events for it do not replace the
                // mode. A file that was open to others at first and made private afterwards must
                // still be reported as it first appeared.
                if (event->len > 0 && !Modes.count(event->name)) {
                    // Looked at without following links, so a link reports its own mode. If the
                    // file is gone already the call fails and nothing is recorded for this event;
                    // a later event for the same name gets another try.
                    struct stat info;
                    if (::fstatat(AT_FDCWD, (Folder + "/" + event->name).c_str(), &info,
                                  AT_SYMLINK_NOFOLLOW) == 0)
                        Modes[event->name] = info.st_mode & 07777;
                }
                // Records vary in length: len counts the name together with its padding. With a
                // header of 16 bytes and a len of 16, the next record starts 32 bytes on.
                next += sizeof(inotify_event) + event->len;
            }
        }
    }

    std::string Folder;
    int Inotify = -1;
    // Set by the test's thread and read by the worker, hence atomic.
    std::atomic<bool> Stop{false};
    // Written by the worker alone, and read by others only after it was joined.
    std::map<std::string, mode_t> Modes;
    std::thread Worker;
};

TEST_F(SafeWriteTest, NoFileHoldingAPrivateTextIsEverReadableByOthers) {
    // Several megabytes, so that a temporary file exists long enough for the watcher to look at it
    // while it is being filled.
    const std::string text = LargeText(3400000, 'p');
    for (const bool namedSiblings : {false, true}) {
        SCOPED_TRACE(namedSiblings ? "named siblings" : "unnamed files");
        FileSystem::Testing::UseNamedSiblingsOnly(namedSiblings);
        const std::string file = WriteFixture("private.txt", "old");
        ::chmod(file.c_str(), 0600);
        // A temporary copy that a cleaner deleted comes back private too.
        const std::string copy = TempFiles::Create();
        fs::remove(copy);
        std::map<std::string, mode_t> seen;
        {
            // The watchers start only after the fixtures exist and have their private modes, so
            // the creation of "private.txt" by the test itself is not recorded. Whatever they see
            // comes from the two writes below.
            TCreationWatcher inFolder(Root);
            TCreationWatcher inTemporaryFolder(TempDir);
            FileSystem::WriteWholeFile(file, text, TDurability::FlushToDisk);
            FileSystem::WriteWholeFile(copy, text, PrivateCopy);
            // Seen() stops its watcher, so it must come after both writes.
            seen = inFolder.Seen();
            // The names carry no folder. If both folders had seen the same name, merge would keep
            // the entry of the first.
            seen.merge(inTemporaryFolder.Seen());
        }
        EXPECT_FALSE(seen.empty()); // the renames into place were seen
        // 077 covers the rights of the group and of others: 0600 & 077 is 0, while 0644 & 077 is
        // 044 and fails.
        for (const auto& [name, mode] : seen)
            EXPECT_EQ(mode & 077, 0u) << name << " was created with mode " << std::oct << mode;
        EXPECT_EQ(ModeOf(file), 0600u);
        EXPECT_EQ(ModeOf(copy), 0600u);
        EXPECT_EQ(ReadBytes(copy), text);
    }
}

TEST_F(SafeWriteTest, ABackupReplacesWhatHoldsItsNameAndNeverWritesThroughIt) {
    const std::string file = WriteFixture("notes.txt", "old text");
    ::chmod(file.c_str(), 0600);
    const std::string victim = WriteFixture("victim.txt", "victim");
    ::chmod(victim.c_str(), 0644);
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        const std::string backup = PathOf("notes.bak");
        // Clears what the previous round left. Removing a link takes away the name alone, so the
        // victim survives this.
        fs::remove(backup);
        if (hardLink)
            fs::create_hard_link(victim, backup);
        else
            fs::create_symlink(victim, backup);
        FileSystem::WriteBackupCopy(file, backup);
        // This check tells something for the symbolic link only. For the hard link it is the
        // victim's content and mode below that show whether the backup was written into the shared
        // file.
        EXPECT_FALSE(fs::is_symlink(backup));
        EXPECT_EQ(ReadBytes(backup), "old text");
        // The backup takes the mode of the file it copies. The victim has 0644, so a backup that
        // kept what was under its name would show.
        EXPECT_EQ(ModeOf(backup), 0600u);
        EXPECT_EQ(ReadBytes(victim), "victim");
        EXPECT_EQ(ModeOf(victim), 0644u);
    }
}

TEST_F(SafeWriteTest, HardLinksSeeTheSaveAndTheFileKeepsItsIdentity) {
    const std::string file = WriteFixture("linked.txt", "old");
    fs::create_hard_link(file, PathOf("second-name.txt"));
    const ino_t inode = StatOf(file).st_ino;
    FileSystem::WriteWholeFile(file, "new text", TDurability::FlushToDisk);
    EXPECT_EQ(ReadBytes(PathOf("second-name.txt")), "new text");
    // A new file renamed over the name would have another inode number, and the second name would
    // go on showing "old". Equal numbers mean the content was written into the existing file.
    EXPECT_EQ(StatOf(file).st_ino, inode);
    EXPECT_EQ(EntriesOf(Root),
              (std::vector<std::string>{"config", "linked.txt", "second-name.txt", "tmp"}));
}

// Content made while it is written, in several blocks, arrives whole by either way of writing:
// into a new file, and in place for a file with a second name (longer and shorter than before).
// Its size is asked only by the write in place, which reserves room first: a new file is made
// in the one pass that writes it.
TEST_F(SafeWriteTest, ContentInBlocksIsWrittenWholeEitherWay) {
    const std::string plain = WriteFixture("plain.txt", "old");
    const std::string linked = WriteFixture("linked.txt", std::string(5000, 'o'));
    fs::create_hard_link(linked, PathOf("second-name.txt"));
    // Three blocks give 1000 + 1001 + 1002 = 3003 bytes of a, b and c. Zero blocks mean that the
    // writer calls nothing back and must still leave an empty file, with none of the 3003 bytes
    // from the round before.
    for (const std::size_t blocks : {std::size_t{3}, std::size_t{0}}) {
        std::string expected;
        for (std::size_t index = 0; index < blocks; ++index)
            expected += std::string(1000 + index, static_cast<char>('a' + index));
        int sizeAsked = 0;
        const FileSystem::TBlockSource content{
            [&] {
                ++sizeAsked;
                return std::uint64_t{expected.size()};
            },
            [&](const std::function<bool(std::string_view)>& block) {
                // The blocks start at 0, 1000 and 2001. Their unequal lengths make a block lost,
                // repeated or put at the wrong offset change the result. A false from the receiver
                // means that it could not take the block, and it is passed on at once.
                for (std::size_t at = 0, index = 0; index < blocks; ++index) {
                    if (!block(std::string_view(expected).substr(at, 1000 + index)))
                        return false;
                    at += 1000 + index;
                }
                return true;
            }};
        for (const std::string& file : {plain, linked}) {
            // The counter is shared by both writes through the lambda's reference, so it starts
            // anew for each file.
            sizeAsked = 0;
            FileSystem::WriteWholeFile(file, content, TWriteOptions{});
            EXPECT_EQ(ReadBytes(file), expected) << file << ", " << blocks << " blocks";
            EXPECT_EQ(sizeAsked, file == plain ? 0 : 1) << file << ", " << blocks << " blocks";
        }
        EXPECT_EQ(ReadBytes(PathOf("second-name.txt")), expected) << "written in place";
    }
}

TEST_F(SafeWriteTest, AnotherUsersFileKeepsItsOwnerWhenRootSavesIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give files to other users";
    const std::string file = WriteFixture("theirs.txt", "old");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ::chmod(file.c_str(), 0640);
    FileSystem::WriteWholeFile(file, "saved by root", TDurability::FlushToDisk);
    EXPECT_EQ(ReadBytes(file), "saved by root");
    // A file newly created by root would belong to user 0. Owner, group and mode together show
    // that a save by root does not take the file over from its user.
    EXPECT_EQ(StatOf(file).st_uid, 65534u);
    EXPECT_EQ(StatOf(file).st_gid, 65534u);
    EXPECT_EQ(ModeOf(file), 0640u);
}

TEST_F(SafeWriteTest, AUserWhoCannotGiveTheOwnerWritesASharedFileInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    const std::string folder = PathOf("shared");
    // The modes below let the second user reach the folder and create files in it. What that user
    // cannot do is give a new file to root, and that is what should lead to a write in place.
    fs::create_directory(folder);
    ::chmod(Root.c_str(), 0755);
    ::chmod(folder.c_str(), 0777);
    const std::string file = folder + "/team.txt";
    const std::string moved = folder + "/moved.txt";
    FileSystem::WriteWholeFile(file, "root's text", TDurability::FlushToDisk);
    FileSystem::WriteWholeFile(moved, "root's other text", TDurability::FlushToDisk);
    ::chmod(file.c_str(), 0666);
    ::chmod(moved.c_str(), 0666);
    // The other user's own config folder holds the note of the in-place write.
    const std::string userConfig = PathOf("user-config");
    fs::create_directory(userConfig);
    ASSERT_EQ(::chown(userConfig.c_str(), 65534, 65534), 0);
    // Giving up root cannot be undone in a process, so a child does it. The test's own process
    // stays root and can inspect and clean up.
    const pid_t user = ::fork();
    if (user == 0) {
        ::setenv("QUILLET_CONFIG_DIR", userConfig.c_str(), 1);
        // The group goes first: after setuid the process is no longer root and may not change its
        // group any more. If either call fails, the child reports failure even when the writes
        // succeed.
        int failed = ::setgid(65534) != 0 || ::setuid(65534) != 0;
        // No exception may leave this block, or the child would run on as a second copy of the
        // test program. It reports through its exit code, and _exit skips the exit handlers and
        // buffers inherited from the parent.
        try {
            FileSystem::WriteWholeFile(file, "saved by another user", TDurability::FlushToDisk);
            const std::string source = folder + "/source";
            FileSystem::WriteWholeFile(source, "moved by another user", PrivateCopy);
            FileSystem::MoveFileReplacing(source, moved);
        } catch (...) {
            failed = 1;
        }
        ::_exit(failed);
    }
    // WIFEXITED is false for -1, so a fork or wait that failed does not pass for a clean exit.
    int status = -1;
    ::waitpid(user, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(file), "saved by another user");
    EXPECT_EQ(ReadBytes(moved), "moved by another user");
    for (const std::string& name : {file, moved}) {
        // A file made by the child would belong to 65534. Owner 0 shows that both names still
        // stand for root's own files, with new content.
        EXPECT_EQ(StatOf(name).st_uid, 0u) << name;
        EXPECT_EQ(ModeOf(name), 0666u) << name;
    }
    // Neither "source" nor a temporary file is left, so the move removed its source although it
    // could not simply rename it over the name.
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"moved.txt", "team.txt"}));
}

// The kernel lets root write to a file of mode 0444, so when the tests run as root the refusal has
// to come from FileSystem itself. The three ways of writing run in turn against the same file,
// which must stay untouched after each of them.
TEST_F(SafeWriteTest, AFileWithoutWriteBitsIsRefusedEvenForRoot) {
    const std::string file = WriteFixture("readonly.txt", "keep me");
    ::chmod(file.c_str(), 0444);
    const std::string source = TempFiles::Create();
    FileSystem::WriteWholeFile(source, "moved", PrivateCopy);
    // Kept as calls to run later, so that one loop can make the same checks after each. They
    // capture by reference and use file and source from this scope.
    const std::function<void()> writes[] = {
        [&] { FileSystem::WriteWholeFile(file, "replaced", TDurability::FlushToDisk); },
        [&] { FileSystem::MoveFileReplacing(source, file); },
        [&] { FileSystem::AppendToFile(file, "appended"); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a read-only file was written";
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + file);
        }
        EXPECT_EQ(ReadBytes(file), "keep me");
        EXPECT_EQ(ModeOf(file), 0444u);
    }
    EXPECT_EQ(ReadBytes(source), "moved"); // the refused move keeps its source
}

TEST_F(SafeWriteTest, MoveToANewNameTakesTheModeOfTheModel) {
    const std::string old = WriteFixture("old.txt", "private");
    ::chmod(old.c_str(), 0600);
    const std::string source = TempFiles::Create();
    FileSystem::WriteWholeFile(source, "moved", PrivateCopy);
    TWriteOptions options;
    // The model lends its mode to names that do not exist yet. "written.txt" gets 0600 through it,
    // while "plain.txt", written without a model, gets 0666 & ~022 = 0644.
    options.AccessModel = old;
    FileSystem::MoveFileReplacing(source, PathOf("new.txt"), options);
    EXPECT_EQ(ModeOf(PathOf("new.txt")), 0600u);
    FileSystem::WriteWholeFile(PathOf("written.txt"), "w", options);
    EXPECT_EQ(ModeOf(PathOf("written.txt")), 0600u);
    FileSystem::WriteWholeFile(PathOf("plain.txt"), "w", TDurability::NoFlush);
    EXPECT_EQ(ModeOf(PathOf("plain.txt")), 0644u);
}

TEST_F(SafeWriteTest, AFailedAppendCutsTheFileBackToItsOldLength) {
    const std::string volume = SmallVolume("append", "size=64k,nr_inodes=100");
    if (volume.empty())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const std::string file = volume + "/log.txt";
    FileSystem::WriteWholeFile(file, "first\r\n", TDurability::FlushToDisk);
    // 200000 bytes do not fit on a volume of 64 * 1024 = 65536, so the append fails after it may
    // already have written a part. The file must then be cut back to the 7 bytes it had.
    EXPECT_THROW(FileSystem::AppendToFile(file, LargeText(200000, 'a')), EFileError);
    EXPECT_EQ(ReadBytes(file), "first\r\n");
}

TEST_F(SafeWriteTest, SpecialFilesAreRefusedAtOnce) {
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each of these would go wrong in its own way if it were opened and read like a file: a FIFO
    // without a writer blocks, /dev/zero has no end, and a folder has no bytes to read.
    for (const std::string& name : {fifo, std::string("/dev/zero"), Root}) {
        try {
            FileSystem::ReadWholeFile(name);
            ADD_FAILURE() << name << " was read";
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file " + name);
        }
    }
    // Opening a FIFO for writing normally waits for a reader, and there is none here. A return
    // with an error, rather than a test that hangs, is what these two lines check.
    EXPECT_THROW(FileSystem::WriteWholeFile(fifo, "x", TDurability::NoFlush), EFileError);
    EXPECT_THROW(FileSystem::AppendToFile(fifo, "x"), EFileError);
}

TEST_F(SafeWriteTest, AWriterKilledHalfWayLeavesNothingAfterTheNextSave) {
    // The half-written file must have a name: the loop below finds it by that name, and an unnamed
    // file would vanish together with its process.
    FileSystem::Testing::UseNamedSiblingsOnly(true);
    const std::string file = WriteFixture("big.txt", "old");
    // 768 MiB, so that the write takes long enough to be caught in the middle.
    const std::string text = LargeText(std::size_t{768} << 20, 'k');
    const pid_t writer = ::fork();
    if (writer == 0) {
        try {
            FileSystem::WriteWholeFile(file, text, TDurability::FlushToDisk);
        } catch (...) {
        }
        ::_exit(0);
    }
    // Must come before the kill below: with a PID of -1, kill would signal every process this user
    // may signal.
    ASSERT_GT(writer, 0);
    bool caught = false;
    // Up to 20000 looks with a pause of 200 microseconds after each, so at least 4 seconds of
    // waiting before giving up.
    for (int attempt = 0; attempt < 20000 && !caught; ++attempt) {
        for (const std::string& name : EntriesOf(Root)) {
            std::error_code error;
            // When the file is gone, file_size returns the largest possible value, which is also
            // above 0. The error code, looked at after the call, is what rules that case out.
            caught = caught || (name.starts_with(".big.txt.quillet-") &&
                                fs::file_size(PathOf(name), error) > 0 && !error);
        }
        if (!caught)
            ::usleep(200);
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(caught) << "the writer finished before it could be killed";
    EXPECT_EQ(ReadBytes(file), "old");
    // What earlier versions left, named without their PID, goes too once it is old; a sibling
    // of a writer that still runs, or of another file, stays.
    const std::string earlier = WriteFixture(".big.txt.quillet-12345678", "earlier");
    // Used for both the access and the modification time, so that the file looks an hour old.
    const std::time_t hourAgo = std::time(nullptr) - 3600;
    const timespec times[2] = {{hourAgo, 0}, {hourAgo, 0}};
    ::utimensat(AT_FDCWD, earlier.c_str(), times, 0);
    // The parent of the test process is known to be running, so its PID stands for a writer still
    // at work.
    WriteFixture(".big.txt.quillet-" + std::to_string(::getppid()) + "-1", "running");
    WriteFixture(".other.txt.quillet-1-1", "other");
    FileSystem::WriteWholeFile(file, "next save", TDurability::FlushToDisk);
    // The killed writer's sibling and the old one without a PID are gone. The other two stay: one
    // for its living PID, one because it belongs to another file.
    EXPECT_EQ(EntriesOf(Root),
              (std::vector<std::string>{".big.txt.quillet-" + std::to_string(::getppid()) + "-1",
                                        ".other.txt.quillet-1-1", "big.txt", "config", "tmp"}));
}

// --- One decision per write ------------------------------------------------------------------

// What another program does to a name between the decision and the write.
struct TSwap {
    // Shown in the trace of a failed check, to tell which swap was under way.
    const char* Why;
    // Runs after DecideFile and before the write. It must also work when nothing holds the name
    // yet, which is the case for a new file.
    std::function<void(const std::string& name, const std::string& victim)> Do;
};

// The swaps that start with fs::remove may be run on a missing name: it then returns false and
// does not throw.
std::vector<TSwap> SwapsAtTheName() {
    return {
        {"a link to the victim",
         [](const std::string& name, const std::string& victim) {
             fs::remove(name);
             fs::create_symlink(victim, name);
         }},
        {"a link to a file that does not exist yet",
         [](const std::string& name, const std::string& victim) {
             fs::remove(name);
             // The link dangles. A write that followed it would create the ".new" file, and the
             // test looks for exactly that.
             fs::create_symlink(victim + ".new", name);
         }},
        {"another file renamed over it",
         [](const std::string& name, const std::string&) {
             // The temporary stream is closed at the end of this statement, so the content is in
             // the file before the rename.
             std::ofstream(name + ".other") << "other";
             fs::rename(name + ".other", name);
         }},
        {"a FIFO",
         [](const std::string& name, const std::string&) {
             fs::remove(name);
             ::mkfifo(name.c_str(), 0600);
         }},
        {"a folder",
         [](const std::string& name, const std::string&) {
             fs::remove(name);
             fs::create_directory(name);
         }},
    };
}

TEST_F(SafeWriteTest, AWriteGoesToTheDecidedFileOrNowhere) {
    const std::string victim = WriteFixture("victim.txt", "victim");
    ::chmod(victim.c_str(), 0600);
    struct TWay {
        const char* Why;
        // Also says whether the decision must carry an identity: without a file at the name there
        // is none to remember.
        bool FileWasThere;
        bool HardLinked; // written in place
        bool ByMove;
    };
    const TWay ways[] = {{"replace", true, false, false},
                         {"in place", true, true, false},
                         {"new file", false, false, false},
                         {"move", true, false, true},
                         {"move in place", true, true, true}};
    // Five ways times five swaps make 25 rounds, all on the same names, so each round clears up
    // first.
    for (const TWay& way : ways) {
        for (const TSwap& swap : SwapsAtTheName()) {
            SCOPED_TRACE(std::string(way.Why) + ", " + swap.Why);
            const std::string name = PathOf("a.txt");
            // remove_all rather than remove, since the round before may have left a folder at this
            // name. It does not follow links, so the victim is not touched.
            fs::remove_all(name);
            fs::remove(PathOf("a.link"));
            fs::remove(victim + ".new");
            if (way.FileWasThere)
                WriteFixture("a.txt", "old");
            if (way.HardLinked)
                fs::create_hard_link(name, PathOf("a.link"));
            // Taken while the name is still undisturbed. The write gets it through options.Decided
            // and has to notice that the name no longer stands for what was decided.
            const TFileDecision decision = FileSystem::DecideFile(name);
            ASSERT_EQ(decision.Target, name);
            ASSERT_EQ(decision.Identity.has_value(), way.FileWasThere);
            swap.Do(name, victim);
            TWriteOptions options;
            options.Decided = decision;
            try {
                if (way.ByMove) {
                    // The source is made after the swap, under a name of its own, so the swap
                    // affects the target of the move and not its source.
                    const std::string source = TempFiles::Create();
                    FileSystem::WriteWholeFile(source, "new text", PrivateCopy);
                    FileSystem::MoveFileReplacing(source, name, options);
                } else {
                    FileSystem::WriteWholeFile(name, "new text", options);
                }
                ADD_FAILURE() << "written";
            } catch (const EFileError& error) {
                // A FIFO or folder may get the freed inode number of the old file: it is then
                // refused as no regular file rather than as another file.
                EXPECT_EQ(std::string(error.what()), "Cannot create file " + name);
            }
            EXPECT_EQ(ReadBytes(victim), "victim");
            EXPECT_EQ(ModeOf(victim), 0600u);
            EXPECT_FALSE(fs::exists(victim + ".new"));
            if (way.HardLinked) {
                // "a.link" still reaches the old file after the name was taken away. An in-place
                // write that had opened the old file would show here.
                EXPECT_EQ(ReadBytes(PathOf("a.link")), "old");
            }
            // What took the name is still there, and no hidden file is left beside it.
            EXPECT_TRUE(fs::exists(fs::symlink_status(name)));
            // Of the five swaps only the rename leaves a regular file at the name. symlink_status
            // looks at the link itself, so a link to the victim is not taken for one.
            if (fs::is_regular_file(fs::symlink_status(name))) {
                EXPECT_EQ(ReadBytes(name), "other");
            }
            for (const std::string& entry : EntriesOf(Root))
                EXPECT_FALSE(entry.starts_with(".a.txt.")) << entry;
        }
    }
}

TEST_F(SafeWriteTest, AnUndisturbedDecisionIsWrittenLikeAnyWrite) {
    const std::string real = WriteFixture("real.txt", "old");
    // The link's target is relative, so the decision has to resolve it against the link's folder
    // to arrive at the full path expected below.
    fs::create_symlink("real.txt", PathOf("via-link.txt"));
    TWriteOptions options;
    options.Decided = FileSystem::DecideFile(PathOf("via-link.txt"));
    EXPECT_EQ(options.Decided->Target, PathOf("real.txt"));
    // The name passed is still that of the link, but the write goes to the decided target. The
    // link itself must survive, which a rename over its name would not allow.
    FileSystem::WriteWholeFile(PathOf("via-link.txt"), "new", options);
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_TRUE(fs::is_symlink(PathOf("via-link.txt")));
    // Nothing holds this name yet. If it is still free when the write comes, the file is simply
    // created.
    options.Decided = FileSystem::DecideFile(PathOf("fresh.txt"));
    FileSystem::WriteWholeFile(PathOf("fresh.txt"), "fresh", options);
    EXPECT_EQ(ReadBytes(PathOf("fresh.txt")), "fresh");
}

TEST_F(SafeWriteTest, AnAppendNeverFollowsALink) {
    const std::string victim = WriteFixture("victim.txt", "victim");
    fs::create_symlink(victim, PathOf("log.txt"));
    // An open that follows links and may create files would make "made-by-link.txt" through this
    // one. The other link covers the case where a file is already there to be appended to.
    fs::create_symlink(PathOf("made-by-link.txt"), PathOf("dangling.txt"));
    for (const char* name : {"log.txt", "dangling.txt"}) {
        try {
            FileSystem::AppendToFile(PathOf(name), "appended");
            ADD_FAILURE() << name << " was appended to";
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file " + PathOf(name));
        }
    }
    EXPECT_EQ(ReadBytes(victim), "victim");
    EXPECT_FALSE(fs::exists(PathOf("made-by-link.txt")));
}

// --- A text's copies through their spare ---------------------------------------------------------

// The content as one block.
FileSystem::TBlockSource Blocks(const std::string& text) {
    // Both lambdas hold a reference, so the text must outlive the source. In calls such as
    // Blocks("second") the temporary string lives until the end of the full expression, and so
    // until the write has returned. The receiver's answer is handed back, so a failed block counts
    // as failed content.
    return {[&text] { return std::uint64_t{text.size()}; },
            [&text](const std::function<bool(std::string_view)>& block) { return block(text); }};
}

// Uses lstat, so a link put at the name would report its own number and not that of its target.
std::uint64_t InodeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// Each copy takes the spare's file, which the copy before it then holds: the new copy is written
// into a file that exists, never a new one, and either name holds a whole copy, private to its
// owner, longer or shorter than the one before.
TEST_F(SafeWriteTest, ACopyTakesItsSparesFileAndLeavesTheCopyBeforeInIt) {
    const std::string copy = TempFiles::Create();
    const std::string spare = FileSystem::SpareNameOf(copy);
    EXPECT_EQ(PosixFolderOf(spare), PosixFolderOf(copy));
    EXPECT_TRUE(fs::path(spare).filename().string().starts_with(".")) << spare;
    FileSystem::WriteWholeFile(copy, "first copy", PrivateCopy);
    std::string before = "first copy";
    // The lengths go up and then down to nothing. With files A and B: A holds the first copy, the
    // second goes to B, the large text to A, "short" to B over the second copy, and the empty text
    // to A over the large one. A tail left over from a longer text would show in the last two
    // rounds.
    const std::string texts[] = {"second copy, longer than the first", LargeText(3 << 20, 'c'),
                                 "short", ""};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        // No spare exists in the first round, so there is no spare's file to compare with. From
        // the second round on, its file must be the one that takes the new copy.
        const bool spareMade = fs::exists(spare);
        const std::uint64_t spareFile = spareMade ? InodeOf(spare) : 0;
        const std::uint64_t copyFile = InodeOf(copy);
        FileSystem::WriteCopyThroughSpare(copy, spare, Blocks(text));
        // Compared with == inside EXPECT_TRUE, so that a mismatch does not print 3 MiB of bytes.
        EXPECT_TRUE(ReadBytes(copy) == text);
        EXPECT_TRUE(ReadBytes(spare) == before);
        // With the copy in A and the spare in B before the call, the copy is in B and the spare in
        // A after it: the names change places, not the contents.
        EXPECT_EQ(InodeOf(spare), copyFile) << "the copy before stays in its file";
        if (spareMade) {
            EXPECT_EQ(InodeOf(copy), spareFile) << "the spare's file holds the new copy";
        }
        EXPECT_EQ(ModeOf(copy), 0600u);
        EXPECT_EQ(ModeOf(spare), 0600u);
        before = text;
    }
}

// A spare that a reader holds open is not written: the reader goes on reading the copy it opened,
// whole, and the new copy is written anew.
TEST_F(SafeWriteTest, ASpareThatIsOpenIsLeftToItsReader) {
    const std::string copy = TempFiles::Create();
    const std::string spare = FileSystem::SpareNameOf(copy);
    const std::string older = LargeText(100000, 'o');
    FileSystem::WriteWholeFile(copy, older, PrivateCopy);
    // Moves the older text under the spare's name, where the reader then opens it.
    FileSystem::WriteCopyThroughSpare(copy, spare, Blocks("the copy after it"));
    ASSERT_TRUE(ReadBytes(spare) == older);
    const PosixFile::THandle reader(::open(spare.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(reader.Valid());
    FileSystem::WriteCopyThroughSpare(copy, spare, Blocks("the newest copy"));
    EXPECT_EQ(ReadBytes(copy), "the newest copy");
    std::string read;
    // Reads through the descriptor and not by name. This shows what the reader gets even if the
    // name had come to stand for another file.
    ASSERT_TRUE(PosixFile::ReadAllAt(reader.Get(), read));
    EXPECT_TRUE(read == older) << "the file the reader holds was written";
    // The names were not exchanged either: otherwise the spare would now hold "the copy after it".
    EXPECT_TRUE(ReadBytes(spare) == older);
}

// What holds the spare's name and is no file of this user's alone is neither written nor
// followed: the copy is written anew, and the thing stays as it was.
TEST_F(SafeWriteTest, ASparesNameHeldByAnythingElseIsLeftAlone) {
    const std::string victim = WriteFixture("victim.txt", "victim");
    struct TCase {
        const char* Name;
        std::function<void(const std::string& spare)> Plant;
    };
    // Each of these must find the spare's name free. The loop makes a new copy for each case, and
    // with it a new spare name.
    const TCase cases[] = {
        {"a link", [&](const std::string& spare) { fs::create_symlink(victim, spare); }},
        {"a second name", [&](const std::string& spare) { fs::create_hard_link(victim, spare); }},
        {"a folder", [](const std::string& spare) { fs::create_directory(spare); }},
        {"another user's file",
         [](const std::string& spare) {
             std::ofstream(spare) << "theirs";
             ASSERT_EQ(::chown(spare.c_str(), 65534, 65534), 0);
         }},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        // Turned into a string because == on two char pointers would compare addresses.
        if (std::string(testCase.Name) == "another user's file" && ::geteuid() != 0)
            continue; // only root can give a file away
        const std::string copy = TempFiles::Create();
        const std::string spare = FileSystem::SpareNameOf(copy);
        FileSystem::WriteWholeFile(copy, "old copy", PrivateCopy);
        testCase.Plant(spare);
        // Looks at the name itself without following a link. Inode, mode, size and owner together
        // show whether the thing was replaced, changed, written to or given away.
        const auto look = [&spare] {
            struct stat info {};
            EXPECT_EQ(::lstat(spare.c_str(), &info), 0);
            return std::tuple(info.st_ino, info.st_mode, info.st_size, info.st_uid);
        };
        const auto planted = look();
        FileSystem::WriteCopyThroughSpare(copy, spare, Blocks("new copy"));
        EXPECT_EQ(ReadBytes(copy), "new copy");
        EXPECT_EQ(ReadBytes(victim), "victim");
        EXPECT_EQ(look(), planted);
        EXPECT_EQ(ModeOf(copy), 0600u);
    }
}

// A copy that cannot be written through its spare is not written at all: the copy before stays
// whole under the copy's name, the spare is left empty, and the error is the write's own.
TEST_F(SafeWriteTest, AFailedWriteThroughTheSpareLeavesTheCopyBeforeWhole) {
    const std::string copy = TempFiles::Create();
    const std::string spare = FileSystem::SpareNameOf(copy);
    FileSystem::WriteWholeFile(copy, "the copy before the last", PrivateCopy);
    // From here on the copy holds "the last copy" and the spare the one before it, so the failing
    // write has an existing spare to go into.
    FileSystem::WriteCopyThroughSpare(copy, spare, Blocks("the last copy"));
    {
        // The limit lasts as long as this block. 5000 bytes are more than the 1000 it allows, so
        // the write fails, and the one after the block succeeds through the same names.
        const TFileSizeLimit tiny(1000);
        EXPECT_THROW(FileSystem::WriteCopyThroughSpare(copy, spare, Blocks(LargeText(5000, 'n'))),
                     EFileError);
    }
    EXPECT_EQ(ReadBytes(copy), "the last copy");
    EXPECT_EQ(StatOf(spare).st_size, 0);
    FileSystem::WriteCopyThroughSpare(copy, spare, Blocks("written once there is room"));
    EXPECT_EQ(ReadBytes(copy), "written once there is room");
}

// --- Errors that must not pass for success ------------------------------------------------------

class SafeWriteFaultTest : public SafeWriteTest {
protected:
    void TearDown() override {
        // Comes before the base class's teardown, so that neither it nor the next test runs with
        // the fault still set. The tests below leave it on.
        FileSystem::Testing::InjectWriteFault(FileSystem::Testing::TWriteFault::None);
        SafeWriteTest::TearDown();
    }
};

TEST_F(SafeWriteFaultTest, AFailedFolderSyncIsAnError) {
    const std::string file = WriteFixture("notes.txt", "old");
    const std::string source = TempFiles::Create();
    FileSystem::WriteWholeFile(source, "moved", PrivateCopy);
    FileSystem::Testing::InjectWriteFault(FileSystem::Testing::TWriteFault::FolderSync);
    EXPECT_THROW(FileSystem::WriteWholeFile(file, "new", TDurability::FlushToDisk), EFileError);
    // No options are given here, so this also shows that a move syncs the folder by default.
    EXPECT_THROW(FileSystem::MoveFileReplacing(source, PathOf("moved.txt")), EFileError);
    // A private scratch copy asks for no sync, so there is nothing to fail.
    FileSystem::WriteWholeFile(PathOf("scratch"), "scratch", PrivateCopy);
}

// Where the file system cannot exchange two names, the copy is written anew and the spare's
// bytes, written for nothing, are given back.
TEST_F(SafeWriteFaultTest, WithoutTheExchangeTheCopyIsWrittenAnew) {
    const std::string copy = TempFiles::Create();
    const std::string spare = FileSystem::SpareNameOf(copy);
    FileSystem::WriteWholeFile(copy, "first", PrivateCopy);
    // Makes the spare before the fault is set; there has to be a spare's file for the next call to
    // write into and then give up.
    FileSystem::WriteCopyThroughSpare(copy, spare, Blocks("second"));
    FileSystem::Testing::InjectWriteFault(FileSystem::Testing::TWriteFault::NoExchange);
    const std::uint64_t spareFile = InodeOf(spare);
    FileSystem::WriteCopyThroughSpare(copy, spare, Blocks(LargeText(200000, 't')));
    EXPECT_TRUE(ReadBytes(copy) == LargeText(200000, 't'));
    // The new copy is in neither the spare's file nor an exchanged one: it was written to a file
    // of its own.
    EXPECT_NE(InodeOf(copy), spareFile);
    EXPECT_EQ(StatOf(spare).st_size, 0);
    EXPECT_EQ(ModeOf(copy), 0600u);
}

TEST_F(SafeWriteFaultTest, AFailedRestoreNamesTheCopyThatHoldsTheOldContent) {
    const std::string file = WriteFixture("linked.txt", "old content");
    fs::create_hard_link(file, PathOf("second.txt"));
    // Makes both the write into the file and the attempt to put the old content back fail. What is
    // left then is the copy kept beside the file, and the error has to lead the caller to it.
    FileSystem::Testing::InjectWriteFault(FileSystem::Testing::TWriteFault::InPlaceWriteAndRestore);
    std::string copy;
    try {
        FileSystem::WriteWholeFile(file, "new", TDurability::FlushToDisk);
        ADD_FAILURE() << "a failed in-place write passed for success";
    } catch (const EFileError& error) {
        // The message is the same as for any failed write, so a caller tells this case by the
        // fault and gets the path of the old content from OldCopy().
        EXPECT_EQ(error.Fault(), TFileFault::NotRestored);
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + file);
        copy = error.OldCopy();
    }
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(PosixFolderOf(copy), Root); // beside the file
    EXPECT_EQ(ReadBytes(copy), "old content");
    EXPECT_EQ(ModeOf(copy), 0600u);
    // Its note is in the register until the next start deals with it; this process still runs,
    // so it is not offered yet.
    EXPECT_EQ(EntriesOf(FileSystem::SavingRegisterFolder()).size(), 1u);
    EXPECT_TRUE(FileSystem::InterruptedSaves().empty());
}

TEST_F(SafeWriteTest, AnInPlaceWriteNeedsARegisterOfItsOwn) {
    const std::string file = WriteFixture("linked.txt", "old");
    // The second name forces a write in place, and that is the kind of write that needs a note in
    // the register.
    fs::create_hard_link(file, PathOf("second.txt"));
    const std::string folder = FileSystem::SavingRegisterFolder();
    const std::string elsewhere = PathOf("elsewhere");
    // Given mode 0700 below, so that the folder behind the link would pass as private. Being
    // reached through a link is then the one reason to refuse it.
    fs::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    const std::vector<std::pair<const char*, std::function<void()>>> registers = {
        {"open to others", [&] { fs::create_directory(folder), ::chmod(folder.c_str(), 0755); }},
        {"a link", [&] { fs::create_directory_symlink(elsewhere, folder); }},
        {"a file", [&] { WriteFixture("config/saving", "x"); }},
        {"another user's",
         [&] {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             ::chown(folder.c_str(), 65534, 65534);
         }},
    };
    for (const auto& [why, make] : registers) {
        SCOPED_TRACE(why);
        // Clears the register of the case before. For the link it removes the link and not the
        // folder behind it.
        fs::remove_all(folder);
        make();
        if (std::string(why) == "another user's" && ::geteuid() != 0)
            continue; // only root can give it away
        try {
            FileSystem::WriteWholeFile(file, "new", TDurability::FlushToDisk);
            ADD_FAILURE() << "written without a note of its own";
        } catch (const EFileError& error) {
            // Here the error names the register folder, not the file being saved, since it is the
            // folder that could not be used.
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + folder);
        }
        EXPECT_EQ(ReadBytes(file), "old");
        EXPECT_TRUE(fs::is_empty(elsewhere));
        // The refusal has to come before the old content is copied, or at least leave no such copy
        // beside the file.
        for (const std::string& name : EntriesOf(Root))
            EXPECT_FALSE(name.starts_with(".linked.txt.")) << name;
    }
}

// --- In-place writes killed half-way -----------------------------------------------------------

TEST_F(SafeWriteTest, AKilledInPlaceWriteLeavesTheOldTextTheNewOneOrTheOldOneInItsCopy) {
    // 200 MiB, so that the overwriting lasts long enough for a kill at a random moment to land
    // inside it.
    constexpr std::size_t Size = std::size_t{200} << 20;
    constexpr int Tries = 20;
    const std::string texts[2] = {LargeText(Size, 'a'), LargeText(Size, 'b')};
    const std::string file = PathOf("big.txt");
    WriteFixture("big.txt", texts[0]);
    fs::create_hard_link(file, PathOf("second-link.txt"));
    // Only the parent returns from this: the child leaves through _exit, with 0 for a finished
    // write and 1 for a failed one. The caller has to wait for the PID.
    const auto writeInChild = [&](const std::string& text) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            try {
                FileSystem::WriteWholeFile(file, text, TDurability::FlushToDisk);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        return writer;
    };
    // The file is at risk once its old content is kept: from the copy's appearance beside it
    // until the new content is synced. One whole write measures that stretch.
    const auto waitForTheCopy = [&] {
        // Up to 100000 looks with 100 microseconds between them, so at least 10 seconds before
        // giving up.
        for (int poll = 0; poll < 100000; ++poll) {
            for (const std::string& name : EntriesOf(Root))
                if (name.starts_with(".big.txt.quillet-old-"))
                    return true;
            ::usleep(100);
        }
        return false;
    };
    pid_t writer = writeInChild(texts[1]);
    ASSERT_TRUE(waitForTheCopy());
    // Taken as soon as the copy is seen, so the span measured below starts where the random delays
    // of the tries start too.
    const auto copied = std::chrono::steady_clock::now();
    int status = -1;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto atRisk = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - copied);
    ASSERT_TRUE(FileSystem::ReadWholeFile(file) == texts[1]);
    int now = 1; // which text the file holds
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // Reaches a tenth beyond the measured span: for 500000 microseconds the delays run from 0 to
    // 550000. Some kills may thus come after the write has finished, which covers its end as well.
    std::uniform_int_distribution<long> moment(0, atRisk.count() * 11 / 10);
    int torn = 0, cutShort = 0;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", try " + std::to_string(attempt));
        // Swaps 0 and 1, so each try writes the text that the file does not hold.
        const int next = 1 - now;
        writer = writeInChild(texts[next]);
        // The child is not reaped until after the kill, so even if it has finished by then its PID
        // cannot have passed to another process.
        ASSERT_TRUE(waitForTheCopy());
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, &status, 0);
        // Adds 1 if the signal ended the child and 0 if it had already exited by itself.
        cutShort += WIFSIGNALED(status);
        const std::string content = FileSystem::ReadWholeFile(file);
        // The writer was reaped above and no longer runs, so its note is offered here. At most one
        // can be there, since each try settles its own.
        const std::vector<FileSystem::TInterruptedSave> left = FileSystem::InterruptedSaves();
        ASSERT_LE(left.size(), 1u);
        // Kept because now may change just below, while the copy must hold the text from before
        // this write.
        const int before = now;
        if (content == texts[0] || content == texts[1]) {
            now = content == texts[0] ? 0 : 1;
        } else {
            // Neither text: the old one must be whole in the copy that the next start offers.
            ++torn;
            ASSERT_EQ(left.size(), 1u) << "a torn file without a copy of its old content";
            // Puts a whole text back, so that the next try starts from a file whose content is
            // known. now stays as it is.
            FileSystem::WriteWholeFile(file, texts[now], TDurability::NoFlush);
        }
        // A copy may be left even when the file is whole: the kill can fall before the first byte
        // was overwritten or after the last one.
        if (!left.empty()) {
            EXPECT_EQ(left[0].FileName, file);
            EXPECT_TRUE(FileSystem::ReadWholeFile(left[0].OldCopy) == texts[before])
                << "the copy is not whole";
            EXPECT_EQ(ModeOf(left[0].OldCopy), 0600u);
            // Must happen before the next try: waitForTheCopy goes by the start of the name, so a
            // copy left from this try would end its wait at once.
            FileSystem::ForgetInterruptedSave(left[0], FileSystem::TOldCopyFate::Delete);
        }
    }
    std::printf("%d of %d writes killed, %d of them torn (and kept in a copy); the file was at "
                "risk for %lld ms of a write\n",
                cutShort, Tries, torn, static_cast<long long>(atRisk.count() / 1000));
    // Nothing is left beside the file once each copy was dealt with.
    EXPECT_EQ(EntriesOf(Root),
              (std::vector<std::string>{"big.txt", "config", "second-link.txt", "tmp"}));
}

} // namespace
