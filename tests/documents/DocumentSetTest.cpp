// Switching texts between the edit control, their files and their temporary files.
#include "documents/DocumentSet.h"
#include "dialogs/NamedStrings.h"
#include "documents/RecoveryRules.h"
#include "platform/ErrorReport.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/PlusMemo.h"
#include "platform/Readings.h"
#include "platform/TextImage.h"
#include "tabstrip/TabControl.h"
#include "tests/support/DocumentSetFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

class DocumentSetTest : public TDocumentSetFixture {
protected:
    void SetUp() override {
        TDocumentSetFixture::SetUp();
        Memo.LoadWatch.Started = [this](const std::string& path, std::uint64_t) {
            Loads.push_back(path);
        };
    }

    // Types at the end of the active text, as the user would.
    void Type(const std::string& text) {
        Memo.SetSelStart(Memo.CharCount());
        Memo.SetSelText(text);
    }

    std::string ActiveCaption() const { return Tabs.ActiveTab()->Caption().toStdString(); }

    std::vector<std::string> Loads; // every file the control read, in order
};

// Overwrites a file as another program would.
void WriteFrom(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A text of whole CR LF lines, at least `bytes` long.
std::string Lines(std::size_t bytes, char letter = 'x') {
    std::string text;
    while (text.size() < bytes)
        text += std::string(68, letter) + "\r\n";
    return text;
}

TEST_F(DocumentSetTest, AnyTextModifiedFollowsEveryDocumentsFlag) {
    Set->OpenFile(WriteFixture("first.txt", "one"));
    Set->OpenFile(WriteFixture("second.txt", "two"));
    EXPECT_FALSE(Set->AnyTextModified());
    Type(" more"); // the active text: the edit control's flag
    EXPECT_TRUE(Set->AnyTextModified());
    Tabs.ChangeTab(0); // the text left keeps its own flag
    EXPECT_TRUE(Set->AnyTextModified());
    EXPECT_FALSE(Set->ActiveTextModified());
    Set->DocumentOf(1)->Modified = false; // as a save of it does
    EXPECT_FALSE(Set->AnyTextModified());
    Set->DocumentOf(1)->Modified = true;
    Set->DocumentOf(1)->Modified = true; // set twice, counted once
    Set->FreeTab(Tabs.Items(1));
    EXPECT_FALSE(Set->AnyTextModified()) << "a freed text is no longer counted";
}

TEST_F(DocumentSetTest, ModifiedTextComesBackWithSelectionAndModifiedState) {
    const std::string first = WriteFixture("first.txt", "one\r\ntwo");
    Set->OpenFile(first);
    Set->OpenFile(WriteFixture("second.txt", "second"));
    Tabs.ChangeTab(0);
    Type(" more");
    Memo.SetSelection(5, -3);
    Tabs.ChangeTab(1);
    EXPECT_EQ(Memo.Text(), "second");
    EXPECT_TRUE(Set->DocumentOf(0)->Modified);
    EXPECT_TRUE(Set->DocumentOf(0)->InTemp);

    Tabs.ChangeTab(0);
    EXPECT_EQ(Memo.Text(), "one\r\ntwo more");
    EXPECT_EQ(Memo.SelStart(), 5);
    EXPECT_EQ(Memo.SelLength(), -3);
    EXPECT_FALSE(Memo.Modified());
    EXPECT_TRUE(Set->ActiveTextModified());
    EXPECT_EQ(ReadBytes(first), "one\r\ntwo");
}

TEST_F(DocumentSetTest, UnmodifiedTextIsReadFromTemporaryCopyOnlyWhenSmall) {
    struct TCase {
        std::size_t Size;
        bool ShowsChangedFile;
    };
    for (const TCase testCase : {TCase{100, false}, TCase{70000, true}}) {
        const std::string name = WriteFixture("sized.txt", std::string(testCase.Size, 'x'));
        Set->OpenFile(name);
        Set->OpenFile(WriteFixture("other.txt", "other"));
        WriteFixture("sized.txt", "changed on disk");
        Set->OpenFile(name);
        EXPECT_EQ(Memo.Text() == "changed on disk", testCase.ShowsChangedFile) << testCase.Size;
        Set->FreeAll();
    }
}

TEST_F(DocumentSetTest, CaretFarIntoALongTextIsKeptAcrossSwitches) {
    std::string text;
    for (int line = 0; line < 5000; ++line)
        text += "line of text " + std::to_string(line) + "\r\n";
    Set->OpenFile(WriteFixture("long.txt", text));
    Memo.SetSelStart(40000);
    Set->OpenFile(WriteFixture("short.txt", "s"));
    Tabs.ChangeTab(0);
    EXPECT_EQ(Memo.SelStart(), 40000);
    EXPECT_EQ(Memo.SelLength(), 0);
}

TEST_F(DocumentSetTest, FullTemporaryFolderRefusesTheSwitchAndShowsErrTemp) {
    Set->OpenFile(WriteFixture("big.txt", "start"));
    Set->OpenFile(WriteFixture("small.txt", "small"));
    Tabs.ChangeTab(0);
    Type(std::string(5000, 'y'));
    Memo.SetSelection(3, 2);

    {
        const TFileSizeLimit tiny(1000);
        Tabs.ChangeTab(1);
    }

    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], QString::fromStdString("Cannot save text to temporary file " +
                                                Set->DocumentOf(0)->TempFileName +
                                                "\rMake sure the disk is not full."));
    EXPECT_EQ(Tabs.ActiveIndex(), 0);
    EXPECT_EQ(Memo.CharCount(), 5005);
    EXPECT_TRUE(Memo.Modified());
    EXPECT_EQ(Set->DocumentOf(0)->SelStart, 3);
    EXPECT_EQ(Set->DocumentOf(0)->SelLength, 2);
    EXPECT_FALSE(Set->DocumentOf(0)->Modified);
}

