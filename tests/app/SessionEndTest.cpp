// The end of a session by a signal and the copies of modified texts, through the main window.
#include "app/MainStatusBar.h"
#include "app/QL16Main.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryKeeper.h"
#include "documents/RecoveryRules.h"
#include "messenger/Mesngr.h"
#include "platform/ErrorReport.h"
#include "platform/PlusMemo.h"
#include "platform/SessionSignals.h"
#include "tabstrip/VkTab.h"
#include "tabstrip/VkTabColors.h"
#include "tests/support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Each test runs a real window over a temporary folder, ends or closes it, and reads from disk
// what was left behind. Kept gives the recovery copies; error reports are gathered in Reports.
class SessionEndTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        // The handler refers to this fixture, so TearDown has to remove it before the fixture goes
        // away.
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    void TearDown() override {
        ErrorReport::SetHandler(nullptr);
        TTestFolder::TearDown();
    }
    std::unique_ptr<TQuillet16Form> Start(const std::vector<std::string>& arguments) {
        // The list is a member and so outlives the form built from it, which the test body holds.
        List = FillParamList(arguments);
        auto form = std::make_unique<TQuillet16Form>(List);
        form->show();
        QTest::qWait(20); // the window is up and has asked about texts of ended sessions
        form->PlusMemo->FocusText();
        return form;
    }
    static void Type(const char* keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    // Reads the copies back from the files themselves, so it shows what a later start would find.
    // A missing folder counts as no copies, and a record that cannot be decoded is left out.
    std::vector<TRecoveredText> Kept() const {
        std::vector<TRecoveredText> kept;
        const std::string folder = RecoveryFolderOf(ConfigDir);
        if (!fs::exists(folder))
            return kept;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".text")
                names.push_back(entry.path().string());
        // A directory is listed in no fixed order. Sorting by file name makes the result
        // comparable with a literal list.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (auto text = DecodeRecoveryRecord(ReadBytes(name)))
                kept.push_back(*text);
        return kept;
    }
    static std::vector<std::string> Captions(const TQuillet16Form& form) {
        std::vector<std::string> captions;
        for (int index = 0; index < form.Tabs->Count(); ++index)
            captions.push_back(form.Tabs->Items(index)->Caption().toStdString());
        return captions;
    }

    TParamList List;
    std::vector<std::string> Reports;
};

// Every turn plays two sessions: one that a signal ends with unsaved texts, and a next one that
// offers them again.
TEST_F(SessionEndTest, EachSignalKeepsTheTextsWritesTheSettingsAndEndsWithStatusZero) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        const std::string notes = WriteFixture("notes.txt", "notes\r\n");
        {
            // Made before the window and alive until the end of the block, so the signal is caught
            // while the event loop runs.
            TSessionEndSignals sessionEnd;
            auto form = Start({"notes.txt"});
            sessionEnd.OnSessionEnd = [&form](int) { form->EndSessionBySignal(); };
            // Moves the caret behind the existing line; otherwise "typed" would stand before
            // "notes".
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
            Type("typed");
            form->Menu.ItemNew->trigger();
            Type("untitled");
            // The copies normally wait until a text has rested, so here the end of the session has
            // to write them itself. From the second turn on this also shows that the turn before
            // left no copies.
            ASSERT_TRUE(Kept().empty()) << "nothing is written before the rest";
            // Queued, so that the signal is raised when exec() is already running and can be ended
            // by it.
            QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
            EXPECT_EQ(QApplication::exec(), 0);
            // The untitled text has an empty file name in its record; the other one carries the
            // full path of its file.
            EXPECT_EQ(Kept(),
                      (std::vector<TRecoveredText>{{notes, "notes\r\ntyped"}, {"", "untitled"}}));
        }
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_TRUE(fs::exists(ConfigDir + "/Quilet16.ini"));
        // Ending by a signal writes copies only: the user's file keeps its old content.
        EXPECT_EQ(ReadBytes(notes), "notes\r\n");
        EXPECT_EQ(Kept().size(), 2u) << "the copies outlive the window";

        int questions = 0;
        // Must be in place before Start, because the question is asked while the window comes up.
        TMessengerAnswererScope answer([&questions](const TMessengerQuestion& question) {
            ++questions;
            EXPECT_EQ(question.Lines.join(""), "Recover the unsaved texts of the last session?");
            return TMessengerAnswer{mrYes, std::nullopt};
        });
        auto next = Start({});
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(Captions(*next), (std::vector<std::string>{"notes.txt", "Untitled"}));
        // The recovered text is shown, not the one still in the file, and it counts as modified so
        // that it can be saved.
        EXPECT_EQ(next->PlusMemo->Text(), "notes\r\ntyped");
        EXPECT_EQ(next->StatusBar->LabelModified->text(), "Modified");
        EXPECT_TRUE(next->Menu.ItemSave->isEnabled());
        EXPECT_EQ(ReadBytes(notes), "notes\r\n");
        EXPECT_EQ(next->Tabs->Items(1)->Colors()->Color(), ModifiedTabColor)
            << "a recovered text looks modified before it is first entered";
        next->Menu.ItemNext->trigger();
        EXPECT_EQ(next->PlusMemo->Text(), "untitled");
        EXPECT_EQ(next->StatusBar->LabelModified->text(), "Modified");
    }
}

