// The main window's message dialogs as the user meets them, and the pictures drawn for the
// message dialogs.
#include "messenger/StandardMessengers.h"
#include "messenger/MessengerPictures.h"
#include "tests/messenger/ModalSteps.h"
#include "tests/messenger/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A button as the dialog shows it, and the answer it gives when clicked.
struct TShownButton {
    // The caption as set on the button, so an "&" marks the access key that follows it and is part
    // of the comparison.
    QString Caption;
    TBitBtnKind Kind; // picks the glyph
    int Width;
    // Checked only by EachButtonGivesItsAnswer, through real clicks. The test of what is shown
    // sets it to mrNone on both sides, because the defaulted operator== compares this field too.
    TModalResult Result;
    bool operator==(const TShownButton&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TShownButton. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const TShownButton& b, std::ostream* out) {
    *out << b.Caption.toStdString() << " kind " << b.Kind << " width " << b.Width << " result "
         << b.Result;
}

// What a dialog shows and answers, in the order the user meets it.
struct TRoleCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores only.
    const char* Name;
    TMainWindowMessenger Role;
    const char* Caption;
    // Lines are parted by "\n", as in Refresh. Compared with the accessible description of the
    // window; empty for roles without a fixed message.
    const char* Text; // the fixed message, line by line
    // The order counts: entry i is compared with form.BitBtns[i], and the click test presses the
    // button at the same index.
    std::vector<TShownButton> Buttons;
    TModalResult Enter;  // the answer of Enter on the focused control; mrNone keeps the dialog
    TModalResult Escape; // likewise for Escape
    // A function rather than an image, so building the static table draws nothing; a picture is
    // made only when a test calls it.
    QImage (*Picture)(); // the picture shown, none if null
    bool EditShown;
    bool GaugeShown;
    // Not seen on the screen: the sound and the gap around the text.
    TMessengerBeep Beep;
    // In this table 16 goes with the roles that beep and 12 with the silent ones.
    int Spacing;
};

// Gives StockPicture the signature without arguments that TRoleCase::Picture points to.
QImage ErrorPicture() {
    return StockPicture(btError, bsAutoDetect);
}
QImage QuestionPicture() {
    return StockPicture(btConfirmation, bsAutoDetect);
}

// Some answers are easy to get wrong. Enter in Overwrite gives mrNo, the answer of the second
// button, so a hasty Enter does not replace the file. Busy and Recover have no bkCancel button,
// and Escape leaves them open (mrNone). Refresh has none either, yet Escape answers mrNo there,
// like its bkNo button.
const TRoleCase RoleCases[] = {
    {"Error",
     mwmError,
     "Quillet thinks something is wrong...",
     "",
     {{"Bummer", bkCancel, 98, mrCancel}},
     mrCancel,
     mrCancel,
     ErrorPicture,
     false,
     false,
     mbError,
     16},
    {"Save",
     mwmSave,
     "If you don't save your texts, your changes will be gone forever!",
     "",
     {{"&Yes! Save it!", bkYes, 140, mrYes},
      {"&No. Don't save.", bkCustom, 140, mrNo},
      {"&Don't close", bkCancel, 140, mrCancel}},
     mrYes,
     mrCancel,
     QuestionPicture,
     false,
     false,
     mbConfirmation,
     16},
    {"GoTo",
     mwmGoTo,
     "Go to Line",
     "Line number you wish to go to:",
     {{"Let's go!", bkOK, 100, mrOk}, {"Stay Here", bkCancel, 100, mrCancel}},
     mrOk,
     mrCancel,
     GoToLinePicture,
     true,
     false,
     mbNone,
     12},
    {"TabSize",
     mwmTabSize,
     "Tab Size",
     "",
     {{"OK: Convert!", bkOK, 120, mrOk}, {"Cancel", bkCancel, 120, mrCancel}},
     mrOk,
     mrCancel,
     nullptr,
     true,
     false,
     mbNone,
     12},
    {"Busy",
     mwmBusy,
     "Busy...",
     "",
     {{"Abort", bkAbort, 100, mrAbort}},
     mrAbort,
     mrNone,
     BusyAnimation,
     false,
     true,
     mbNone,
     12},
    {"Overwrite",
     mwmOverwrite,
     "Replace existing file?",
     "",
     {{"&Yes", bkCustom, 120, mrYes},
      {"&No", bkCustom, 120, mrNo},
      {"&Don't save", bkCancel, 120, mrCancel}},
     mrNo,
     mrCancel,
     QuestionPicture,
     false,
     false,
     mbConfirmation,
     16},
    {"Refresh",
     mwmRefresh,
     "Refresh File from Disk?",
     "Reloading the current file from disk will cancel any changes made to it using "
     "Quillet.\nDo you wish to freshen the file?",
     {{"&Yes: Refresh it!", bkYes, 160, mrYes}, {"&No: Keep changes", bkNo, 160, mrNo}},
     mrYes,
     mrNo,
     QuestionPicture,
     false,
     false,
     mbConfirmation,
     16},
    {"Recover",
     mwmRecover,
     "Recover unsaved texts?",
     "",
     {{"&Yes: Recover them", bkYes, 160, mrYes}, {"&No: Discard them", bkCustom, 160, mrNo}},
     mrYes,
     mrNone,
     QuestionPicture,
     false,
     false,
     mbConfirmation,
     16},
};

