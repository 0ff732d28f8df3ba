// The filter editor: its table, Add and Delete, moving rows, the cell editors, and the Filters
// command's OK and Cancel paths through the answered modal run.
#include "dialogs/FilterEditor.h"
#include "dialogs/DialogCommands.h"
#include "tests/dialogs/DialogCommandsFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

// Six name and pattern pairs with no closing "|". The ";" inside the last pair belongs to its
// cells, as only "|" separates parts.
const std::string DefaultList =
    "All files|*.*|Text files (*.txt)|*.txt|HTML files (*.htm)|*.htm|INI files (*.ini)|*.ini|"
    "Batch files (*.bat)|*.bat|Source files (*.c;*.cpp;*.h)|*.c;*.cpp;*.h";

// The pointer from item() is dereferenced unchecked, so the row must exist and its cell must hold
// an item; the tests check the row count before reading cells.
QString CellText(const TFilterEditorForm& form, int row, int column) {
    return form.Grid->item(row, column)->text();
}

TEST(FilterEditorTest, TableShowsTheEntriesUnderTheNamedColumnTitles) {
    TFilterEditorForm form;
    form.SetFilter(DefaultList);
    // Six entries and the empty row after them. This is an ASSERT because the cell reads below
    // would dereference missing items in a shorter table.
    ASSERT_EQ(form.Grid->rowCount(), 7);
    EXPECT_EQ(CellText(form, 1, TFilterGrid::ColName), "Text files (*.txt)");
    EXPECT_EQ(CellText(form, 5, TFilterGrid::ColPatterns), "*.c;*.cpp;*.h");
    EXPECT_EQ(CellText(form, 6, TFilterGrid::ColName), "");
    EXPECT_EQ(form.Grid->horizontalHeaderItem(0)->text(), "Filter name");
    EXPECT_EQ(form.Grid->horizontalHeaderItem(1)->text(), "Filter");
    EXPECT_EQ(form.Grid->columnWidth(0), 200);
    EXPECT_EQ(form.Grid->columnWidth(1), 200);
    EXPECT_EQ(form.Grid->rowHeight(0), 18);
    EXPECT_EQ(form.Grid->verticalHeader()->width(), 19);
    EXPECT_EQ(form.Grid->verticalHeaderItem(0)->text(), "");
    EXPECT_EQ(form.windowTitle(), "Filter Editor");
    EXPECT_EQ(form.size(), QSize(459, 300));
    // The empty seventh row adds nothing to the string, so filling the table and reading it back
    // without an edit gives the same text.
    EXPECT_EQ(form.Filter(), DefaultList);
}

TEST(FilterEditorTest, AddAppendsAnEmptyRowWithTheCursorInIt) {
    TFilterEditorForm form;
    form.SetFilter("Text|*.txt");
    form.BtnAdd->click();
    // One entry, the empty row that SetFilter leaves at the end, and the added row: the new one
    // has index 2.
    ASSERT_EQ(form.Grid->rowCount(), 3);
    EXPECT_EQ(form.Grid->currentRow(), 2);
    form.Grid->item(2, TFilterGrid::ColName)->setText("Logs");
    form.Grid->item(2, TFilterGrid::ColPatterns)->setText("*.log");
    // Row 1 is still empty between the two entries and is skipped, leaving no stray separators.
    EXPECT_EQ(form.Filter(), "Text|*.txt|Logs|*.log");
}

TEST(FilterEditorTest, DeleteRemovesTheCursorRowAndMovesTheRestUp) {
    TFilterEditorForm form;
    form.SetFilter(DefaultList);
    // The cursor stands in the pattern column, yet the whole row goes: the column plays no part in
    // Delete.
    form.Grid->setCurrentCell(0, TFilterGrid::ColPatterns);
    form.BtnDel->click();
    EXPECT_EQ(form.Grid->rowCount(), 6);
    EXPECT_EQ(CellText(form, 0, TFilterGrid::ColName), "Text files (*.txt)");
    EXPECT_EQ(form.Grid->currentRow(), 0);
    // The removed entry with both its separators is 14 characters long, so the expected list
    // starts at "Text files".
    EXPECT_EQ(form.Filter(), DefaultList.substr(std::string("All files|*.*|").size()));

    // The last row goes too, the cursor staying on the row that is now last.
    form.Grid->setCurrentCell(5, TFilterGrid::ColName);
    // Rows 0 to 5 are left and row 5 is the empty one. Once it is gone the cursor's old index no
    // longer exists, so it has to end on row 4.
    form.BtnDel->click();
    EXPECT_EQ(form.Grid->rowCount(), 5);
    EXPECT_EQ(form.Grid->currentRow(), 4);
}

TEST(FilterEditorTest, DeletingEveryRowLeavesOneEmptyRowAndTheFallbackList) {
    TFilterEditorForm form;
    form.SetFilter("Text|*.txt|Ini|*.ini");
    // Five presses against three rows, two entries and the empty one, so the surplus presses act
    // on a table already down to its last row.
    for (int press = 0; press < 5; ++press)
        form.BtnDel->click();
    ASSERT_EQ(form.Grid->rowCount(), 1);
    EXPECT_EQ(CellText(form, 0, TFilterGrid::ColName), "");
    // With no complete row left the form gives the fallback list, not an empty string.
    EXPECT_EQ(form.Filter(), FallbackFilter);
}

