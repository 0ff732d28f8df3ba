// The print commands on real documents, printed to PDF files and read back.
#include "printing/PrintCommands.h"

#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "platform/CommandState.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/PlusMemo.h"
#include "printing/PrinterSetup.h"
#include "printing/TextPrinter.h"
#include "tabstrip/TabControl.h"
#include "tests/printing/PdfReader.h"
#include "tests/support/DocumentSetFixture.h"
#include "tests/support/TestFolder.h"

#include <QPrinter>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

using TLines = std::vector<std::string>;

// Builds the print commands on the document set, memo and tabs of the base fixture and sends their
// output to a PDF file. A test fills a text, runs a command through Run and compares what Printed
// reads back. Problems land in Reports or Errors, so a test of a plain print also expects Reports
// to be empty.
class PrintCommandsTest : public TDocumentSetFixture {
protected:
    void SetUp() override {
        // The base comes first: the commands are built on its Set, which is dereferenced here.
        TDocumentSetFixture::SetUp();
        Commands = std::make_unique<TPrintCommands>(
            TPrintCommandParts{*Set, Memo, Tabs, Strings, TextPrinter}, State);
        // Two fonts that differ, so a test can tell which index was used; the fixed-width one is
        // index 0.
        Commands->Settings.PrinterFonts[0] = QFont(QStringLiteral("Courier New"), 10);
        Commands->Settings.PrinterFonts[1] = QFont(QStringLiteral("Arial"), 12);
        // Prints as the file name, a blank and the date, the line tests expect as name + " " +
        // date.
        Commands->Settings.Header = "%FN %FD";
        Commands->Settings.HeaderAlign = txaLeftJustify; // starts in the first column, as the text
        Commands->Settings.Footer.clear();
        Commands->ApplySettings();
        Pdf = PathOf("out.pdf");
        PrintToPdf(TextPrinter, Pdf);
        TextPrinter.SetDateFormats(TDateFormats{});
    }
    void TearDown() override {
        // The commands go before the base takes down the documents they were built on.
        Commands.reset();
        TDocumentSetFixture::TearDown();
    }

    // Runs a command as the main window does: an escaping error goes to the error report.
    template <typename TCommand> void Run(TCommand command) { ErrorReport::Run(command); }
    void NewText(const std::string& text) {
        Tabs.ChangeTab(Set->NewUntitledText()->Index());
        Memo.SetText(text);
    }
    void OpenAndEdit(const std::string& name, const std::string& text) {
        Set->OpenFile(name);
        // With all selected, SetSelText replaces the file's text instead of adding to it.
        Memo.SelectAll();
        Memo.SetSelText(text);
    }
    // The printed lines of every page, header included.
    TLines Printed() const {
        // Page boundaries and empty lines are lost here, so the gap between header and body does
        // not show in the expected lists.
        TLines lines;
        for (const std::string& page : PdfPageTexts(Pdf))
            for (const std::string& line : NonEmptyLines(page))
                lines.push_back(line);
        return lines;
    }
    // Uses the same default formats that SetUp gives the printer, so expected and printed dates
    // are written alike.
    static std::string DateOf(const QDateTime& moment) {
        return TDateFormats{}.Date(moment).toStdString();
    }
    static std::string Today() { return DateOf(QDateTime::currentDateTime()); }
    // A file with a time stamp long ago.
    std::string OldFile(const std::string& name, const std::string& bytes) {
        const std::string path = WriteFixture(name, bytes);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 500));
        return path;
    }
    static std::string OldDate() { return DateOf(QDateTime::currentDateTime().addDays(-500)); }

    // Members are destroyed in reverse order, so the printer and the state declared here outlive
    // the commands built on them.
    TTextPrinter TextPrinter;
    TCommandState State{
        .TopMostAllowed = true, .Initialised = true, .LastDir = {}, .LastFilter = 1, .Filter = {}};
    std::unique_ptr<TPrintCommands> Commands;
    std::string Pdf;
};

TEST_F(PrintCommandsTest, UntitledTextPrintsAsUntitledWithTheCurrentDate) {
    NewText("first\r\nsecond");
    Run([&] { Commands->ItemPrintClick(); });
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(Printed(), (TLines{"Untitled " + Today(), "first", "second"}));
    // Printing goes through the leave step, which marks a small text as held in its temporary
    // file.
    EXPECT_TRUE(Set->CurrentDoc()->InTemp);
}

