// INI files: value forms, kept lines, duplicate names, failed writes, the config folder.
#include "platform/IniFile.h"
#include "platform/ConfigFolder.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using IniFileTest = TTestFolder;

// Checks the INI file class, from how a single integer is read to how a whole file is saved.
// TIniFile takes in the file when it is constructed, reads and writes work on that text in memory,
// and only UpdateFile touches the disk, so tests that write call it before they look at the file.
// The common rule is that a save changes the lines asked for and keeps the rest byte for byte. The
// last parts cover saves that fail, where the old file must survive, and the choice of the config
// folder.
TEST(IniIntegerTest, ValueForms) {
    struct TCase {
        const char* Text;
        // nullopt marks text that is no integer; ReadInteger then falls back to its default.
        std::optional<std::int32_t> Value;
    };
    // A sign comes first, then "$" or "0x" for hexadecimal. Hexadecimal values may use all 32 bits
    // and wrap, so $FFFFFFFF is -1, while decimal ones must fit the signed range, so 2147483648 is
    // refused. Leading zeros do not count towards the size. The lowest value is written as
    // -2147483647 - 1 because 2147483648 alone does not fit an int.
    const TCase cases[] = {
        {"10", 10},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {" 42\t", 42},
        {"$10", 16},
        {"$ff", 255},
        {"$Ff", 255},
        {"0x10", 16},
        {"0X1f", 31},
        {"0xAbC", 2748},
        {"-$10", -16},
        {"-0x10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"$00000000010", 16},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"x10", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1e3", std::nullopt},
        {"1.5", std::nullopt},
        {"0x-1", std::nullopt},
        {"$g", std::nullopt},
        {"--1", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(ParseIniInteger(testCase.Text), testCase.Value) << '"' << testCase.Text << '"';
}

// Reads one file in many ways; sections and keys are matched in a case the file does not use. A
// value that is missing or malformed must give the caller's default and not an error.
TEST_F(IniFileTest, ReadsMatchNamesIgnoringCaseTrimAndFallBackToDefaults) {
    const std::string name = WriteFixture("read.ini", "[Prefs]\n"
                                                      "TabSize=$10\n"
                                                      "  spaced  =  16  \n"
                                                      "Hex=0x1F\n"
                                                      "Junk=12abc\n"
                                                      "Empty=\n"
                                                      "Quoted=\"  padded \"\n"
                                                      "Half=\"open\n"
                                                      "On=1\n"
                                                      "Off=0\n"
                                                      "Two=2\n"
                                                      "Minus=-1\n"
                                                      "HexZero=$0\n"
                                                      "Word=yes\n"
                                                      "Equals=a=b\n"
                                                      "Dup=first\n"
                                                      "dup=second\n");
    const TIniFile ini(name);
    EXPECT_EQ(ini.FileName(), name);

    EXPECT_EQ(ini.ReadInteger("Prefs", "TabSize", 8), 16);
    EXPECT_EQ(ini.ReadInteger("PREFS", "tabsize", 8), 16);
    // The line has blanks around both the key and the value, and neither may matter.
    EXPECT_EQ(ini.ReadInteger("Prefs", "Spaced", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Prefs", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Prefs", "Junk", 8), 8);
    EXPECT_EQ(ini.ReadInteger("Prefs", "Empty", 8), 8);
    EXPECT_EQ(ini.ReadInteger("Prefs", "Missing", -3), -3);
    EXPECT_EQ(ini.ReadInteger("Nowhere", "TabSize", 8), 8);

    // A bool is read as an integer: 0 is false and every other number true, so -1 and 2 count as
    // true. Text that is no number gives the default, which is why Word is tried with both
    // defaults.
    struct TBoolCase {
        const char* Key;
        bool Default;
        bool Expected;
    };
    const TBoolCase bools[] = {
        {"On", false, true},       {"Off", true, false},     {"Two", false, true},
        {"Minus", false, true},    {"HexZero", true, false}, {"Word", true, true},
        {"Word", false, false},    {"Empty", true, true},    {"Missing", true, true},
        {"Missing", false, false},
    };
    for (const auto& testCase : bools)
        EXPECT_EQ(ini.ReadBool("Prefs", testCase.Key, testCase.Default), testCase.Expected)
            << testCase.Key << " default " << testCase.Default;

    // One pair of quotes around a value is taken off and protects the blanks inside. A quote
    // without its partner is ordinary text and stays.
    EXPECT_EQ(ini.ReadString("Prefs", "Quoted", ""), "  padded ");
    EXPECT_EQ(ini.ReadString("Prefs", "Half", ""), "\"open");
    // Only the first "=" separates key and value.
    EXPECT_EQ(ini.ReadString("Prefs", "Equals", ""), "a=b");
    // A key that exists with an empty value gives the empty string, not the default; ReadInteger
    // on the same key does give the default.
    EXPECT_EQ(ini.ReadString("Prefs", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("Prefs", "Missing", "default"), "default");
    EXPECT_EQ(ini.ReadString("Prefs", "DUP", ""), "first");
}

// Callers get at most 255 characters unless they ask for TValueLength::Whole. The limit applies to
// the default as well, so a default of 300 characters comes back cut.
TEST_F(IniFileTest, StringsAreCutAt255UnlessTheWholeValueIsAsked) {
    const std::string long300(300, 'x');
    const TIniFile ini(WriteFixture("long.ini", "[S]\nLong=" + long300 + "\n"));
    EXPECT_EQ(ini.ReadString("S", "Long", ""), std::string(255, 'x'));
    EXPECT_EQ(ini.ReadString("S", "Long", "", TValueLength::Whole), long300);
    EXPECT_EQ(ini.ReadString("S", "Missing", long300), std::string(255, 'x'));
}

TEST_F(IniFileTest, UnchangedFileIsWrittenBackByteForByte) {
    // The s suffix keeps the zero bytes; as a plain C string this would end at its first byte.
    const std::string binary = "\x00\x01[\xff\r\x80=\n\n\x00\x7f]\r\r\n;x=y"s;
    const std::string cases[] = {
        "",
        "no line break at the end",
        "[A]\r\nKey=Value\r\n",
        "[A]\nk=v\r\nl=w\rm=x",
        "prelude=line\n\n[A]\n; comment\nnot a key\n=no key\n[a]\nK=2\n",
        binary,
    };
    // Loading and saving without a change must not tidy anything, not even mixed line breaks, a
    // missing last break or lines that are no INI syntax.
    for (const std::string& content : cases) {
        const TIniFile ini(WriteFixture("same.ini", content));
        EXPECT_EQ(ini.Text(), content);
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(ini.FileName()), content);
    }
}

// The three mark bytes stand before "[State]", and if they counted as part of the line it would
// not begin with "[" and the section would not be found. They must still be there after a save.
TEST_F(IniFileTest, ByteOrderMarkBeforeTheFirstSectionIsNotPartOfItsHeader) {
    const std::string bom = "\xEF\xBB\xBF";
    TIniFile ini(WriteFixture("bom.ini", bom + "[State]\r\nFormLeft=12\r\n"));
    EXPECT_TRUE(ini.SectionExists("State"));
    EXPECT_EQ(ini.ReadInteger("State", "FormLeft", 0), 12);
    ini.WriteInteger("State", "FormLeft", 34);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(ini.FileName()), bom + "[State]\r\nFormLeft=34\r\n");
}

TEST_F(IniFileTest, SaveKeepsCommentsUnknownKeysAndSectionsInTheirPlaces) {
    // Writes the file and then serves only to name it; the changes are made through a second
    // object below.
    const TIniFile original(WriteFixture("keep.ini", "; written by hand\r\n"
                                                     "[State]\r\n"
                                                     "FormLeft = 10\r\n"
                                                     "Unknown=stays\r\n"
                                                     "# a note\r\n"
                                                     "\r\n"
                                                     "[Other]\r\n"
                                                     "Thing=1\r\n"
                                                     "line without equals\r\n"
                                                     "[Prefs]\r\n"
                                                     "TabSize=8"));
    TIniFile ini(original.FileName());
    // Matches despite the different case. Only the value is replaced, so the file's own spelling
    // and the blanks around "=" stay.
    ini.WriteInteger("state", "formleft", 200);
    // A new key goes behind the last key of its section, before the comment and the blank line
    // that close it.
    ini.WriteInteger("State", "FormTop", -20);
    // The last line, "TabSize=8", has no line break, so one must be added before the new key or
    // the two would run together.
    ini.WriteBool("Prefs", "WordWrap", true);
    // A new section goes to the end with a blank line in front, and takes the CR LF used by the
    // rest of the file.
    ini.WriteString("Font0", "Name", "Courier New");
    ini.UpdateFile();

    EXPECT_EQ(ReadBytes(ini.FileName()), "; written by hand\r\n"
                                         "[State]\r\n"
                                         "FormLeft = 200\r\n"
                                         "Unknown=stays\r\n"
                                         "FormTop=-20\r\n"
                                         "# a note\r\n"
                                         "\r\n"
                                         "[Other]\r\n"
                                         "Thing=1\r\n"
                                         "line without equals\r\n"
                                         "[Prefs]\r\n"
                                         "TabSize=8\r\n"
                                         "WordWrap=1\r\n"
                                         "\r\n"
                                         "[Font0]\r\n"
                                         "Name=Courier New\r\n");
}

// In a file of mixed line breaks a lone CR can come to stand before an empty line that ends in
// LF, once a key between them goes or when the blank line before a new section is added; saved
// as it stands, the pair reads back as one CR LF and the empty line is gone.
TEST_F(IniFileTest, AnEmptyLineAfterALoneCrSurvivesTheSave) {
    // Change is the one edit made between loading and saving; Saved is the exact file expected
    // after it.
    struct TCase {
        const char* Name;
        std::string Content;
        std::function<void(TIniFile&)> Change;
        std::string Saved;
    };
    // In the first case taking out "Old=1\n" leaves "[S]\r" directly before "\n", which would read
    // as a single break. The lone CR is therefore saved as CR LF, and the empty line keeps its own
    // LF. The second case reaches the same spot by adding a line.
    const TCase cases[] = {
        {"key between them deleted", "[S]\rOld=1\n\n[T]\nt=2\n",
         [](TIniFile& ini) { ini.DeleteKey("S", "Old"); }, "[S]\r\n\n[T]\nt=2\n"},
        {"blank line before a new section", "[A]\nk=1\r",
         [](TIniFile& ini) { ini.WriteString("B", "x", "1"); }, "[A]\nk=1\r\n\n[B]\nx=1\n"},
    };
    for (const TCase& test : cases) {
        TIniFile ini(WriteFixture("mixed.ini", test.Content));
        test.Change(ini);
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(ini.FileName()), test.Saved) << test.Name;
    }
}

