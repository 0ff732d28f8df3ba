// File dialogs: filter strings, default extensions, the answerer and the real Qt dialog.
#include "platform/FileDialogs.h"
#include "tests/support/TestFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

// Checks the file dialogs from the filter string up to a real window. Filters are lists of
// name|patterns pairs, and entries count from 1, so index 2 of this shared filter is *.txt and
// index 6 the source files. The FilterStringTest cases call plain text functions. The
// FileDialogTest cases fill a TFileDialog and, where they run it, let an answerer scope reply in
// place of a window. RealFileDialogTest lets Execute open Qt's dialog and acts on it from a timer,
// which must be set before Execute blocks.
constexpr const char* StandardFilter =
    "All files|*.*|Text files (*.txt)|*.txt|HTML files (*.htm)|*.htm|INI files (*.ini)|*.ini|"
    "Batch files (*.bat)|*.bat|Source files (*.c;*.cpp;*.h)|*.c;*.cpp;*.h";

// The name keeps its own brackets and the patterns follow in a second pair, as Qt reads the last
// pair. "*.*" becomes "*", since Qt would match "*.*" only against names with a dot. Missing or
// empty patterns also give "*", blanks around patterns go, and a closing "|" starts no new entry.
TEST(FilterStringTest, BecomesQtNameFilters) {
    struct TCase {
        const char* Filter;
        QStringList Expected;
    };
    const TCase cases[] = {
        {StandardFilter,
         {"All files (*)", "Text files (*.txt) (*.txt)", "HTML files (*.htm) (*.htm)",
          "INI files (*.ini) (*.ini)", "Batch files (*.bat) (*.bat)",
          "Source files (*.c;*.cpp;*.h) (*.c *.cpp *.h)"}},
        {"Notes| *.txt ; *.md |", {"Notes (*.txt *.md)"}},
        {"No patterns", {"No patterns (*)"}},
        {"Empty|", {"Empty (*)"}},
        {"", {}},
    };
    for (const TCase& testCase : cases)
        EXPECT_EQ(QtNameFilters(testCase.Filter), testCase.Expected) << testCase.Filter;
}

// The index comes from the dialog and may lie outside the filter, so 0 and 7 are tried against six
// entries. A dot with no usable character behind it, as in "*." or "name.", gives no extension.
TEST(FilterStringTest, DefaultExtensionOfTheSelectedEntry) {
    struct TCase {
        const char* Filter;
        int Index;
        const char* Expected;
    };
    const TCase cases[] = {
        {StandardFilter, 1, ""},                                     // "*.*" names no extension
        {StandardFilter, 2, ".txt"},      {StandardFilter, 6, ".c"}, // the first of several
        {StandardFilter, 7, ""},                                     // past the entries
        {StandardFilter, 0, ""},          // no selection counts as the first entry
        {"Text (x.y)|*.md", 1, ".md"},    // the name's own dot is skipped
        {"Any|*|Text|*.txt", 1, ""},      // no dot before the next "|"
        {"Archives|*.tar.gz", 1, ".tar"}, // letters, digits, "-" and "_" only
        {"Odd|*.a-b_9+x", 1, ".a-b_9"},   {"Dot only|*.", 1, ""},    {"Last|name.", 1, ""},
    };
    for (const TCase& testCase : cases)
        EXPECT_EQ(FilterDefaultExtension(testCase.Filter, testCase.Index), testCase.Expected)
            << testCase.Filter << " #" << testCase.Index;
}

// A dot anywhere in the file name itself counts as an extension, even at its start or end, so
// ".profile" and "notes." stay as they are. The byte 0xE9 alone is not valid UTF-8 and must pass
// through unchanged.
TEST(FilterStringTest, ExtensionIsAppendedOnlyToNamesWithoutOne) {
    struct TCase {
        const char* Name;
        const char* Expected;
    };
    const TCase cases[] = {
        {"/a/notes", "/a/notes.txt"},
        {"/a/notes.md", "/a/notes.md"},
        {"/a.d/notes", "/a.d/notes.txt"}, // a dot in a folder is no extension
        {"/a/notes.", "/a/notes."},
        {"/a/.profile", "/a/.profile"},
        {"/a/with blank", "/a/with blank.txt"},
        {"/a/caf\xe9", "/a/caf\xe9.txt"},
    };
    // Index 2 is the *.txt entry, so ".txt" is what gets added.
    for (const TCase& testCase : cases)
        EXPECT_EQ(WithDefaultExtension(testCase.Name, StandardFilter, 2), testCase.Expected);
    // Index 1 is "*.*", which has no extension to add, so the name stays bare.
    EXPECT_EQ(WithDefaultExtension("/a/notes", StandardFilter, 1), "/a/notes");
}

