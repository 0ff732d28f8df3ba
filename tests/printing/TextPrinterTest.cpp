// The text printer's jobs, printed to PDF files and read back with pdftotext.
#include "printing/TextPrinter.h"

#include "platform/Errors.h"
#include "tests/printing/PdfReader.h"
#include "tests/support/TestFolder.h"

#include <QFontMetrics>
#include <QPrinter>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

using TLines = std::vector<std::string>;

// Margins of Qt's default page layout (10 points) plus the printer's one inch, in points.
constexpr double EdgeOffset = 10 + 72;

// Gives each test a printer whose jobs go to a PDF file in the test's own folder, to be read back
// as text or as placed words. Font and date formats are set here so that the expected text does
// not hang on the system's settings. Confirmed gets one entry per confirmed job, its page count,
// so an empty list means that no job got as far as the question.
class TextPrinterTest : public TTestFolder {
protected:
    void SetUp() override {
        TTestFolder::SetUp();
        Pdf = PathOf("out.pdf");
        PrintToPdf(Printer, Pdf);
        Printer.SetFont(QFont(QStringLiteral("Courier New"), 10));
        Printer.SetDateFormats(TDateFormats{});
        // The abort flag is left alone, so jobs go ahead unless a test sets a handler of its own.
        Printer.OnConfirm = [this](TTextPrinter* sender, bool&, int pages) {
            EXPECT_EQ(sender, &Printer);
            Confirmed.push_back(pages);
        };
    }

    // Body lines per page as the printer's page and font give them.
    int LinesPerPage(unsigned frame) const {
        const QPrinter& printer = Printer.Printer();
        // The metrics are taken for the printer, not the screen, because the height of a font in
        // device units depends on the resolution of the device.
        const QFontMetrics metrics(Printer.Font(), &printer);
        // A font may report a negative leading; counting it as zero keeps the lines from moving
        // closer together than the font's height.
        return LayOutPage({printer.logicalDpiX(), printer.logicalDpiY(), printer.width(),
                           printer.height()},
                          Printer.Margins(), metrics.height() + std::max(metrics.leading(), 0),
                          Printer.LineSpacing(), frame)
            .LinesPerPage;
    }

    TTextPrinter Printer;
    std::string Pdf;
    std::vector<int> Confirmed;
};

// Strips leading blanks only, which stand for the position of a centred or right-aligned line in
// the extracted text. A line of blanks alone becomes empty.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Every character that is not a blank, in order.
std::string Ink(const TLines& lines) {
    // The cast matters for bytes above 127: isspace is undefined for negative values, which a
    // signed char would pass.
    std::string ink;
    for (const std::string& line : lines)
        for (const char c : line)
            if (!std::isspace(static_cast<unsigned char>(c)))
                ink += c;
    return ink;
}

TEST_F(TextPrinterTest, PagesCarryHeaderBodyAndFooterWithPageNumbers) {
    TLines lines;
    for (int i = 1; i <= 150; ++i)
        lines.push_back("line " + std::to_string(i));
    Printer.SetHeader("%FN");
    Printer.SetFooter("Page %p of %n");
    Printer.PrintLines("notes.txt", lines);

    const int perPage = LinesPerPage(pflHeader | pflFooter);
    // Division rounded up: with 60 lines per page, (150 + 59) / 60 gives 3 pages.
    const int pages = (150 + perPage - 1) / perPage;
    // Three pages guarantee a full page in the middle as well as a first and a last one.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(Confirmed, std::vector<int>{pages});
    const TLines texts = PdfPageTexts(Pdf);
    ASSERT_EQ(static_cast<int>(texts.size()), pages);
    TLines body;
    for (int page = 1; page <= pages; ++page) {
        const TLines onPage = NonEmptyLines(texts[page - 1]);
        ASSERT_GE(onPage.size(), 3u);
        EXPECT_EQ(Trimmed(onPage.front()), "notes.txt");
        EXPECT_EQ(Trimmed(onPage.back()),
                  "Page " + std::to_string(page) + " of " + std::to_string(pages));
        // Header and footer are the two lines taken off. The last page holds the rest: at 60 lines
        // per page, 150 - 2 * 60 = 30.
        EXPECT_EQ(static_cast<int>(onPage.size()) - 2,
                  page < pages ? perPage : 150 - (pages - 1) * perPage);
        // Skips the header and the footer, so that the body lines of all pages join up to the
        // original text.
        for (std::size_t i = 1; i + 1 < onPage.size(); ++i)
            body.push_back(Trimmed(onPage[i]));
    }
    EXPECT_EQ(body, lines);
    EXPECT_EQ(PdfTitle(Pdf), "Quillet 16bit - notes.txt");
    // The title was the job's only: the next printer setup proposes no file named after it.
    EXPECT_EQ(Printer.Printer().docName(), QString());
}