// Leaving a modified text again writes its copy through the spare that holds the copy before: a
// write that fails there refuses the switch with "ErrTemp" and leaves the last copy whole, and
// the next try, with room, goes ahead. A text above SpareCopyLimit has no spare.
TEST_F(DocumentSetTest, ACopyWrittenThroughTheSpareKeepsTheSwitchRules) {
    Set->SetKeptBudget(0, 0); // each return reads the copy
    Set->OpenFile(WriteFixture("typed.txt", "start"));
    Set->OpenFile(WriteFixture("other.txt", "other"));
    Tabs.ChangeTab(0);
    Type(" first");
    Tabs.ChangeTab(1);
    const TQuilletText& typed = *Set->DocumentOf(0);
    EXPECT_EQ(ReadBytes(typed.TempFileName), "start first");
    Tabs.ChangeTab(0);
    Type(" second");
    Tabs.ChangeTab(1);
    EXPECT_EQ(ReadBytes(typed.TempFileName), "start first second");
    EXPECT_EQ(ReadBytes(typed.SpareFileName), "start first") << "the copy before";
    Tabs.ChangeTab(0);
    Type(std::string(5000, 'y'));
    {
        const TFileSizeLimit tiny(1000);
        Tabs.ChangeTab(1);
    }
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].contains(QString::fromStdString(typed.TempFileName)));
    EXPECT_EQ(Tabs.ActiveIndex(), 0);
    EXPECT_TRUE(Memo.Modified());
    EXPECT_EQ(ReadBytes(typed.TempFileName), "start first second");
    Tabs.ChangeTab(1);
    EXPECT_EQ(Tabs.ActiveIndex(), 1);
    Tabs.ChangeTab(0);
    EXPECT_EQ(Memo.Text(), "start first second" + std::string(5000, 'y'));
    EXPECT_TRUE(Set->ActiveTextModified());
    Set->FreeAll();
    EXPECT_TRUE(TemporaryFiles().empty());
}

// A text above SpareCopyLimit writes its copies anew, without a spare, so that spares take no
// more room than that each.
TEST_F(DocumentSetTest, ATextAboveTheSpareLimitHasNoSpare) {
    const std::string large = Lines(static_cast<std::size_t>(SpareCopyLimit) + 1);
    Set->OpenFile(WriteFixture("large.txt", large));
    Set->OpenFile(WriteFixture("small.txt", "small"));
    for (const char* typed : {"a", "b"}) {
        Tabs.ChangeTab(0);
        Type(typed);
        Tabs.ChangeTab(1);
    }
    const TQuilletText& document = *Set->DocumentOf(0);
    EXPECT_EQ(std::filesystem::file_size(document.TempFileName), large.size() + 2);
    EXPECT_FALSE(std::filesystem::exists(document.SpareFileName));
    Type(" typed");
    Tabs.ChangeTab(0);
    EXPECT_TRUE(std::filesystem::exists(Set->DocumentOf(1)->SpareFileName)) << "a small text's";
}

// A text whose file vanished can still be reached: its tab shows an empty text, which nothing
// counts as unsaved; the failure is reported on the first visit.
TEST_F(DocumentSetTest, VanishedFileStaysReachableWithAnEmptyText) {
    const std::string large = WriteFixture("large.txt", std::string(70000, 'L'));
    Set->OpenFile(large);
    Set->OpenFile(WriteFixture("kept.txt", "kept text"));
    std::filesystem::remove(large);
    for (int visit = 1; visit <= 2; ++visit) {
        Set->ItemNextClick();
        EXPECT_EQ(Reports, std::vector<std::string>{"Cannot open file " + large});
        EXPECT_EQ(Tabs.ActiveIndex(), 0);
        EXPECT_EQ(Set->CurrentDoc(), Set->DocumentOf(0));
        EXPECT_EQ(Memo.CharCount(), 0);
        EXPECT_FALSE(Set->ActiveTextModified());
        EXPECT_TRUE(Set->DisplayReady());
        Set->ItemNextClick();
        EXPECT_EQ(Memo.Text(), "kept text");
    }
}

TEST_F(DocumentSetTest, UnreadableTemporaryCopyLeavesNoUnsavedWorkBehind) {
    Set->SetKeptBudget(0, 0); // the text is nowhere but in its temporary file
    const std::string name = WriteFixture("small.txt", "on disk");
    Set->OpenFile(name);
    Type(" edited");
    Set->OpenFile(WriteFixture("other.txt", "other"));
    ASSERT_TRUE(Set->DocumentOf(0)->Modified);
    std::filesystem::remove(Set->DocumentOf(0)->TempFileName);
    Tabs.ChangeTab(0);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Memo.CharCount(), 0);
    EXPECT_FALSE(Set->DocumentOf(0)->Modified) << "an empty text must not be saved over the file";
}

TEST_F(DocumentSetTest, FolderGetsNoTab) {
    Set->OpenFile(WriteFixture("before.txt", "before"));
    for (const std::string& folder : {Root, std::string("/")}) {
        EXPECT_THROW(Set->OpenFile(folder), EFileError);
        EXPECT_EQ(Tabs.Count(), 1);
        EXPECT_EQ(Memo.Text(), "before");
    }
}

