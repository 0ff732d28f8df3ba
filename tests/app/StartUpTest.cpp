// The start-up sequence, dropped files, the end of the main window and of the session, the
// copies of modified texts kept for the next start, and how the editor names itself.
#include "app/AppIdentity.h"
#include "app/MainStatusBar.h"
#include "app/MainWindow.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryKeeper.h"
#include "documents/RecoveryRules.h"
#include "messenger/Messenger.h"
#include "platform/ErrorReport.h"
#include "platform/PlusMemo.h"
#include "platform/SessionSignals.h"
#include "tabstrip/TabControl.h"
#include "tabstrip/TabControlColors.h"
#include "tests/app/MainWindowProbe.h"
#include "tests/support/RecoveredTexts.h"
#include "tests/support/TestFolder.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDragEnterEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Shared fixture for the start-up tests. A test builds a window with Start or StartShown, drives
// it through its probe, and then compares tabs, text, reports and files on disk. The tests that
// start twice end the first window before starting the second, because both use the same List
// member and the same folders.
class StartUpTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    // The handler captures this, so it is taken away before the fixture dies. Windows held by a
    // test body are already destroyed here, so anything they report on their way out still lands
    // in Reports.
    void TearDown() override {
        ErrorReport::SetHandler(nullptr);
        TTestFolder::TearDown();
    }
    // Builds the window without showing it or running the message loop, which is enough for tests
    // that only look at tabs and texts. List is a member, so the parameters outlive this call and
    // stay in place as long as the window does.
    std::unique_ptr<TQuillet16Form> Start(const std::vector<std::string>& arguments) {
        List = FillParamList(arguments);
        return std::make_unique<TQuillet16Form>(List);
    }
    // Started as the user sees it: the window up, the message loop run once, typing goes to the
    // text.
    std::unique_ptr<TQuillet16Form> StartShown(const std::vector<std::string>& arguments) {
        // A test that expects a question about kept texts must install its TMessengerAnswererScope
        // before this call, since the question comes up during the wait below.
        auto form = Start(arguments);
        form->show();
        QTest::qWait(20); // the window has asked about texts of ended sessions
        Parts(*form).PlusMemo->FocusText();
        return form;
    }
    // Keys go to whichever widget has the focus, so the window has to come from StartShown. They
    // are inserted at the caret, which is at the start of a freshly loaded text: typing "1" into
    // "first" gives "1first".
    static void Type(const char* keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    // The names and texts kept in the recovery folder now, in the order of their entries.
    std::vector<TRecoveredText> Kept() const {
        // Reads the folder on disk and asks no window, so it also works after the window is gone.
        // While a window lives, call WaitForWrites first, or a copy still being written may be
        // missed.
        std::vector<TRecoveredText> kept;
        for (const auto& [name, text] : RecoveredTextsIn(RecoveryFolderOf(ConfigDir)))
            kept.push_back({text.FileName, text.Text});
        return kept;
    }
    static std::vector<std::string> Captions(TQuillet16Form& form) {
        std::vector<std::string> captions;
        for (int index = 0; index < Parts(form).Tabs->Count(); ++index)
            captions.push_back(Parts(form).Tabs->Items(index)->Caption().toStdString());
        return captions;
    }

    TParamList List;
    // Collects every error text in the order reported. It is not emptied between two windows of
    // one test, so a test that counts per window clears it itself.
    std::vector<std::string> Reports;
};

TEST_F(StartUpTest, WithoutParametersOneEmptyUntitledTextIsActive) {
    auto form = Start({});
    EXPECT_EQ(Captions(*form), std::vector<std::string>{"Untitled"});
    EXPECT_EQ(Parts(*form).Tabs->ActiveIndex(), 0);
    EXPECT_EQ(Parts(*form).PlusMemo->CharCount(), 0);
    EXPECT_TRUE(Parts(*form).CommandState.Initialised);
    EXPECT_TRUE(Parts(*form).CommandState.TopMostAllowed);
    EXPECT_EQ(form->windowTitle(), "Quillet 16bit");
}

