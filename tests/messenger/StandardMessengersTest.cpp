// The main window's message dialog roles and the pictures drawn for the message dialogs.
#include "messenger/StandardMessengers.h"
#include "messenger/MessengerPictures.h"
#include "tests/messenger/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TShownButton {
    QString Caption;
    TBitBtnKind Kind;
    TModalResult Result;
    bool Default;
    bool Cancel;
    bool operator==(const TShownButton&) const = default;
};

std::vector<TShownButton> VisibleButtons(TMessenger& messenger) {
    std::vector<TShownButton> shown;
    for (int index = 1; index <= 5; ++index) {
        TMessengerButton& b = messenger.Button(index);
        if (b.Visible())
            shown.push_back({b.Caption(), b.Kind(), b.ModalResult(), b.Default(), b.Cancel()});
    }
    return shown;
}

void PrintTo(const TShownButton& b, std::ostream* out) {
    *out << b.Caption.toStdString() << " kind " << b.Kind << " result " << b.Result
         << (b.Default ? " default" : "") << (b.Cancel ? " cancel" : "");
}

struct TRoleCase {
    const char* Name;
    TMainWindowMessenger Role;
    const char* Caption;
    std::vector<TShownButton> Buttons;
    int ButtonWidth;
    int Spacing;
    TMessengerBitmapType Picture;
    TMessengerBeep Beep;
    bool EditShown;
    bool GaugeShown;
};

const TRoleCase RoleCases[] = {
    {"Error",
     mwmError,
     "Quillet thinks something is wrong...",
     {{"Bummer", bkCancel, mrCancel, false, true}},
     98,
     16,
     btError,
     mbError,
     false,
     false},
    {"Save",
     mwmSave,
     "If you don't save your texts, your changes will be gone forever!",
     {{"&Yes! Save it!", bkYes, mrYes, true, false},
      {"&No. Don't save.", bkCustom, mrNo, false, false},
      {"&Don't close", bkCancel, mrCancel, false, true}},
     140,
     16,
     btConfirmation,
     mbConfirmation,
     false,
     false},
    {"GoTo",
     mwmGoTo,
     "Go to Line",
     {{"Let's go!", bkOK, mrOk, true, false}, {"Stay Here", bkCancel, mrCancel, false, true}},
     100,
     12,
     btCustom,
     mbNone,
     true,
     false},
    {"TabSize",
     mwmTabSize,
     "Tab Size",
     {{"OK: Convert!", bkOK, mrOk, true, false}, {"Cancel", bkCancel, mrCancel, false, true}},
     120,
     12,
     btNone,
     mbNone,
     true,
     false},
    {"Busy",
     mwmBusy,
     "Busy...",
     {{"Abort", bkAbort, mrAbort, false, false}},
     100,
     12,
     btCustom,
     mbNone,
     false,
     true},
    {"Overwrite",
     mwmOverwrite,
     "Replace existing file?",
     {{"&Yes", bkCustom, mrYes, true, false},
      {"&No", bkCustom, mrNo, true, false},
      {"&Don't save", bkCancel, mrCancel, false, true}},
     120,
     16,
     btConfirmation,
     mbConfirmation,
     false,
     false},
    {"Refresh",
     mwmRefresh,
     "Refresh File from Disk?",
     {{"&Yes: Refresh it!", bkYes, mrYes, true, false},
      {"&No: Keep changes", bkNo, mrNo, false, true}},
     160,
     16,
     btConfirmation,
     mbConfirmation,
     false,
     false},
    {"Recover",
     mwmRecover,
     "Recover unsaved texts?",
     {{"&Yes: Recover them", bkYes, mrYes, true, false},
      {"&No: Discard them", bkCustom, mrNo, false, false}},
     160,
     16,
     btConfirmation,
     mbConfirmation,
     false,
     false},
};

void PrintTo(const TRoleCase& testCase, std::ostream* out) {
    *out << testCase.Name;
}

class TMainWindowRoles : public ::testing::TestWithParam<TRoleCase> {};

