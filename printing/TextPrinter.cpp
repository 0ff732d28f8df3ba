// The text printer's jobs: source lines to printed lines, pages and the drawing on a QPrinter.
#include "printing/TextPrinter.h"

#include "platform/CharTables.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/TempFiles.h"
#include "platform/Utf8.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>

namespace {

// Turns source lines into a job on a QPrinter. PrintFile reads the text and passes it to
// PrintLines, which has PrepareJob measure the page and break the lines, asks OnConfirm, expands
// the header and footer and hands the job to PrintPages. That picks the page order, redirects PDF
// output to a scratch file and has DrawPages paint the sheets. The order is fixed by the data:
// line breaking needs the layout, and the macros need the page count. Failures travel as
// exceptions.
QString LocalName(const std::string& name) {
    return QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

QString PrintJobTitle(const std::string& documentName) {
    return QStringLiteral("Quillet 16bit - ") + LocalName(documentName);
}

std::string FreeFileName(const std::string& wanted, const std::string& extension,
                         const std::function<bool(const std::string&)>& isTaken) {
    if (!isTaken(wanted))
        return wanted;
    // The wanted name must end in the extension, since the stem is cut by length alone: with
    // "a.pdf" taken, the first candidate is "a (2).pdf".
    const std::string stem = wanted.substr(0, wanted.size() - extension.size());
    for (int number = 2;; ++number) {
        std::string candidate = stem + " (" + std::to_string(number) + ")" + extension;
        if (!isTaken(candidate))
            return candidate;
    }
}

std::string DefaultPdfFileName(const std::string& documentName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const std::string wanted =
        folder.toLocal8Bit().toStdString() + '/' + ExtractFileName(documentName) + ".pdf";
    return FreeFileName(wanted, ".pdf", FileSystem::Exists);
}

struct TTextPrinter::TJob {
    QString Title;
    QFont Font;
    TPageLayout Layout;
    std::vector<std::string> Lines; // printed lines
    int Pages = 0;
    TPageTemplate Header;
    TPageTemplate Footer;
    std::string DocumentName;
};

TTextPrinter::TTextPrinter(QObject* parent)
    : QObject(parent), CurrentPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defined here, where QPrinter is a complete type, because the unique_ptr needs that to delete it.
TTextPrinter::~TTextPrinter() = default;

void TTextPrinter::PrintFile(const std::string& sourceName, const std::string& documentName) {
    // Read first, so that a source that cannot be opened leaves FileMoment as it was.
    const std::vector<std::string> lines = SplitTextLines(FileSystem::ReadWholeFile(sourceName));
    SetFileDateOf(documentName);
    PrintLines(documentName, lines);
}

void TTextPrinter::SetFileDateOf(const std::string& fileName) {
    const auto nanoseconds = FileSystem::ModificationTime(fileName);
    FileMoment = nanoseconds ? QDateTime::fromMSecsSinceEpoch(*nanoseconds / 1'000'000)
                             : QDateTime::currentDateTime();
}

std::vector<std::string> TTextPrinter::PrintedLines(const std::vector<std::string>& lines,
                                                    int printWidth, const TTextWidth& width) const {
    std::vector<std::string> printed;
    printed.reserve(lines.size());
    for (const std::string& line : lines) {
        // Tabs go first, because BreakLine measures the text as it will be drawn. Without wrapping
        // a source line stays one printed line, even when wider than printWidth.
        std::string expanded = ExpandTabs(line, Tabs, TextCharSet);
        if (Wrap)
            BreakLine(expanded, printWidth, width, printed, TextCharSet);
        else
            printed.push_back(std::move(expanded));
    }
    return printed;
}

TTextPrinter::TJob TTextPrinter::PrepareJob(const std::string& documentName,
                                            const std::vector<std::string>& lines) const {
    TJob job;
    job.Title = PrintJobTitle(documentName);
    job.DocumentName = documentName;
    job.Font = CurrentFont;
    const QPrinter& printer = *CurrentPrinter;
    // Metrics are taken for the printer, so that text widths and line heights are in the same
    // device pixels as the page.
    const QFontMetrics metrics(job.Font, &printer);
    const TPageMetrics page{printer.logicalDpiX(), printer.logicalDpiY(), printer.width(),
                            printer.height()};
    const unsigned frame = (HeaderText.empty() ? 0u : unsigned{pflHeader}) |
                           (FooterText.empty() ? 0u : unsigned{pflFooter});
    // A negative leading counts as 0, so it cannot pull lines together: height 40 with leading -2
    // gives 40, with leading 3 it gives 43.
    job.Layout = LayOutPage(page, PageMargins, metrics.height() + std::max(metrics.leading(), 0),
                            Spacing, frame);
    // Checked before breaking and counting, since PageCount needs at least one line per page.
    if (!job.Layout.HasRoom())
        throw EPrinterError::NoRoom();
    // Pieces are decoded with TextCharSet, as DrawPages does, so that the width measured is the
    // width drawn.
    job.Lines = PrintedLines(lines, job.Layout.PrintWidth, [&](std::string_view piece) {
        return metrics.horizontalAdvance(Utf8::UnicodeFromBytes(piece, TextCharSet));
    });
    job.Pages = PageCount(job.Lines.size(), job.Layout.LinesPerPage);
    return job;
}

void TTextPrinter::PrintLines(const std::string& documentName,
                              const std::vector<std::string>& lines) {
    if (!Available)
        throw EPrinterError::NoPrinter();
    if (lines.empty())
        throw EPrinterError::EmptyText();
    // Clears the answer of an earlier job; OnConfirm gets this field by reference, so Aborted()
    // reports its choice afterwards.
    AbortRequested = false;
    TJob job = PrepareJob(documentName, lines);
    // Asked before the job starts, so that a cancelled job leaves nothing at the printer.
    if (OnConfirm) {
        OnConfirm(this, AbortRequested, job.Pages);
        if (AbortRequested)
            throw EAbort();
    }
    const TMacroValues values{QDateTime::currentDateTime(), FileMoment, job.Pages,
                              LocalName(documentName), Formats};
    job.Header = ExpandMacros(CharTables::UnicodeFromBytes(HeaderText), values);
    job.Footer = ExpandMacros(CharTables::UnicodeFromBytes(FooterText), values);
    PrintPages(job);
}

namespace {

// One line with the top of its character cell at y, anchored as the alignment says.
void DrawLine(QPainter& painter, const QString& text, int anchorX, int y,
              TTextAlignment alignment) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int left = AlignedLeft(anchorX, metrics.horizontalAdvance(text), alignment);
    // drawText wants the baseline: a top of 100 and an ascent of 30 give 130.
    painter.drawText(QPoint(left, y + metrics.ascent()), text);
}

// A header or footer line as it fits between the margins: a longer one (a long file name)
// loses its middle, so that its start and its end stay readable.
QString FittedFrameLine(const QPainter& painter, const QString& text, int printWidth) {
    return painter.fontMetrics().elidedText(text, Qt::ElideMiddle, printWidth);
}

// The pages, copies and order the printer setup asked for. A print system that makes copies
// itself is given each page once.
TPageSelection PageSelectionOf(const QPrinter& printer) {
    TPageSelection selection;
    if (printer.printRange() == QPrinter::PageRange) {
        selection.FromPage = printer.fromPage();
        selection.ToPage = printer.toPage();
    }
    selection.Copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    selection.Collate = printer.collateCopies();
    selection.LastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    return selection;
}

} // namespace

void TTextPrinter::PrintPages(const TJob& job) {
    QPrinter& printer = *CurrentPrinter;
    const std::vector<int> sequence = PrintedPageSequence(job.Pages, PageSelectionOf(printer));
    if (sequence.empty())
        return; // a range beyond the text's pages
    // The title is the printer's for this job only: the next printer setup would otherwise
    // offer a file named after it.
    const QString previousTitle = printer.docName();
    printer.setDocName(job.Title);
    // A PDF job is drawn into a private scratch file and then stored through the file layer, so
    // that a failed job leaves an existing file whole. Without a chosen file it goes beside the
    // user's documents under a free name, for this job only.
    const QString chosenFile = printer.outputFileName();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    std::string outputName;
    std::string scratchName;
    if (toFile) {
        outputName = chosenFile.isEmpty() ? DefaultPdfFileName(job.DocumentName)
                                          : chosenFile.toLocal8Bit().toStdString();
        scratchName = TempFiles::Create();
        printer.setOutputFileName(LocalName(scratchName));
    }
    // The destructor runs on a return and on an exception alike, so the title and the chosen file
    // come back and a scratch file left by a failed drawing is deleted.
    struct TRestorePrinter {
        QPrinter& Printer;
        QString Title;
        bool Restore;
        QString Chosen;
        std::string Scratch;
        ~TRestorePrinter() {
            Printer.setDocName(Title);
            if (Restore)
                Printer.setOutputFileName(Chosen);
            if (!Scratch.empty())
                FileSystem::DeleteFile(Scratch);
        }
    } restorePrinter{printer, previousTitle, toFile, chosenFile, scratchName};

    DrawPages(job, sequence);
    if (!toFile)
        return;
    // DrawPages has ended the painter by now, so the scratch file is complete; an exception there
    // skips this line and leaves the target untouched.
    FileSystem::MoveFileReplacing(scratchName, outputName);
    if (OnFileWritten)
        OnFileWritten(this, outputName);
}

void TTextPrinter::DrawPages(const TJob& job, const std::vector<int>& sequence) {
    QPrinter& printer = *CurrentPrinter;
    QPainter painter;
    if (!painter.begin(&printer))
        throw EPrinterError::JobFailed();
    try {
        painter.setFont(job.Font);
        const TPageLayout& layout = job.Layout;
        const std::size_t perPage = static_cast<std::size_t>(layout.LinesPerPage);
        // The painter's begin has opened the first sheet, so newPage comes before the later ones.
        // A flag is needed because the sequence may start at any page and repeat pages for copies.
        bool firstSheet = true;
        for (const int page : sequence) {
            if (!firstSheet && !printer.newPage())
                throw EPrinterError::JobFailed();
            firstSheet = false;
            int y = layout.Top;
            if (!HeaderText.empty()) {
                DrawLine(painter,
                         FittedFrameLine(painter, job.Header.ForPage(page), layout.PrintWidth),
                         layout.AnchorX(HeaderAlignment), y, HeaderAlignment);
                // The header takes its line and an empty one: Top 100 and line height 40 put the
                // body at 180.
                y += 2 * layout.LineHeight;
            }
            // Drawn before the body, while y is still the first body line, so the footer sits at
            // the same height on a short last page. With y 180, line height 40 and 50 lines per
            // page it is at 180 + 51 * 40 = 2220.
            if (!FooterText.empty())
                DrawLine(painter,
                         FittedFrameLine(painter, job.Footer.ForPage(page), layout.PrintWidth),
                         layout.AnchorX(FooterAlignment), layout.FooterY(y), FooterAlignment);
            const std::size_t first = static_cast<std::size_t>(page - 1) * perPage;
            // Page 3 at 50 lines per page starts at index 100; with 120 lines in the job it stops
            // before 120, not 150.
            const std::size_t last = std::min(first + perPage, job.Lines.size());
            for (std::size_t i = first; i < last; ++i) {
                DrawLine(painter, Utf8::UnicodeFromBytes(job.Lines[i], TextCharSet),
                         layout.AnchorX(BodyAlignment), y, BodyAlignment);
                y += layout.LineHeight;
            }
        }
    } catch (...) {
        // The abort comes before end, so that the painter does not close the job as a finished
        // one.
        printer.abort();
        painter.end();
        throw;
    }
    // Errors in finishing the job show up here; throwing keeps PrintPages from moving the scratch
    // file over the target.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw EPrinterError::JobFailed();
}