// The waits lie on both sides of the 2 s rest: after 1 s no copy may exist, after 2.4 s both must.
// Then a save and a close without saving each have to remove the copy of their own text.
TEST_F(SessionEndTest, CopiesFollowTheRestAndGoWithSaveAndClose) {
    const std::string first = WriteFixture("first.txt", "first");
    WriteFixture("second.txt", "second");
    auto form = Start({"first.txt", "second.txt"});
    // The caret is at the start of a freshly opened text, hence "1first" and "2second" below.
    Type("1");
    form->Menu.ItemNext->trigger();
    Type("2");
    QTest::qWait(1000);
    // Waits for writes already under way, so that a copy made too early could not be missed by the
    // check.
    form->Recovery().WaitForWrites();
    EXPECT_TRUE(Kept().empty()) << "written before the text rested for 2 s";
    QTest::qWait(1400);
    form->Recovery().WaitForWrites();
    EXPECT_EQ(Kept().size(), 2u);

    form->Menu.ItemSave->trigger(); // second.txt
    form->Recovery().WaitForWrites();
    EXPECT_EQ(Kept(), (std::vector<TRecoveredText>{{first, "1first"}}));
    EXPECT_EQ(ReadBytes(PathOf("second.txt")), "2second");

    form->Menu.ItemPrev->trigger();
    // Answers No to the question asked on closing a modified text, so its change is dropped.
    TMessengerAnswererScope drop([](const TMessengerQuestion&) {
        return TMessengerAnswer{mrNo, std::nullopt};
    });
    form->Menu.ItemClose->trigger();
    form->Recovery().WaitForWrites();
    EXPECT_TRUE(Kept().empty());
    EXPECT_EQ(ReadBytes(first), "first");
}

TEST_F(SessionEndTest, RecoveryFolderThatCannotBeMadeIsReportedAndEditingGoesOn) {
    // A plain file takes the name that the recovery folder needs, so the folder cannot be created.
    WriteFixture("config/recovery", "in the way");
    std::vector<QString> messages;
    TMessengerAnswererScope answer([&messages](const TMessengerQuestion& question) {
        messages.push_back(question.Lines.join(" "));
        return TMessengerAnswer{mrCancel, std::nullopt};
    });
    TSessionEndSignals sessionEnd;
    auto form = Start({});
    sessionEnd.OnSessionEnd = [&form](int) { form->EndSessionBySignal(); };
    // An ASSERT, because the next check reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].toStdString(),
              "Cannot keep copies of the unsaved texts in " + ConfigDir +
                  "/recovery\rIf the editor ends unexpectedly, their changes are lost.");
    Type("still typing");
    EXPECT_EQ(form->PlusMemo->Text(), "still typing");
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(QApplication::exec(), 0);
    // Ending the session with no place for copies must not bring up a second message.
    EXPECT_EQ(messages.size(), 1u);
    // The window is destroyed first, so the checks below see what is left after it is gone.
    form.reset();
    EXPECT_TRUE(fs::exists(ConfigDir + "/Quilet16.ini"));
    EXPECT_TRUE(TemporaryFiles().empty());
}

} // namespace