TEST_F(StartUpTest, TwoNamesGiveTwoTabsInOrderWithTheFirstActive) {
    WriteFixture("first.txt", "first text");
    WriteFixture("second.txt", "second text");
    auto form = Start({"first.txt", "second.txt"});
    EXPECT_EQ(Captions(*form), (std::vector<std::string>{"first.txt", "second.txt"}));
    EXPECT_EQ(Parts(*form).Tabs->ActiveIndex(), 0);
    EXPECT_EQ(Parts(*form).PlusMemo->Text(), "first text");
    // The caption carries the bare file name, while the hint carries the full path, even though
    // the argument was relative.
    EXPECT_EQ(Parts(*form).Tabs->Items(0)->Hint().toStdString(), Root + "/first.txt");
    EXPECT_EQ(Parts(*form).CommandState.LastDir, Root + "/");
}

TEST_F(StartUpTest, MissingNameStaysAsTypedAndTheSameFileTwiceGivesOneTab) {
    WriteFixture("here.txt", "x");
    // Duplicates are found by the file and not by the spelling: "./here.txt" is the same file as
    // "here.txt" and adds no tab. "gone.txt" does not exist but still gets one, with the hint left
    // unresolved.
    auto form = Start({"here.txt", "gone.txt", "./here.txt"});
    EXPECT_EQ(Captions(*form), (std::vector<std::string>{"here.txt", "gone.txt"}));
    EXPECT_EQ(Parts(*form).Tabs->Items(1)->Hint().toStdString(), "gone.txt");
}

TEST_F(StartUpTest, WordWrapSwitchWorksInEitherPosition) {
    {
        // Neither an unknown switch nor a bare "%1" counts as a file name, so the start falls back
        // to one Untitled tab, and word wrap keeps its default, which is on.
        auto form = Start({"-x", "%1"});
        EXPECT_TRUE(Parts(*form).PlusMemo->WordWrap());
        EXPECT_EQ(Captions(*form), std::vector<std::string>{"Untitled"});
    }
    // The switch turns wrapping off with either prefix, in either case, before or after the name,
    // and is not itself taken for a file. The menu check mark has to agree with the text.
    for (const auto& arguments :
         {std::vector<std::string>{"-w", "a.txt"}, std::vector<std::string>{"a.txt", "/W"}}) {
        auto form = Start(arguments);
        EXPECT_FALSE(Parts(*form).PlusMemo->WordWrap());
        EXPECT_FALSE(Parts(*form).Menu.ItemWordWrap->isChecked());
        EXPECT_EQ(Captions(*form), std::vector<std::string>{"a.txt"});
        std::filesystem::remove(ConfigDir + "/Quilet16.ini"); // the next start begins afresh
    }
}

TEST_F(StartUpTest, FolderNamesReportAndGetNoTab) {
    std::filesystem::create_directory(PathOf("folder"));
    WriteFixture("after.txt", "after");
    {
        auto form = Start({"folder", "after.txt"});
        // The report names the full path, although the argument was only "folder".
        EXPECT_EQ(Reports, std::vector<std::string>{"Cannot open file " + Root + "/folder"});
        EXPECT_EQ(Captions(*form), std::vector<std::string>{"after.txt"});
        EXPECT_EQ(Parts(*form).PlusMemo->Text(), "after");
    }
    // With nothing but folders given, no tab would be left, so an Untitled one is expected. "/" is
    // tried as well because it has no file name part.
    for (const std::string& folder : {std::string("folder"), std::string("/")}) {
        Reports.clear();
        auto form = Start({folder});
        EXPECT_EQ(Reports.size(), 1u) << folder;
        EXPECT_EQ(Captions(*form), std::vector<std::string>{"Untitled"}) << folder;
    }
}

TEST_F(StartUpTest, DroppedFolderLeavesAnEmptyTextInPlace) {
    auto form = Start({});
    Parts(*form).OpenDroppedFiles({Root});
    EXPECT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Captions(*form), std::vector<std::string>{"Untitled"});
    EXPECT_EQ(Parts(*form).Tabs->ActiveIndex(), 0);
}

