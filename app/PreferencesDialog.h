// TQuillet16PrefsForm: the Preferences dialog, working on a copy of the settings.
#pragma once

#include "app/Settings.h"
#include "dialogs/DialogLook.h"
#include "platform/ChoiceDialogs.h"

#include <QSpinBox>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPlusMemo;

// The tab size box: whole numbers 1 to 80; typed text outside the range goes to the nearer
// bound, text that is no number counts as 1.
class TTabSizeBox : public QSpinBox {
public:
    explicit TTabSizeBox(QWidget* parent);

protected:
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
};

class TQuillet16PrefsForm : public TCentredDialog {
    Q_OBJECT
public:
    explicit TQuillet16PrefsForm(QWidget* parent = nullptr);

    // Fills the controls from the settings and takes the working copy (each time it is shown).
    void FormShow(const TSettings& settings);
    // Takes the controls' values into the working copy and closes with the OK result.
    void BtnOkClick();
    // Shows the dialog modally; true when it closed with OK.
    bool Execute();
    // Test seam: while set, Execute runs this on the shown dialog instead of a modal loop; it
    // presses the buttons it wants (BtnOkClick, reject) and returns nothing.
    static void SetAnswerer(std::function<void(TQuillet16PrefsForm&)> answerer);
    // The working copy: after OK, the new settings.
    const TSettings& WorkingCopy() const { return Copy; }

    QPushButton* BtnColorBackground = nullptr;
    QLabel* LabelColorBackground = nullptr;
    QPushButton* BtnColorText = nullptr;
    QLabel* LabelColorText = nullptr;
    TPlusMemo* PlusMemo = nullptr;
    QPushButton* BtnFontFixed = nullptr;
    QPushButton* BtnFontVar = nullptr;
    QPushButton* BtnPrintFontFixed = nullptr;
    QPushButton* BtnPrintFontVar = nullptr;
    QButtonGroup* RadioDefFont = nullptr;
    TTabSizeBox* SpinTabSize = nullptr;
    QButtonGroup* RadioUnsaved = nullptr;
    QCheckBox* CheckBackup = nullptr;
    QCheckBox* CheckKeepLineEnds = nullptr;
    QButtonGroup* RadioLineSpacing = nullptr;
    QLineEdit* EditHeader = nullptr;
    QButtonGroup* RadioHeaderAlign = nullptr;
    QLineEdit* EditFooter = nullptr;
    QButtonGroup* RadioFooterAlign = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    QLabel* StatusBar = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* CreateColorsPage();
    QWidget* CreateFontsPage();
    QWidget* CreateSavingPage();
    QWidget* CreatePrintingPage();
    void PickColor(TColor& color);
    void PickFont(TFontRecord& record, TFontChoice choice);
    void ShowColors();
    void ShowFonts();

    TSettings Copy;
};
