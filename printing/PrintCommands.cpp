// The print commands: where the printed text comes from and which settings the printer takes.
#include "printing/PrintCommands.h"

#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "platform/CommandState.h"
#include "platform/PlusMemo.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSetup.h"
#include "printing/TextPrinter.h"
#include "tabstrip/TabControl.h"

// The constructor sends nothing to the printer; header, footer, alignments and line spacing reach
// it only through ApplySettings.
TPrintCommands::TPrintCommands(const TPrintCommandParts& parts, TCommandState& state)
    : Parts(parts), State(state) {}

// The printer fonts are left out because each print command picks one through PrinterFontOf, so a
// changed font counts from the next print without this call.
void TPrintCommands::ApplySettings() {
    TTextPrinter& printer = Parts.TextPrinter;
    printer.SetHeader(Settings.Header);
    printer.SetFooter(Settings.Footer);
    printer.SetHeaderAlign(Settings.HeaderAlign);
    printer.SetFooterAlign(Settings.FooterAlign);
    printer.SetLineSpacing(Settings.LineSpacing);
}

bool TPrintCommands::PrinterAvailable() const {
    return Parts.TextPrinter.PrinterAvailable();
}

// Only index 1 selects the second entry; every other value, such as 2 or -1, falls back to entry
// 0, so the array is never read out of bounds.
const QFont& TPrintCommands::PrinterFontOf(int fontIndex) const {
    return Settings.PrinterFonts[fontIndex == 1 ? 1 : 0];
}

std::string TPrintCommands::UntitledName() const {
    return Parts.Strings.Lookup(QStringLiteral("Untitled")).toLocal8Bit().toStdString();
}

// Runs before each print of the active text, because PrintNamedFile leaves the default font set in
// the same printer. Without a document, font index 0 applies.
void TPrintCommands::PrepareForActiveText() {
    const TQuilletText* document = Parts.Documents.CurrentDoc();
    Parts.TextPrinter.SetFont(PrinterFontOf(document ? document->FontIndex : 0));
    Parts.TextPrinter.SetTabSize(static_cast<std::uint8_t>(Parts.Documents.Settings.TabSize));
    Parts.TextPrinter.SetCharSet(Parts.Documents.CurrentCharSet());
}

void TPrintCommands::ItemPrintClick() {
    TQuilletText* document = Parts.Documents.CurrentDoc();
    if (!document)
        throw EPrinterError::EmptyText();
    // The leave step puts a modified text into its temporary file; when that failed it has
    // said so already, and the text is printed as the edit control holds it.
    bool stored = true;
    // This comes before InTemp is read below, since the leave step may be what moves the text into
    // its temporary file.
    Parts.Documents.TabsChanging(&Parts.Tabs, Parts.Tabs.ActiveIndex(), stored);
    PrepareForActiveText();
    TTextPrinter& printer = Parts.TextPrinter;
    const std::string& fileName = document->FileName;
    const std::string name = fileName.empty() ? UntitledName() : fileName;
    // A text in its temporary file prints from there under its own name, and a stored, named one
    // prints from its file. An untitled text that is not in a temporary file, or one whose leave
    // step failed, prints from the edit control.
    if (stored && document->InTemp) {
        printer.PrintFile(document->TempFileName, name);
    } else if (stored && !fileName.empty()) {
        printer.PrintFile(fileName, fileName);
    } else {
        printer.SetFileDateOf(fileName);
        printer.PrintLines(name, SplitTextLines(Parts.Memo.TextView()));
    }
}

// With no document this does not throw, unlike ItemPrintClick, but prints under the untitled name.
// An empty selection gives PrintLines an empty list.
void TPrintCommands::ItemPrintSelectionClick() {
    PrepareForActiveText();
    const TQuilletText* document = Parts.Documents.CurrentDoc();
    const std::string fileName = document ? document->FileName : std::string();
    TTextPrinter& printer = Parts.TextPrinter;
    printer.SetFileDateOf(fileName);
    printer.PrintLines(fileName.empty() ? UntitledName() : fileName,
                       SplitTextLines(Parts.Memo.SelText()));
}

void TPrintCommands::ItemPrintSetupClick() {
    // The named object lasts until the function ends, so the pause covers the whole dialog, even
    // when Execute throws.
    TTopMostPause pause(State);
    PrinterSetup::Execute(Parts.TextPrinter.Printer(), DialogParent);
}

void TPrintCommands::PrintNamedFile(const std::string& name) {
    Parts.TextPrinter.SetFont(PrinterFontOf(Parts.Documents.Settings.DefaultFont));
    Parts.TextPrinter.PrintFile(name, name);
}
