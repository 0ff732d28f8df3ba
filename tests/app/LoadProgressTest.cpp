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
#include "tests/support/RecoveredTexts.h"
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
        Form->MsgBusy->OnShow = [this](QWidget*, TMessengerForm*) { ++DialogsShown; };
        return *Form;
    }
    // A text of several read blocks.
    std::string Big(const char* name, std::size_t blocks = 3) {
        return WriteFixture(name, std::string(blocks << 20, 'b') + "\r\nend\r\n");
    }
    // The next load shows its dialog at once, and Abort is clicked as soon as it is up.
    void AbortNextLoad() {
        Form->LoadProgress().SetDelay(std::chrono::milliseconds(0));
        Form->MsgBusy->OnShow = [this](QWidget*, TMessengerForm*) {
            ++DialogsShown;
            QTimer::singleShot(0, Form.get(), [this] { Form->MsgBusy->ClickButton(1); });
            // Only this load: the text that comes back loads in peace.
            Form->MsgBusy->OnShow = [this](QWidget*, TMessengerForm*) { ++DialogsShown; };
        };
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int index = 0; index < Form->Tabs->Count(); ++index)
            captions.push_back(Form->Tabs->Items(index)->Caption().toStdString());
        return captions;
    }

    int DialogsShown = 0;
};

TEST_F(LoadProgressTest, AQuickLoadShowsNoDialogAndTheTextOpensAsBefore) {
    Start();
    Form->Documents().OpenFile(WriteFixture("small.txt", "small\r\n"));
    EXPECT_EQ(Form->PlusMemo->Text(), "small\r\n");
    EXPECT_EQ(DialogsShown, 0);
    EXPECT_FALSE(Form->LoadProgress().Loading());
    EXPECT_TRUE(Form->isEnabled());
}

TEST_F(LoadProgressTest, ALongLoadShowsTheBytesReadAndGivesTheWindowBack) {
    Start();
    Form->LoadProgress().SetDelay(std::chrono::milliseconds(0));
    std::vector<int> gauge;
    bool windowTookInput = true;
    Form->MsgBusy->OnShow = [&](QWidget*, TMessengerForm*) {
        ++DialogsShown;
        windowTookInput = Form->isEnabled();
    };
    const std::string big = Big("big.txt");
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout,
                     [&] { gauge.push_back(Form->MsgBusy->Gauge().Progress()); });
    progress.start(0);
    Form->Documents().OpenFile(big);
    progress.stop();
    EXPECT_EQ(DialogsShown, 1);
    EXPECT_FALSE(windowTookInput) << "the main window takes no input while a text loads";
    EXPECT_TRUE(Form->isEnabled());
    EXPECT_EQ(Form->MsgBusy->Gauge().MaxValue(), 3072) << "KiB of the file";
    ASSERT_FALSE(gauge.empty());
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));
    EXPECT_GT(gauge.back(), 0);
    EXPECT_EQ(Form->PlusMemo->CharCount(), (3 << 20) + 7);
    EXPECT_FALSE(Form->MsgBusy->Form() && Form->MsgBusy->Form()->isVisible());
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
             ErrorReport::Run([&] { Form->Documents().OpenFile(big); });
         },
         {"before.txt"},
         "before",
         false},
        {"a drop",
         [this](const std::string& big) {
             AbortNextLoad();
             Form->OpenDroppedFiles({big});
         },
         {"before.txt"},
         "before",
         false},
        {"refresh of a modified text",
         [this](const std::string& big) {
             // The text of big.txt, changed; Refresh asks, Yes reads the file again.
             Form->Menu.ItemNew->trigger();
             Form->Documents().OpenInPlaceOfEmptyText({big});
             Form->PlusMemo->SetText("changed");
             Form->PlusMemo->SetModified(true);
             TMessengerAnswererScope yes([](const TMessengerQuestion&) {
                 return TMessengerAnswer{mrYes, std::nullopt};
             });
             AbortNextLoad();
             Form->Menu.ItemRefresh->trigger();
         },
         {"before.txt", "big.txt"},
         "changed",
         true},
        {"the reload when the window is activated",
         [this](const std::string& big) {
             Form->Documents().OpenFile(big);
             // Another program touched the file: an unmodified text is read again.
             std::filesystem::last_write_time(big, std::filesystem::last_write_time(big) +
                                                       std::chrono::hours(1));
             AbortNextLoad();
             ErrorReport::Run([this] { Form->FileCommands().CheckActiveFileOnDisk(); });
         },
         {"before.txt", "big.txt"},
         std::nullopt,
         false},
        {"a switch to a large text read again",
         [this](const std::string& big) {
             Form->Documents().SetKeptBudget(0, 0); // nothing stays in memory either
             Form->Documents().OpenFile(big);
             Form->Menu.ItemPrev->trigger(); // big.txt is not kept: it is read again
             AbortNextLoad();
             Form->Menu.ItemNext->trigger();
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
            EXPECT_EQ(Form->PlusMemo->Text(), *testCase.Text);
        else
            EXPECT_TRUE(Form->PlusMemo->Text() == bytes);
        EXPECT_EQ(Form->Documents().ActiveTextModified(), testCase.Modified);
        EXPECT_TRUE(Form->isEnabled());
        EXPECT_FALSE(Form->LoadProgress().Loading());
        if (!testCase.Modified) {
            // Nothing of the stopped text can be saved; a question about a file changed on disk
            // is answered No.
            TMessengerAnswererScope no([](const TMessengerQuestion&) {
                return TMessengerAnswer{mrNo, std::nullopt};
            });
            Form->Menu.ItemSave->trigger();
        }
        EXPECT_TRUE(ReadBytes(big) == bytes) << "big.txt was written";
        EXPECT_TRUE(Reports.empty()) << Reports.front();
        // Once no Abort comes, the same text loads whole.
        Form->MsgBusy->OnShow = nullptr;
        ErrorReport::Run([&] { Form->Documents().OpenFile(big); });
        if (!testCase.Modified) {
            EXPECT_EQ(Form->PlusMemo->CharCount(), static_cast<TMemoPosition>(bytes.size()));
        }
        Form.reset();
        DialogsShown = 0;
    }
}

// A load lets timers run; the copy of a modified text that comes due meanwhile waits for the
// text to be in the control, instead of copying the empty control in its place.
TEST_F(LoadProgressTest, NoCopyIsTakenOfATextWhileItLoads) {
    Start();
    Form->Documents().SetKeptBudget(0, 0); // going back reads the temporary file
    const std::string big = Big("big.txt");
    Form->Documents().OpenFile(big);
    Form->PlusMemo->SetSelStart(0);
    Form->PlusMemo->SetSelText("typed ");
    const std::string text = Form->PlusMemo->Text();
    Form->Menu.ItemNew->trigger(); // big.txt goes to its temporary file, its copy not yet made
    Form->LoadProgress().SetDelay(std::chrono::milliseconds(0));
    auto* rest = Form->Recovery().findChild<QTimer*>();
    ASSERT_NE(rest, nullptr);
    Form->MsgBusy->OnShow = [rest](QWidget*, TMessengerForm*) { rest->start(0); };
    Form->Menu.ItemPrev->trigger();
    ASSERT_EQ(Form->PlusMemo->Text().size(), text.size());
    QTest::qWait(50);
    Form->Recovery().WaitForWrites();
    std::vector<std::string> copies;
    for (const auto& [name, copy] : RecoveredTextsIn(Form->Recovery().Folder()))
        copies.push_back(copy.Text);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0] == text) << copies[0].size() << " bytes kept of " << text.size();
}

} // namespace