// A text whose file vanished can be entered and closed by itself.
TEST_F(StartUpTest, TextThatCannotBeLoadedCanBeClosedAlone) {
    const std::string large = WriteFixture("large.txt", std::string(70000, 'L'));
    WriteFixture("kept.txt", "kept");
    auto form = Start({"kept.txt", "large.txt"});
    // The file disappears after the start but before its tab is entered. The start itself reports
    // nothing, and the single report asserted below comes from the change of tab.
    std::filesystem::remove(large);
    Parts(*form).Menu.ItemNext->trigger(); // from kept.txt onto large.txt
    ASSERT_EQ(Reports, std::vector<std::string>{"Cannot open file " + large});
    // The tab becomes active even though its text could not be loaded, so the close command below
    // acts on it and not on kept.txt.
    ASSERT_EQ(Parts(*form).Tabs->ActiveIndex(), 1);
    Parts(*form).Menu.ItemClose->trigger();
    EXPECT_EQ(Captions(*form), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(Parts(*form).PlusMemo->Text(), "kept");
}

TEST_F(StartUpTest, SpecialFilesAreRefusedAndStartUpGoesOn) {
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteFixture("after.txt", "after");
    // A FIFO without a writer would block the start for ever, /dev/zero would fill the memory.
    auto form = Start({"pipe", "/dev/zero", "after.txt"});
    EXPECT_EQ(Reports,
              (std::vector<std::string>{"Cannot open file " + fifo, "Cannot open file /dev/zero"}));
    EXPECT_EQ(Parts(*form).PlusMemo->Text(), "");
    // after.txt was the last argument, so its tab is the last one. Going by Count avoids assuming
    // whether the refused names hold tabs of their own.
    Parts(*form).Tabs->ChangeTab(Parts(*form).Tabs->Count() - 1);
    EXPECT_EQ(Parts(*form).PlusMemo->Text(), "after");
}

TEST_F(StartUpTest, DroppedFilesReplaceAnEmptyUntitledText) {
    auto form = Start({});
    Parts(*form).OpenDroppedFiles({WriteFixture("d1.txt", "one"), WriteFixture("d2.txt", "two")});
    EXPECT_EQ(Captions(*form), (std::vector<std::string>{"d1.txt", "d2.txt"}));
    // After a drop the last file is the active one, whereas after a start with several names it is
    // the first.
    EXPECT_EQ(Parts(*form).Tabs->ActiveIndex(), 1);
    EXPECT_EQ(Parts(*form).PlusMemo->Text(), "two");
    // A file that is already open is only brought to the front: the count stays 2 and the active
    // index goes from 1 back to 0.
    Parts(*form).OpenDroppedFiles({PathOf("d1.txt")});
    EXPECT_EQ(Parts(*form).Tabs->Count(), 2);
    EXPECT_EQ(Parts(*form).Tabs->ActiveIndex(), 0);
}

TEST_F(StartUpTest, DestroyingTheWindowDeletesEveryTemporaryFile) {
    WriteFixture("keep.txt", "k");
    auto form = Start({"keep.txt", "new.txt"});
    // Makes sure there were temporary files at all; otherwise the check after the reset would pass
    // without proving anything.
    EXPECT_FALSE(TemporaryFiles().empty());
    form.reset();
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(StartUpTest, MissingTemporaryFolderIsReportedNotACrash) {
    // Has to be set before the window is built, since the first text already needs a temporary
    // file.
    setenv("TMPDIR", PathOf("no-such-folder").c_str(), 1);
    auto form = Start({});
    ASSERT_FALSE(Reports.empty());
    EXPECT_NE(Reports[0].find("no-such-folder"), std::string::npos);
    // Without a temporary file not even the Untitled text can be set up, so the window stands with
    // no tab.
    EXPECT_EQ(Parts(*form).Tabs->Count(), 0);
}

// Each round goes through a whole cycle: edit two texts, end by a signal, check what lies on disk,
// then start again and recover. The rounds share one configuration folder, so a round must leave
// no copies behind for the next.
TEST_F(StartUpTest, EachSignalKeepsTheTextsWritesTheSettingsAndEndsWithStatusZero) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        const std::string notes = WriteFixture("notes.txt", "notes\r\n");
        {
            TSessionEndSignals sessionEnd;
            auto form = StartShown({"notes.txt"});
            sessionEnd.OnSessionEnd = [&form](int) { form->EndSessionBySignal(); };
            // Moves the caret to the end, so the typed word follows the line end and the kept text
            // reads "notes\r\ntyped".
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
            Type("typed");
            Parts(*form).Menu.ItemNew->trigger();
            Type("untitled");
            ASSERT_TRUE(Kept().empty()) << "nothing is written before the rest";
            // The zero timer fires only once exec runs, so the signal meets a running message
            // loop, and it is the handling of the signal that makes exec return.
            QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
            EXPECT_EQ(QApplication::exec(), 0);
            // A text that never had a file is kept with an empty file name. Both entries follow
            // the order of the tabs.
            EXPECT_EQ(Kept(),
                      (std::vector<TRecoveredText>{{notes, "notes\r\ntyped"}, {"", "untitled"}}));
        }
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_TRUE(fs::exists(ConfigDir + "/Quilet16.ini"));
        // Keeping a copy must not touch the user's file: the edit lives only in the recovery
        // folder.
        EXPECT_EQ(ReadBytes(notes), "notes\r\n");
        EXPECT_EQ(Kept().size(), 2u) << "the copies outlive the window";

        // Counts the questions, because two kept texts must lead to one question and not to one
        // each.
        int questions = 0;
        TMessengerAnswererScope answer([&questions](const TMessengerQuestion& question) {
            ++questions;
            EXPECT_EQ(question.Lines.join(""), "Recover the unsaved texts of the last session?");
            return TMessengerAnswer{mrYes, std::nullopt};
        });
        // Declared after the answerer and therefore destroyed before it. The next round asserts
        // that nothing is kept at first, so the copies recovered here must be gone by then.
        auto next = StartShown({});
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(Captions(*next), (std::vector<std::string>{"notes.txt", "Untitled"}));
        EXPECT_EQ(Parts(*next).PlusMemo->Text(), "notes\r\ntyped");
        EXPECT_EQ(Parts(*next).StatusBar->LabelModified->text(), "Modified");
        EXPECT_TRUE(Parts(*next).Menu.ItemSave->isEnabled());
        EXPECT_EQ(ReadBytes(notes), "notes\r\n");
        // Tab 1 has not been entered yet, so its colour must come from the recovery itself and not
        // from an edit in the text.
        EXPECT_EQ(Parts(*next).Tabs->Items(1)->Colors()->Color(), ModifiedTabColor)
            << "a recovered text looks modified before it is first entered";
        Parts(*next).Menu.ItemNext->trigger();
        EXPECT_EQ(Parts(*next).PlusMemo->Text(), "untitled");
        EXPECT_EQ(Parts(*next).StatusBar->LabelModified->text(), "Modified");
    }
}

