// The printer setup dialog: printer, paper and orientation of every later print.
//
// Test seam: PrinterSetup::SetAnswerer(answerer) makes every Execute skip the window. The
// answerer receives the printer the dialog would show, may change it as a user would, and
// returns true for OK. TPrinterSetupAnswererScope sets one for its lifetime.
#pragma once

#include "platform/AnswererScope.h"

#include <functional>

class QPrinter;
class QWidget;

using TPrinterSetupAnswerer = std::function<bool(QPrinter& printer)>;

namespace PrinterSetup {

// Shows the dialog modally on the printer; true when it was closed with OK.
bool Execute(QPrinter& printer, QWidget* parent);
void SetAnswerer(TPrinterSetupAnswerer answerer);

} // namespace PrinterSetup

// Sets a printer-setup answerer for its lifetime and puts the previous one back afterwards.
class TPrinterSetupAnswererScope : public TAnswererScope<TPrinterSetupAnswerer> {
public:
    explicit TPrinterSetupAnswererScope(TPrinterSetupAnswerer answerer);
};
