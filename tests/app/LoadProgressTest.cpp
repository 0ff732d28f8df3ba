// The busy dialog over long loads: Abort in each way a text is loaded, and nothing for a quick
// load.
#include "app/LoadProgress.h"
#include "app/MainStatusBar.h"
#include "app/MainWindow.h"
#include "documents/DocumentSet.h"
#include "documents/FileCommands.h"
#include "documents/RecoveryKeeper.h"
#include "documents/RecoveryRules.h"
#include "documents/ReopenMenu.h"
#include "messenger/Messenger.h"
#include "platform/ErrorReport.h"
#include "platform/PlusMemo.h"
#include "tabstrip/TabControl.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/RecoveredTexts.h"
#include "tests/support/TestFolder.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <optional>

namespace {

class LoadProgressTest : public TMainWindowFixture {
protected:
    TQuillet16Form& Start(const std::vector<std::string>& arguments = {}) {
        MakeForm(arguments);
        Form->show();
        QTest::qWait(20);
        Parts(*Form).MsgBusy->OnShow = [this](QWidget*, TMessengerForm*) { ++DialogsShown; };
        return *Form;
    }
    // A text of several read blocks.
    std::string Big(const char* name, std::size_t blocks = 3) {
        return WriteFixture(name, std::string(blocks << 20, 'b') + "\r\nend\r\n");
    }
    // The next load shows its dialog at once, and Abort is clicked as soon as it is up.
    void AbortNextLoad() {
        Parts(*Form).LoadProgress().SetDelay(std::chrono::milliseconds(0));
        Parts(*Form).MsgBusy->OnShow = [this](QWidget*, TMessengerForm*) {
            ++DialogsShown;
            QTimer::singleShot(0, Form.get(), [this] { Parts(*Form).MsgBusy->ClickButton(1); });
            // Only this load: the text that comes back loads in peace.
            Parts(*Form).MsgBusy->OnShow = [this](QWidget*, TMessengerForm*) { ++DialogsShown; };
        };
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int index = 0; index < Parts(*Form).Tabs->Count(); ++index)
            captions.push_back(Parts(*Form).Tabs->Items(index)->Caption().toStdString());
        return captions;
    }

    // Each way a text is read into the window from a file, with the window started on
    // before.txt: `arm` runs just before the load in question, of the file `big`. The tabs,
    // the text and its modified flag as they are when Abort stopped that load.
    struct TLoadPath {
        const char* Name;
        std::function<void(const std::string& big, const std::function<void()>& arm)> Load;
        std::vector<std::string> CaptionsAfterAbort;
        std::optional<std::string> TextAfterAbort; // none: big.txt as it was
        bool ModifiedAfterAbort;
    };
    std::vector<TLoadPath> LoadPaths() {
        return {
            {"open or reopen",
             [this](const std::string& big, const std::function<void()>& arm) {
                 arm();
                 ErrorReport::Run([&] { Parts(*Form).Documents().OpenFile(big); });
             },
             {"before.txt"},
             "before",
             false},
            {"a drop",
             [this](const std::string& big, const std::function<void()>& arm) {
                 arm();
                 Parts(*Form).OpenDroppedFiles({big});
             },
             {"before.txt"},
             "before",
             false},
            {"refresh of a modified text",
             [this](const std::string& big, const std::function<void()>& arm) {
                 // The text of big.txt, changed; Refresh asks, Yes reads the file again.
                 Parts(*Form).Menu.ItemNew->trigger();
                 Parts(*Form).Documents().OpenInPlaceOfEmptyText({big});
                 Parts(*Form).PlusMemo->SetText("changed");
                 Parts(*Form).PlusMemo->SetModified(true);
                 TMessengerAnswererScope yes([](const TMessengerQuestion&) {
                     return TMessengerAnswer{mrYes, std::nullopt};
                 });
                 arm();
                 Parts(*Form).Menu.ItemRefresh->trigger();
             },
             {"before.txt", "big.txt"},
             "changed",
             true},
            {"the reload when the window is activated",
             [this](const std::string& big, const std::function<void()>& arm) {
                 Parts(*Form).Documents().OpenFile(big);
                 // Another program touched the file: an unmodified text is read again.
                 std::filesystem::last_write_time(big, std::filesystem::last_write_time(big) +
                                                           std::chrono::hours(1));
                 arm();
                 ErrorReport::Run([this] { Parts(*Form).FileCommands().CheckActiveFileOnDisk(); });
             },
             {"before.txt", "big.txt"},
             std::nullopt,
             false},
            {"a switch to a large text read again",
             [this](const std::string& big, const std::function<void()>& arm) {
                 Parts(*Form).Documents().SetKeptBudget(0, 0); // nothing stays in memory either
                 Parts(*Form).Documents().OpenFile(big);
                 Parts(*Form).Menu.ItemPrev->trigger(); // big.txt is not kept: it is read again
                 arm();
                 Parts(*Form).Menu.ItemNext->trigger();
             },
             {"before.txt", "big.txt"},
             "before",
             false},
        };
    }

