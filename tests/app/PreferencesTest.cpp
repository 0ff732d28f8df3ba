// The Preferences dialog: working copy, previews, the tab size box, the header cut, status texts.
#include "app/PreferencesDialog.h"
#include "platform/PlusMemo.h"
#include "tests/support/TestFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

namespace {

// The dialog is used without being executed: FormShow loads it from Settings, the controls are
// worked, and WorkingCopy tells what would be stored. Colour and font dialogs are replaced by
// answerers where a test sets one.
class PreferencesTest : public TTestFolder {
protected:
    // The answerers are set through ChoiceDialogs itself and not on the form, so they would
    // outlast the test. One of them refers to a local vector of its test and must not be called
    // after that.
    void TearDown() override {
        ChoiceDialogs::SetColorAnswerer(nullptr);
        ChoiceDialogs::SetFontAnswerer(nullptr);
        TTestFolder::TearDown();
    }
    // Types into the tab size box as the user would and presses OK.
    TSettings OkWithTabSize(const QString& typed) {
        // Loading from Settings again makes the calls independent, so several typed values can be
        // tried on one form.
        Form.FormShow(Settings);
        // With the old number selected, typing replaces it; otherwise the digits would be added to
        // it.
        Form.SpinTabSize->selectAll();
        QTest::keyClicks(Form.SpinTabSize, typed);
        Form.BtnOkClick();
        return Form.WorkingCopy();
    }

    // Stands for the editor's settings in force. The dialog works on its own copy, so a test can
    // compare this one with the defaults afterwards.
    TSettings Settings;
    TQuillet16PrefsForm Form;
};

// The chosen colour must reach the sample and the working copy, but not Settings. Showing the
// dialog again after the cancel has to bring the old colour back into the sample.
TEST_F(PreferencesTest, CancelAfterAColourChangeKeepsTheOldColour) {
    ChoiceDialogs::SetColorAnswerer(
        [](const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); });
    Form.FormShow(Settings);
    Form.BtnColorBackground->click();
    EXPECT_EQ(Form.PlusMemo->Color(), QColor(255, 0, 0));
    // Red sits in the lowest byte of a stored colour, so QColor(255, 0, 0) becomes 0x000000FF and
    // not 0x00FF0000.
    EXPECT_EQ(Form.WorkingCopy().ColorBackGround, 0x000000FFu);
    Form.reject();
    EXPECT_EQ(Settings.ColorBackGround, TSettings().ColorBackGround);
    Form.FormShow(Settings);
    EXPECT_EQ(Form.PlusMemo->Color(), ToQColor(TSettings().ColorBackGround));
}

TEST_F(PreferencesTest, ChosenDefaultFontShowsInTheSampleAtOnce) {
    Form.FormShow(Settings);
    EXPECT_EQ(Form.PlusMemo->Font().family(), "Courier New");
    // The id of the radio button is the font index: 0 is the fixed font, 1 the variable one.
    Form.RadioDefFont->button(1)->click();
    EXPECT_EQ(Form.PlusMemo->Font().family(), "Arial");
    EXPECT_EQ(Form.WorkingCopy().DefaultFont, 1);
}

TEST_F(PreferencesTest, FontButtonsTakeThePickedFontAndFixedPitchIsAsked) {
    std::vector<TFontChoice> asked;
    // The answerer returns the same font for both buttons and notes which kind of font was asked
    // for.
    ChoiceDialogs::SetFontAnswerer([&asked](const QFont&, TFontChoice choice) {
        asked.push_back(choice);
        return std::optional<QFont>(QFont(QStringLiteral("Liberation Mono"), 14));
    });
    Form.FormShow(Settings);
    Form.BtnFontFixed->click();
    Form.BtnPrintFontVar->click();
    EXPECT_EQ(asked,
              (std::vector<TFontChoice>{TFontChoice::FixedPitchOnly, TFontChoice::AnyPitch}));
    // Index 0 belongs to the fixed font and index 1 to the variable one, for the screen as well as
    // for the printer.
    EXPECT_EQ(Form.WorkingCopy().Fonts[0].Name, "Liberation Mono");
    EXPECT_EQ(Form.WorkingCopy().Fonts[0].Size, 14);
    EXPECT_EQ(Form.WorkingCopy().PrinterFonts[1].Name, "Liberation Mono");
    EXPECT_EQ(Form.BtnFontFixed->font().family(), "Liberation Mono");
    // The sample follows because the default font is still index 0, the one just changed.
    EXPECT_EQ(Form.PlusMemo->Font().family(), "Liberation Mono");
}

TEST_F(PreferencesTest, TabSizeBoxBringsTypedValuesIntoRange) {
    struct TCase {
        const char* Typed;
        int Stored;
    };
    // Too large a number ends at the upper bound 80 and zero at the lower bound 1. Letters give 1
    // as well, not the 8 that was shown before.
    for (const TCase testCase : {TCase{"120", 80}, TCase{"abc", 1}, TCase{"0", 1}, TCase{"12", 12}})
        EXPECT_EQ(OkWithTabSize(testCase.Typed).TabSize, testCase.Stored) << testCase.Typed;
}