// Values that look like syntax, or begin or end with blanks, must come back from the disk
// unchanged. Line breaks are the exception, since a value has to fit on one line.
TEST_F(IniFileTest, WrittenValuesReadBackExactly) {
    TIniFile ini(PathOf("values.ini"));
    const std::string values[] = {"plain", "  leading", "trailing\t", "\"quoted\"",
                                  "\"",    "",          "a=b;c",      std::string("nul\0byte", 8)};
    for (std::size_t i = 0; i < std::size(values); ++i)
        ini.WriteString("S", "K" + std::to_string(i), values[i]);
    // Each CR and each LF turns into one blank, so the pair gives two and the text reads back as
    // "two  lines ".
    ini.WriteString("S", "Broken", "two\r\nlines\n");
    ini.WriteInteger("S", "Negative", -2147483647 - 1);
    ini.UpdateFile();

    // A second object reads the file anew, so the values come from the disk and not from the
    // memory of the first.
    const TIniFile again(ini.FileName());
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(again.ReadString("S", "K" + std::to_string(i), "?"), values[i]) << i;
    EXPECT_EQ(again.ReadString("S", "Broken", ""), "two  lines ");
    EXPECT_EQ(again.ReadInteger("S", "Negative", 0), -2147483647 - 1);
    // The two extra keys are Broken and Negative.
    EXPECT_EQ(again.ReadSection("S").size(), std::size(values) + 2);
}

