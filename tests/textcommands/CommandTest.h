// A test folder with the main window's parts the text commands use, and answerers for its
// message dialogs and file dialogs.
#pragma once

#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "messenger/StandardMessengers.h"
#include "platform/ErrorReport.h"
#include "platform/FileDialogs.h"
#include "platform/PlusMemo.h"
#include "tabstrip/TabControl.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/TestFolder.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CommandTest : public TTestFolder, protected TDialogAnswers {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        ConfigureMainWindowMessenger(MsgError, mwmError);
        ConfigureMainWindowMessenger(MsgOverwrite, mwmOverwrite);
        ConfigureMainWindowMessenger(MsgGoTo, mwmGoTo);
        ConfigureMainWindowMessenger(MsgTabSpc, mwmTabSize);
        ConfigureMainWindowMessenger(MsgBusy, mwmBusy);
        State.LastDir = Root + "/";
        Documents = std::make_unique<TDocumentSet>(Tabs, Memo, Strings);
        Documents->NewUntitledText();
        Tabs.ChangeTab(0);
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    void TearDown() override {
        ErrorReport::SetHandler(nullptr);
        ExpectEveryAnswerTaken();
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
    std::unique_ptr<TDocumentSet> Documents;
    std::vector<std::string> Reports;
};