TEST_F(StartUpTest, RecoveredTextShowsItsFilesLineEndsAsBeforeTheCrash) {
    const struct {
        const char* Content;
        const char* Shown;
    } cases[] = {{"one\rtwo\r", "CR only"}, {"one\ntwo\n", "LF only"}};
    for (const auto& each : cases) {
        const std::string name = WriteFixture("ends.txt", each.Content);
        {
            auto form = StartShown({"ends.txt"});
            ASSERT_EQ(Parts(*form).StatusBar->LabelLineEnds->text(), each.Shown);
            Type("x");
            // Writes the copies at once, without a signal or the 2 s rest. The window then ends
            // with the block and the copy stays for the next start.
            Parts(*form).Recovery().KeepForNextSession();
        }
        TMessengerAnswererScope answer([](const TMessengerQuestion&) {
            return TMessengerAnswer{mrYes, std::nullopt};
        });
        auto next = StartShown({});
        // The memo holds "\r\n" whatever the file uses, so the text alone cannot tell the file's
        // line ends. The label checked next shows that they were carried over separately.
        EXPECT_EQ(Parts(*next).PlusMemo->Text(), std::string("x") + "one\r\ntwo\r\n");
        EXPECT_EQ(Parts(*next).StatusBar->LabelLineEnds->text(), each.Shown);
        Parts(*next).Menu.ItemClose->trigger(); // not saved: the copy goes with the text
    }
}