// GoogleTest prints the parameter beside a failed test; the name alone is enough to find the row.
void PrintTo(const TRoleCase& testCase, std::ostream* out) {
    *out << testCase.Name;
}

// Runs each test once per row of RoleCases. SetUp brings Messenger into the row's role, and Run
// then opens the dialog as often as a test needs, so a test describes only what happens while the
// window is up.
class TMainWindowRoles : public ::testing::TestWithParam<TRoleCase> {
protected:
    // Configures twice on purpose: Busy first, as it sets things other roles lack, such as a
    // gauge, an animation and a wait cursor, then the role under test.
    void SetUp() override {
        // Leftovers of another role must not survive.
        ConfigureMainWindowMessenger(Messenger, mwmBusy);
        // No role expects taRightJustify, so a role that forgets to set its alignment fails the
        // check for taCenter or taLeftJustify.
        Messenger.SetAlignment(taRightJustify);
        ConfigureMainWindowMessenger(Messenger, GetParam().Role);
    }
    // Runs the dialog for real, does `action` on its window and gives the answer; a dialog that
    // `action` leaves open is closed without an answer (mrNone).
    TModalResult Run(std::function<void(TMessengerForm&)> action) {
        // Has to be queued before Execute, which does not return until the dialog closes.
        // Capturing by reference works because the step runs inside that call, while `action`
        // still exists.
        WhenModal([&] {
            TMessengerForm& form = *Messenger.Form();
            action(form);
            // A click or key that answered has already hidden the window, and its result must
            // stay. If the window is still up, done ends the modal loop; without it Execute would
            // never return.
            if (form.isVisible())
                form.done(mrNone);
        });
        return Messenger.Execute();
    }
    // The same messenger serves each Run of a test, so the click test also shows that a dialog can
    // be opened again after it was answered.
    TMessenger Messenger;
};