// Pins the kind, title and option bits of each role the main window can ask for.
TEST(FileDialogTest, MainWindowDialogsHaveTheirTitlesAndOptions) {
    struct TCase {
        TMainWindowFileDialog Role;
        TFileDialogKind Kind;
        const char* Title;
        unsigned Options;
    };
    using enum TFileDialogKind;
    // Two things stand out here. Only the exports ask before overwriting, and mwfAppendBlock is a
    // Save dialog that nevertheless wants an existing file, because it adds to one.
    const TCase cases[] = {
        {mwfOpen, Open, "Open a text file",
         fdoAllowMultiSelect | fdoPathMustExist | fdoFileMustExist},
        {mwfSave, Save, "Save text to a file", fdoPathMustExist},
        {mwfMove, Save, "Rename and/or Move the Text", fdoPathMustExist},
        {mwfOpenBlock, Open, "Insert file into text", fdoPathMustExist | fdoFileMustExist},
        {mwfSaveBlock, Save, "Save selected text", fdoPathMustExist},
        {mwfAppendBlock, Save, "Append selected text to a file",
         fdoPathMustExist | fdoFileMustExist},
        {mwfExportMac, Save, "Export text file to Macintosh format",
         fdoOverwritePrompt | fdoPathMustExist},
        {mwfExportUNIX, Save, "Export text file to UNIX format",
         fdoOverwritePrompt | fdoPathMustExist},
    };
    for (const TCase& testCase : cases) {
        TFileDialog dialog;
        // Starts with stray bits set, so a role that added its options to the old ones, instead of
        // assigning them, would fail.
        dialog.Options = 0xFF;
        ConfigureMainWindowFileDialog(dialog, testCase.Role);
        EXPECT_EQ(dialog.Kind, testCase.Kind) << testCase.Title;
        EXPECT_EQ(dialog.Title, QString::fromLatin1(testCase.Title));
        EXPECT_EQ(dialog.Options, testCase.Options) << testCase.Title;
    }
}

// Follows one dialog through three runs, in which it carries its state along. The filter index
// goes from 2 to 3 with the first answer, stays 3 when the second gives 0, and stays 3 when the
// third is cancelled with a 5.
TEST(FileDialogTest, AnswererSeesTheDialogAndItsAnswerIsKept) {
    TFileDialog dialog;
    ConfigureMainWindowFileDialog(dialog, mwfSave);
    dialog.Filter = StandardFilter;
    dialog.FilterIndex = 2;
    dialog.InitialDir = "/start";
    dialog.FileName = "/start/old.txt";

    std::vector<std::string> seen;
    // The answerer below holds this by reference, so assigning a new value changes the reply of
    // the next Execute without a new scope.
    TFileDialogAnswer answer{{"/other/new name"}, 3};
    TFileDialogAnswererScope scope([&](const TFileDialog& shown) {
        // Copies what the answerer was shown at the time of the call; Execute changes FileName and
        // FilterIndex afterwards.
        seen = {shown.Title.toStdString(), shown.InitialDir, shown.FileName,
                std::to_string(shown.FilterIndex)};
        return answer;
    });
    TFileDialogResult result = dialog.Execute();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Save text to a file", "/start", "/start/old.txt", "2"}));
    EXPECT_TRUE(result.Confirmed());
    EXPECT_EQ(result.Names, std::vector<std::string>{"/other/new name"});
    EXPECT_EQ(result.FilterIndex, 3);
    EXPECT_EQ(dialog.FileName, "/other/new name"); // the next run offers what this one left
    EXPECT_EQ(dialog.FilterIndex, 3);

    answer = {{"/x/y"}, 0}; // 0 keeps the dialog's index
    EXPECT_EQ(dialog.Execute().FilterIndex, 3);

    answer = {{}, 5}; // cancelled: nothing changes
    result = dialog.Execute();
    EXPECT_FALSE(result.Confirmed());
    // Still the name of the second run, as a cancelled dialog must not clear it.
    EXPECT_EQ(dialog.FileName, "/x/y");
    EXPECT_EQ(dialog.FilterIndex, 3);
}

