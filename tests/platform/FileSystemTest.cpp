// The file layer: safe writes, permission bits, links, directory search, moves, temporary files.
#include "platform/FileSystem.h"
#include "platform/Errors.h"
#include "platform/LineEnds.h"
#include "platform/Paths.h"
#include "platform/TempFiles.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using FileSystemTest = TTestFolder;

// Exercises the file layer on real files and then the text helpers for paths and line ends. Most
// file tests set up a file in the fixture's folder, make one call and look at the result through
// stat, std::filesystem or ReadBytes, so that the layer is not judged by its own answers. Failures
// must come as exceptions that name the file. The path and line end tests work on strings alone
// and need no folder.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // st_mode also holds the file type; the mask keeps the permission, setuid, setgid and sticky
    // bits. A regular file with mode 0100640 gives 0640.
    return info.st_mode & 07777;
}

// Replacing a file must not change who may read it, so the mode is set to 0640 first and checked
// afterwards. A helper file left beside the target would make the count of entries 4.
TEST_F(FileSystemTest, WriteReplacesContentKeepsModeAndLeavesNoSibling) {
    const std::string path = WriteFixture("keep.txt", "old");
    ::chmod(path.c_str(), 0640);
    FileSystem::WriteWholeFile(path, "new content", TDurability::FlushToDisk);
    EXPECT_EQ(ReadBytes(path), "new content");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()),
              3); // tmp, config, file
}

// The link has to stay a link and the new content has to land in its target. Renaming a new file
// over the path would replace the link and leave the target old.
TEST_F(FileSystemTest, WriteGoesThroughALink) {
    const std::string target = WriteFixture("target.txt", "old");
    fs::create_symlink(target, PathOf("link.txt"));
    FileSystem::WriteWholeFile(PathOf("link.txt"), "through", TDurability::NoFlush);
    EXPECT_TRUE(fs::is_symlink(PathOf("link.txt")));
    EXPECT_EQ(ReadBytes(target), "through");
}

TEST_F(FileSystemTest, WriteIntoAMissingFolderOrOverAFolderFails) {
    // Two different refusals share one message: a parent folder that is missing, and a name that
    // already belongs to a folder.
    for (const std::string& name : {PathOf("no/such/file.txt"), TempDir}) {
        try {
            FileSystem::WriteWholeFile(name, "x", TDurability::NoFlush);
            // Unlike a fatal failure this lets the loop go on to the second name.
            ADD_FAILURE() << "no error for " << name;
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file " + name);
        }
    }
}

TEST_F(FileSystemTest, ReadWholeFileReportsTheName) {
    // The length is given because the content holds a zero byte, at which a plain C string would
    // end.
    EXPECT_EQ(FileSystem::ReadWholeFile(WriteFixture("r.bin", std::string("a\0b", 3))),
              std::string("a\0b", 3));
    try {
        FileSystem::ReadWholeFile(PathOf("gone"));
        ADD_FAILURE();
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + PathOf("gone"));
    }
}

// b2 is made before a1, yet a1 must come back, so the first match is the first by name and not by
// creation. The result is the bare file name without its folder, and no match gives nullopt.
TEST_F(FileSystemTest, FindFirstGivesStoredNameAndFirstWildcardMatch) {
    WriteFixture("b2.txt", "");
    WriteFixture("a1.txt", "");
    WriteFixture("c.log", "");
    EXPECT_EQ(FileSystem::FindFirst(PathOf("*.txt")), "a1.txt");
    EXPECT_EQ(FileSystem::FindFirst(PathOf("c.log")), "c.log");
    EXPECT_EQ(FileSystem::FindFirst(PathOf("*.none")), std::nullopt);
    EXPECT_EQ(FileSystem::FindFirst(PathOf("missing")), std::nullopt);
}

// The source is a temporary file with mode 0600. After the move the name must still have the 0604
// of the old target, which a bare rename would lose.
TEST_F(FileSystemTest, MoveReplacingKeepsTargetMode) {
    const std::string target = WriteFixture("dest.txt", "old");
    ::chmod(target.c_str(), 0604);
    const std::string source = TempFiles::Create();
    FileSystem::WriteWholeFile(source, "moved", TDurability::NoFlush);
    FileSystem::MoveFileReplacing(source, target);
    EXPECT_EQ(ReadBytes(target), "moved");
    EXPECT_EQ(ModeOf(target), 0604u);
    EXPECT_FALSE(FileSystem::Exists(source));
}

// A move that fails may not leave the source more readable than before: it keeps mode 0600 and its
// content, so nothing is lost or exposed.
TEST_F(FileSystemTest, FailedMoveLeavesTheSourcePrivate) {
    const std::string source = TempFiles::Create();
    FileSystem::WriteWholeFile(source, "private", TDurability::NoFlush);
    EXPECT_THROW(FileSystem::MoveFileReplacing(source, PathOf("no/such/folder/x.txt")), EFileError);
    EXPECT_EQ(ModeOf(source), 0600u);
    EXPECT_EQ(ReadBytes(source), "private");
}

