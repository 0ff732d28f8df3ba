// The busy dialog over long loads: Abort in each way a text is loaded, and nothing for a quick
// load.
#include "app/LoadProgress.h"
#include "app/MainWindow.h"
#include "documents/DocumentSet.h"
#include "documents/FileCommands.h"
#include "documents/RecoveryKeeper.h"
#include "documents/RecoveryRules.h"
#include "messenger/Messenger.h"
#include "platform/ErrorReport.h"
#include "platform/PlusMemo.h"
#include "tabstrip/TabControl.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/TestFolder.h"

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
    struct TCase {
        const char* Name;
        std::function<void(const std::string& big)> Load;
        std::vector<std::string> Captions; // afterwards
        std::optional<std::string> Text;   // shown afterwards; none: big.txt as it was
        bool Modified;
    };
    const TCase cases[] = {
        {"open or reopen",
         [this](const std::string& big) {
             AbortNextLoad();
             ErrorReport::Run([&] { Parts(*Form).Documents().OpenFile(big); });
         },
         {"before.txt"},
         "before",
         false},
        {"a drop",
         [this](const std::string& big) {
             AbortNextLoad();
             Parts(*Form).OpenDroppedFiles({big});
         },
         {"before.txt"},
         "before",
         false},
        {"refresh of a modified text",
         [this](const std::string& big) {
             // The text of big.txt, changed; Refresh asks, Yes reads the file again.
             Parts(*Form).Menu.ItemNew->trigger();
             Parts(*Form).Documents().OpenInPlaceOfEmptyText({big});
             Parts(*Form).PlusMemo->SetText("changed");
             Parts(*Form).PlusMemo->SetModified(true);
             TMessengerAnswererScope yes([](const TMessengerQuestion&) {
                 return TMessengerAnswer{mrYes, std::nullopt};
             });
             AbortNextLoad();
             Parts(*Form).Menu.ItemRefresh->trigger();
         },
         {"before.txt", "big.txt"},
         "changed",
         true},
        {"the reload when the window is activated",
         [this](const std::string& big) {
             Parts(*Form).Documents().OpenFile(big);
             // Another program touched the file: an unmodified text is read again.
             std::filesystem::last_write_time(big, std::filesystem::last_write_time(big) +
                                                       std::chrono::hours(1));
             AbortNextLoad();
             ErrorReport::Run([this] { Parts(*Form).FileCommands().CheckActiveFileOnDisk(); });
         },
         {"before.txt", "big.txt"},
         std::nullopt,
         false},
        {"a switch to a large text read again",
         [this](const std::string& big) {
             Parts(*Form).Documents().SetKeptBudget(0, 0); // nothing stays in memory either
             Parts(*Form).Documents().OpenFile(big);
             Parts(*Form).Menu.ItemPrev->trigger(); // big.txt is not kept: it is read again
             AbortNextLoad();
             Parts(*Form).Menu.ItemNext->trigger();
         },
         {"before.txt", "big.txt"},
         "before",
         false},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        const std::string before = WriteFixture("before.txt", "before");
        Start({before});
        const std::string big = Big("big.txt", 2); // Abort comes after the first block
        const std::string bytes = ReadBytes(big);
        testCase.Load(big);
        EXPECT_GE(DialogsShown, 1);
        EXPECT_EQ(Captions(), testCase.Captions);
        if (testCase.Text)
            EXPECT_EQ(Parts(*Form).PlusMemo->Text(), *testCase.Text);
        else
            EXPECT_TRUE(Parts(*Form).PlusMemo->Text() == bytes);
        EXPECT_EQ(Parts(*Form).Documents().ActiveTextModified(), testCase.Modified);
        EXPECT_TRUE(Form->isEnabled());
        EXPECT_FALSE(Parts(*Form).LoadProgress().Loading());
        if (!testCase.Modified) {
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
        if (!testCase.Modified) {
            EXPECT_EQ(Parts(*Form).PlusMemo->CharCount(), static_cast<TMemoPosition>(bytes.size()));
        }
        Form.reset();
        DialogsShown = 0;
    }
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
    for (const auto& entry : std::filesystem::directory_iterator(Parts(*Form).Recovery().Folder()))
        if (entry.path().extension() == ".text")
            if (auto copy = DecodeRecoveryRecord(ReadBytes(entry.path().string())))
                copies.push_back(copy->Text);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0] == text) << copies[0].size() << " bytes kept of " << text.size();
}

} // namespace