// Scopes nest like a stack. The inner one answers until its block ends, and its destructor puts
// the outer one back, so scopes have to end in the reverse order of their creation.
TEST(FileDialogTest, AnswererScopeRestoresThePreviousOne) {
    TFileDialog dialog;
    TFileDialogAnswererScope outer(
        [](const TFileDialog&) { return TFileDialogAnswer{{"/outer"}}; });
    {
        TFileDialogAnswererScope inner(
            [](const TFileDialog&) { return TFileDialogAnswer{{"/inner"}}; });
        EXPECT_EQ(dialog.Execute().Names.front(), "/inner");
    }
    EXPECT_EQ(dialog.Execute().Names.front(), "/outer");
}

// Sets no answerer, so Execute opens a window and blocks in its modal loop. WhenShown is the way
// for a test to act in there.
class RealFileDialogTest : public TTestFolder {
protected:
    // Runs `act` on the dialog once it is up.
    static void WhenShown(std::function<void(QFileDialog&)> act) {
        // Copies `act`, because WhenShown returns long before the timer fires and its parameter is
        // gone by then. The delay of 0 means the first pass of the event loop that Execute runs.
        QTimer::singleShot(0, [act] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // If another window or none is the active modal one, `act` is skipped, since there is
            // no file dialog to hand to it.
            ASSERT_NE(shown, nullptr);
            act(*shown);
        });
    }
};

// Copies the dialog's state into locals while it is open and compares them after Execute, when the
// window has closed. It also picks another filter and a file, to see both come back in the result.
TEST_F(RealFileDialogTest, ShowsQtsOwnDialogWithFiltersFolderAndName) {
    WriteFixture("chosen.htm", "x");
    TFileDialog dialog;
    ConfigureMainWindowFileDialog(dialog, mwfOpen);
    dialog.Filter = StandardFilter;
    dialog.FilterIndex = 2;
    dialog.InitialDir = Root;

    QStringList filters;
    QString selectedFilter, folder, title;
    bool nonNative = false;
    QFileDialog::FileMode mode{};
    WhenShown([&](QFileDialog& shown) {
        filters = shown.nameFilters();
        selectedFilter = shown.selectedNameFilter();
        folder = shown.directory().absolutePath();
        title = shown.windowTitle();
        nonNative = shown.testOption(QFileDialog::DontUseNativeDialog);
        mode = shown.fileMode();
        // filters[2] is the third entry, so the result must report index 3, counted from 1,
        // although the dialog opened with 2.
        shown.selectNameFilter(filters[2]);
        shown.selectFile(QString::fromStdString(PathOf("chosen.htm")));
        // QFileDialog makes accept protected while QDialog has it public, hence the cast. The call
        // is virtual, so the file dialog's own checks still run.
        static_cast<QDialog&>(shown).accept();
    });
    const TFileDialogResult result = dialog.Execute();

    EXPECT_EQ(filters, QtNameFilters(StandardFilter));
    // The list holds "Text files (*.txt) (*.txt)", yet the selected entry reads back without the
    // added pair of brackets.
    EXPECT_EQ(selectedFilter, "Text files (*.txt)"); // shown as written
    EXPECT_EQ(folder.toStdString(), Root);
    EXPECT_EQ(title, "Open a text file");
    EXPECT_TRUE(nonNative);
    // The role allows several files and wants them to exist, which in Qt is the mode
    // ExistingFiles.
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(result.Names, std::vector<std::string>{PathOf("chosen.htm")});
    EXPECT_EQ(result.FilterIndex, 3);
}

// Accepting a name in a missing folder must bring up a warning and leave the dialog open; only the
// reject that follows ends it.
TEST_F(RealFileDialogTest, SaveDialogRefusesAMissingFolderAndCancelReturnsNothing) {
    TFileDialog dialog;
    ConfigureMainWindowFileDialog(dialog, mwfSave);
    dialog.Filter = StandardFilter;
    dialog.InitialDir = Root;

    bool stillShown = false;
    QString warning;
    WhenShown([&](QFileDialog& shown) {
        // Queued before accept, because the warning runs a modal loop of its own and accept does
        // not return until it closes. The timer fires inside that loop, notes the text and
        // dismisses the box. Without a box `warning` stays empty and the check at the end fails.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->reject();
            }
        });
        shown.selectFile(QString::fromStdString(PathOf("missing/new.txt")));
        static_cast<QDialog&>(shown).accept();
        // Read between accept and reject, the one moment that tells whether accept was refused.
        stillShown = shown.isVisible();
        // Ends the modal loop of Execute, which would otherwise keep waiting, and counts as a
        // cancel.
        shown.reject();
    });
    const TFileDialogResult result = dialog.Execute();
    EXPECT_TRUE(stillShown);
    EXPECT_TRUE(warning.contains("missing")) << warning.toStdString();
    EXPECT_FALSE(result.Confirmed());
}

} // namespace