TEST_F(DocumentSetTest, OpeningInPlaceOfAnEmptyTextKeepsOneTextWhenNothingOpens) {
    Tabs.ChangeTab(Set->NewUntitledText()->Index());
    Set->OpenInPlaceOfEmptyText({Root});
    EXPECT_EQ(Reports, std::vector<std::string>{"Cannot open file " + Root});
    ASSERT_EQ(Tabs.Count(), 1);
    EXPECT_EQ(ActiveCaption(), "Untitled");
    EXPECT_EQ(Set->CurrentDoc(), Set->DocumentOf(0));
    Set->OpenInPlaceOfEmptyText({Root, WriteFixture("c.txt", "c")});
    ASSERT_EQ(Tabs.Count(), 1);
    EXPECT_EQ(ActiveCaption(), "c.txt");
    // Beside another text too, the empty one discarded leaves an active text behind.
    Tabs.ChangeTab(Set->NewUntitledText()->Index());
    Set->OpenInPlaceOfEmptyText({Root});
    ASSERT_EQ(Tabs.Count(), 2);
    ASSERT_NE(Tabs.ActiveTab(), nullptr);
    EXPECT_EQ(ActiveCaption(), "Untitled");
    EXPECT_EQ(Set->CurrentDoc(), Set->DocumentOf(Tabs.ActiveIndex()));
}

TEST_F(DocumentSetTest, BinaryFileSurvivesATripThroughItsTemporaryFile) {
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value)
            if (value != '\r' && value != '\n')
                bytes += static_cast<char>(value);
    Set->OpenFile(WriteFixture("binary.bin", bytes));
    Set->OpenFile(WriteFixture("text.txt", "t"));
    EXPECT_EQ(ReadBytes(Set->DocumentOf(0)->TempFileName), bytes);
    Tabs.ChangeTab(0);
    EXPECT_EQ(Memo.Text(), bytes);
}

TEST_F(DocumentSetTest, EachTextKeepsItsReadingAcrossSwitches) {
    // Small texts come back from their temporary copies, a large one from its file; each in
    // the reading it had, whether the bytes suggested it or the user chose it.
    const std::string utf8 = "caf\xC3\xA9 \xE6\x97\xA5";
    std::string largeUtf8 = utf8;
    while (largeUtf8.size() < 2 * static_cast<std::size_t>(SmallTextLimit))
        largeUtf8 += "\r\n" + utf8;
    Set->OpenFile(WriteFixture("utf8.txt", utf8));
    Set->OpenFile(WriteFixture("large.txt", largeUtf8));
    Set->OpenFile(WriteFixture("ansi.txt", "caf\xE9"));
    Set->OpenFile(WriteFixture("meant-as-ansi.txt", utf8));
    Set->SetCurrentCharSet(TCharSet::Windows1252); // valid UTF-8, but meant as Windows-1252
    Tabs.ChangeTab(Set->NewUntitledText()->Index());
    EXPECT_EQ(Set->CurrentCharSet(), TCharSet::Windows1252) << "a new text is as it always was";

    const TCharSet expected[] = {TCharSet::Utf8, TCharSet::Utf8, TCharSet::Windows1252,
                                 TCharSet::Windows1252, TCharSet::Windows1252};
    for (int round = 0; round < 2; ++round)
        for (int index = 0; index < Tabs.Count(); ++index) {
            Tabs.ChangeTab(index);
            EXPECT_EQ(Memo.CharSet(), expected[index]) << ActiveCaption();
            EXPECT_EQ(Set->CurrentCharSet(), expected[index]) << ActiveCaption();
        }
    Tabs.ChangeTab(3);
    EXPECT_EQ(Memo.Text(), utf8) << "switching the reading changes no byte";
}

// A text that is not shown is read as entering it would show it: from its temporary copy, or
// from its file as it is now when that is read again on entry; in its own reading.
TEST_F(DocumentSetTest, AnInactiveTextIsReadAsEnteringItWouldShowIt) {
    std::string utf16 = Readings::FileBytes("gr\xC3\xBC\xC3\x9F"
                                            "e\r\n",
                                            TCharSet::Utf16Le.WithMark(TByteOrderMark::Present));
    const std::string largeName = WriteFixture("large.txt", std::string(70000, 'x') + "\nend\n");
    Set->OpenFile(WriteFixture("utf16.txt", utf16));
    Set->OpenFile(largeName);
    Tabs.ChangeTab(Set->NewUntitledText()->Index());
    Type("typed\r\nlines");
    Set->OpenFile(WriteFixture("ansi.txt", "caf\xE9"));
    Set->SetCurrentCharSet(TCharSet::Utf8); // the user's choice, kept for the next visits
    Set->OpenFile(WriteFixture("shown.txt", "shown"));
    WriteFixture("large.txt", "changed\non disk\n");

    TTextImage image;
    EXPECT_EQ(Set->ReadInactiveText(Tabs.ActiveIndex(), image), std::nullopt)
        << "the text shown is the edit control's";
    std::vector<std::pair<std::optional<TCharSet>, std::string>> looked;
    for (int index = 0; index < 4; ++index) {
        const std::optional<TCharSet> reading = Set->ReadInactiveText(index, image);
        looked.emplace_back(reading, std::string(image.ControlText()));
    }
    for (int index = 0; index < 4; ++index) {
        Tabs.ChangeTab(index);
        EXPECT_EQ(looked[index].first, Memo.CharSet()) << ActiveCaption();
        EXPECT_EQ(looked[index].second, Memo.TextView()) << ActiveCaption();
    }
    EXPECT_EQ(looked[1].second, "changed\r\non disk\r\n");
    EXPECT_TRUE(Reports.empty());
}

