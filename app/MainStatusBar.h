// TMainStatusBar: the main window's sunken status bar with its labels.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;

class TMainStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 19;
    static constexpr int LabelWidth = 60;

    // insertText: the named string "Insert", the first text of LabelInsert.
    explicit TMainStatusBar(const QString& insertText, QWidget* parent = nullptr);

    QLabel* LabelPlusMemoPos = nullptr; // caret line and column
    QLabel* LabelModified = nullptr;    // "Modified" while the text has unsaved changes
    QLabel* LabelInsert = nullptr;      // insert or overwrite mode; a click toggles it
    QLabel* LabelSize = nullptr;        // text length and number of open texts
    QLabel* LabelLineEnds = nullptr;    // the file's line ends when not CR LF; no room when empty
    QLabel* LabelCharSet = nullptr;     // "UTF-8" for a UTF-8 text; takes no room otherwise
    QLabel* LabelHint = nullptr;        // status text of whatever the mouse points at

    // A left click on LabelInsert.
    std::function<void()> OnInsertClick;

    // Shows a status text behind one blank; the empty text empties the label.
    void ShowHint(const QString& statusText);
    // Places the fields again after their texts changed: a field is LabelWidth wide, or wider
    // when its text needs more room.
    void Refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceLabels();
    bool InsertPressed = false;
    std::array<int, 6> FieldWidths{LabelWidth, LabelWidth, LabelWidth, LabelWidth, 0, 0};
};
