// The start-up offer of old contents that in-place saves of ended editors kept beside their files.
#include "documents/InterruptedSaves.h"
#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "messenger/Messenger.h"
#include "messenger/StandardMessengers.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/PlusMemo.h"
#include "tabstrip/TabControl.h"
#include "tests/support/TestFolder.h"

#include <deque>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class InterruptedSavesTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        ConfigureMainWindowMessenger(Question, mwmRecover);
    }
    void TearDown() override {
        Set.FreeAll();
        TTestFolder::TearDown();
    }

    // An editor that ended while it wrote the hard-linked file in place: its old content is kept
    // beside it and noted. Returns the copy's name.
    std::string SaveCutShort(const std::string& name, const std::string& old) {
        const std::string file = WriteFixture(name, old);
        fs::create_hard_link(file, file + ".link");
        int pipeEnds[2];
        EXPECT_EQ(::pipe(pipeEnds), 0);
        const pid_t editor = ::fork();
        if (editor == 0) {
            // The write fails and the old bytes cannot be put back: the copy stays, as after a
            // crash half-way through.
            FileSystem::Testing::InjectWriteFault(
                FileSystem::Testing::TWriteFault::InPlaceWriteAndRestore);
            std::string copy;
            try {
                FileSystem::WriteWholeFile(file, "new text", TDurability::FlushToDisk);
            } catch (const EFileError& error) {
                copy = error.OldCopy();
            }
            [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], copy.data(), copy.size());
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        char buffer[4096];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        ::close(pipeEnds[0]);
        ::waitpid(editor, nullptr, 0);
        return std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    void Offer() {
        TMessengerAnswererScope answers([this](const TMessengerQuestion& question) {
            Asked.push_back(question.Lines.join('\r').toStdString());
            const TModalResult answer = Answers.empty() ? mrCancel : Answers.front();
            if (!Answers.empty())
                Answers.pop_front();
            return TMessengerAnswer{answer, std::nullopt};
        });
        OfferInterruptedSaves(
            Set, Strings, Question, [this](const QString& text) { Problems.push_back(text); },
            [this](TVkTab&) { ++Recovered; });
    }
    std::string Said(const std::string& file, const std::string& copy) const {
        return FormatPercentS(Strings.Lookup("MsgSaveCut").toStdString(), {file, copy});
    }

    TVkTabControl Tabs;
    TPlusMemo Memo;
    TSomeStrings Strings{MainWindowStrings()};
    TDocumentSet Set{Tabs, Memo, Strings};
    TMessenger Question;
    std::deque<TModalResult> Answers;
    std::vector<std::string> Asked;
    std::vector<QString> Problems;
    int Recovered = 0;
};

TEST_F(InterruptedSavesTest, YesOpensTheOldContentNoDeletesItAndClosingKeepsIt) {
    const std::string kept = SaveCutShort("kept.txt", "old kept\r\n");
    const std::string dropped = SaveCutShort("dropped.txt", "old dropped");
    const std::string later = SaveCutShort("later.txt", "old later");
    for (const std::string& copy : {kept, dropped, later}) {
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0600)) << copy;
    }
    ASSERT_EQ(FileSystem::InterruptedSaves().size(), 3u);
    // The register lists them in no particular order: each is answered by its file.
    const std::map<std::string, TModalResult> answerFor = {{PathOf("kept.txt"), mrYes},
                                                           {PathOf("dropped.txt"), mrNo},
                                                           {PathOf("later.txt"), mrCancel}};
    for (const FileSystem::TInterruptedSave& save : FileSystem::InterruptedSaves())
        Answers.push_back(answerFor.at(save.FileName));
    Set.NewUntitledText();
    Tabs.ChangeTab(0);
    Offer();

    ASSERT_EQ(Asked.size(), 3u);
    for (const auto& [file, copy] :
         {std::pair{PathOf("kept.txt"), kept}, std::pair{PathOf("dropped.txt"), dropped},
          std::pair{PathOf("later.txt"), later}})
        EXPECT_NE(std::find(Asked.begin(), Asked.end(), Said(file, copy)), Asked.end()) << file;
    // Yes: the old content is an unsaved text under the file's name, and its copy is gone.
    EXPECT_EQ(Recovered, 1);
    ASSERT_EQ(Tabs.Count(), 1); // in place of the empty untitled text
    EXPECT_EQ(Set.CurrentDoc()->FileName, PathOf("kept.txt"));
    EXPECT_EQ(Memo.Text(), "old kept\r\n");
    EXPECT_TRUE(Set.ActiveTextModified());
    EXPECT_FALSE(fs::exists(kept));
    // No deletes the copy; a closed question keeps it for the next start.
    EXPECT_FALSE(fs::exists(dropped));
    EXPECT_TRUE(fs::exists(later));
    const auto left = FileSystem::InterruptedSaves();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].FileName, PathOf("later.txt"));
    EXPECT_TRUE(Problems.empty());
}

TEST_F(InterruptedSavesTest, ACopyReplacedByALinkIsNotRead) {
    const std::string copy = SaveCutShort("a.txt", "old");
    const std::string secret = WriteFixture("secret.txt", "secret");
    ::chmod(secret.c_str(), 0600);
    fs::remove(copy);
    fs::create_symlink(secret, copy);
    Set.NewUntitledText();
    Tabs.ChangeTab(0);
    Answers = {mrYes};
    Offer();
    EXPECT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Problems, std::vector<QString>{QString::fromStdString("Cannot open file " + copy)});
    EXPECT_EQ(Recovered, 0);
    EXPECT_EQ(Tabs.Count(), 1);
    EXPECT_TRUE(Set.CurrentDoc()->FileName.empty());
    EXPECT_EQ(ReadBytes(secret), "secret");
}

TEST_F(InterruptedSavesTest, ARegisterThatIsNotPrivateIsNamedAndNotRead) {
    SaveCutShort("a.txt", "old");
    const std::string folder = FileSystem::SavingRegisterFolder();
    ::chmod(folder.c_str(), 0755);
    Offer();
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Problems,
              std::vector<QString>{
                  Strings.Lookup("ErrSavingFolder").replace("%s", QString::fromStdString(folder))});
    // A link in its place is refused alike.
    fs::rename(folder, folder + ".real");
    ::chmod((folder + ".real").c_str(), 0700);
    fs::create_directory_symlink(folder + ".real", folder);
    Problems.clear();
    Offer();
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Problems.size(), 1u);
}

} // namespace
