// TTextPrinter: prints plain text on the current printer with tabs expanded, long lines broken,
// pages counted and a header and footer line holding macros.
#pragma once

#include "printing/PrintLayout.h"
#include "printing/PrintMacros.h"
#include "printing/PrintTypes.h"

#include <QDateTime>
#include <QFont>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class TTextPrinter;

// Called once the page count is known and before anything is printed; setting abort cancels.
using TConfirmPrintEvent = std::function<void(TTextPrinter* sender, bool& abort, int pages)>;
// Called after a job went to a file (the PDF printer), with the file's name.
using TFileWrittenEvent = std::function<void(TTextPrinter* sender, const std::string& fileName)>;

class TTextPrinter : public QObject {
    Q_OBJECT
public:
    explicit TTextPrinter(QObject* parent = nullptr);
    ~TTextPrinter() override;

    // The printer every job goes to; the printer setup dialog configures it.
    QPrinter& Printer() const { return *CurrentPrinter; }
    // A PDF printer always exists, whether or not a system printer is installed.
    bool PrinterAvailable() const { return Available; }

    QFont Font() const { return CurrentFont; }
    void SetFont(const QFont& font) { CurrentFont = font; }
    // Templates are bytes of the editor's character set.
    const std::string& Header() const { return HeaderText; }
    void SetHeader(const std::string& header) { HeaderText = header; }
    const std::string& Footer() const { return FooterText; }
    void SetFooter(const std::string& footer) { FooterText = footer; }
    TTextAlignment HeaderAlign() const { return HeaderAlignment; }
    void SetHeaderAlign(TTextAlignment alignment) { HeaderAlignment = alignment; }
    TTextAlignment FooterAlign() const { return FooterAlignment; }
    void SetFooterAlign(TTextAlignment alignment) { FooterAlignment = alignment; }
    TTextAlignment Alignment() const { return BodyAlignment; }
    void SetAlignment(TTextAlignment alignment) { BodyAlignment = alignment; }
    TLineSpacing LineSpacing() const { return Spacing; }
    void SetLineSpacing(TLineSpacing spacing) { Spacing = spacing; }
    const TMargins& Margins() const { return PageMargins; }
    void SetMargins(const TMargins& margins) { PageMargins = margins; }
    // How the printed text's bytes are read; the header and footer are always Windows-1252.
    TCharSet CharSet() const { return TextCharSet; }
    void SetCharSet(TCharSet charSet) { TextCharSet = charSet; }
    std::uint8_t TabSize() const { return Tabs; }
    void SetTabSize(std::uint8_t size) { Tabs = size; } // 0 prints like 1
    bool WordWrap() const { return Wrap; }
    void SetWordWrap(bool wrap) { Wrap = wrap; }

    QDateTime FileDate() const { return FileMoment; }
    void SetFileDate(const QDateTime& moment) { FileMoment = moment; }
    // FileDate := the file's last-write time, or the current moment when there is no such file.
    void SetFileDateOf(const std::string& fileName);
    bool Aborted() const { return AbortRequested; }
    // The formats of the date and time macros; the system's unless a caller sets others.
    const TDateFormats& DateFormats() const { return Formats; }
    void SetDateFormats(const TDateFormats& formats) { Formats = formats; }

    // Prints the lines of the source file under the document name, with FileDate taken from
    // the file of that name (the current moment when there is none). The source is read before
    // the job starts: EFileError "Cannot open file %s" when it cannot be.
    void PrintFile(const std::string& sourceName, const std::string& documentName);
    // Prints one job: the pages, copies, collation and page order the printer is set to (a range
    // beyond the text prints nothing); a header or footer wider than the line loses its middle.
    // The job's title is the printer's for the job only. EPrinterError when there are no lines,
    // no room on the page or the printer fails (a started job is cancelled first); EAbort when
    // OnConfirm cancelled it.
    void PrintLines(const std::string& documentName, const std::vector<std::string>& lines);

    // The printed lines of a text as the page width would break them; used by PrintLines.
    std::vector<std::string> PrintedLines(const std::vector<std::string>& lines, int printWidth,
                                          const TTextWidth& width) const;

    TConfirmPrintEvent OnConfirm;
    TFileWrittenEvent OnFileWritten;

private:
    struct TJob;
    TJob PrepareJob(const std::string& documentName, const std::vector<std::string>& lines) const;
    void PrintPages(const TJob& job);
    // Draws the pages of the job in the order given, page numbers from 1.
    void DrawPages(const TJob& job, const std::vector<int>& sequence);

    std::unique_ptr<QPrinter> CurrentPrinter;
    bool Available = true;
    QFont CurrentFont;
    std::string HeaderText;
    std::string FooterText;
    TTextAlignment HeaderAlignment = txaCenter;
    TTextAlignment FooterAlignment = txaCenter;
    TTextAlignment BodyAlignment = txaLeftJustify;
    TLineSpacing Spacing = lsSingleSpace;
    TMargins PageMargins;
    std::uint8_t Tabs = 8;
    TCharSet TextCharSet = TCharSet::Windows1252;
    bool Wrap = true;
    QDateTime FileMoment = QDateTime::currentDateTime();
    bool AbortRequested = false;
    TDateFormats Formats = SystemDateFormats();
};

// The job title: the application's title, " - " and the document name.
QString PrintJobTitle(const std::string& documentName);
// Where the PDF printer writes when no file was chosen in the printer setup: the user's
// documents folder (else the home folder), the document's file name part and ".pdf"; when that
// file exists, the first free name of "name (2).pdf", "name (3).pdf" and so on.
std::string DefaultPdfFileName(const std::string& documentName);
// The wanted name when it is free, else the first free "stem (N)extension" for N = 2, 3, ...
std::string FreeFileName(const std::string& wanted, const std::string& extension,
                         const std::function<bool(const std::string&)>& isTaken);