TEST_F(StartUpTest, CopiesFollowTheRestAndGoWithSaveAndClose) {
    const std::string first = WriteFixture("first.txt", "first");
    WriteFixture("second.txt", "second");
    auto form = StartShown({"first.txt", "second.txt"});
    Type("1");
    Parts(*form).Menu.ItemNext->trigger();
    Type("2");
    QTest::qWait(1000);
    // Waiting for pending writes makes the empty folder meaningful: a copy begun too early would
    // be finished and seen here.
    Parts(*form).Recovery().WaitForWrites();
    EXPECT_TRUE(Kept().empty()) << "written before the text rested for 2 s";
    // 1000 ms and 1400 ms make at least 2400 ms since the last key, past the 2 s of rest after
    // which a copy is written.
    QTest::qWait(1400);
    Parts(*form).Recovery().WaitForWrites();
    EXPECT_EQ(Kept().size(), 2u);

    Parts(*form).Menu.ItemSave->trigger(); // second.txt
    Parts(*form).Recovery().WaitForWrites();
    // Saving removes only the copy of the saved text; the one for first.txt, still unsaved, stays.
    EXPECT_EQ(Kept(), (std::vector<TRecoveredText>{{first, "1first"}}));
    EXPECT_EQ(ReadBytes(PathOf("second.txt")), "2second");

    Parts(*form).Menu.ItemPrev->trigger();
    // Answers No when the close asks, so the edit is given up. The copy must go with it, and
    // first.txt keeps its old content.
    TMessengerAnswererScope drop([](const TMessengerQuestion&) {
        return TMessengerAnswer{mrNo, std::nullopt};
    });
    Parts(*form).Menu.ItemClose->trigger();
    Parts(*form).Recovery().WaitForWrites();
    EXPECT_TRUE(Kept().empty());
    EXPECT_EQ(ReadBytes(first), "first");
}

TEST_F(StartUpTest, AFileInPlaceOfTheRecoveryFolderIsNamedAndTheTextsAreKeptBesideIt) {
    // A plain file at the path of the recovery folder, so the folder can be neither created nor
    // used.
    WriteFixture("config/recovery", "in the way");
    std::vector<QString> messages;
    TMessengerAnswererScope answer([&messages](const TMessengerQuestion& question) {
        messages.push_back(question.Lines.join(" "));
        return TMessengerAnswer{mrCancel, std::nullopt};
    });
    TSessionEndSignals sessionEnd;
    auto form = StartShown({});
    sessionEnd.OnSessionEnd = [&form](int) { form->EndSessionBySignal(); };
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].toStdString(),
              ConfigDir + "/recovery is a link or not a private folder of yours: nothing is kept "
                          "in it.\rThe unsaved texts are kept in a new private folder beside it.");
    Type("still typing");
    EXPECT_EQ(Parts(*form).PlusMemo->Text(), "still typing");
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // Anything that could not be kept at the signal would be told on stderr, so the capture has to
    // come out empty.
    testing::internal::CaptureStderr();
    EXPECT_EQ(QApplication::exec(), 0) << "every modified text was kept, beside the folder";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Still the one message from the start: the end by signal must not open another box.
    EXPECT_EQ(messages.size(), 1u);
    // The name of the folder beside it is known only to the window, so it is fetched before the
    // reset.
    const std::string standIn = Parts(*form).Recovery().Folder();
    form.reset();
    EXPECT_EQ(ReadBytes(ConfigDir + "/recovery"), "in the way");
    ASSERT_TRUE(standIn.starts_with(ConfigDir + "/recovery-")) << standIn;
    std::vector<std::string> kept;
    // Kept looks only into the regular recovery folder, so the one beside it is read directly.
    for (const auto& [name, text] : RecoveredTextsIn(standIn))
        kept.push_back(text.Text);
    EXPECT_EQ(kept, std::vector<std::string>{"still typing"});
    EXPECT_TRUE(fs::exists(ConfigDir + "/Quilet16.ini"));
    EXPECT_TRUE(TemporaryFiles().empty());
}

