// The application's standard error report: every command handler runs inside it.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace ErrorReport {

// Shows an error's text in a critical message box titled "Quillet 16bit"; EAbort is silent.
void Show(const std::exception& error);
void ShowText(const std::string& text);
bool IsAbort(const std::exception& error);

// Runs a command; an exception that escapes it is shown as above and goes no further.
template <typename TCommand> void Run(TCommand&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        Show(error);
    }
}

// Where nobody can answer (the end of a session by a signal): the text goes to the standard
// error stream as one line "quillet: <text>", its line breaks made blanks.
void PrintToStandardError(const std::string& text);

// Runs a step of such an end; an exception that escapes it is printed as above. Returns false
// when one did (the silent abort excepted).
template <typename TCommand> bool RunToStandardError(TCommand&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        if (IsAbort(error))
            return true;
        PrintToStandardError(error.what());
        return false;
    }
    return true;
}

// Test seam: while set, error texts go to the handler instead of a message box.
void SetHandler(std::function<void(const std::string& text)> handler);

} // namespace ErrorReport