TEST_F(TextPrinterTest, LongLinesBreakWithinTheMarginsWithoutLosingCharacters) {
    std::string words;
    // Every seventh word, from the fourth on, has a hyphen, so the text offers more than blanks as
    // possible places to break.
    for (int i = 0; i < 60; ++i)
        words += (i % 7 == 3 ? "well-known" : "word" + std::to_string(i)) + " ";
    // The run of 250 x has no blank and must be broken inside the word; "yz" shows whether its end
    // survived.
    const TLines lines = {words, std::string(250, 'x') + "yz", "\tindented\tby tabs", "short"};
    Printer.PrintLines("long.txt", lines);

    const TLines texts = PdfPageTexts(Pdf);
    ASSERT_EQ(texts.size(), 1u);
    const TLines printed = NonEmptyLines(texts[0]);
    EXPECT_GT(printed.size(), lines.size() + 4); // the two long lines took several each
    // Blanks are left out of the comparison because line breaks and tabs change them, while every
    // other character must appear once and in order.
    EXPECT_EQ(Ink(printed), Ink(lines));
    // With tab stops every 8 columns the first tab gives 8 blanks. "indented" then fills columns 8
    // to 15, so the second tab gives another 8.
    EXPECT_NE(texts[0].find("        indented        by tabs"), std::string::npos);

    TPdfPageSize size;
    const std::vector<TPdfWord> placed = PdfWords(Pdf, &size);
    ASSERT_FALSE(placed.empty());
    for (const TPdfWord& word : placed) {
        // One point of slack allows for rounding in the positions.
        EXPECT_GE(word.XMin, EdgeOffset - 1) << word.Text;
        EXPECT_LE(word.XMax, size.Width - EdgeOffset + 1) << word.Text;
    }
}

TEST_F(TextPrinterTest, HeaderCentredFooterRightBodyLeft) {
    Printer.SetHeader("HEAD");
    Printer.SetFooter("FOOT");
    Printer.SetFooterAlign(txaRightJustify);
    Printer.PrintLines("a.txt", {"body"});

    TPdfPageSize size;
    const std::vector<TPdfWord> words = PdfWords(Pdf, &size);
    ASSERT_EQ(words.size(), 3u);
    const auto find = [&](const std::string& text) {
        return *std::find_if(words.begin(), words.end(),
                             [&](const TPdfWord& word) { return word.Text == text; });
    };
    const TPdfWord head = find("HEAD"), foot = find("FOOT"), body = find("body");
    // Left and right margins are equal, so the middle of the printable width is also the middle of
    // the page.
    EXPECT_NEAR((head.XMin + head.XMax) / 2, size.Width / 2, 1.0);
    EXPECT_NEAR(foot.XMax, size.Width - EdgeOffset, 1.0);
    EXPECT_NEAR(body.XMin, EdgeOffset, 1.0);
    // Header at the top margin, the body one empty line below it, the footer on the last
    // line above the bottom margin.
    const double lineHeight = body.YMin - head.YMin;
    EXPECT_NEAR(head.YMin, EdgeOffset, lineHeight);
    EXPECT_GT(head.YMin, EdgeOffset - 1);
    EXPECT_LE(foot.YMax, size.Height - EdgeOffset + 1);
    EXPECT_GT(foot.YMax, size.Height - EdgeOffset - lineHeight / 2);
}