TEST_F(PrintCommandsTest, AUtf8TextPrintsItsCharacters) {
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows: \x9Fe would be one escape.
    const std::string name = OldFile("accents.txt", "Gr\xC3\xBC\xC3\x9F"
                                                    "e, caf\xC3\xA9!\r\n");
    Set->OpenFile(name);
    ASSERT_EQ(Set->CurrentCharSet(), TCharSet::Utf8);
    Run([&] { Commands->ItemPrintClick(); });
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(Printed(), (TLines{name + " " + OldDate(), "Gr\xC3\xBC\xC3\x9F"
                                                         "e, caf\xC3\xA9!"}));

    // Read as Windows-1252, the same bytes print as the characters of that set.
    Set->SetCurrentCharSet(TCharSet::Windows1252);
    Memo.SelectAll();
    Run([&] { Commands->ItemPrintSelectionClick(); });
    // UTF-8 C3 BC read as Windows-1252 is two characters, U+00C3 and U+00BC, which come back from
    // the PDF as C3 83 C2 BC. In the same way 9F is U+0178, hence C5 B8.
    EXPECT_EQ(Printed().back(), "Gr\xC3\x83\xC2\xBC\xC3\x83\xC5\xB8"
                                "e, caf\xC3\x83\xC2\xA9!");
}

// The header's date comes from the file while the body comes from the edited text, so the two
// sources must not be mixed up.
TEST_F(PrintCommandsTest, ModifiedNamedTextPrintsAsEditedWithItsFilesTimeStamp) {
    const std::string name = OldFile("letter.txt", "as on disk\r\n");
    OpenAndEdit(name, "as edited\r\nin the editor");
    Run([&] { Commands->ItemPrintClick(); });
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(Printed(), (TLines{name + " " + OldDate(), "as edited", "in the editor"}));
    // Printing must not save: the file keeps its bytes and the document stays modified.
    EXPECT_EQ(ReadBytes(name), "as on disk\r\n");
    EXPECT_TRUE(Set->CurrentDoc()->Modified);
}

TEST_F(PrintCommandsTest, UnmodifiedTextPrintsFromItsTemporaryCopyOnlyWhenSmall) {
    // Ten lines make 270 bytes, 3000 lines about 89,000. The small text is printed from the copy
    // made by the leave step, the large one from the file itself.
    const struct {
        std::size_t Lines;
        bool FromDisk; // a large text is not copied by the leave step
    } cases[] = {{10, false}, {3000, true}};
    for (const auto& c : cases) {
        std::string text;
        for (std::size_t i = 0; i < c.Lines; ++i)
            text += "line of the text number " + std::to_string(i) + "\r\n";
        const std::string name = WriteFixture("text" + std::to_string(c.Lines) + ".txt", text);
        Set->OpenFile(name);
        // Changed behind the editor's back: what is printed tells where it was read from.
        FileSystem::WriteWholeFile(name, "changed on disk\r\n", TDurability::NoFlush);
        Run([&] { Commands->ItemPrintClick(); });
        EXPECT_TRUE(Reports.empty());
        const TLines printed = Printed();
        ASSERT_GE(printed.size(), 2u);
        EXPECT_EQ(printed[0], name + " " + Today());
        EXPECT_EQ(printed[1], c.FromDisk ? "changed on disk" : "line of the text number 0")
            << c.Lines;
        EXPECT_EQ(Set->CurrentDoc()->InTemp, !c.FromDisk);
    }
}

TEST_F(PrintCommandsTest, FailedLeaveStepPrintsWhatTheEditControlHolds) {
    const std::string name = WriteFixture("notes.txt", "old\r\n");
    OpenAndEdit(name, "new text");
    const std::string temporary = Set->CurrentDoc()->TempFileName;
    // A folder that does not exist makes writing the temporary file fail. The real name is put
    // back right after the print, before anything else uses the document.
    Set->CurrentDoc()->TempFileName = PathOf("no/such/folder/txt0");
    Run([&] { Commands->ItemPrintClick(); });
    Set->CurrentDoc()->TempFileName = temporary;
    EXPECT_EQ(Errors.size(), 1u); // the leave step's own message
    EXPECT_TRUE(Reports.empty());
    const TLines printed = Printed();
    ASSERT_EQ(printed.size(), 2u);
    // The file still holds "old", so this line can only come from the edit control.
    EXPECT_EQ(printed[1], "new text");
}

TEST_F(PrintCommandsTest, EmptyTextOrSelectionCannotBePrinted) {
    NewText("");
    Run([&] { Commands->ItemPrintClick(); });
    Memo.SetText("some text");
    // A selection of length 0 counts as empty though the memo holds text.
    Memo.SetSelection(2, 0);
    Run([&] { Commands->ItemPrintSelectionClick(); });
    EXPECT_EQ(Reports, (TLines{"Cannot print empty text", "Cannot print empty text"}));
    EXPECT_FALSE(fs::exists(Pdf));
}