    int DialogsShown = 0;
};

TEST_F(LoadProgressTest, AQuickLoadShowsNoDialogAndTheTextOpensAsBefore) {
    Start();
    Parts(*Form).Documents().OpenFile(WriteFixture("small.txt", "small\r\n"));
    EXPECT_EQ(Parts(*Form).PlusMemo->Text(), "small\r\n");
    EXPECT_EQ(DialogsShown, 0);
    EXPECT_FALSE(Parts(*Form).LoadProgress().Loading());
    EXPECT_TRUE(Form->isEnabled());
}

TEST_F(LoadProgressTest, ALongLoadShowsTheBytesReadAndGivesTheWindowBack) {
    Start();
    Parts(*Form).LoadProgress().SetDelay(std::chrono::milliseconds(0));
    std::vector<int> gauge;
    bool windowTookInput = true;
    Parts(*Form).MsgBusy->OnShow = [&](QWidget*, TMessengerForm*) {
        ++DialogsShown;
        windowTookInput = Form->isEnabled();
    };
    const std::string big = Big("big.txt");
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout,
                     [&] { gauge.push_back(Parts(*Form).MsgBusy->Gauge().Progress()); });
    progress.start(0);
    Parts(*Form).Documents().OpenFile(big);
    progress.stop();
    EXPECT_EQ(DialogsShown, 1);
    EXPECT_FALSE(windowTookInput) << "the main window takes no input while a text loads";
    EXPECT_TRUE(Form->isEnabled());
    EXPECT_EQ(Parts(*Form).MsgBusy->Gauge().MaxValue(), 3072) << "KiB of the file";
    ASSERT_FALSE(gauge.empty());
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));
    EXPECT_GT(gauge.back(), 0);
    EXPECT_EQ(Parts(*Form).PlusMemo->CharCount(), (3 << 20) + 7);
    EXPECT_FALSE(Parts(*Form).MsgBusy->Form() && Parts(*Form).MsgBusy->Form()->isVisible());
}

// Abort in each way a text is read: the text before stays or comes back, no part of the
// stopped one is shown or can be saved, and its file is untouched.
TEST_F(LoadProgressTest, AbortStopsEachKindOfLoad) {
    for (const TLoadPath& testCase : LoadPaths()) {
        SCOPED_TRACE(testCase.Name);
        const std::string before = WriteFixture("before.txt", "before");
        Start({before});
        const std::string big = Big("big.txt", 2); // Abort comes after the first block
        const std::string bytes = ReadBytes(big);
        testCase.Load(big, [this] { AbortNextLoad(); });
        EXPECT_GE(DialogsShown, 1);
        EXPECT_EQ(Captions(), testCase.CaptionsAfterAbort);
        if (testCase.TextAfterAbort)
            EXPECT_EQ(Parts(*Form).PlusMemo->Text(), *testCase.TextAfterAbort);
        else
            EXPECT_TRUE(Parts(*Form).PlusMemo->Text() == bytes);
        EXPECT_EQ(Parts(*Form).Documents().ActiveTextModified(), testCase.ModifiedAfterAbort);
        EXPECT_TRUE(Form->isEnabled());
        EXPECT_FALSE(Parts(*Form).LoadProgress().Loading());
        if (!testCase.ModifiedAfterAbort) {
            // Nothing of the stopped text can be saved; a question about a file changed on disk
            // is answered No.
            TMessengerAnswererScope no([](const TMessengerQuestion&) {
                return TMessengerAnswer{mrNo, std::nullopt};
            });
            Parts(*Form).Menu.ItemSave->trigger();
        }
        EXPECT_TRUE(ReadBytes(big) == bytes) << "big.txt was written";
        EXPECT_TRUE(Reports.empty()) << Reports.front();
        // Once no Abort comes, the same text loads whole.
        Parts(*Form).MsgBusy->OnShow = nullptr;
        ErrorReport::Run([&] { Parts(*Form).Documents().OpenFile(big); });
        if (!testCase.ModifiedAfterAbort) {
            EXPECT_EQ(Parts(*Form).PlusMemo->CharCount(), static_cast<TMemoPosition>(bytes.size()));
        }
        Form.reset();
        DialogsShown = 0;
    }
}