TEST_P(TMainWindowRoles, ConfigureCaptionButtonsAndLook) {
    const TRoleCase& c = GetParam();
    TMessenger messenger;
    // Leftovers of another role must not survive.
    ConfigureMainWindowMessenger(messenger, mwmBusy);
    messenger.SetAlignment(taRightJustify);
    ConfigureMainWindowMessenger(messenger, c.Role);

    EXPECT_EQ(messenger.Caption(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(VisibleButtons(messenger), c.Buttons);
    EXPECT_EQ(messenger.ButtonLayout().Width(), c.ButtonWidth);
    EXPECT_EQ(messenger.ButtonLayout().Height(), 28);
    EXPECT_EQ(messenger.Spacing(), c.Spacing);
    EXPECT_EQ(messenger.BitmapType(), c.Picture);
    EXPECT_EQ(messenger.Beep(), c.Beep);
    EXPECT_EQ(messenger.Edit().Visible(), c.EditShown);
    EXPECT_EQ(messenger.Gauge().Visible(), c.GaugeShown);
    EXPECT_EQ(messenger.Font().pixelSize(), 13);
    EXPECT_EQ(messenger.Font().family(), "MS Sans Serif");
    EXPECT_EQ(messenger.ButtonLayout().Font(), messenger.Font());
    EXPECT_EQ(messenger.DialogStyle(), bsAutoDetect);
    EXPECT_EQ(messenger.HelpContext(), 0);
    EXPECT_EQ(messenger.Alignment(), c.Role == mwmError ? taCenter : taLeftJustify);
    EXPECT_EQ(messenger.Cursor(), c.Role == mwmBusy ? Qt::WaitCursor : Qt::ArrowCursor);
}

INSTANTIATE_TEST_SUITE_P(Roles, TMainWindowRoles, ::testing::ValuesIn(RoleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MainWindowRoles, FixedLinesAndPictures) {
    TMessenger messenger;
    ConfigureMainWindowMessenger(messenger, mwmGoTo);
    EXPECT_EQ(messenger.Lines(), QStringList{"Line number you wish to go to:"});
    EXPECT_EQ(messenger.Edit().Hint(), "Type in the line you wish to go to");
    EXPECT_TRUE(messenger.BitmapTransparent());
    EXPECT_EQ(messenger.Bitmap().size(), QSize(40, 40));

    ConfigureMainWindowMessenger(messenger, mwmRefresh);
    EXPECT_EQ(messenger.Lines(),
              (QStringList{"Reloading the current file from disk will cancel any changes made to "
                           "it using Quillet.",
                           "Do you wish to freshen the file?"}));

    ConfigureMainWindowMessenger(messenger, mwmBusy);
    EXPECT_TRUE(messenger.Lines().isEmpty());
    EXPECT_EQ(messenger.Bitmap().size(), QSize(256, 32));
    EXPECT_EQ(messenger.BitmapNumImages(), 8);
    EXPECT_EQ(messenger.BitmapDelay(), 125);
    EXPECT_TRUE(messenger.BitmapTransparent());
}

TEST(MessengerPictures, HaveTheirSizesInBothStyles) {
    for (TMessengerBitmapType type : {btConfirmation, btError, btInformation, btWarning}) {
        const QImage newLook = StockPicture(type, bsNew);
        const QImage oldLook = StockPicture(type, bsWin31);
        EXPECT_EQ(newLook.size(), QSize(34, 34)) << type;
        EXPECT_EQ(oldLook.size(), QSize(34, 34)) << type;
        EXPECT_NE(newLook, oldLook) << type;
        EXPECT_EQ(StockPicture(type, bsAutoDetect), newLook) << "the platform has the new look";
        EXPECT_EQ(newLook.pixelColor(0, 33).alpha(), 0) << "transparent around the picture";
    }
    EXPECT_TRUE(StockPicture(btNone, bsNew).isNull());
    EXPECT_TRUE(StockPicture(btCustom, bsNew).isNull());
    EXPECT_TRUE(KindGlyph(bkCustom).isNull());
    EXPECT_EQ(BusyAnimation().size(), QSize(BusyAnimationFrames * 32, 32));
    EXPECT_EQ(GoToLinePicture().size(), QSize(40, 40));
    EXPECT_EQ(TorchPicture(tpPlain).size(), QSize(40, 40));
    EXPECT_EQ(TorchPicture(tpFromAToB).size(), QSize(40, 40));
    EXPECT_NE(TorchPicture(tpPlain), TorchPicture(tpFromAToB));
}

TEST(MessengerPictures, BusyFramesDiffer) {
    const QImage strip = BusyAnimation();
    for (int frame = 1; frame < BusyAnimationFrames; ++frame)
        EXPECT_NE(strip.copy(frame * 32, 0, 32, 32), strip.copy((frame - 1) * 32, 0, 32, 32))
            << frame;
}

TEST(MessengerPictures, GlyphsHaveADisabledLook) {
    for (TBitBtnKind kind :
         {bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll}) {
        const QImage glyph = KindGlyph(kind);
        ASSERT_EQ(glyph.size(), QSize(36, 18)) << kind;
        const QImage normal = glyph.copy(0, 0, 18, 18);
        const QImage disabled = glyph.copy(18, 0, 18, 18);
        EXPECT_NE(normal, disabled) << kind;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                const QColor pixel = disabled.pixelColor(x, y);
                if (pixel.alpha() > 0) {
                    ASSERT_LE(std::abs(pixel.red() - pixel.blue()), 2) << kind << " is grey";
                }
            }
    }
}

} // namespace