TEST_F(PreferencesTest, OkStoresTheControlsAndCutsHeaderAndFooter) {
    Form.FormShow(Settings);
    Form.EditHeader->setText(QString(60, u'h'));
    Form.RadioUnsaved->button(2)->click();
    Form.RadioLineSpacing->button(1)->click();
    Form.RadioFooterAlign->button(2)->click();
    Form.CheckBackup->setChecked(true);
    EXPECT_FALSE(Form.CheckKeepLineEnds->isChecked()) << "off by default";
    Form.CheckKeepLineEnds->setChecked(true);
    Form.BtnOkClick();
    const TSettings& stored = Form.WorkingCopy();
    // Of the 60 characters typed, the first 47 are stored.
    EXPECT_EQ(stored.Header, std::string(47, 'h'));
    EXPECT_EQ(stored.Footer, "Page %p of %n");
    EXPECT_EQ(stored.ClosingUnsaved, 2);
    EXPECT_EQ(stored.LineSpacing, 1);
    EXPECT_EQ(stored.FooterAlign, 2);
    // The header's alignment was not touched and must keep its 1 while the footer's becomes 2,
    // which shows that the two groups are not mixed up.
    EXPECT_EQ(stored.HeaderAlign, 1);
    EXPECT_TRUE(stored.SaveBackup);
    EXPECT_TRUE(stored.KeepLineEnds);
    EXPECT_EQ(Form.result(), QDialog::Accepted);
}

TEST_F(PreferencesTest, StatusTextShowsBehindTwoBlanks) {
    Form.FormShow(Settings);
    // This is the event Qt sends when the mouse enters a control with a status tip; sending it
    // directly spares the test from moving the mouse.
    QStatusTipEvent tip(Form.CheckBackup->statusTip());
    QApplication::sendEvent(&Form, &tip);
    EXPECT_EQ(Form.StatusBar->text(),
              "  Save the original file with a .bak extension when overwriting an existing file");
}

} // namespace

namespace {

// Presses OK in the font dialog that the next click opens, after letting it change its font.
void AnswerNextFontDialog(std::function<void(QFontDialog&)> change, QFont* offered = nullptr) {
    // Call this before the click. The click does not return until the font dialog closes, so the
    // answer is queued and runs inside the dialog's own event loop. What offered points to must
    // live until then.
    QTimer::singleShot(0, [change = std::move(change), offered] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Read before the change, so the caller sees the font the dialog opened with.
        if (offered)
            *offered = dialog->currentFont();
        change(*dialog);
        dialog->accept();
    });
}

// Pressing OK in the picker without a change must not alter the stored record, even if the dialog
// had to show another family in place of the stored name. Bold and size 12 are set to differ from
// the defaults, so a reset would be noticed.
TEST_F(PreferencesTest, UntouchedFontPickerGivesBackTheStoredFont) {
    Settings.Fonts[1].Style = FontStyle::Bold;
    Settings.PrinterFonts[0].Size = 12;
    Form.FormShow(Settings);
    QPushButton* const buttons[] = {Form.BtnFontFixed, Form.BtnFontVar, Form.BtnPrintFontFixed,
                                    Form.BtnPrintFontVar};
    for (QPushButton* button : buttons) {
        QFont offered;
        AnswerNextFontDialog([](QFontDialog&) {}, &offered);
        button->click();
        // QFontInfo gives the family that is really used. If it equals the requested one, no
        // substitution took place behind the name shown.
        EXPECT_EQ(QFontInfo(offered).family(), offered.family())
            << "the dialog shows a family it lists";
        EXPECT_FALSE(offered.italic());
    }
    Form.BtnOkClick();
    EXPECT_EQ(Form.WorkingCopy().Fonts, Settings.Fonts);
    EXPECT_EQ(Form.WorkingCopy().PrinterFonts, Settings.PrinterFonts);
}

TEST_F(PreferencesTest, FontChangedInThePickerIsTaken) {
    Form.FormShow(Settings);
    AnswerNextFontDialog([](QFontDialog& dialog) {
        QFont bigger = dialog.currentFont();
        bigger.setPointSize(17);
        dialog.setCurrentFont(bigger);
    });
    Form.BtnFontVar->click();
    Form.BtnOkClick();
    EXPECT_EQ(Form.WorkingCopy().Fonts[1].Size, 17);
    // Once the font is changed, the stored name is the family that Arial resolves to on this
    // machine, so the test holds without Arial installed.
    EXPECT_EQ(Form.WorkingCopy().Fonts[1].Name, QFontInfo(QFont("Arial")).family().toStdString());
    EXPECT_EQ(Form.WorkingCopy().Fonts[0], Settings.Fonts[0]);
}

} // namespace
