// The command line: expansion of names, switches, ignored entries.
#include "app/CommandLine.h"
#include "tests/support/TestFolder.h"

namespace {

using CommandLineTest = TTestFolder;

// Checks how command line arguments become a list of names and switches, and what is then read
// from that list. FillParamList makes the list, ProcessCommandLine empties it into a request and
// HandOverNames reads it without changing it, while FindInformationRequest and RequestsNewWindow
// look at the raw arguments. Several tests write files first, because the expansion of a name
// depends on what exists on disk.
TEST_F(CommandLineTest, ExistingNamesBecomeAbsoluteOthersStayAsTyped) {
    WriteFixture("docs/notes.txt", "n");
    const TParamList list =
        FillParamList({"docs/./notes.txt", "missing.txt", "docs/../docs/notes.txt"});
    EXPECT_EQ(list,
              (TParamList{Root + "/docs/notes.txt", "missing.txt", Root + "/docs/notes.txt"}));
}

TEST_F(CommandLineTest, SwitchesAndPercentEntriesPassUnchanged) {
    const TParamList list = FillParamList({"-w", "/W", "%1", "-Wxyz", "/x"});
    EXPECT_EQ(list, (TParamList{"-w", "/W", "%1", "-Wxyz", "/x"}));
}

TEST_F(CommandLineTest, WildcardIsRespelledToItsFirstMatch) {
    // Written in reverse order, so that a result taken in order of creation would be b.txt.
    WriteFixture("b.txt", "");
    WriteFixture("a.txt", "");
    EXPECT_EQ(FillParamList({"*.txt"}), (TParamList{Root + "/a.txt"}));
    EXPECT_EQ(ExpandCommandLineName(Root + "/?.txt"), Root + "/a.txt");
}

TEST_F(CommandLineTest, NameThatExistsAsTypedIsNotTakenAsAPattern) {
    WriteFixture("notes1.txt", "");
    // Read as a pattern this name would match notes1.txt, so getting the name itself back shows
    // that an existing file is looked for first.
    WriteFixture("notes[1].txt", "");
    WriteFixture("a*.txt", "");
    WriteFixture("a!.txt", ""); // sorts before "a*.txt"
    EXPECT_EQ(FillParamList({"notes[1].txt", "a*.txt"}),
              (TParamList{Root + "/notes[1].txt", Root + "/a*.txt"}));
    // No file bears this name, so it counts as a pattern; a single digit in place of the brackets
    // matches notes1.txt but not notes[1].txt.
    EXPECT_EQ(FillParamList({"notes[0-9].txt"}), (TParamList{Root + "/notes1.txt"}));
}

TEST_F(CommandLineTest, NetworkNameIsNotRespelled) {
    EXPECT_EQ(ExpandCommandLineName("//server/share/a.txt"), "//server/share/a.txt");
}

TEST_F(CommandLineTest, ProcessingConsumesTheListAndAppliesSwitchesWherever) {
    struct TCase {
        TParamList List;
        bool WordWrapOff;
        std::vector<std::string> Names;
    };
    const std::string absolute = WriteFixture("abs.txt", "");
    // A switch counts before or after the names, and -Wxyz acts as -W. The switch -x and the entry
    // %1 vanish without becoming names.
    const TCase cases[] = {
        {{"-w", "a.txt"}, true, {"a.txt"}},
        {{"a.txt", "/W"}, true, {"a.txt"}},
        {{"-Wxyz"}, true, {}},
        {{"-x", "%1"}, false, {}},
        {{absolute, "b.txt"}, false, {absolute, "b.txt"}},
        {{}, false, {}},
    };
    // Taken by value: ProcessCommandLine empties the list it is given, and the table is const.
    for (auto testCase : cases) {
        const TCommandLineRequest request = ProcessCommandLine(testCase.List);
        EXPECT_EQ(request.WordWrapOff, testCase.WordWrapOff);
        EXPECT_EQ(request.Names, testCase.Names);
        EXPECT_TRUE(testCase.List.empty());
    }
}

TEST_F(CommandLineTest, AbsoluteNameIsNeverTakenForASwitch) {
    // A "/" starts both absolute names and switches, so the first character alone cannot decide.
    EXPECT_FALSE(IsSwitch(Root + "/file.txt"));
    EXPECT_FALSE(IsSwitch("/tmp"));
    EXPECT_TRUE(IsSwitch("/w"));
    EXPECT_TRUE(IsSwitch("-anything"));
}

} // namespace