// [Reopen] occurs twice in different case, and Item0 is in both. The tests below treat the two as
// one section in which the first occurrence of a key wins.
TEST_F(IniFileTest, DuplicateSectionsAndKeysReadFirstAndLoseNothing) {
    const std::string content = "[Reopen]\n"
                                "Count=2\n"
                                "Item0=&0 /a\n"
                                "[Other]\n"
                                "x=1\n"
                                "[REOPEN]\n"
                                "item0=&0 /shadowed\n"
                                "Item1=&1 /b\n"
                                "; end\n";
    TIniFile ini(WriteFixture("dup.ini", content));
    EXPECT_EQ(ini.ReadString("Reopen", "Item0", ""), "&0 /a");
    EXPECT_EQ(ini.ReadString("Reopen", "Item1", ""), "&1 /b");
    // The keys of both parts are listed together, each once and in its first spelling; the second
    // Item0 is left out.
    EXPECT_EQ(ini.ReadSection("reopen"), (std::vector<std::string>{"Count", "Item0", "Item1"}));
    EXPECT_EQ(ini.ReadSectionValues("Reopen"),
              (std::vector<TIniValue>{{"Count", "2"}, {"Item0", "&0 /a"}, {"Item1", "&1 /b"}}));
    EXPECT_TRUE(ini.SectionExists("REOPEN"));
    EXPECT_TRUE(ini.ValueExists("Reopen", "ITEM1"));
    EXPECT_FALSE(ini.ValueExists("Reopen", "Item2"));
    EXPECT_FALSE(ini.ValueExists("Other", "Item0"));

    // Changes the first occurrence and leaves the shadowed one as it is, since a save must not
    // drop lines nobody asked to change.
    ini.WriteString("Reopen", "Item0", "&0 /new");
    ini.WriteInteger("Reopen", "Count", 3);
    // Goes behind the last key of the first [Reopen], although Item1 is in the second.
    ini.WriteString("Reopen", "Item2", "&2 /c");
    EXPECT_EQ(ini.Text(), "[Reopen]\n"
                          "Count=3\n"
                          "Item0=&0 /new\n"
                          "Item2=&2 /c\n"
                          "[Other]\n"
                          "x=1\n"
                          "[REOPEN]\n"
                          "item0=&0 /shadowed\n"
                          "Item1=&1 /b\n"
                          "; end\n");

    // Removes both occurrences. If only the first went, the shadowed value would come to light and
    // the key would still exist.
    ini.DeleteKey("reopen", "ITEM0");
    EXPECT_FALSE(ini.ValueExists("Reopen", "Item0"));
    EXPECT_EQ(ini.ReadString("Reopen", "Item1", ""), "&1 /b");

    // Takes both parts with everything in them, including the comment at the end of the second,
    // and leaves only [Other].
    ini.EraseSection("Reopen");
    EXPECT_FALSE(ini.SectionExists("Reopen"));
    EXPECT_TRUE(ini.ReadSection("Reopen").empty());
    EXPECT_EQ(ini.Text(), "[Other]\nx=1\n");
    // The section no longer exists, so it is made anew at the end, behind a blank line.
    ini.WriteInteger("Reopen", "Count", 0);
    EXPECT_EQ(ini.Text(), "[Other]\nx=1\n\n[Reopen]\nCount=0\n");
}