// What reaches the window while a load runs: from Arm on, a timer asks for a repaint of the
// status bar and moves the window a pixel at each turn of the message loop, and counts what the
// window got of it before the load ended.
class TWindowWatch : public QObject {
public:
    explicit TWindowWatch(TQuillet16Form& form) : Form(form) {
        QObject::connect(&Tick, &QTimer::timeout, [this] {
            if (!Parts(Form).LoadProgress().Loading())
                return;
            Parts(Form).StatusBar->update();
            Form.move(Form.pos() + QPoint(1, 0));
        });
        Parts(Form).StatusBar->installEventFilter(this);
        Form.installEventFilter(this);
    }
    void Arm() { Tick.start(0); }

    int Paints = 0;
    int Moves = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Parts(Form).LoadProgress().Loading()) {
            if (watched == Parts(Form).StatusBar && event->type() == QEvent::Paint)
                ++Paints;
            if (watched == &Form && event->type() == QEvent::Move)
                ++Moves;
        }
        return false;
    }

private:
    TQuillet16Form& Form;
    QTimer Tick;
};

// Long before its dialog would show, a load in each way a text is read lets the window repaint
// and move.
TEST_F(LoadProgressTest, ALongLoadLetsTheWindowRepaintAndMoveBeforeItsDialog) {
    for (const TLoadPath& path : LoadPaths()) {
        SCOPED_TRACE(path.Name);
        Start({WriteFixture("before.txt", "before")});
        const std::string big = Big("big.txt", 4);
        {
            TWindowWatch watch(*Form); // goes before the window does
            path.Load(big, [&] {
                Parts(*Form).LoadProgress().SetDelay(std::chrono::hours(1));
                Parts(*Form).LoadProgress().SetAnswerAfter(std::chrono::milliseconds(0));
                watch.Arm();
            });
            EXPECT_EQ(DialogsShown, 0);
            EXPECT_GT(watch.Paints, 0);
            EXPECT_GT(watch.Moves, 0);
            EXPECT_TRUE(Reports.empty()) << Reports.front();
        }
        Form.reset();
        DialogsShown = 0;
    }
}

// Named files too large to load before the window: it comes with their tabs, in order, none
// active and nothing read; once it is up they load as they would have before it, the first
// becomes the active text, and what a name could not be is told then.
TEST_F(LoadProgressTest, LargeNamedFilesShowTheirTabsFirstAndLoadOnceTheWindowIsUp) {
    std::string lines;
    while (lines.size() <= (64u << 20))
        lines += "a line of a large text\r\n";
    const std::string large = WriteFixture("large.txt", lines);
    const std::string small = WriteFixture("small.txt", "small");
    std::filesystem::create_directory(PathOf("folder"));
    MakeForm({"large.txt", "folder", "small.txt", "new.txt", "./large.txt"});
    const std::vector<std::string> tabs{"large.txt", "small.txt", "new.txt"};
    EXPECT_EQ(Captions(), tabs);
    EXPECT_EQ(Parts(*Form).Tabs->ActiveIndex(), -1);
    EXPECT_EQ(Parts(*Form).PlusMemo->CharCount(), 0);
    EXPECT_TRUE(Reports.empty()) << Reports.front();
    EXPECT_FALSE(Form->ReadyForHandOver());
    TWindowWatch watch(*Form);
    watch.Arm();
    Form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->ReadyForHandOver(); }, 60000));
    EXPECT_EQ(Captions(), tabs);
    EXPECT_EQ(Parts(*Form).Tabs->ActiveIndex(), 0);
    EXPECT_TRUE(Parts(*Form).PlusMemo->Text() == lines);
    EXPECT_FALSE(Parts(*Form).Documents().ActiveTextModified());
    EXPECT_EQ(Reports, std::vector<std::string>{"Cannot open file " + PathOf("folder")});
    EXPECT_EQ(Parts(*Form).Reopen->FileNames(),
              (std::vector<std::string>{large, "new.txt", small}));
    EXPECT_GT(watch.Paints, 0) << "the window is drawn while the texts load";
    Parts(*Form).Tabs->ChangeTab(1);
    EXPECT_EQ(Parts(*Form).PlusMemo->Text(), "small");
}

// Abort of the load of the only named file leaves an editor with an empty Untitled text, and the
// file as it was.
TEST_F(LoadProgressTest, AbortAtTheStartLeavesAnUntitledText) {
    const std::string large = WriteFixture("large.txt", std::string(65 << 20, 'h'));
    MakeForm({"large.txt"});
    AbortNextLoad();
    Form->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->ReadyForHandOver(); }, 60000));
    EXPECT_EQ(DialogsShown, 1);
    EXPECT_EQ(Captions(), std::vector<std::string>{"Untitled"});
    EXPECT_EQ(Parts(*Form).Tabs->ActiveIndex(), 0);
    EXPECT_EQ(Parts(*Form).PlusMemo->CharCount(), 0);
    EXPECT_TRUE(Form->isEnabled());
    EXPECT_TRUE(Reports.empty()) << Reports.front();
    EXPECT_EQ(std::filesystem::file_size(large), 65u << 20);
}