// At a signal nobody may be asked: settings that cannot be written are told on stderr, the
// texts are kept all the same, and the window's end does not try again.
TEST_F(StartUpTest, SettingsThatCannotBeWrittenAtASignalGoToStderrWithoutAMessageBox) {
    // A folder at the path of the settings file makes the write fail whatever rights the test runs
    // with, which taking away permissions would not do for root.
    fs::create_directories(ConfigDir + "/Quilet16.ini"); // in the way of the settings file
    // kept starts at -1 so that a status of 0 can only come from the callback, and statuses shows
    // that it ran exactly once.
    int statuses = 0, kept = -1;
    TSessionEndSignals sessionEnd;
    auto form = StartShown({});
    sessionEnd.OnSessionEnd = [&form](int) { form->EndSessionBySignal(); };
    form->OnTextsKept = [&](int status) {
        ++statuses;
        kept = status;
        EXPECT_EQ(Kept(), (std::vector<TRecoveredText>{{"", "typed"}})) << "before the settings";
    };
    Type("typed");
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(QApplication::exec(), 0);
    // The window ends while stderr is still captured, so a second attempt to write the settings
    // would add a second line to the one expected below.
    form.reset();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "quillet: Unable to write to " + ConfigDir + "/Quilet16.ini\n");
    EXPECT_TRUE(Reports.empty()) << Reports.front();
    EXPECT_EQ(statuses, 1);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(Kept(), (std::vector<TRecoveredText>{{"", "typed"}}));
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The days next to the two feasts, 24 December and 2 January, must give an empty key; the
// differing years show that only day and month count.
TEST(DateGreetingTest, NewYearAndChristmasOnly) {
    EXPECT_EQ(DateGreetingKey(QDate(2027, 1, 1)), "EggNewYear");
    EXPECT_EQ(DateGreetingKey(QDate(2026, 12, 25)), "EggChristmas");
    EXPECT_EQ(DateGreetingKey(QDate(2026, 12, 24)), "");
    EXPECT_EQ(DateGreetingKey(QDate(2026, 1, 2)), "");
}

} // namespace

namespace {

// The argument is the set of actions the drag source offers. A move would have the source delete
// its file after the drop, so an offer of nothing but a move yields no action.
TEST(FileDropActionTest, CopyOrLinkNeverMove) {
    EXPECT_EQ(FileDropAction(Qt::MoveAction | Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(FileDropAction(Qt::MoveAction | Qt::LinkAction), Qt::LinkAction);
    EXPECT_EQ(FileDropAction(Qt::MoveAction), std::nullopt);
}

// Files dragged over the text, where most of the window is, open as they do elsewhere.
TEST_F(StartUpTest, FilesDroppedOnTheTextOpenAndAreTakenAsACopy) {
    auto form = Start({});
    form->show();
    QApplication::processEvents();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(WriteFixture("t.txt", "text")))});
    // Qt delivers drag events to the viewport of a scroll area, so the events go to the viewport
    // of the memo's inner widget and not to the memo itself.
    QWidget* text =
        static_cast<QAbstractScrollArea*>(Parts(*form).PlusMemo->focusProxy())->viewport();
    const QPoint at(30, 30);
    // Shift asks for a move, as a file manager lets its user do.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::ShiftModifier);
    // Checks the premise: Qt really proposes a move here. Otherwise the copy action found below
    // could just be the default.
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
    // sendEvent returns after the event has been handled, so the accepted flag and the chosen
    // action can be read straight away.
    QApplication::sendEvent(text, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(text, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(Captions(*form), std::vector<std::string>{"t.txt"});
    EXPECT_EQ(Parts(*form).PlusMemo->Text(), "text");
}

} // namespace

namespace {

TEST(ApplicationIdentityTest, DesktopFileNameAndAWindowIconOfEverySize) {
    ApplyApplicationIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.quillet.Quillet16");
    EXPECT_EQ(QApplication::applicationName(), "Quillet 16bit");
    // The sizes must be present as such: an icon would also scale a neighbouring size, which a
    // look at the pixmap alone would not reveal.
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    // In an image 256 pixels wide and high, (128, 128) is the middle and (0, 255) the lower left
    // corner.
    const QImage large = QApplication::windowIcon().pixmap(256).toImage();
    EXPECT_EQ(large.pixelColor(128, 128).alpha(), 255) << "the sheet in the middle is opaque";
    EXPECT_EQ(large.pixelColor(0, 255).alpha(), 0) << "the corner is transparent";
}

} // namespace
