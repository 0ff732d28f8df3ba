// Critical message boxes for errors that reach the top of a command.
#include "platform/ErrorReport.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QMessageBox>

namespace {

std::function<void(const std::string&)>& Handler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

} // namespace

namespace ErrorReport {

void Show(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error))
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

void SetHandler(std::function<void(const std::string&)> handler) {
    Handler() = std::move(handler);
}

} // namespace ErrorReport
