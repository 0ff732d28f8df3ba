// The filter editor's window, its string grid and its buttons.
#include "dialogs/FilterEditor.h"

#include "dialogs/DialogLook.h"
#include "platform/CharTables.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Edits a filter string as a table. SetFilter splits the string into rows for the grid, and Filter
// joins the grid's complete rows again. Text being typed lives in the open cell editor and reaches
// the table only when committed, so handlers that need it call CommitOpenEditor first. Cursor
// moves and header drags are answered by queued calls, after the view has finished its own work.
// The rows hold bytes and the cells Unicode, with CharTables converting at SetCell and Cell.
constexpr int FixedColumnWidth = 19;
constexpr int ColumnWidth = 200;
constexpr int RowHeight = 18;

// Cell editors take no more than a filter string can hold, and no "|", which would split the
// cell into two parts of the string.
class TFilterCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // This bounds one cell only; the length of the whole string is checked in
            // FilterFromRows.
            line->setMaxLength(static_cast<int>(FilterStringLimit));
            // The validator matches the whole text, so a "|" is refused wherever it is typed or
            // pasted. The line edit is its parent and deletes it when the editor closes.
            line->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), line));
        }
        return editor;
    }
};

} // namespace

TFilterGrid::TFilterGrid(QWidget* parent) : QTableWidget(0, 2, parent) {
    setItemDelegate(new TFilterCellDelegate(this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setColumnWidth(ColName, ColumnWidth);
    setColumnWidth(ColPatterns, ColumnWidth);
    verticalHeader()->setFixedWidth(FixedColumnWidth);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets the user drag rows by their header; HeaderSectionMoved turns the drag into a move of
    // the data.
    verticalHeader()->setSectionsMovable(true);
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, &TFilterGrid::HeaderSectionMoved);
    // The cell editor is always open: it follows the cell cursor.
    // Queued: the view closes the old cell's editor only after it has announced the move.
    connect(this, &QTableWidget::currentCellChanged, this, &TFilterGrid::OpenEditor,
            Qt::QueuedConnection);
}

void TFilterGrid::OpenEditor() {
    // A hidden table cannot edit; the dialog opens the editor when it is shown.
    if (QTableWidgetItem* cell = currentItem(); cell && isVisible())
        editItem(cell);
}

// The cell must already have its item, which AppendRow makes; Cell, by contrast, reads a missing
// item as empty text.
void TFilterGrid::SetCell(int row, int column, const std::string& text) {
    item(row, column)->setText(CharTables::UnicodeFromBytes(text));
}

std::string TFilterGrid::Cell(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? CharTables::BytesFromUnicode(cell->text()) : std::string();
}

std::vector<TFilterRow> TFilterGrid::Rows() const {
    std::vector<TFilterRow> rows;
    for (int row = 0; row < rowCount(); ++row)
        rows.push_back({Cell(row, ColName), Cell(row, ColPatterns)});
    return rows;
}

// Emptying the table loses the cell cursor as well, so callers set it again afterwards.
void TFilterGrid::SetRows(const std::vector<TFilterRow>& rows) {
    setRowCount(0);
    for (const TFilterRow& row : rows) {
        AppendRow();
        SetCell(rowCount() - 1, ColName, row.Name);
        SetCell(rowCount() - 1, ColPatterns, row.Patterns);
    }
}

void TFilterGrid::AppendRow() {
    const int row = rowCount();
    insertRow(row);
    // The fixed column is empty: no row numbers.
    setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
    // Both items are made even though they are empty: SetCell writes to them, and OpenEditor does
    // nothing on a cell without one.
    setItem(row, ColName, new QTableWidgetItem());
    setItem(row, ColPatterns, new QTableWidgetItem());
}

void TFilterGrid::MoveRow(int from, int to) {
    std::vector<TFilterRow> rows = Rows();
    const int count = static_cast<int>(rows.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // With no current cell the column is -1, which becomes the first column.
    const int column = std::max(0, currentColumn());
    const TFilterRow moved = rows[static_cast<std::size_t>(from)];
    // Taking the row out before putting it in makes `to` its final place in both directions. With
    // A B C D, from 0 to 2: B C D is left, and A goes in at 2, giving B C A D.
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
    SetRows(rows);
    setCurrentCell(to, column);
}

void TFilterGrid::HeaderSectionMoved(int, int oldVisual, int newVisual) {
    // Undo the header's own reordering and move the data instead, so that row numbers stay
    // the order of the entries. Queued: the header is still busy with the drag that moved it.
    QMetaObject::invokeMethod(
        this,
        [this, oldVisual, newVisual] {
            // Without the block, moving the section back would announce another move and call this
            // handler again.
            verticalHeader()->blockSignals(true);
            verticalHeader()->moveSection(newVisual, oldVisual);
            verticalHeader()->blockSignals(false);
            // Since every drag is undone, a row's place on the screen equals its number before the
            // next one, so the visual indexes serve as row numbers. Dragging row 2 to the top puts
            // the header back with moveSection(0, 2) and then calls MoveRow(2, 0).
            MoveRow(oldVisual, newVisual);
        },
        Qt::QueuedConnection);
}

// Looks only at the current cell, so it must be called before the cursor moves. The editor stays
// open; with none open, nothing happens.
void TFilterGrid::CommitOpenEditor() {
    if (QWidget* editor = indexWidget(currentIndex()))
        commitData(editor);
}

TFilterEditorForm::TFilterEditorForm(QWidget* parent) : TCentredDialog(parent) {
    setWindowTitle(QStringLiteral("Filter Editor"));
    setFont(DialogFont());
    resize(459, 300);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Grid = new TFilterGrid(this);
    Grid->setHorizontalHeaderLabels(
        {SomeStrings.Lookup(QStringLiteral("Name")), SomeStrings.Lookup(QStringLiteral("Filter"))});
    layout->addWidget(Grid, 1);

    auto* panel = new QWidget(this);
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(8, 8, 8, 8);
    BtnAdd = new QPushButton(QStringLiteral("&Add"), panel);
    BtnDel = new QPushButton(QStringLiteral("&Delete"), panel);
    BtnOK = new QPushButton(QStringLiteral("OK"), panel);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), panel);
    SetKindGlyph(*BtnOK, bkOK);
    SetKindGlyph(*BtnCancel, bkCancel);
    BtnOK->setDefault(true);
    for (QPushButton* button : {BtnAdd, BtnDel})
        buttons->addWidget(button);
    // The stretch takes the spare width, keeping Add and Delete at the left and OK and Cancel at
    // the right.
    buttons->addStretch(1);
    for (QPushButton* button : {BtnOK, BtnCancel})
        buttons->addWidget(button);
    layout->addWidget(panel);

    connect(BtnAdd, &QPushButton::clicked, this, &TFilterEditorForm::BtnAddClick);
    connect(BtnDel, &QPushButton::clicked, this, &TFilterEditorForm::BtnDelClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFilterEditorForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFilterEditorForm::SetFilter(std::string_view filter) {
    Grid->SetRows(FilterRows(filter));
    // Row 0 exists even for an empty string, because FilterRows ends with an empty row.
    Grid->setCurrentCell(0, TFilterGrid::ColName);
}

std::string TFilterEditorForm::Filter() const {
    return FilterFromRows(Grid->Rows());
}

void TFilterEditorForm::BtnAddClick() {
    Grid->CommitOpenEditor();
    Grid->AppendRow();
    Grid->setCurrentCell(Grid->rowCount() - 1, TFilterGrid::ColName);
}

void TFilterEditorForm::BtnDelClick() {
    const int row = Grid->currentRow();
    if (row < 0)
        return;
    const int column = std::max(0, Grid->currentColumn());
    // A table keeps one row to type a new entry into.
    if (Grid->rowCount() == 1) {
        // The old row goes without a commit, so text still being typed in it is dropped too.
        Grid->SetRows({TFilterRow{}});
    } else {
        Grid->CommitOpenEditor();
        Grid->removeRow(row);
    }
    // The cursor stays on the same row number, now the next entry, unless the last row went: after
    // deleting row 2 of 0 to 2, two rows are left and min(2, 1) gives 1.
    Grid->setCurrentCell(std::min(row, Grid->rowCount() - 1), column);
}

void TFilterEditorForm::BtnOKClick() {
    // The caller reads Filter only after the dialog has closed, so the last cell's text must be in
    // the table by then.
    Grid->CommitOpenEditor();
    accept();
}

bool TFilterEditorForm::Execute() {
    // Cancel and the title bar give Rejected, hence false, and ItemFiltersClick then leaves the
    // stored filter alone.
    return TModalRun<TFilterEditorForm>::Execute(*this) == QDialog::Accepted;
}

void TFilterEditorForm::showEvent(QShowEvent* event) {
    TCentredDialog::showEvent(event);
    // The call queued by SetFilter's cursor move waits for an event loop. Opening the editor here
    // has it ready at once, also for a TModalRun answerer, which works without a modal loop.
    Grid->OpenEditor();
}
