// The printer setup dialog on Qt's print dialog: printer, paper, pages, copies and page order.
#include "printing/PrinterSetup.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <utility>

namespace {

TPrinterSetupAnswerer& CurrentAnswerer() {
    static TPrinterSetupAnswerer answerer;
    return answerer;
}

} // namespace

bool PrinterSetup::Execute(QPrinter& printer, QWidget* parent) {
    if (CurrentAnswerer())
        return CurrentAnswerer()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // The text printer honours pages from/to, copies, collation and reverse order itself. Without
    // the page range option the dialog would leave the range to a print server, which a PDF file
    // never sees.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintPageRange);
    // Closing the setup prints nothing, so its button does not say "Print".
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->setText(QStringLiteral("OK"));
    }
    return dialog.exec() == QDialog::Accepted;
}

void PrinterSetup::SetAnswerer(TPrinterSetupAnswerer answerer) {
    CurrentAnswerer() = std::move(answerer);
}

TPrinterSetupAnswererScope::TPrinterSetupAnswererScope(TPrinterSetupAnswerer answerer)
    : TAnswererScope(CurrentAnswerer(), std::move(answerer)) {}