// Two calls in a row must give two files, each already created and empty. The mode 0600 keeps
// other users out.
TEST_F(FileSystemTest, TemporaryFilesArePrivateEmptyAndPrefixed) {
    const std::string first = TempFiles::Create();
    const std::string second = TempFiles::Create();
    EXPECT_NE(first, second);
    EXPECT_EQ(ExtractFilePath(first), TempDir + "/");
    EXPECT_TRUE(ExtractFileName(first).starts_with("txt"));
    EXPECT_EQ(ModeOf(first), 0600u);
    EXPECT_EQ(FileSystem::FileSize(first), 0u);
}

TEST_F(FileSystemTest, TemporaryFilesRemovedAfterExitGoWithoutAChildToReap) {
    // The last name was never created; a list may hold files that are already gone.
    const std::vector<std::string> names{TempFiles::Create(), TempFiles::Create(),
                                         PathOf("never-made")};
    const std::string other = WriteFixture("other.txt", "stays");
    TempFiles::RemoveAfterExit(names);
    // The process that removes them is no child of ours: nothing is left here to wait for.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // Removal happens in another process at its own pace, so this polls every 10 ms, 500 times at
    // most, which is about 5 seconds.
    for (int wait = 0; wait < 500 && (fs::exists(names[0]) || fs::exists(names[1])); ++wait)
        ::usleep(10000);
    EXPECT_FALSE(fs::exists(names[0]));
    EXPECT_FALSE(fs::exists(names[1]));
    EXPECT_EQ(ReadBytes(other), "stays");
}

// The message has to contain the folder's path, so the user can tell which setting is wrong.
TEST_F(FileSystemTest, MissingTemporaryFolderGivesAClearError) {
    setenv("TMPDIR", PathOf("vanished").c_str(), 1);
    try {
        TempFiles::Create();
        ADD_FAILURE();
    } catch (const ETempFileError& error) {
        EXPECT_NE(std::string(error.what()).find(PathOf("vanished")), std::string::npos)
            << error.what();
    }
}

// Identity counts, not content: a link and its target are the same file, two files that both hold
// "x" are not. Names that do not exist are never the same file here.
TEST_F(FileSystemTest, SameFileSeesTwoNamesOfOneFile) {
    const std::string file = WriteFixture("one.txt", "x");
    fs::create_symlink(file, PathOf("other.txt"));
    EXPECT_TRUE(FileSystem::SameFile(file, PathOf("other.txt")));
    EXPECT_FALSE(FileSystem::SameFile(file, WriteFixture("two.txt", "x")));
    EXPECT_FALSE(FileSystem::SameFile(PathOf("nothing"), PathOf("nothing2")));
}

// Folder and file put together give back the whole name in each row, and the folder keeps its
// closing slash. Only "/" separates, so "c:x" is all file name.
TEST(PathsTest, FolderAndFileNameParts) {
    struct TCase {
        const char* Name;
        const char* Folder;
        const char* File;
    };
    const TCase cases[] = {
        {"/home/u/a.txt", "/home/u/", "a.txt"},
        {"a.txt", "", "a.txt"},
        {"/", "/", ""},
        {"dir/", "dir/", ""},
        {"c:x", "", "c:x"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ExtractFilePath(testCase.Name), testCase.Folder) << testCase.Name;
        EXPECT_EQ(ExtractFileName(testCase.Name), testCase.File) << testCase.Name;
    }
    EXPECT_TRUE(IsOnRemovableMedia("/media/usb/a.txt"));
    EXPECT_TRUE(IsOnRemovableMedia("/run/media/u/stick/a.txt"));
    // A "media" further down the path does not count; it has to stand at the start.
    EXPECT_FALSE(IsOnRemovableMedia("/home/media/a.txt"));
}

// A CR at the end of a block is held until the next one shows what follows. Here the first CR
// meets its LF in the second block and makes one break, the one after "b" meets "c" and is
// completed to CR LF, and Finish completes the last one, which has nothing after it.
TEST(LineEndsTest, BlocksSplitInsideACrLfPair) {
    TLineEndNormalizer normalizer;
    std::string output;
    normalizer.Feed("a\r", output);
    normalizer.Feed("\nb\r", output);
    normalizer.Feed("c", output);
    normalizer.Feed("\r", output);
    normalizer.Finish(output);
    EXPECT_EQ(output, "a\r\nb\r\nc\r\n");
    EXPECT_FALSE(HasLoneLineBreak("a\r\nb"));
    EXPECT_TRUE(HasLoneLineBreak("a\nb"));
    EXPECT_TRUE(HasLoneLineBreak("a\r"));
    EXPECT_TRUE(HasLoneLineBreak("\nb"));
}

TEST(LineEndsTest, CleanBlocksPassWithoutACopy) {
    TLineEndNormalizer normalizer;
    std::string scratch;
    const std::string_view clean = "one\r\ntwo\r\n";
    // Equal data pointers show that the result is a view of the input itself and that scratch was
    // not used.
    EXPECT_EQ(normalizer.Normalize(clean, scratch).data(), clean.data());
    // The CR is missing from this result because it is held back; it appears at the start of the
    // next one, joined with its LF.
    EXPECT_EQ(normalizer.Normalize("x\r", scratch), "x");
    EXPECT_EQ(normalizer.Normalize("\ny\n", scratch), "\r\ny\r\n");
}

} // namespace
