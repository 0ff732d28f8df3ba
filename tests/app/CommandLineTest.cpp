// The command line: expansion of names, switches, ignored entries.
#include "app/CommandLine.h"
#include "tests/support/TestFolder.h"

namespace {

using CommandLineTest = TTestFolder;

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
    WriteFixture("b.txt", "");
    WriteFixture("a.txt", "");
    EXPECT_EQ(FillParamList({"*.txt"}), (TParamList{Root + "/a.txt"}));
    EXPECT_EQ(ExpandCommandLineName(Root + "/?.txt"), Root + "/a.txt");
}

TEST_F(CommandLineTest, NameThatExistsAsTypedIsNotTakenAsAPattern) {
    WriteFixture("notes1.txt", "");
    WriteFixture("notes[1].txt", "");
    WriteFixture("a*.txt", "");
    WriteFixture("a!.txt", ""); // sorts before "a*.txt"
    EXPECT_EQ(FillParamList({"notes[1].txt", "a*.txt"}),
              (TParamList{Root + "/notes[1].txt", Root + "/a*.txt"}));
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
    const TCase cases[] = {
        {{"-w", "a.txt"}, true, {"a.txt"}},
        {{"a.txt", "/W"}, true, {"a.txt"}},
        {{"-Wxyz"}, true, {}},
        {{"-x", "%1"}, false, {}},
        {{absolute, "b.txt"}, false, {absolute, "b.txt"}},
        {{}, false, {}},
    };
    for (auto testCase : cases) {
        const TCommandLineRequest request = ProcessCommandLine(testCase.List);
        EXPECT_EQ(request.WordWrapOff, testCase.WordWrapOff);
        EXPECT_EQ(request.Names, testCase.Names);
        EXPECT_TRUE(testCase.List.empty());
    }
}

TEST_F(CommandLineTest, AbsoluteNameIsNeverTakenForASwitch) {
    EXPECT_FALSE(IsSwitch(Root + "/file.txt"));
    EXPECT_FALSE(IsSwitch("/tmp"));
    EXPECT_TRUE(IsSwitch("/w"));
    EXPECT_TRUE(IsSwitch("-anything"));
}

} // namespace
