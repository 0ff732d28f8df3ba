// TFilterEditorForm: the filter editor, a table of the file dialogs' filter names and patterns.
#pragma once

#include "dialogs/DialogLook.h"
#include "dialogs/FilterRows.h"
#include "dialogs/ModalRun.h"
#include "dialogs/NamedStrings.h"

#include <QDialog>
#include <QTableWidget>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;

// The string grid: a row per entry, the empty fixed column as the row header, the column
// titles as the fixed header row. Dragging a row's header moves the entry itself, so the rows'
// order on the screen is always their order in the table.
class TFilterGrid : public QTableWidget {
    Q_OBJECT
public:
    enum TColumn { ColName = 0, ColPatterns = 1 };

    explicit TFilterGrid(QWidget* parent);

    std::vector<TFilterRow> Rows() const;
    void SetRows(const std::vector<TFilterRow>& rows);
    void AppendRow();
    // Moves a row to another place, the cell cursor with it.
    void MoveRow(int from, int to);
    // Takes the text of an open cell editor into its cell.
    void CommitOpenEditor();
    // Opens the editor of the cell cursor: it is always open while the table is shown.
    void OpenEditor();

private:
    void SetCell(int row, int column, const std::string& text);
    std::string Cell(int row, int column) const;
    void HeaderSectionMoved(int logical, int oldVisual, int newVisual);
};

class TFilterEditorForm : public TCentredDialog {
    Q_OBJECT
public:
    explicit TFilterEditorForm(QWidget* parent = nullptr);

    // Fills the table from a filter string: its entries and one empty row.
    void SetFilter(std::string_view filter);
    // The filter string of the table's complete rows.
    std::string Filter() const;

    void BtnAddClick();
    // Removes the row of the cell cursor; the only row left is emptied instead.
    void BtnDelClick();
    // Takes what is being typed into the table, then closes with the OK result.
    void BtnOKClick();

    // Shows the editor modally; true after OK. Test seam: TModalRun<TFilterEditorForm>.
    bool Execute();

    TSomeStrings SomeStrings{FilterEditorStrings()};
    TFilterGrid* Grid = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnDel = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