// Several levels of the path are missing and have to be created with the save. An empty file gets
// no blank line before its first section, and its lines end in LF.
TEST_F(IniFileTest, FirstSaveCreatesTheConfigFolder) {
    TIniFile ini(ConfigDir + "/deeper/still/Quilet16.ini");
    ini.WriteInteger("State", "FormLeft", 1);
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(ini.FileName()), "[State]\nFormLeft=1\n");
}

// Passes only if UpdateFile throws an EFileError whose text holds the full file name. Another type
// of exception would leave this function and fail the test.
void ExpectUnableToWrite(const TIniFile& ini) {
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "no error for " << ini.FileName();
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + ini.FileName());
    }
}

TEST_F(IniFileTest, RefusedWritesRaiseUnableToWriteWithTheFullName) {
    const std::string plainFile = WriteFixture("plain", "not a folder");
    // The first two names go through a regular file as if it were a folder, once directly and once
    // with a further folder to create. In /proc the kernel lets no process create files, whatever
    // its rights.
    for (const std::string& name : {plainFile + "/Quilet16.ini", plainFile + "/sub/Quilet16.ini",
                                    std::string("/proc/Quilet16.ini")}) {
        TIniFile ini(name);
        ini.WriteInteger("State", "FormLeft", 1);
        ExpectUnableToWrite(ini);
    }
    // Creating folders on the way to the INI file must not have replaced the file that stood in
    // their place.
    EXPECT_EQ(ReadBytes(plainFile), "not a folder");

    // The config folder variable naming a regular file leads to the same error.
    setenv("QUILLET_CONFIG_DIR", plainFile.c_str(), 1);
    // The variable has to be set before this call, which takes the folder from it.
    const TIniFile configured(ConfigFilePath(TConfigFile::Settings));
    EXPECT_EQ(configured.FileName(), plainFile + "/Quilet16.ini");
    // Nothing was written to this object, yet UpdateFile still has to report that the place cannot
    // be written.
    ExpectUnableToWrite(configured);
}