// A temporary copy that is not the one this editor wrote is no stand-in for the text: looking
// into it gives ErrTemp, whether it was rewritten, replaced or removed; one the editor wrote
// again itself is fine.
TEST_F(DocumentSetTest, ATemporaryCopyChangedOrGoneSinceItWasWrittenGivesErrTemp) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> changes = {
        {"rewritten in place", [](const std::string& temp) { std::ofstream(temp) << "other"; }},
        {"replaced by another file",
         [this](const std::string& temp) {
             std::filesystem::rename(WriteFixture("new.txt", "typed"), temp);
         }},
        {"removed", [](const std::string& temp) { std::filesystem::remove(temp); }},
    };
    for (const auto& [change, make] : changes) {
        Set->OpenFile(WriteFixture("small.txt", "small"));
        Type(" typed");
        Set->OpenFile(WriteFixture("other.txt", "other"));
        const std::string temp = Set->DocumentOf(0)->TempFileName;
        TTextImage image;
        EXPECT_EQ(Set->ReadInactiveText(0, image), TCharSet::Windows1252) << change;
        EXPECT_EQ(image.ControlText(), "small typed") << change;
        make(temp);
        try {
            Set->ReadInactiveText(0, image);
            ADD_FAILURE() << change << ": no error";
        } catch (const ETempFileError& error) {
            EXPECT_EQ(error.what(), "Cannot save text to temporary file " + temp +
                                        "\rMake sure the disk is not full.")
                << change;
        }
        Set->FreeAll();
    }
    // Entered, edited and left again: the copy is the editor's own once more.
    Set->OpenFile(WriteFixture("small.txt", "small"));
    Type(" typed");
    Set->OpenFile(WriteFixture("other.txt", "other"));
    std::ofstream(Set->DocumentOf(0)->TempFileName) << "other program";
    Tabs.ChangeTab(0);
    Type(" again");
    Tabs.ChangeTab(1);
    TTextImage image;
    EXPECT_EQ(Set->ReadInactiveText(0, image), TCharSet::Windows1252);
    EXPECT_EQ(image.ControlText(), "other program again");
}

TEST_F(DocumentSetTest, OpeningAnOpenFileUnderAnotherNameActivatesItsTab) {
    const std::string file = WriteFixture("same.txt", "same");
    std::filesystem::create_symlink(file, PathOf("alias.txt"));
    Set->OpenFile(file);
    Set->OpenFile(WriteFixture("x.txt", "x"));
    Set->OpenFile(PathOf("alias.txt"));
    EXPECT_EQ(Tabs.Count(), 2);
    EXPECT_EQ(Tabs.ActiveIndex(), 0);
}

TEST_F(DocumentSetTest, MissingNameTwiceGivesTwoEmptyTabs) {
    std::vector<std::string> opened;
    Set->OnFileOpened = [&opened](const std::string& name) { opened.push_back(name); };
    Set->OpenFile("new.txt");
    Set->OpenFile("new.txt");
    EXPECT_EQ(Tabs.Count(), 2);
    EXPECT_EQ(ActiveCaption(), "new.txt");
    EXPECT_EQ(Tabs.ActiveTab()->Hint().toStdString(), "new.txt");
    EXPECT_TRUE(Set->CurrentDoc()->InTemp);
    EXPECT_EQ(opened, (std::vector<std::string>{"new.txt", "new.txt"}));
}

TEST_F(DocumentSetTest, NewReusesAnEmptyUntitledTextOnly) {
    Tabs.ChangeTab(Set->NewUntitledText()->Index());
    Set->ItemNewClick();
    EXPECT_EQ(Tabs.Count(), 1);
    EXPECT_EQ(ActiveCaption(), "Untitled");

    Set->OpenFile(WriteFixture("empty.txt", ""));
    Set->ItemNewClick();
    EXPECT_EQ(Tabs.Count(), 3);
    EXPECT_EQ(Tabs.ActiveIndex(), 2);
}

TEST_F(DocumentSetTest, DiscardEmptyTextRemovesTheActiveEmptyText) {
    Tabs.ChangeTab(Set->NewUntitledText()->Index());
    Set->DiscardEmptyText();
    EXPECT_EQ(Tabs.Count(), 0);
    EXPECT_EQ(Set->CurrentDoc(), nullptr);
    Set->OpenFile(WriteFixture("a.txt", "a"));
    Set->DiscardEmptyText();
    EXPECT_EQ(Tabs.Count(), 1);
    EXPECT_EQ(Memo.Text(), "a");
}

TEST_F(DocumentSetTest, NextAndPreviousWrapAtTheEnds) {
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        Set->OpenFile(WriteFixture(name, name));
    Set->ItemNextClick();
    EXPECT_EQ(Tabs.ActiveIndex(), 0);
    Set->ItemPrevClick();
    EXPECT_EQ(Tabs.ActiveIndex(), 2);
    EXPECT_EQ(Memo.Text(), "3.txt");
    Set->ItemPrevClick();
    EXPECT_EQ(Memo.Text(), "2.txt");
}

