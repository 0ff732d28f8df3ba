// A test folder with the main window's parts the text commands use, and answerers for the
// message dialogs and file dialogs that keep every question in order.
#pragma once

#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "messenger/StandardMessengers.h"
#include "platform/ErrorReport.h"
#include "platform/FileDialogs.h"
#include "platform/PlusMemo.h"
#include "tabstrip/TabControl.h"
#include "tests/support/TestFolder.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

constexpr const char* StandardFilter =
    "All files|*.*|Text files (*.txt)|*.txt|HTML files (*.htm)|*.htm|INI files (*.ini)|*.ini|"
    "Batch files (*.bat)|*.bat|Source files (*.c;*.cpp;*.h)|*.c;*.cpp;*.h";

// A message dialog as the user saw it.
struct TAsked {
    const TMessenger* Messenger;
    std::string Caption;
    std::string Text;
    std::string EditText;
    bool TopMostAllowed;
};

// An answer to a message dialog, with what the user typed.
struct TReply {
    TModalResult Result;
    std::optional<QString> Typed;
};

// A file dialog as it was shown.
struct TShownDialog {
    std::string Title;
    std::string InitialDir;
    std::string FileName;
    int FilterIndex;
    bool TopMostAllowed;
};

class CommandTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        ConfigureMainWindowMessenger(MsgError, mwmError);
        ConfigureMainWindowMessenger(MsgOverwrite, mwmOverwrite);
        ConfigureMainWindowMessenger(MsgGoTo, mwmGoTo);
        ConfigureMainWindowMessenger(MsgTabSpc, mwmTabSize);
        ConfigureMainWindowMessenger(MsgBusy, mwmBusy);
        LastDir = Root + "/";
        Documents = std::make_unique<TDocumentSet>(Tabs, Memo, Strings);
        Documents->NewUntitledText();
        Tabs.ChangeTab(0);
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    void TearDown() override {
        ErrorReport::SetHandler(nullptr);
        EXPECT_TRUE(Replies.empty()) << Replies.size() << " message answers left";
        EXPECT_TRUE(DialogAnswers.empty()) << DialogAnswers.size() << " dialog answers left";
        Documents.reset();
        TTestFolder::TearDown();
    }

    // Runs a command as the main window does: an escaping error goes to the error report.
    template <typename TCommand> void Run(TCommand command) { ErrorReport::Run(command); }

    // The memo with a text that is not modified, as if just loaded.
    void Load(const std::string& text) {
        Memo.SetText(text);
        Memo.SetModified(false);
    }
    std::string Named(const char* key, const std::string& fileName = {}) const {
        return Strings.Lookup(QString::fromLatin1(key))
            .replace("%s", QString::fromLocal8Bit(fileName))
            .toLocal8Bit()
            .toStdString();
    }

    TVkTabControl Tabs;
    TPlusMemo Memo;
    TSomeStrings Strings{MainWindowStrings()};
    TMessenger MsgError, MsgOverwrite, MsgGoTo, MsgTabSpc, MsgBusy;
    bool TopMostAllowed = true;
    std::string LastDir;
    int LastFilter = 1;
    std::string Filter = StandardFilter;
    std::unique_ptr<TDocumentSet> Documents;
    std::vector<std::string> Reports;

    std::deque<TReply> Replies;
    std::vector<TAsked> Asked;
    std::function<void()> WhileAsked; // what another program does during the next question
    TMessengerAnswererScope MessageAnswers{[this](const TMessengerQuestion& question) {
        Asked.push_back({question.Messenger, question.Caption.toLocal8Bit().toStdString(),
                         question.Lines.join('\r').toLocal8Bit().toStdString(),
                         question.EditText.toLocal8Bit().toStdString(), TopMostAllowed});
        if (WhileAsked)
            std::exchange(WhileAsked, nullptr)();
        if (Replies.empty()) {
            ADD_FAILURE() << "unexpected question: " << Asked.back().Text;
            return TMessengerAnswer{mrCancel, std::nullopt};
        }
        const TReply reply = Replies.front();
        Replies.pop_front();
        return TMessengerAnswer{reply.Result, reply.Typed};
    }};

    std::deque<TFileDialogAnswer> DialogAnswers;
    std::vector<TShownDialog> Shown;
    TFileDialogAnswererScope FileAnswers{[this](const TFileDialog& dialog) {
        Shown.push_back({dialog.Title.toStdString(), dialog.InitialDir, dialog.FileName,
                         dialog.FilterIndex, TopMostAllowed});
        if (DialogAnswers.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << Shown.back().Title;
            return TFileDialogAnswer{};
        }
        TFileDialogAnswer answer = DialogAnswers.front();
        DialogAnswers.pop_front();
        return answer;
    }};
};
