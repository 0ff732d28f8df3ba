// Answerers for the message dialogs and file dialogs of a test, which answer in order and keep
// every question as it was shown.
#pragma once

#include "messenger/Messenger.h"
#include "platform/CommandState.h"
#include "platform/FileDialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The file filter the main window starts with.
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
    TReply(TModalResult result, std::optional<QString> typed = std::nullopt)
        : Result(result), Typed(std::move(typed)) {}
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

// A question without an answer left fails the test and is answered with Cancel.
class TDialogAnswers {
protected:
    // Fails the test for every answer that no question took.
    void ExpectEveryAnswerTaken() const {
        EXPECT_TRUE(Replies.empty()) << Replies.size() << " message answers left";
        EXPECT_TRUE(DialogAnswers.empty()) << DialogAnswers.size() << " dialog answers left";
    }

    // The main window's state, as the commands share it; its TopMostAllowed is kept with each
    // question.
    TCommandState State{.TopMostAllowed = true,
                        .Initialised = true,
                        .LastDir = {},
                        .LastFilter = 1,
                        .Filter = StandardFilter};

    std::deque<TReply> Replies;
    std::vector<TAsked> Asked;
    std::function<void()> WhileAsked; // what another program does during the next question
    TMessengerAnswererScope MessageAnswers{[this](const TMessengerQuestion& question) {
        Asked.push_back({question.Messenger, question.Caption.toLocal8Bit().toStdString(),
                         question.Lines.join('\r').toLocal8Bit().toStdString(),
                         question.EditText.toLocal8Bit().toStdString(), State.TopMostAllowed});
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
    std::function<void()> WhileDialogOpen; // what other programs do while each dialog is open
    TFileDialogAnswererScope FileAnswers{[this](const TFileDialog& dialog) {
        Shown.push_back({dialog.Title.toStdString(), dialog.InitialDir, dialog.FileName,
                         dialog.FilterIndex, State.TopMostAllowed});
        if (WhileDialogOpen)
            WhileDialogOpen();
        if (DialogAnswers.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << Shown.back().Title;
            return TFileDialogAnswer{};
        }
        TFileDialogAnswer answer = DialogAnswers.front();
        DialogAnswers.pop_front();
        return answer;
    }};
};