TEST_F(DocumentSetTest, FileNamesShowWholeInBothTabMenus) {
    QMenu windowMenu;
    Tabs.SetWindowMenu(&windowMenu);
    const std::string bar = WriteFixture("x|y.txt", "bar");
    const std::string ampersand = WriteFixture("a&b.txt", "ampersand");
    Set->OpenFile(bar);
    Set->OpenFile(ampersand);
    emit windowMenu.aboutToShow();
    Tabs.PrepareOverflowMenu();
    for (const QMenu* menu : {&windowMenu, Tabs.OverflowMenu()}) {
        const QList<QAction*> entries = menu->actions();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0]->text(), "&1 x|y.txt");
        EXPECT_EQ(entries[0]->toolTip().toStdString(), bar);
        EXPECT_EQ(entries[0]->statusTip().toStdString(), bar);
        EXPECT_EQ(entries[1]->text(), "&2 a&&b.txt") << "the \"&\" shows, nothing is underlined";
        EXPECT_EQ(entries[1]->statusTip().toStdString(), ampersand);
    }
}

TEST_F(DocumentSetTest, FreeingDocumentsDeletesEveryTemporaryFile) {
    Set->OpenFile(WriteFixture("a.txt", "a"));
    Tabs.ChangeTab(Set->NewUntitledText()->Index());
    Type("typed");
    Set->OpenFile("missing.txt");
    // Each text's copy, and the spare that the typed text's copy was written through.
    EXPECT_EQ(TemporaryFiles().size(), 4u);
    Set->FreeAll();
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(Set->CurrentDoc(), nullptr);
}

// The set owns every document, whichever way its tab was made: closing a tab frees its document
// once and takes only that temporary file; the set takes the rest with it when it goes.
TEST_F(DocumentSetTest, EachDocumentIsFreedOnceWithItsOwnTab) {
    std::map<std::string, int> freed; // temporary file -> times its document was freed
    Set->OnDocumentFreed = [&freed](const TQuilletText& document) {
        ++freed[document.TempFileName];
    };
    Set->OpenFile(WriteFixture("a.txt", "a"));
    TVkTab* untitled = Set->NewUntitledText();
    Set->AddRecoveredText("", "recovered", TFileFacts{});
    Set->OpenFile("missing.txt");
    std::vector<std::string> temporary;
    for (const TQuilletText* document : Set->AllDocuments())
        temporary.push_back(document->TempFileName);
    ASSERT_EQ(temporary.size(), 4u);
    ASSERT_EQ(Set->CurrentDoc(), Set->DocumentOf(3));

    Set->FreeTab(untitled);
    EXPECT_EQ(freed, (std::map<std::string, int>{{temporary[1], 1}}));
    for (std::size_t index = 0; index < temporary.size(); ++index)
        EXPECT_EQ(fs::exists(temporary[index]), index != 1) << temporary[index];
    EXPECT_NE(Set->CurrentDoc(), nullptr);

    Set->FreeTab(Tabs.ActiveTab());
    EXPECT_EQ(Set->CurrentDoc(), nullptr);
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_FALSE(fs::exists(temporary[3]));
    EXPECT_EQ(Tabs.Count(), 2);

    Set.reset();
    EXPECT_EQ(Tabs.Count(), 0);
    EXPECT_TRUE(TemporaryFiles().empty());
    std::map<std::string, int> once;
    for (const std::string& name : temporary)
        once[name] = 1;
    EXPECT_EQ(freed, once);
}

// Another program writes the file while it is being read (here: after its first block). A file
// that grew or shrank gives the text as read, with a message, and saving it asks first; one that
// was deleted is not opened.
TEST_F(DocumentSetTest, AFileChangedWhileItIsReadGivesTheTextAsRead) {
    struct TCase {
        const char* Name;
        std::function<void(const std::string& name)> Meanwhile;
        std::optional<std::string> Text; // none: not opened
    };
    const std::string block(1 << 20, 'a');
    const TCase cases[] = {
        {"grew", [](const std::string& name) { std::ofstream(name, std::ios::app) << "more"; },
         block + block + "more"},
        {"shrank", [](const std::string& name) { fs::resize_file(name, 1 << 20); }, block},
        {"vanished", [](const std::string& name) { fs::remove(name); }, std::nullopt},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        Errors.clear();
        Reports.clear();
        const std::string name = WriteFixture("growing.txt", block + block);
        bool done = false;
        Memo.LoadWatch.Read = [&](std::uint64_t) {
            if (!std::exchange(done, true))
                testCase.Meanwhile(name);
            return true;
        };
        Set->OpenFile(name);
        Memo.LoadWatch = {};
        if (!testCase.Text) {
            EXPECT_EQ(Reports, std::vector<std::string>{"Cannot open file " + name});
            EXPECT_EQ(Memo.CharCount(), 0);
            EXPECT_TRUE(Errors.empty());
            continue;
        }
        EXPECT_TRUE(Memo.Text() == *testCase.Text) << Memo.CharCount() << " bytes";
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0].toStdString(),
                  name + " was changed by another program while it was being read.\rThe text "
                         "shows it as it was read; saving it asks before replacing the file.");
        EXPECT_TRUE(Set->CurrentDoc()->ChangedOnDisk());
        EXPECT_TRUE(Reports.empty());
        Set->FreeAll();
    }
}