TEST_F(PrintCommandsTest, SelectionPrintsWholeFromTheEditControl) {
    std::string text = "before\r\n";
    for (int i = 0; i < 1500; ++i)
        text += "selected line " + std::to_string(i) + " " + std::string(40, 's') + "\r\n";
    text += "after";
    const std::string name = OldFile("big.txt", text);
    Set->OpenFile(name);
    // Skips "before" and its CR LF, 6 + 2 characters; the 5 taken off below is "after".
    const TMemoPosition start = 8;
    const TMemoPosition length = Memo.CharCount() - 5 - start;
    // The 1500 lines come to 90,390 characters; the check keeps the selection beyond 64,000 if the
    // text is ever changed.
    ASSERT_GT(length, 64000);
    Memo.SetSelection(start, length);
    // Kept to show that printing a selection does not rewrite the temporary file.
    const std::string temporaryBefore = ReadBytes(Set->CurrentDoc()->TempFileName);
    Run([&] { Commands->ItemPrintSelectionClick(); });
    EXPECT_TRUE(Reports.empty());

    const std::size_t pages = PdfPageTexts(Pdf).size();
    const TLines printed = Printed();
    TLines body;
    for (const std::string& line : printed)
        if (line != name + " " + OldDate())
            body.push_back(line);
    EXPECT_EQ(printed.size() - body.size(), pages); // the header on every page
    // Exactly 1500 lines means that neither "before" nor "after" was printed and that nothing was
    // lost at a page break.
    ASSERT_EQ(body.size(), 1500u);
    EXPECT_EQ(body.front(), "selected line 0 " + std::string(40, 's'));
    EXPECT_EQ(body.back(), "selected line 1499 " + std::string(40, 's'));
    EXPECT_EQ(ReadBytes(Set->CurrentDoc()->TempFileName), temporaryBefore);
}

TEST_F(PrintCommandsTest, SelectionOfADeletedOrUntitledTextHasTheCurrentDate) {
    const std::string name = OldFile("gone.txt", "alpha beta");
    Set->OpenFile(name);
    // With the file gone there is no time stamp to read, so the header falls back to the current
    // date, not the old one.
    fs::remove(name);
    Memo.SetSelection(6, 4);
    Run([&] { Commands->ItemPrintSelectionClick(); });
    EXPECT_EQ(Printed(), (TLines{name + " " + Today(), "beta"}));

    NewText("one two");
    // A negative length selects backwards: from 7 back by 3 is characters 4 to 6, "two".
    Memo.SetSelection(7, -3);
    Run([&] { Commands->ItemPrintSelectionClick(); });
    EXPECT_EQ(Printed(), (TLines{"Untitled " + Today(), "two"}));
    EXPECT_TRUE(Reports.empty());
}

TEST_F(PrintCommandsTest, PrinterFontFollowsTheTextsFontIndexAndTabSizeTheSettings) {
    Set->Settings.TabSize = 4;
    NewText("\tx");
    Set->CurrentDoc()->FontIndex = 1;
    Run([&] { Commands->ItemPrintClick(); });
    EXPECT_EQ(TextPrinter.Font(), Commands->Settings.PrinterFonts[1]);
    EXPECT_EQ(TextPrinter.TabSize(), 4);

    Set->CurrentDoc()->FontIndex = 7; // a hand-edited value: the fixed-width font
    Run([&] { Commands->ItemPrintClick(); });
    EXPECT_EQ(TextPrinter.Font(), Commands->Settings.PrinterFonts[0]);
    // The tab at column 0 becomes four blanks with tab size 4; NonEmptyLines strips blanks at the
    // end of a line only.
    EXPECT_EQ(Printed().back(), "    x");
    EXPECT_TRUE(Reports.empty());
}

TEST_F(PrintCommandsTest, NamedFilePrintsWithTheDefaultFontUnderItsOwnName) {
    const std::string name = OldFile("named.txt", "a\tb\r\n");
    // Font 1 becomes fixed-width here so that columns can be measured, at a size that tells it
    // from font 0.
    Commands->Settings.PrinterFonts[1] = QFont(QStringLiteral("Courier New"), 11);
    Set->Settings.DefaultFont = 1;
    Set->Settings.TabSize = 2;
    // Differs from the 2 in the settings, so the check below shows which of the two was used.
    TextPrinter.SetTabSize(3);
    Commands->PrintNamedFile(name);
    EXPECT_EQ(TextPrinter.Font(), Commands->Settings.PrinterFonts[1]);
    EXPECT_EQ(TextPrinter.TabSize(), 3); // this path leaves the tab size alone
    const std::vector<TPdfWord> words = PdfWords(Pdf);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].Text + " " + words[1].Text, name + " " + OldDate());
    ASSERT_EQ(words[2].Text + words[3].Text, "ab");
    // The tab took the b to the printer's own tab stop, three columns on.
    EXPECT_NEAR((words[3].XMin - words[2].XMin) / (words[2].XMax - words[2].XMin), 3.0, 0.1);
    // Called without Run, so the error reaches the test instead of the error report.
    EXPECT_THROW(Commands->PrintNamedFile(PathOf("missing.txt")), EFileError);
}