// A folder with the name of the INI file cannot be read as a file, even by root, which file
// permissions would not stop. Reads fall back to their defaults, but a save must fail, because it
// would otherwise put a nearly empty file in place of settings that were merely unreadable.
TEST_F(IniFileTest, AnExistingFileThatCannotBeReadIsNotReplaced) {
    fs::create_directories(PathOf("Quilet16.ini"));
    TIniFile ini(PathOf("Quilet16.ini"));
    EXPECT_EQ(ini.ReadInteger("State", "FormLeft", 7), 7);
    ini.WriteInteger("State", "FormLeft", 1);
    ExpectUnableToWrite(ini);
    EXPECT_TRUE(fs::is_directory(PathOf("Quilet16.ini")));
}

// Runs in a child process: a file-size limit makes the write fail half-way.
int SaveBeyondTheFileSizeLimit(const std::string& name, const std::string& oldContent) {
    FileSystem::PrepareProcess();
    // No file may grow past 4096 bytes from here on. Going over the limit also raises SIGXFSZ,
    // which ends a process by default, so the write can only come back as an error if that signal
    // is not left at its default.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 10;
    TIniFile ini(name);
    // Each line takes at least 106 bytes, so a hundred of them make more than 10,600 and the write
    // must hit the limit of 4096.
    for (int i = 0; i < 100; ++i)
        ini.WriteString("Big", "Key" + std::to_string(i), std::string(100, 'v'));
    try {
        ini.UpdateFile();
        std::cerr << "no error";
        // Each way to fail has its own exit code, and the text on cerr says what went wrong,
        // because the parent sees no more than these two.
        return 11;
    } catch (const EFileError& error) {
        if (std::string(error.what()) != "Unable to write to " + name) {
            std::cerr << "wrong text: " << error.what();
            return 12;
        }
    }
    // Reading is not affected by the limit. The old content must be complete, so the new text may
    // not have been written over it directly.
    if (FileSystem::ReadWholeFile(name) != oldContent) {
        std::cerr << "old file damaged";
        return 13;
    }
    const auto entries = std::distance(fs::directory_iterator(fs::path(name).parent_path()),
                                       fs::directory_iterator());
    // The folder holds nothing but the old file at the start, so a second entry would be a
    // half-written helper file left behind.
    if (entries != 1) {
        std::cerr << "left " << entries << " entries";
        return 14;
    }
    return 0;
}

TEST_F(IniFileTest, AWriteCutShortLeavesTheOldFileWhole) {
    // In this style the child starts the test program afresh and runs this test again up to the
    // EXPECT_EXIT, so the preparations below also happen in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string oldContent = "[State]\nFormLeft=5\n; mine\n";
    // A folder of its own, because the child counts the entries beside the INI file.
    fs::create_directories(PathOf("limited"));
    const std::string name = WriteFixture("limited/Quilet16.ini", oldContent);
    // The limit cannot be raised again by an ordinary process, so it is set only in the child.
    // _Exit hands the result over as the exit code without running exit handlers or destructors; 0
    // means that all checks held.
    EXPECT_EXIT(std::_Exit(SaveBeyondTheFileSizeLimit(name, oldContent)),
                ::testing::ExitedWithCode(0), "");
}