TEST(FileUrlTest, LocalUrlsBecomeTheirDecodedNamesOthersAreRefused) {
    struct TCase {
        std::string Argument;
        TUrlArgument::TKind Kind;
        // The decoded path when Local, the argument unchanged when Refused, empty when NotUrl.
        std::string Name;
    };
    const TCase cases[] = {
        {"file:///home/u/notes.txt", TUrlArgument::Local, "/home/u/notes.txt"},
        {"file:///home/u/my%20notes.txt", TUrlArgument::Local, "/home/u/my notes.txt"},
        {"FILE://localhost/tmp/a%2fb", TUrlArgument::Local, "/tmp/a/b"},
        {"file://LocalHost/tmp/x", TUrlArgument::Local, "/tmp/x"},
        {"file:/tmp/one%C3%A9", TUrlArgument::Local, "/tmp/one\xC3\xA9"},
        {"file:///tmp/a.txt#line", TUrlArgument::Local, "/tmp/a.txt"},
        {"file://server/share/a.txt", TUrlArgument::Refused, "file://server/share/a.txt"},
        {"file://localhost.evil/a", TUrlArgument::Refused, "file://localhost.evil/a"},
        {"file:///tmp/a%00b", TUrlArgument::Refused, "file:///tmp/a%00b"},
        {"file:///tmp/bad%2", TUrlArgument::Refused, "file:///tmp/bad%2"},
        {"file:///tmp/bad%zz", TUrlArgument::Refused, "file:///tmp/bad%zz"},
        {"file://", TUrlArgument::Refused, "file://"},
        {"file:relative.txt", TUrlArgument::Refused, "file:relative.txt"},
        {"notes.txt", TUrlArgument::NotUrl, ""},
        {"filed.txt", TUrlArgument::NotUrl, ""},
        {"/tmp/file:///x", TUrlArgument::NotUrl, ""},
    };
    for (const TCase& testCase : cases) {
        const TUrlArgument decoded = DecodeFileUrl(testCase.Argument);
        EXPECT_EQ(decoded.Kind, testCase.Kind) << testCase.Argument;
        EXPECT_EQ(decoded.Name, testCase.Name) << testCase.Argument;
    }
}

TEST_F(CommandLineTest, FileUrlsEnterTheListAsNamesAndRefusedOnesAreLeftOut) {
    const std::string existing = WriteFixture("my notes.txt", "n");
    // Four arguments give two names: the one with a foreign host and the one with %00 drop out.
    // The file that does not exist still enters under its decoded name.
    const TParamList list =
        FillParamList({"file://" + Root + "/my%20notes.txt", "file://elsewhere/x.txt",
                       "file:///tmp/a%00", "file://" + Root + "/new%20one.txt"});
    EXPECT_EQ(list, (TParamList{existing, Root + "/new one.txt"}));
}

TEST(InformationRequestTest, HelpOrVersionWinsOverEverythingElse) {
    struct TCase {
        std::vector<std::string> Arguments;
        TInformationRequest Request;
    };
    // The first help or version argument decides, whatever stands around it, and its spelling has
    // to match whole: --versions asks for nothing.
    const TCase cases[] = {
        {{"a.txt", "--version", "b.txt"}, TInformationRequest::Version},
        {{"--help"}, TInformationRequest::Help},
        {{"-W", "-h", "--version"}, TInformationRequest::Help},
        {{"--version", "--help"}, TInformationRequest::Version},
        {{"-W", "a.txt", "--versions"}, TInformationRequest::None},
        {{}, TInformationRequest::None},
    };
    for (const TCase& testCase : cases)
        EXPECT_EQ(FindInformationRequest(testCase.Arguments), testCase.Request);
    EXPECT_TRUE(VersionText().starts_with("Quillet 16bit ")) << VersionText();
    EXPECT_EQ(VersionText().find("unknown"), std::string::npos) << VersionText();
    EXPECT_NE(UsageText().find("--version"), std::string::npos);
    EXPECT_NE(UsageText().find("-n, --new-window"), std::string::npos);
}

TEST_F(CommandLineTest, AHandOverCarriesTheNamesMadeAbsoluteWithoutSwitches) {
    WriteFixture("docs/notes.txt", "n");
    // FillParamList leaves the missing new.txt relative; HandOverNames completes it from the test
    // folder and folds "sub/.." away, though the test makes no such folder.
    const TParamList list = FillParamList(
        {"-W", "docs/notes.txt", "%1", "new.txt", "sub/../other.txt", "/abs/x.txt", "-n"});
    EXPECT_EQ(HandOverNames(list),
              (std::vector<std::string>{Root + "/docs/notes.txt", Root + "/new.txt",
                                        Root + "/other.txt", "/abs/x.txt"}));
    EXPECT_EQ(list.size(), 7u) << "the list itself stays for this start's own window";
    EXPECT_TRUE(HandOverNames(FillParamList({"-W", "%1"})).empty());
}

TEST(NewWindowTest, OnlyTheTwoSpellingsAskForAWindowOfItsOwn) {
    struct TCase {
        std::vector<std::string> Arguments;
        bool NewWindow;
    };
    // Arguments are compared whole, so -nW and --new do not count, while the position among the
    // names does not matter.
    const TCase cases[] = {
        {{"a.txt", "-n"}, true},  {{"--new-window", "a.txt"}, true},
        {{"-W", "a.txt"}, false}, {{"-nW"}, false},
        {{"--new"}, false},       {{}, false},
    };
    for (const TCase& testCase : cases)
        EXPECT_EQ(RequestsNewWindow(testCase.Arguments), testCase.NewWindow)
            << testCase.Arguments.size();
}