// A header or footer wider than the line between the margins stays inside them, whatever its
// alignment, and keeps the start and the end of a long file name.
TEST_F(TextPrinterTest, HeaderAndFooterWiderThanTheLineStayInsideTheMargins) {
    // Each folder is named after the length reached so far: "/start" has 6 characters, so
    // "/folder6" follows, then "/folder14". The parts differ, and the name grows to at least 160
    // characters before its ending is added.
    std::string longName = "/start";
    while (longName.size() < 160)
        longName += "/folder" + std::to_string(longName.size());
    longName += "/end.txt";
    Printer.SetHeader("%FN");
    Printer.SetFooter("%FN");
    // Each job writes to the same PDF file, so it has to be read back before the next alignment is
    // printed.
    for (const TTextAlignment alignment : {txaLeftJustify, txaCenter, txaRightJustify}) {
        Printer.SetHeaderAlign(alignment);
        Printer.SetFooterAlign(alignment);
        Printer.PrintLines(longName, {"body"});
        TPdfPageSize size;
        const std::vector<TPdfWord> words = PdfWords(Pdf, &size);
        ASSERT_GE(words.size(), 3u);
        for (const TPdfWord& word : words) {
            EXPECT_GE(word.XMin, EdgeOffset - 1) << word.Text << " alignment " << alignment;
            EXPECT_LE(word.XMax, size.Width - EdgeOffset + 1)
                << word.Text << " alignment " << alignment;
        }
        const TLines lines = NonEmptyLines(PdfPageTexts(Pdf).at(0));
        // Header, body and footer take one line each: a frame text that is too wide is shortened,
        // not wrapped.
        ASSERT_EQ(lines.size(), 3u);
        for (const std::string& frame : {lines.front(), lines.back()}) {
            // A search from the end limited to position 0 tests for a prefix. Trimming comes first
            // because the alignment may indent the line.
            EXPECT_EQ(Trimmed(frame).rfind("/start", 0), 0u) << frame;
            EXPECT_TRUE(frame.ends_with("/end.txt")) << frame;
        }
    }
}

TEST_F(TextPrinterTest, LineSpacingWidensTheLineDistance) {
    // Distance between the tops of two successive lines. A fatal assertion cannot be used in a
    // lambda that returns a value, so a wrong word count is recorded as a failure and yields 0.
    const auto distance = [&](TLineSpacing spacing) {
        Printer.SetLineSpacing(spacing);
        Printer.PrintLines("a.txt", {"first", "second"});
        const std::vector<TPdfWord> words = PdfWords(Pdf);
        EXPECT_EQ(words.size(), 2u);
        return words.size() == 2 ? words[1].YMin - words[0].YMin : 0.0;
    };
    const double single = distance(lsSingleSpace);
    // Stops the test before the divisions below if no usable distance was measured.
    ASSERT_GT(single, 5.0);
    EXPECT_NEAR(distance(lsSingleAndAHalf) / single, 1.5, 0.02);
    EXPECT_NEAR(distance(lsDoubleSpace) / single, 2.0, 0.02);
}

// A single empty line is still a text with one line and gets its page, unlike the list without
// lines that is refused as empty.
TEST_F(TextPrinterTest, OneEmptyLinePrintsOnePageWithHeaderAndFooterOnly) {
    Printer.SetHeader("top");
    Printer.SetFooter("%p/%n");
    Printer.PrintLines("empty.txt", {""});
    EXPECT_EQ(Confirmed, std::vector<int>{1});
    const TLines texts = PdfPageTexts(Pdf);
    ASSERT_EQ(texts.size(), 1u);
    const TLines lines = NonEmptyLines(texts[0]);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Trimmed(lines[0]), "top");
    EXPECT_EQ(Trimmed(lines[1]), "1/1");
}