// Window contents are checked inside Run, since isVisible is true only while the dialog is up. The
// properties of the messenger itself are read after it has closed.
TEST_P(TMainWindowRoles, ShowTheirCaptionTextButtonsAndPicture) {
    const TRoleCase& c = GetParam();
    Run([&](TMessengerForm& form) {
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(form.accessibleDescription(), QString::fromUtf8(c.Text));
        std::vector<TShownButton> shown;
        for (TMessengerBitBtn* button : form.BitBtns) {
            // The answer cannot be seen without a click, so mrNone stands in its place here and in
            // the expected list.
            shown.push_back({button->text(), button->Kind(), button->width(), mrNone});
            EXPECT_EQ(button->height(), 28) << button->text().toStdString();
            EXPECT_EQ(button->font(), form.font()) << button->text().toStdString();
            EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        }
        // A copy, because the table is const and its Result values are needed by the click test.
        std::vector<TShownButton> expected = c.Buttons;
        for (TShownButton& button : expected)
            button.Result = mrNone;
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(form.EditBox->isVisible(), c.EditShown);
        EXPECT_EQ(form.ProgressGauge->isVisible(), c.GaugeShown);
        // A role whose Picture is null must hide the image control, not just leave it empty.
        // TabSize is the one such row.
        EXPECT_EQ(form.PictureImage->isVisible(), c.Picture != nullptr);
        if (c.Picture) {
            EXPECT_EQ(form.PictureImage->Bitmap(), c.Picture());
        }
        EXPECT_EQ(form.font().pixelSize(), 13);
        EXPECT_EQ(form.font().family(), "MS Sans Serif");
        EXPECT_EQ(form.cursor().shape(), c.Role == mwmBusy ? Qt::WaitCursor : Qt::ArrowCursor);
    });
    EXPECT_EQ(Messenger.Beep(), c.Beep);
    EXPECT_EQ(Messenger.Spacing(), c.Spacing);
    EXPECT_EQ(Messenger.DialogStyle(), bsAutoDetect);
    EXPECT_EQ(Messenger.HelpContext(), 0);
    EXPECT_EQ(Messenger.Alignment(), c.Role == mwmError ? taCenter : taLeftJustify);
}

// Opens the dialog once per button, as a click ends it. Save, for example, runs three times and
// must give mrYes, mrNo and mrCancel in turn.
TEST_P(TMainWindowRoles, EachButtonGivesItsAnswer) {
    const TRoleCase& c = GetParam();
    for (std::size_t index = 0; index < c.Buttons.size(); ++index) {
        const TModalResult answer = Run([&](TMessengerForm& form) {
            // Guards the index below. A failed ASSERT leaves only this lambda; Run then closes the
            // dialog with mrNone and the loop goes on.
            ASSERT_EQ(form.BitBtns.size(), c.Buttons.size());
            QTest::mouseClick(form.BitBtns[index], Qt::LeftButton);
        });
        EXPECT_EQ(answer, c.Buttons[index].Result) << c.Buttons[index].Caption.toStdString();
    }
}

// Keys go to the focused control, as they would from a keyboard, so the result also depends on
// which control has the focus when the dialog opens. A key that does not answer leaves the window
// open and Run returns mrNone.
TEST_P(TMainWindowRoles, EnterAndEscapeGiveTheirAnswers) {
    const TRoleCase& c = GetParam();
    EXPECT_EQ(Run([](TMessengerForm& form) { PressKey(form.focusWidget(), Qt::Key_Return); }),
              c.Enter);
    EXPECT_EQ(Run([](TMessengerForm& form) { PressKey(form.focusWidget(), Qt::Key_Escape); }),
              c.Escape);
}

// Names each instance after its row, as in Roles/TMainWindowRoles.EachButtonGivesItsAnswer/Save,
// in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Roles, TMainWindowRoles, ::testing::ValuesIn(RoleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// One messenger passes through three roles without being reset, so each block also checks that
// nothing of the role before it is left.
TEST(MainWindowRoles, FixedLinesAndPictures) {
    TMessenger messenger;
    ConfigureMainWindowMessenger(messenger, mwmGoTo);
    EXPECT_EQ(messenger.Lines(), QStringList{"Line number you wish to go to:"});
    EXPECT_EQ(messenger.Edit().Hint(), "Type in the line you wish to go to");
    EXPECT_TRUE(messenger.BitmapTransparent());
    EXPECT_EQ(messenger.Bitmap().size(), QSize(40, 40));

    ConfigureMainWindowMessenger(messenger, mwmRefresh);
    // The message is held as two entries, split where the table above has "\n".
    EXPECT_EQ(messenger.Lines(),
              (QStringList{"Reloading the current file from disk will cancel any changes made to "
                           "it using Quillet.",
                           "Do you wish to freshen the file?"}));

    ConfigureMainWindowMessenger(messenger, mwmBusy);
    // Busy has no text, so the two lines of Refresh must be gone.
    EXPECT_TRUE(messenger.Lines().isEmpty());
    // Eight frames of 32 by 32 lie side by side, and 8 * 32 gives the width of 256.
    EXPECT_EQ(messenger.Bitmap().size(), QSize(256, 32));
    EXPECT_EQ(messenger.BitmapNumImages(), 8);
    EXPECT_EQ(messenger.BitmapDelay(), 125);
    EXPECT_TRUE(messenger.BitmapTransparent());
}