TEST_F(PrintCommandsTest, PrinterSetupConfiguresEveryLaterPrint) {
    int shown = 0;
    // Answers the setup in place of a dialog while the scope lives; returning true accepts it.
    // TopMostAllowed is off while the setup is shown and on again afterwards.
    TPrinterSetupAnswererScope answerer([&](QPrinter& printer) {
        ++shown;
        EXPECT_EQ(&printer, &TextPrinter.Printer());
        EXPECT_FALSE(State.TopMostAllowed);
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    Run([&] { Commands->ItemPrintSetupClick(); });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(State.TopMostAllowed);

    NewText("wide page");
    Run([&] { Commands->ItemPrintClick(); });
    TPdfPageSize size;
    PdfWords(Pdf, &size);
    EXPECT_GT(size.Width, size.Height);
}

// What the printer setup offers besides the printer is honoured: pages, copies, collation and
// the order of the pages.
TEST_F(PrintCommandsTest, PrinterSetupPagesCopiesAndOrderAreHonoured) {
    Commands->Settings.Header.clear();
    Commands->Settings.Footer = "Page %p of %n";
    Commands->ApplySettings();
    std::string text;
    // 300 lines fill at least four pages, so the range 2 to 3 leaves out pages at both ends.
    for (int line = 1; line <= 300; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    struct TCase {
        bool Collate;
        QPrinter::PageOrder Order;
        std::vector<int> Pages;
    };
    const TCase cases[] = {{true, QPrinter::FirstPageFirst, {2, 3, 2, 3}},
                           {false, QPrinter::FirstPageFirst, {2, 2, 3, 3}},
                           {true, QPrinter::LastPageFirst, {3, 2, 3, 2}}};
    for (const TCase& testCase : cases) {
        TPrinterSetupAnswererScope answerer([&](QPrinter& printer) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            printer.setCopyCount(2);
            printer.setCollateCopies(testCase.Collate);
            printer.setPageOrder(testCase.Order);
            return true;
        });
        Run([&] { Commands->ItemPrintSetupClick(); });
        NewText(text);
        Run([&] { Commands->ItemPrintClick(); });
        std::vector<int> footers;
        int total = 0;
        for (const std::string& page : PdfPageTexts(Pdf)) {
            const std::string footer = NonEmptyLines(page).back();
            int number = 0;
            // The blank at the start of the format skips however many blanks indent the footer,
            // which is the last non-empty line of its page.
            ASSERT_EQ(std::sscanf(footer.c_str(), " Page %d of %d", &number, &total), 2) << footer;
            footers.push_back(number);
        }
        EXPECT_EQ(footers, testCase.Pages) << "collate " << testCase.Collate;
        EXPECT_GE(total, 4) << "the footer counts the whole text";
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(PrintCommandsTest, SettingsReachThePrinterAndThePrinterIsAlwaysThere) {
    EXPECT_TRUE(Commands->PrinterAvailable());
    Commands->Settings.Header = "head";
    Commands->Settings.Footer = "Page %p of %n";
    Commands->Settings.HeaderAlign = txaRightJustify;
    Commands->Settings.FooterAlign = txaLeftJustify;
    Commands->Settings.LineSpacing = lsDoubleSpace;
    Commands->ApplySettings();
    EXPECT_EQ(TextPrinter.Header(), "head");
    EXPECT_EQ(TextPrinter.Footer(), "Page %p of %n");
    EXPECT_EQ(TextPrinter.HeaderAlign(), txaRightJustify);
    EXPECT_EQ(TextPrinter.FooterAlign(), txaLeftJustify);
    EXPECT_EQ(TextPrinter.LineSpacing(), lsDoubleSpace);
    NewText("text");
    Run([&] { Commands->ItemPrintClick(); });
    const TLines printed = Printed();
    // Header, body and footer; the empty lines between them were dropped by NonEmptyLines.
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0].substr(printed[0].find_first_not_of(' ')), "head");
    EXPECT_EQ(printed[1], "text");
    EXPECT_EQ(printed[2].substr(0, 11), "Page 1 of 1");
}

} // namespace
