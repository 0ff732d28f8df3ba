// Critical message boxes for errors that reach the top of a command.
#include "platform/ErrorReport.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>

namespace {

// Show and ShowText share this one handler; it starts empty, which means a message box.
std::function<void(const std::string&)>& Handler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

} // namespace

namespace ErrorReport {

bool IsAbort(const std::exception& error) {
    // The pointer form of the cast yields null for other errors instead of throwing, and it also
    // matches classes derived from EAbort.
    return dynamic_cast<const EAbort*>(&error) != nullptr;
}

void Show(const std::exception& error) {
    if (IsAbort(error))
        return;
    ShowText(error.what());
}

void ShowText(const std::string& text) {
    if (Handler()) {
        Handler()(text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Quillet 16bit"),
                          QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

void PrintToStandardError(const std::string& text) {
    std::string line = "quillet: " + text;
    // Line breaks are replaced before the closing one is added, so the report stays one line;
    // "a\r\nb" becomes "a", two blanks, "b".
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void SetHandler(std::function<void(const std::string&)> handler) {
    // An empty function brings the message box back.
    Handler() = std::move(handler);
}

} // namespace ErrorReport
