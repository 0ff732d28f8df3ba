// pdftotext runs for the print tests.
#include "tests/printing/PdfReader.h"

#include "printing/TextPrinter.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Waits for the tool to end and hands back all it wrote to standard output. Failures are recorded
// with EXPECT, which does not stop the test, so the caller goes on with whatever came out, perhaps
// an empty string.
std::string RunPdfToText(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    // The wait also ends with false when the tool could not be started, so a machine without it
    // fails here.
    EXPECT_TRUE(process.waitForFinished(60000)) << "pdftotext did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

} // namespace

void PrintToPdf(TTextPrinter& printer, const std::string& pdfName) {
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(QString::fromStdString(pdfName));
}

std::vector<std::string> PdfPageTexts(const std::string& pdfName) {
    std::string text = RunPdfToText(
        {QStringLiteral("-layout"), QString::fromStdString(pdfName), QStringLiteral("-")});
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Text after the last form feed is dropped: "a\fb\f" gives "a" and "b", not a third empty
    // page. A blank page still adds an empty string, so the size is the page count.
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages; // pdftotext ends every page with a form feed
}

std::vector<std::string> NonEmptyLines(const std::string& pageText) {
    std::vector<std::string> lines;
    std::istringstream in(pageText);
    for (std::string line; std::getline(in, line);) {
        // On a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::string PdfTitle(const std::string& pdfName) {
    const QString html = QString::fromStdString(RunPdfToText(
        {QStringLiteral("-bbox"), QString::fromStdString(pdfName), QStringLiteral("-")}));
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    // Without a match captured(1) is empty, and so is the title.
    return title.match(html).captured(1).toStdString();
}

std::vector<TPdfWord> PdfWords(const std::string& pdfName, TPdfPageSize* firstPageSize) {
    const QString html = QString::fromStdString(RunPdfToText(
        {QStringLiteral("-bbox"), QString::fromStdString(pdfName), QStringLiteral("-")}));
    static const QRegularExpression item(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|"
                       "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<TPdfWord> words;
    int page = 0;
    for (auto match = item.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        // A page tag fills group 1 and a word tag leaves it empty. Words follow their page's tag,
        // so the counter already holds their page number.
        if (!m.captured(1).isEmpty()) {
            if (++page == 1 && firstPageSize)
                *firstPageSize = {m.captured(1).toDouble(), m.captured(2).toDouble()};
            continue;
        }
        words.push_back({page, m.captured(3).toDouble(), m.captured(4).toDouble(),
                         m.captured(5).toDouble(), m.captured(6).toDouble(),
                         m.captured(7).toStdString()});
    }
    return words;
}
