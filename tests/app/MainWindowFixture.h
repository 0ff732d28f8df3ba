// A fixture that makes the real main window from a parameter list and collects error reports.
#pragma once

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "platform/ErrorReport.h"
#include "tests/app/MainWindowProbe.h"
#include "tests/support/TestFolder.h"

#include <memory>
#include <string>
#include <vector>

class TMainWindowFixture : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        ErrorReport::SetHandler([this](const std::string& text) { Reports.push_back(text); });
    }
    void TearDown() override {
        Form.reset();
        ErrorReport::SetHandler(nullptr);
        TTestFolder::TearDown();
    }
    // Builds the window, which runs the start-up sequence with these parameters.
    TQuillet16Form& MakeForm(const std::vector<std::string>& arguments) {
        List = FillParamList(arguments);
        Form = std::make_unique<TQuillet16Form>(List);
        return *Form;
    }

    TParamList List;
    std::unique_ptr<TQuillet16Form> Form;
    std::vector<std::string> Reports;
};