TEST_F(TextPrinterTest, RefusedJobsLeaveNoFile) {
    // Turns the outcome of a job into a string, so that refusals, aborts and successes can be
    // compared alike. Exceptions of other types pass through and fail the test.
    const auto failure = [&](const TLines& lines) -> std::string {
        try {
            Printer.PrintLines("a.txt", lines);
        } catch (const EPrinterError& error) {
            return error.what();
        } catch (const EAbort&) {
            return "aborted";
        }
        return "printed";
    };
    EXPECT_EQ(failure({}), "Cannot print empty text");
    // The empty text is refused before the user is asked to confirm.
    EXPECT_TRUE(Confirmed.empty());

    Printer.SetMargins({1, 6, 1, 6}); // more than the height of the page
    EXPECT_EQ(failure({"text"}), EPrinterError::NoRoom().what());
    // Gives the page room again, so that the next refusal can come only from the confirmation.
    Printer.SetMargins({});

    Printer.OnConfirm = [](TTextPrinter*, bool& abort, int pages) {
        EXPECT_EQ(pages, 1);
        abort = true;
    };
    EXPECT_EQ(failure({"text"}), "aborted");
    EXPECT_TRUE(Printer.Aborted());
    EXPECT_FALSE(fs::exists(Pdf));

    // Without a handler the job runs unasked, and the aborted state of the job before must not
    // linger.
    Printer.OnConfirm = nullptr;
    EXPECT_EQ(failure({"text"}), "printed");
    EXPECT_FALSE(Printer.Aborted());
    EXPECT_TRUE(fs::exists(Pdf));
}

// The failure must reach the caller as a file error naming the chosen output, with no temporary
// file left over.
TEST_F(TextPrinterTest, OutputFileThatCannotBeMadeFailsAndLeavesNoScratchFile) {
    const std::string output = PathOf("missing/folder/out.pdf");
    PrintToPdf(Printer, output);
    try {
        Printer.PrintLines("a.txt", {"text"});
        ADD_FAILURE() << "printed into a missing folder";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + output);
    }
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(TextPrinterTest, PrintFileReadsItsLinesAndTakesTheDocumentsTimeStamp) {
    // The source mixes CR, LF and CRLF and ends without a line break: four lines, which with the
    // footer make the five expected below. The text comes from this file, whereas the name and
    // date in the footer come from the document.
    const std::string source = WriteFixture("copy.tmp", "one\rtwo\nthree\r\n\tfour");
    const std::string document = WriteFixture("real.txt", "on disk");
    // An age of 400 days keeps the document's date apart from today's, so taking the wrong one
    // would show.
    fs::last_write_time(document, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-400);
    Printer.SetFooter("%FD|%FN");
    Printer.PrintFile(source, document);

    const TLines texts = PdfPageTexts(Pdf);
    ASSERT_EQ(texts.size(), 1u);
    const TLines lines = NonEmptyLines(texts[0]);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "three");
    EXPECT_EQ(lines[3], "        four");
    EXPECT_EQ(Trimmed(lines[4]), TDateFormats{}.Date(stamp).toStdString() + "|" + document);
    EXPECT_EQ(Printer.FileDate().date(), stamp.date());

    // No file of the document's name: the current date.
    Printer.PrintFile(source, PathOf("untitled-name"));
    EXPECT_EQ(Trimmed(NonEmptyLines(PdfPageTexts(Pdf)[0]).back()),
              TDateFormats{}.Date(QDateTime::currentDateTime()).toStdString() + "|" +
                  PathOf("untitled-name"));
}

// A source that cannot be opened must fail before the confirmation and before any output is made.
// An empty file opens, but has no lines to print and so ends in a printer error instead.
TEST_F(TextPrinterTest, UnreadableSourceFailsBeforeTheJob) {
    const std::string missing = PathOf("gone.txt");
    try {
        Printer.PrintFile(missing, missing);
        ADD_FAILURE() << "printed a missing file";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + missing);
    }
    EXPECT_TRUE(Confirmed.empty());
    EXPECT_FALSE(fs::exists(Pdf));
    EXPECT_THROW(Printer.PrintFile(WriteFixture("empty.txt", ""), "empty.txt"), EPrinterError);
}