// Only four types have a stock picture. For these both styles share one size but must differ in
// their pixels, and bsAutoDetect must give the same image as bsNew.
TEST(MessengerPictures, HaveTheirSizesInBothStyles) {
    for (TMessengerBitmapType type : {btConfirmation, btError, btInformation, btWarning}) {
        const QImage newLook = StockPicture(type, bsNew);
        const QImage oldLook = StockPicture(type, bsWin31);
        EXPECT_EQ(newLook.size(), QSize(34, 34)) << type;
        EXPECT_EQ(oldLook.size(), QSize(34, 34)) << type;
        EXPECT_NE(newLook, oldLook) << type;
        EXPECT_EQ(StockPicture(type, bsAutoDetect), newLook) << "the platform has the new look";
        // Row 33 is the last of 34, so this is the bottom left corner, which the drawing must
        // leave clear.
        EXPECT_EQ(newLook.pixelColor(0, 33).alpha(), 0) << "transparent around the picture";
    }
    // Types and kinds without a picture of their own give a null image rather than an error, so
    // callers can test for isNull.
    EXPECT_TRUE(StockPicture(btNone, bsNew).isNull());
    EXPECT_TRUE(StockPicture(btCustom, bsNew).isNull());
    EXPECT_TRUE(KindGlyph(bkCustom).isNull());
    EXPECT_EQ(BusyAnimation().size(), QSize(BusyAnimationFrames * 32, 32));
    EXPECT_EQ(GoToLinePicture().size(), QSize(40, 40));
    EXPECT_EQ(TorchPicture(tpPlain).size(), QSize(40, 40));
    EXPECT_EQ(TorchPicture(tpFromAToB).size(), QSize(40, 40));
    EXPECT_NE(TorchPicture(tpPlain), TorchPicture(tpFromAToB));
}

// Compares each frame with the one before it: frame 1 covers x 32 to 63 and is held against x 0 to
// 31. Two equal neighbours would make the animation seem to pause.
TEST(MessengerPictures, BusyFramesDiffer) {
    const QImage strip = BusyAnimation();
    for (int frame = 1; frame < BusyAnimationFrames; ++frame)
        EXPECT_NE(strip.copy(frame * 32, 0, 32, 32), strip.copy((frame - 1) * 32, 0, 32, 32))
            << frame;
}

// A glyph is one strip of two 18 by 18 halves, the normal look on the left and the disabled look
// on the right.
TEST(MessengerPictures, GlyphsHaveADisabledLook) {
    for (TBitBtnKind kind :
         {bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll}) {
        const QImage glyph = KindGlyph(kind);
        // Stops the test at a wrong size, because the halves cut out below rely on it.
        ASSERT_EQ(glyph.size(), QSize(36, 18)) << kind;
        const QImage normal = glyph.copy(0, 0, 18, 18);
        const QImage disabled = glyph.copy(18, 0, 18, 18);
        EXPECT_NE(normal, disabled) << kind;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                const QColor pixel = disabled.pixelColor(x, y);
                // Fully transparent pixels are skipped, as their colour is not seen. For the
                // others red and blue may differ by 2 at most: 120 and 118 pass, 120 and 117 do
                // not.
                if (pixel.alpha() > 0) {
                    ASSERT_LE(std::abs(pixel.red() - pixel.blue()), 2) << kind << " is grey";
                }
            }
    }
}

} // namespace