// Changes one value at the very start of a file of more than 10 MiB and compares everything, so a
// cut or shifted tail would show.
TEST_F(IniFileTest, HugeFileIsReadAndWrittenWhole) {
    std::string content = "[Prefs]\nTabSize=4\n[Filler]\n";
    // The size reached so far serves as the key's number. It grows with each line, so no key
    // occurs twice.
    while (content.size() < 10 * 1024 * 1024)
        content += "Key" + std::to_string(content.size()) + "=" + std::string(200, 'f') + "\n";
    TIniFile ini(WriteFixture("huge.ini", content));
    EXPECT_EQ(ini.ReadInteger("Prefs", "TabSize", 8), 4);
    ini.WriteInteger("Prefs", "TabSize", 5);
    ini.UpdateFile();
    std::string expected = content;
    // 9 is the length of "TabSize=4". The first match is the right one, as the key stands in the
    // first section.
    expected.replace(expected.find("TabSize=4"), 9, "TabSize=5");
    EXPECT_EQ(ReadBytes(ini.FileName()), expected);
}

// The order of choice is the folder variable, then the program's own folder if it holds the
// settings file, then the XDG folder, then .config in the home folder.
TEST_F(IniFileTest, ConfigFolderChoice) {
    const std::string portable = PathOf("portable");
    const std::string installed = PathOf("installed");
    fs::create_directories(portable);
    fs::create_directories(installed);
    // Marks this folder as portable by the mere presence of the file, which may be empty. The
    // folder "installed" stays without one.
    WriteFixture("portable/Quilet16.ini", "");
    struct TCase {
        TConfigSources Sources;
        std::string Folder;
    };
    // The variable names the folder itself, while the XDG and home folders get "quillet" added. A
    // closing slash is dropped. A relative variable is turned into a full path, but a relative XDG
    // folder is ignored and the home folder used instead.
    const TCase cases[] = {
        {{"/cfg/", portable, "/xdg", "/home/u"}, "/cfg"},
        {{"relative", portable, "/xdg", "/home/u"}, Root + "/relative"},
        {{"", portable, "/xdg", "/home/u"}, portable},
        {{"", portable + "/", "/xdg", "/home/u"}, portable},
        {{"", installed, "/xdg/", "/home/u"}, "/xdg/quillet"},
        {{"", installed, "", "/home/u"}, "/home/u/.config/quillet"},
        {{"", installed, "not/absolute", "/home/u/"}, "/home/u/.config/quillet"},
        {{"", "", "", "/home/u"}, "/home/u/.config/quillet"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(ChooseConfigFolder(testCase.Sources), testCase.Folder)
            << testCase.Sources.ConfigDirVariable << " | " << testCase.Sources.ExecutableFolder
            << " | " << testCase.Sources.XdgConfigHome;

    EXPECT_EQ(ConfigFilePath(TConfigFile::Settings), ConfigDir + "/Quilet16.ini");
    EXPECT_EQ(ConfigFilePath(TConfigFile::FindDialog), ConfigDir + "/QuilMINI.ini");
    // Copied into a string at once, because the setenv below may invalidate the pointer that
    // getenv returned.
    const std::string previousXdg =
        std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    // This variable comes first in the order, so it has to go before the XDG folder can be seen to
    // count.
    unsetenv("QUILLET_CONFIG_DIR");
    setenv("XDG_CONFIG_HOME", (Root + "/xdg").c_str(), 1);
    EXPECT_EQ(ConfigFilePath(TConfigFile::Settings), Root + "/xdg/quillet/Quilet16.ini");
    // Puts the old value back for later tests in this process. If the variable was not set it is
    // now empty, which the rules above treat as no folder given.
    setenv("XDG_CONFIG_HOME", previousXdg.c_str(), 1);
}

} // namespace