// The state of the window at each repaint of the tab strip or the text: its tabs, the active
// one, the text.
class TPaintedStates : public QObject {
public:
    struct TState {
        std::vector<std::string> Captions;
        int Active;
        std::string Text;
        bool operator==(const TState&) const = default;
    };
    explicit TPaintedStates(TQuillet16Form& form) : Form(form) {
        Parts(Form).Tabs->installEventFilter(this);
        static_cast<QAbstractScrollArea*>(Parts(Form).PlusMemo->focusProxy())
            ->viewport()
            ->installEventFilter(this);
    }
    TState Now() const {
        TState state{{}, Parts(Form).Tabs->ActiveIndex(), Parts(Form).PlusMemo->Text()};
        for (int index = 0; index < Parts(Form).Tabs->Count(); ++index)
            state.Captions.push_back(Parts(Form).Tabs->Items(index)->Caption().toStdString());
        return state;
    }

    std::vector<TState> Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Painted.push_back(Now());
        return false;
    }

private:
    TQuillet16Form& Form;
};

std::ostream& operator<<(std::ostream& out, const TPaintedStates::TState& state) {
    out << "tabs";
    for (const std::string& caption : state.Captions)
        out << " " << caption;
    return out << ", active " << state.Active << ", text \"" << state.Text << "\"";
}

// A small text opens as it always has: the window is first drawn with its tab active and its
// text shown, and a text opened or entered later is drawn only once it is there, without a
// dialog.
TEST_F(LoadProgressTest, ASmallTextIsDrawnOnlyAsItIsOpened) {
    MakeForm({WriteFixture("small.txt", "small")});
    Parts(*Form).MsgBusy->OnShow = [this](QWidget*, TMessengerForm*) { ++DialogsShown; };
    TPaintedStates states(*Form);
    Form->show();
    QTest::qWait(50);
    const TPaintedStates::TState started{{"small.txt"}, 0, "small"};
    ASSERT_FALSE(states.Painted.empty());
    for (const auto& painted : states.Painted)
        EXPECT_EQ(painted, started);
    const std::string other = WriteFixture("other.txt", std::string(60000, 'o'));
    const std::function<void()> steps[] = {
        [&] { Parts(*Form).Documents().OpenFile(other); },
        [&] { Parts(*Form).OpenDroppedFiles({PathOf("small.txt")}); },
        [&] { Parts(*Form).Menu.ItemNext->trigger(); },
    };
    for (const auto& step : steps) {
        states.Painted.clear();
        step();
        EXPECT_TRUE(states.Painted.empty()) << "drawn while it opened: " << states.Painted[0];
        QTest::qWait(20);
        ASSERT_FALSE(states.Painted.empty());
        for (const auto& painted : states.Painted)
            EXPECT_EQ(painted, states.Now());
    }
    EXPECT_EQ(DialogsShown, 0);
    EXPECT_TRUE(Reports.empty()) << Reports.front();
}

// A load lets timers run; the copy of a modified text that comes due meanwhile waits for the
// text to be in the control, instead of copying the empty control in its place.
TEST_F(LoadProgressTest, NoCopyIsTakenOfATextWhileItLoads) {
    Start();
    Parts(*Form).Documents().SetKeptBudget(0, 0); // going back reads the temporary file
    const std::string big = Big("big.txt");
    Parts(*Form).Documents().OpenFile(big);
    Parts(*Form).PlusMemo->SetSelStart(0);
    Parts(*Form).PlusMemo->SetSelText("typed ");
    const std::string text = Parts(*Form).PlusMemo->Text();
    Parts(*Form)
        .Menu.ItemNew->trigger(); // big.txt goes to its temporary file, its copy not yet made
    Parts(*Form).LoadProgress().SetDelay(std::chrono::milliseconds(0));
    auto* rest = Parts(*Form).Recovery().findChild<QTimer*>();
    ASSERT_NE(rest, nullptr);
    Parts(*Form).MsgBusy->OnShow = [rest](QWidget*, TMessengerForm*) { rest->start(0); };
    Parts(*Form).Menu.ItemPrev->trigger();
    ASSERT_EQ(Parts(*Form).PlusMemo->Text().size(), text.size());
    QTest::qWait(50);
    Parts(*Form).Recovery().WaitForWrites();
    std::vector<std::string> copies;
    for (const auto& [name, copy] : RecoveredTextsIn(Parts(*Form).Recovery().Folder()))
        copies.push_back(copy.Text);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0] == text) << copies[0].size() << " bytes kept of " << text.size();
}

} // namespace