// A batch of names opens as the names one by one would: a file open already (under its own name,
// a link or a hard link, earlier in the batch or before it) activates its tab, the last name
// ends active, and the strip's menu lists them all once the batch is done.
TEST_F(DocumentSetTest, ABatchOfNamesOpensEachFileOnce) {
    QMenu windowMenu;
    Tabs.SetWindowMenu(&windowMenu);
    const std::string first = WriteFixture("first.txt", "first");
    const std::string second = WriteFixture("second.txt", "second");
    std::filesystem::create_symlink(first, PathOf("link.txt"));
    std::filesystem::create_hard_link(second, PathOf("hard.txt"));
    Set->OpenFile(first);
    Set->OpenFiles({PathOf("link.txt"), second, PathOf("hard.txt"), first, "missing.txt",
                    PathOf("third.txt")});
    ASSERT_EQ(Tabs.Count(), 4);
    EXPECT_EQ(ActiveCaption(), "third.txt");
    EXPECT_EQ(Set->DocumentOf(1)->FileName, second);
    EXPECT_EQ(Set->DocumentOf(2)->FileName, "missing.txt");
    const QList<QAction*> entries = windowMenu.actions();
    ASSERT_EQ(entries.size(), 4) << "the window menu is rebuilt at the end of the batch";
    EXPECT_EQ(entries[3]->text(), "&4 third.txt");
    Set->OpenFiles({PathOf("hard.txt")});
    EXPECT_EQ(ActiveCaption(), "second.txt");
}

// Going back to a text shows the one kept in memory, without reading anything, while what the
// text would be read from is unchanged; a change there while the tab was inactive shows what the
// switch rules show: a small text's copy and a modified text's copy are the text, a large
// unmodified text is its file as it is now. Leaving still writes the copies it always wrote.
TEST_F(DocumentSetTest, AKeptTextFollowsTheSwitchRulesOnItsReturn) {
    enum class TChange { None, File, FileTouched, Copy };
    enum class TShows { Kept, File, Copy };
    struct TCase {
        const char* Name;
        std::size_t Size;
        bool Modified;
        TChange Change;
        TShows Shows; // Kept: nothing is read
    };
    const TCase cases[] = {
        {"small, nothing changed", 100, false, TChange::None, TShows::Kept},
        {"small, its file changed", 100, false, TChange::File, TShows::Kept},
        {"65,535 characters, its file changed", 65535, false, TChange::File, TShows::Kept},
        {"65,536 characters, its file changed", 65536, false, TChange::File, TShows::File},
        {"large, nothing changed", 70000, false, TChange::None, TShows::Kept},
        {"large, its file touched", 70000, false, TChange::FileTouched, TShows::File},
        {"large, its file changed", 70000, false, TChange::File, TShows::File},
        {"large and modified, its file changed", 70000, true, TChange::File, TShows::Kept},
        {"large and modified, its copy changed", 70000, true, TChange::Copy, TShows::Copy},
        {"small, its copy changed", 100, false, TChange::Copy, TShows::Copy},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        std::string text(testCase.Size, 'k');
        text.replace(0, 2, "\r\n"); // line ends in the text, and its size exact
        const std::string name = WriteFixture("text.txt", text);
        Set->OpenFile(name);
        if (testCase.Modified) {
            Memo.SetSelStart(2);
            Memo.SetSelText("typed");
            text.insert(2, "typed");
        }
        Set->OpenFile(WriteFixture("other.txt", "other"));
        const TQuilletText& document = *Set->DocumentOf(0);
        const bool copied = testCase.Modified || testCase.Size < SmallTextLimit;
        EXPECT_TRUE(ReadBytes(document.TempFileName) == (copied ? text : ""));
        const std::string changed = "changed by another program";
        if (testCase.Change == TChange::File)
            WriteFrom(name, changed);
        if (testCase.Change == TChange::FileTouched)
            fs::last_write_time(name, fs::last_write_time(name) + std::chrono::hours(1));
        if (testCase.Change == TChange::Copy)
            WriteFrom(document.TempFileName, changed);
        Loads.clear();

        Tabs.ChangeTab(0);
        const std::string onDisk = ReadBytes(name);
        switch (testCase.Shows) {
        case TShows::Kept:
            EXPECT_TRUE(Loads.empty()) << Loads.front();
            EXPECT_TRUE(Memo.Text() == text);
            break;
        case TShows::File:
            EXPECT_EQ(Loads, std::vector<std::string>{name});
            EXPECT_TRUE(Memo.Text() == onDisk);
            break;
        case TShows::Copy:
            EXPECT_EQ(Loads, std::vector<std::string>{document.TempFileName});
            EXPECT_EQ(Memo.Text(), changed);
            break;
        }
        EXPECT_FALSE(Memo.Modified());
        EXPECT_EQ(Set->ActiveTextModified(), testCase.Modified);
        EXPECT_TRUE(Errors.empty() && Reports.empty());
        Set->FreeAll();
    }
}