TEST(FilterEditorTest, DraggingARowToTheTopMakesItTheFirstEntry) {
    TFilterEditorForm form;
    form.SetFilter(DefaultList);
    // What a drag of the fixed column's cell does: the header reports the move.
    form.Grid->verticalHeader()->moveSection(3, 0);
    QApplication::processEvents();
    // The cell contents move and the header's own order is put back. If the header kept the
    // section moved, the row shown on top and row 0 would be different rows.
    EXPECT_EQ(form.Grid->verticalHeader()->logicalIndex(0), 0);
    EXPECT_EQ(CellText(form, 0, TFilterGrid::ColName), "INI files (*.ini)");
    // Searching backwards from position 0 can match only at the start, so this is a prefix check:
    // 0 means the list begins this way.
    EXPECT_EQ(form.Filter().rfind("INI files (*.ini)|*.ini|All files|*.*|Text files", 0), 0U);

    // The same move made directly: the row from index 0 ends at index 2, after "All files" and the
    // text files, and the cursor goes with it.
    form.Grid->MoveRow(0, 2);
    EXPECT_EQ(CellText(form, 2, TFilterGrid::ColName), "INI files (*.ini)");
    EXPECT_EQ(form.Grid->currentRow(), 2);
}

TEST(FilterEditorTest, CellEditorRefusesTheSeparatorAndStopsAt255Characters) {
    TFilterEditorForm form;
    form.SetFilter("Text|*.txt");
    form.show();
    form.Grid->setCurrentCell(0, TFilterGrid::ColPatterns);
    QApplication::processEvents();
    // Gives the widget open at the current cell, or null when there is none, which the ASSERT
    // catches before the editor is used.
    auto* editor = qobject_cast<QLineEdit*>(form.Grid->indexWidget(form.Grid->currentIndex()));
    ASSERT_NE(editor, nullptr) << "the cell editor is open at the cell cursor";
    editor->selectAll();
    // The first key replaces the selected "*.txt". The "|" is swallowed and the ";" kept, since a
    // "|" inside a cell would split the entry when the list is read back.
    QTest::keyClicks(editor, QStringLiteral("*.a|*.b;*.c"));
    EXPECT_EQ(editor->text(), "*.a*.b;*.c");
    // Text set by the program is cut as well, from 300 characters to 255, so the limit does not
    // depend on typing.
    editor->setText(QString(300, QLatin1Char('p')));
    EXPECT_EQ(editor->text().size(), 255);
    editor->setText(QStringLiteral("*.md"));
    // OK takes what is still being typed.
    form.BtnOKClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Filter(), "Text|*.md");
}

// Starts from the default list and counts the change notices, so that a test can tell one notice
// from none or several.
class FiltersCommandTest : public TDialogCommandsFixture {
protected:
    FiltersCommandTest() : TDialogCommandsFixture(DefaultList) {}

    int Changes = 0;

    void SetUp() override {
        Commands.OnFilterChanged = [this] { ++Changes; };
    }
};

TEST_F(FiltersCommandTest, OkGivesTheEditedListAndTellsTheWindow) {
    // Starts as true so that the check after the run also fails if the answer never ran.
    bool topMostDuringRun = true;
    // The answer runs while ItemFiltersClick is still inside the modal run. It captures locals by
    // reference, so they are declared before it.
    TModalAnswererScope<TFilterEditorForm> answer([&](TFilterEditorForm& form) {
        topMostDuringRun = State.TopMostAllowed;
        EXPECT_TRUE(form.isVisible());
        form.Grid->item(1, TFilterGrid::ColPatterns)->setText(QString()); // drops the text files
        form.BtnOK->click();
    });
    Commands.ItemFiltersClick();
    // The flag is down only while the dialog runs, and is up again once the command returns.
    EXPECT_FALSE(topMostDuringRun);
    EXPECT_TRUE(State.TopMostAllowed);
    EXPECT_EQ(State.Filter, "All files|*.*|HTML files (*.htm)|*.htm|INI files (*.ini)|*.ini|"
                            "Batch files (*.bat)|*.bat|Source files (*.c;*.cpp;*.h)|*.c;*.cpp;*.h");
    EXPECT_EQ(Changes, 1);
}

TEST_F(FiltersCommandTest, CancelOrTitleBarCloseChangesNothing) {
    for (const bool byButton : {true, false}) {
        TModalAnswererScope<TFilterEditorForm> answer([&](TFilterEditorForm& form) {
            form.BtnDel->click();
            if (byButton)
                form.BtnCancel->click();
            else
                form.close();
        });
        Commands.ItemFiltersClick();
        EXPECT_EQ(State.Filter, DefaultList) << byButton;
        // The counter is not reset between the two passes, so a notice from either one would show
        // here.
        EXPECT_EQ(Changes, 0) << byButton;
        EXPECT_TRUE(State.TopMostAllowed);
    }
}

TEST_F(FiltersCommandTest, EditorIsMadeOnceAndRefilledFromTheListEachTime) {
    // The editor is made by the first Filters command, not together with the commands.
    EXPECT_EQ(Commands.FilterEditor(), nullptr);
    int rowsSeen = 0;
    TModalAnswererScope<TFilterEditorForm> answer([&](TFilterEditorForm& form) {
        // Read before Add is pressed, so it records what this run was given. The same answer
        // serves both runs and the second overwrites the first's count.
        rowsSeen = form.Grid->rowCount();
        form.BtnAdd->click(); // left behind by a cancelled run
    });
    Commands.ItemFiltersClick();
    TFilterEditorForm* first = Commands.FilterEditor();
    ASSERT_NE(first, nullptr);
    State.Filter = "Text|*.txt";
    Commands.ItemFiltersClick();
    EXPECT_EQ(Commands.FilterEditor(), first);
    // One entry and the empty row. Rows left from the first run would have given eight: its seven
    // and the added one.
    EXPECT_EQ(rowsSeen, 2);
}

} // namespace