TEST_F(TextPrinterTest, PdfPrinterWithoutAChosenFileNeverReplacesAFileAndSaysWhereItWrote) {
    // An empty output name leaves the choice of the file to the printer, which then reports it
    // through OnFileWritten.
    Printer.Printer().setOutputFileName(QString());
    std::vector<std::string> written;
    Printer.OnFileWritten = [&written](TTextPrinter*, const std::string& name) {
        written.push_back(name);
    };
    const std::string first = DefaultPdfFileName("/some/folder/notes.txt");
    EXPECT_EQ(fs::path(first).filename(), "notes.txt.pdf");
    // The user's own file of that name, and a second text of the same name in another folder.
    fs::create_directories(fs::path(first).parent_path());
    std::ofstream(first, std::ios::binary) << "the user's own file";
    Printer.PrintLines("/some/folder/notes.txt", {"text"});
    Printer.PrintLines("/other/folder/notes.txt", {"other text"});
    const std::string folder = fs::path(first).parent_path().string();
    // Both texts are called notes.txt and so lead to the same default name. The user's file holds
    // it already, so the first job moves on to (2) and the second, finding that taken too, to (3).
    EXPECT_EQ(written, (std::vector<std::string>{folder + "/notes.txt (2).pdf",
                                                 folder + "/notes.txt (3).pdf"}));
    EXPECT_EQ(ReadBytes(first), "the user's own file");
    for (const std::string& name : written)
        EXPECT_TRUE(ReadBytes(name).starts_with("%PDF")) << name;
    EXPECT_TRUE(Printer.Printer().outputFileName().isEmpty()); // chosen again for the next job
    EXPECT_TRUE(TemporaryFiles().empty());                     // no scratch file left behind
    for (const std::string& name : written)
        fs::remove(name);
}

TEST(FreeFileNameTest, CountsFromTwoUntilANameIsFree) {
    const std::set<std::string> taken = {"/d/r.pdf", "/d/r (2).pdf"};
    const auto isTaken = [&taken](const std::string& name) { return taken.count(name) > 0; };
    EXPECT_EQ(FreeFileName("/d/free.pdf", ".pdf", isTaken), "/d/free.pdf");
    // The counter goes before the extension. The plain name and (2) are both taken here, which
    // leaves (3).
    EXPECT_EQ(FreeFileName("/d/r.pdf", ".pdf", isTaken), "/d/r (3).pdf");
}

TEST_F(TextPrinterTest, PrintedLinesExpandTabsAndBreakOnlyWithWordWrap) {
    // Ten units per character make the width of 50 used below exactly five characters.
    const TTextWidth width = [](std::string_view piece) {
        return static_cast<int>(piece.size()) * 10;
    };
    Printer.SetTabSize(4);
    // With tab stops every 4 columns, "a" and its tab fill four columns and "b" the fifth, so "a
    // b" just fits. The blank at the break is dropped, and the empty line is kept.
    EXPECT_EQ(Printer.PrintedLines({"a\tb c d", ""}, 50, width), (TLines{"a   b", "c d", ""}));
    Printer.SetWordWrap(false);
    EXPECT_EQ(Printer.PrintedLines({"a\tb c d", ""}, 50, width), (TLines{"a   b c d", ""}));
    // A tab size of zero still prints one blank for each tab.
    Printer.SetTabSize(0);
    EXPECT_EQ(Printer.PrintedLines({"\t\tx"}, 50, width), (TLines{"  x"}));
}

// Uses a printer of its own, since the fixture's has already been given a font, date formats and a
// handler.
TEST_F(TextPrinterTest, DefaultsOfANewPrinter) {
    const TTextPrinter fresh;
    EXPECT_TRUE(fresh.PrinterAvailable());
    EXPECT_EQ(fresh.HeaderAlign(), txaCenter);
    EXPECT_EQ(fresh.FooterAlign(), txaCenter);
    EXPECT_EQ(fresh.Alignment(), txaLeftJustify);
    EXPECT_EQ(fresh.LineSpacing(), lsSingleSpace);
    EXPECT_EQ(fresh.TabSize(), 8);
    EXPECT_TRUE(fresh.WordWrap());
    EXPECT_TRUE(fresh.Header().empty());
    EXPECT_TRUE(fresh.Footer().empty());
    EXPECT_EQ(fresh.Margins().Left, 1.0f);
    EXPECT_EQ(fresh.Margins().Bottom, 1.0f);
    // The file date starts as the time of construction; a few seconds are allowed for a slow run.
    EXPECT_LE(std::abs(fresh.FileDate().secsTo(QDateTime::currentDateTime())), 5);
}

} // namespace