// A temporary copy deleted by another program while its tab was inactive is made again from the
// text kept in memory, which is exactly what it held: the text comes back whole and stays the
// text's own, modified or not; a search of the texts not shown trusts the new copy.
TEST_F(DocumentSetTest, AVanishedCopyIsWrittenAgainFromTheKeptText) {
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "modified" : "not modified");
        Set->OpenFile(WriteFixture("small.txt", "on disk"));
        if (modified)
            Type(" edited");
        const std::string text = Memo.Text();
        Set->OpenFile(WriteFixture("other.txt", "other"));
        const TQuilletText& document = *Set->DocumentOf(0);
        fs::remove(document.TempFileName);
        Tabs.ChangeTab(0);
        EXPECT_EQ(Memo.Text(), text);
        EXPECT_TRUE(Reports.empty() && Errors.empty());
        EXPECT_EQ(ReadBytes(document.TempFileName), text);
        EXPECT_EQ(fs::status(document.TempFileName).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(Memo.Modified());
        EXPECT_EQ(Set->ActiveTextModified(), modified);
        Tabs.ChangeTab(1);
        TTextImage image;
        EXPECT_NO_THROW(EXPECT_EQ(Set->ReadInactiveText(0, image), TCharSet::Windows1252));
        EXPECT_EQ(image.ControlText(), text);
        Set->FreeAll();
    }
}

// When that copy cannot be written, "ErrTemp" says so and the text shown stays modified, so that
// leaving it writes the copy or refuses the switch, as for any modified text.
TEST_F(DocumentSetTest, AVanishedCopyThatCannotBeWrittenAgainShowsErrTemp) {
    Set->OpenFile(WriteFixture("first.txt", "first"));
    Type(" edited");
    Set->OpenFile(WriteFixture("second.txt", "second"));
    const TQuilletText& document = *Set->DocumentOf(0);
    fs::remove(document.TempFileName);
    {
        const TFileSizeLimit tiny(4);
        Tabs.ChangeTab(0);
        EXPECT_EQ(Memo.Text(), "first edited");
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0], QString::fromStdString("Cannot save text to temporary file " +
                                                    document.TempFileName +
                                                    "\rMake sure the disk is not full."));
        EXPECT_TRUE(Memo.Modified());
        Tabs.ChangeTab(1);
        EXPECT_EQ(Errors.size(), 2u);
        EXPECT_EQ(Tabs.ActiveIndex(), 0) << "the only copy of the text is the one shown";
    }
    Tabs.ChangeTab(1);
    EXPECT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Memo.Text(), "second");
    EXPECT_EQ(ReadBytes(document.TempFileName), "first edited");
    Tabs.ChangeTab(0);
    EXPECT_EQ(Memo.Text(), "first edited");
    EXPECT_FALSE(Memo.Modified());
}

// Coming back to a text starts its undo history afresh, as reading it again would: nothing typed
// before the switch is undone into it, and what is typed afterwards is undone and told to OnEdit
// as in any text.
TEST_F(DocumentSetTest, UndoAfterASwitchReachesOnlyWhatWasTypedSince) {
    Set->OpenFile(WriteFixture("first.txt", "one"));
    Type(" two");
    Set->OpenFile(WriteFixture("second.txt", "second"));
    Type(" more");
    Tabs.ChangeTab(0);
    EXPECT_EQ(Memo.Text(), "one two");
    EXPECT_FALSE(Memo.CanUndo());
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), "one two");
    std::vector<std::pair<TMemoPosition, std::string>> edits;
    Memo.OnEdit = [&](TMemoPosition position, TMemoPosition, std::string_view inserted) {
        edits.emplace_back(position, std::string(inserted));
    };
    Type(" three");
    EXPECT_EQ(edits, (std::vector<std::pair<TMemoPosition, std::string>>{{7, " three"}}));
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), "one two");
    EXPECT_FALSE(Memo.CanUndo());
    EXPECT_FALSE(Memo.Modified());
    Memo.OnEdit = nullptr;
    Tabs.ChangeTab(1);
    EXPECT_EQ(Memo.Text(), "second more");
    EXPECT_FALSE(Memo.CanUndo());
    EXPECT_FALSE(Memo.CanRedo());
}

// Replace All over several texts switches inside one bulk change; a text kept then and shown
// again keeps no part of that change's undo step: what is typed afterwards is undone as in a text
// read again, the letters of a word together and each edit of the program's own by itself.
TEST_F(DocumentSetTest, AKeptTextLeftDuringABulkChangeUndoesAsAReadOneDoes) {
    Memo.resize(400, 200);
    Memo.show();
    const auto typeAndUndo = [this](int index) {
        Tabs.ChangeTab(index);
        const std::string text = Memo.Text();
        Memo.FocusText();
        Memo.SetSelStart(Memo.CharCount());
        QTest::keyClicks(Memo.focusProxy(), " abc");
        Memo.SetSelStart(0);
        Memo.SetSelText("y ");
        std::vector<std::string> steps;
        while (Memo.CanUndo()) {
            Memo.Undo();
            steps.push_back(Memo.Text());
        }
        EXPECT_EQ(steps.empty() ? std::string("nothing undone") : steps.back(), text);
        return steps.size();
    };
    Set->OpenFile(WriteFixture("first.txt", "one"));
    Set->OpenFile(WriteFixture("second.txt", "two"));
    Set->SetKeptBudget(0, 0);
    const std::size_t read = typeAndUndo(0);
    EXPECT_EQ(read, 2u) << "the typed word, then the program's edit";
    Set->SetKeptBudget(KeptTextBudget, KeptTextLimit);
    Memo.BeginUpdate();
    Tabs.ChangeTab(1);
    Tabs.ChangeTab(0);
    Tabs.ChangeTab(1);
    Memo.EndUpdate();
    for (const int index : {0, 1})
        EXPECT_EQ(typeAndUndo(index), read) << "steps in text " << index;
}

