// A test folder with a document set over a tab strip and an edit control of its own, keeping the
// set's messages and the error reports.
#pragma once

#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/PlusMemo.h"
#include "tabstrip/TabControl.h"
#include "tests/support/TestFolder.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

class TDocumentSetFixture : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        FileSystem::PrepareProcess();
        Set = std::make_unique<TDocumentSet>(Tabs, Memo, Strings);
        Set->OnError = [this](const QString& message) { Errors.push_back(message); };
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    void TearDown() override {
        ErrorReport::SetHandler(nullptr);
        Set.reset();
        TTestFolder::TearDown();
    }

    TVkTabControl Tabs;
    TPlusMemo Memo;
    TSomeStrings Strings{MainWindowStrings()};
    std::unique_ptr<TDocumentSet> Set;
    std::vector<QString> Errors;      // what the set told through OnError
    std::vector<std::string> Reports; // errors that reached the error report
};
