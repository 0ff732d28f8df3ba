// TPrintCommands: the Print menu's Print, Print Selected Text and Printer Setup commands and the
// printing of a named file, through the main window's text printer.
#pragma once

#include "platform/CommandState.h"
#include "printing/PrintTypes.h"

#include <QFont>
#include <QString>
#include <string>

class QWidget;
class TDocumentSet;
class TPlusMemo;
class TSomeStrings;
class TTextPrinter;
class TVkTabControl;

// What printing needs of the settings; the host fills it from its own and keeps it up to date.
struct TPrintSettings {
    // Entry 0 for fixed-width texts, entry 1 for variable-width ones, as the document's font index.
    QFont PrinterFonts[2] = {QFont(QStringLiteral("Courier New"), 10),
                             QFont(QStringLiteral("Arial"), 10)};
    TLineSpacing LineSpacing = lsSingleSpace;
    std::string Header; // bytes of the editor's character set
    std::string Footer = "Page %p of %n";
    TTextAlignment HeaderAlign = txaCenter;
    TTextAlignment FooterAlign = txaCenter;
};

// The main window's parts that the commands use; all of them outlive the commands.
struct TPrintCommandParts {
    TDocumentSet& Documents; // its Settings give TabSize and DefaultFont; it runs the leave step
    TPlusMemo& Memo;
    TVkTabControl& Tabs;
    const TSomeStrings& Strings;
    TTextPrinter& TextPrinter;
};

class TPrintCommands {
public:
    // The state is the main window's; its TopMostAllowed is cleared while the printer setup
    // dialog is up.
    TPrintCommands(const TPrintCommandParts& parts, TCommandState& state);
    TPrintCommands(const TPrintCommands&) = delete;
    TPrintCommands& operator=(const TPrintCommands&) = delete;

    // Header, footer, their alignments and the line spacing go to the text printer: at start-up
    // once the settings are read, and after the preferences were changed.
    void ApplySettings();
    // The Print menu is enabled with it at start-up.
    bool PrinterAvailable() const;

    // Prints the active text as the edit control shows it. Errors reach the caller.
    void ItemPrintClick();
    // Prints the whole selection of the edit control.
    void ItemPrintSelectionClick();
    void ItemPrintSetupClick();
    // Prints a file under its own name with the printer font of the default font index.
    void PrintNamedFile(const std::string& name);

    TPrintSettings Settings;
    // Parent of the printer setup dialog.
    QWidget* DialogParent = nullptr;

private:
    // Font and tab size of the active text.
    void PrepareForActiveText();
    const QFont& PrinterFontOf(int fontIndex) const;
    std::string UntitledName() const;

    TPrintCommandParts Parts;
    TCommandState& State;
};