// What a kept text brings back is what reading it again gives: the text, the selection and where
// the caret is shown, no undo, not modified, the reading and its character count, the tab width
// of the settings and the control's read-only state.
TEST_F(DocumentSetTest, AKeptTextComesBackAsReadingItAgainWould) {
    struct TState {
        std::string Text;
        TMemoPosition SelStart, SelLength, Characters, CharactersToCaret;
        bool CanUndo, Modified, ReadOnly;
        int TabStops, CaretLine, CaretColumn;
        QRect Caret;
        TCharSet CharSet;
        bool operator==(const TState&) const = default;
    };
    std::string text = Lines(300000);
    text.insert(100, "\xC3\xA9\t\xE2\x82\xAC"); // UTF-8, with a tab
    const std::string name = WriteFixture("long.txt", text);
    Memo.resize(400, 200);
    Memo.show();
    const auto visit = [&](std::uint64_t budget) {
        Set->SetKeptBudget(budget, KeptTextLimit);
        Set->Settings.TabSize = 8;
        Memo.SetReadOnly(false);
        Set->OpenFile(name);
        Memo.ReplaceRange(0, 0, "\xC3\xA9");
        Memo.SetSelection(200000, 30);
        Memo.ScrollInView();
        Set->OpenFile(WriteFixture("short.txt", "s"));
        Set->Settings.TabSize = 3;
        Memo.SetReadOnly(true);
        Tabs.ChangeTab(0);
        QApplication::processEvents();
        const TMemoPosition caret = Memo.SelStart() + Memo.SelLength();
        TState state{Memo.Text(),
                     Memo.SelStart(),
                     Memo.SelLength(),
                     Memo.CharacterCount(),
                     Memo.CharactersBefore(caret),
                     Memo.CanUndo(),
                     Memo.Modified(),
                     Memo.ReadOnly(),
                     Memo.TabStops(),
                     Memo.CaretLine(),
                     Memo.CaretColumn(),
                     Memo.CharacterRect(caret),
                     Memo.CharSet()};
        Set->FreeAll();
        return state;
    };
    const TState read = visit(0);
    Loads.clear();
    const TState kept = visit(KeptTextBudget);
    EXPECT_EQ(Loads, (std::vector<std::string>{name, PathOf("short.txt")})) << "no load back";
    EXPECT_TRUE(kept == read);
    EXPECT_EQ(kept.Caret, read.Caret);
    EXPECT_EQ(kept.SelStart, 200000);
    EXPECT_EQ(kept.Characters, read.Characters);
    EXPECT_EQ(kept.TabStops, 3);
    EXPECT_TRUE(kept.ReadOnly);
    EXPECT_FALSE(kept.CanUndo);
    EXPECT_EQ(kept.CharSet, TCharSet::Utf8);
}

// Kept texts stay within their budget of bytes and of texts: past it, the text left longest ago
// goes first and is read again on its return; a text larger than the whole budget is not kept.
TEST_F(DocumentSetTest, KeptTextsStayWithinTheirBudget) {
    struct TCase {
        const char* Name;
        std::uint64_t Bytes;
        std::size_t Texts;
        bool SecondReadAgain, FirstReadAgain;
    };
    // Three large unmodified texts: nothing but memory or their files can give them back. Each
    // takes a little more than its 70,000 bytes and the 64 KiB room of the control's buffer.
    const std::uint64_t two = 310000;
    const TCase cases[] = {
        {"room for all", KeptTextBudget, KeptTextLimit, false, false},
        {"bytes for two", two, KeptTextLimit, false, true},
        {"two texts", KeptTextBudget, 2, false, true},
        {"bytes for one", two / 2, KeptTextLimit, true, true},
        {"less than one", 50000, KeptTextLimit, true, true},
        {"no text", KeptTextBudget, 0, true, true},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        Set->SetKeptBudget(testCase.Bytes, testCase.Texts);
        std::vector<std::string> names;
        for (const char letter : {'a', 'b', 'c'}) {
            names.push_back(WriteFixture(std::string(1, letter) + ".txt", Lines(70000, letter)));
            Set->OpenFile(names.back());
        }
        Loads.clear();
        Tabs.ChangeTab(1);
        EXPECT_EQ(Loads.size(), testCase.SecondReadAgain ? 1u : 0u);
        EXPECT_TRUE(Memo.Text() == Lines(70000, 'b'));
        Loads.clear();
        Tabs.ChangeTab(0);
        EXPECT_EQ(Loads.size(), testCase.FirstReadAgain ? 1u : 0u);
        EXPECT_TRUE(Memo.Text() == Lines(70000, 'a'));
        Set->FreeAll();
    }
}

// Thousands of names cost each about what one costs: four times the names take about four times
// as long (once every open looked at every open text, and the strip measured every tab again).
TEST_F(DocumentSetTest, OpeningManyNamesIsLinearInTheirNumber) {
    std::vector<std::string> names;
    for (int index = 0; index < 4000; ++index)
        names.push_back(WriteFixture("many" + std::to_string(index) + ".txt", "text"));
    const auto seconds = [this](const std::vector<std::string>& batch) {
        Set->FreeAll();
        QElapsedTimer timer;
        timer.start();
        Set->OpenFiles(batch);
        const double opened = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        EXPECT_EQ(Tabs.Count(), static_cast<int>(batch.size()));
        return opened;
    };
    const double quarter = seconds({names.begin(), names.begin() + 1000});
    const double all = seconds(names);
    EXPECT_LT(all, 8 * quarter) << quarter << " s for 1000 names, " << all << " s for 4000";
}

} // namespace
