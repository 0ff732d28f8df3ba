// The message dialog's properties: defaults, button kinds, picture rules, fonts and assignment.
#include "messenger/Messenger.h"
#include "tests/messenger/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(MessengerDefaults, MatchAFreshComponent) {
    TMessenger messenger;
    // Code that leaves a property alone relies on these values, so changing a default changes such
    // a dialog without any edit to its own code.
    EXPECT_EQ(messenger.Alignment(), taLeftJustify);
    EXPECT_EQ(messenger.Beep(), mbNone);
    EXPECT_EQ(messenger.BitmapType(), btNone);
    EXPECT_EQ(messenger.BitmapDelay(), 100);
    EXPECT_EQ(messenger.BitmapNumImages(), 1);
    EXPECT_EQ(messenger.Spacing(), 12);
    EXPECT_EQ(messenger.DialogStyle(), bsAutoDetect);
    EXPECT_EQ(messenger.Button1().Caption(), "OK");
    EXPECT_TRUE(messenger.Button1().Visible());
    // Button counts from 1. Button 1 starts visible and 2 to 5 start hidden, so a fresh component
    // shows a single OK button.
    for (int index = 2; index <= 5; ++index)
        EXPECT_FALSE(messenger.Button(index).Visible()) << index;
    EXPECT_EQ(messenger.ButtonLayout().Width(), 75);
    EXPECT_EQ(messenger.ButtonLayout().Height(), 25);
    EXPECT_EQ(messenger.ButtonLayout().Margin(), -1);
    EXPECT_EQ(messenger.ButtonLayout().Spacing(), 4);
    EXPECT_TRUE(messenger.ButtonLayout().ParentFont());
    EXPECT_FALSE(messenger.Edit().Visible());
    EXPECT_FALSE(messenger.Gauge().Visible());
    EXPECT_EQ(messenger.Gauge().MaxValue(), 100);
    EXPECT_EQ(messenger.Gauge().Height(), 25);
    EXPECT_EQ(messenger.Gauge().BackColor(), QColor(Qt::white));
    EXPECT_EQ(messenger.Left, -1);
    EXPECT_EQ(messenger.Top, -1);
    EXPECT_EQ(messenger.Form(), nullptr);
    // The valid range is 1 to 5. The nearest index on either side throws and is not clamped to a
    // neighbour.
    EXPECT_THROW(messenger.Button(0), EListError);
    EXPECT_THROW(messenger.Button(6), EListError);
}

// One button kind with the caption, the modal result and the two key flags that SetKind has to
// write for it.
struct TKindCase {
    TBitBtnKind Kind;
    const char* Caption;
    TModalResult Result;
    bool Default;
    bool Cancel;
};

class TButtonKinds : public ::testing::TestWithParam<TKindCase> {};

TEST_P(TButtonKinds, SetTheStandardValuesAndGlyph) {
    const TKindCase& c = GetParam();
    TMessengerButton button;
    // With a caption already in place, the check below shows that SetKind replaces existing text
    // and does more than fill in an empty caption.
    button.SetCaption("old");
    button.SetKind(c.Kind);
    EXPECT_EQ(button.Kind(), c.Kind);
    EXPECT_EQ(button.Caption(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(button.ModalResult(), c.Result);
    EXPECT_EQ(button.Default(), c.Default);
    EXPECT_EQ(button.Cancel(), c.Cancel);
    // Both looks lie side by side in one image, so the count and the width belong together: 36 / 2
    // gives 18 pixels for each.
    EXPECT_EQ(button.NumGlyphs(), 2);
    EXPECT_EQ(button.Glyph().size(), QSize(36, 18)) << "an 18 by 18 glyph and its disabled look";
}

// OK and Yes become default buttons, Cancel and No become cancel buttons, and the rest take
// neither role. Help and Close carry mrNone, so clicking them leaves a modal dialog open.
INSTANTIATE_TEST_SUITE_P(Kinds, TButtonKinds,
                         ::testing::Values(TKindCase{bkOK, "OK", mrOk, true, false},
                                           TKindCase{bkCancel, "Cancel", mrCancel, false, true},
                                           TKindCase{bkHelp, "&Help", mrNone, false, false},
                                           TKindCase{bkYes, "&Yes", mrYes, true, false},
                                           TKindCase{bkNo, "&No", mrNo, false, true},
                                           TKindCase{bkClose, "&Close", mrNone, false, false},
                                           TKindCase{bkAbort, "Abort", mrAbort, false, false},
                                           TKindCase{bkRetry, "&Retry", mrRetry, false, false},
                                           TKindCase{bkIgnore, "&Ignore", mrIgnore, false, false},
                                           TKindCase{bkAll, "&All", mrAll, false, false}));

// Unlike the standard kinds, bkCustom writes nothing: the caption and result set earlier survive,
// and no glyph appears.
TEST(ButtonKind, CustomKindLeavesTheButtonAsItIs) {
    TMessengerButton button;
    button.SetCaption("Mine");
    button.SetModalResult(mrRetry);
    button.SetKind(bkCustom);
    EXPECT_EQ(button.Caption(), "Mine");
    EXPECT_EQ(button.ModalResult(), mrRetry);
    EXPECT_TRUE(button.Glyph().isNull());
}

// Kind() answers for the button's present state, not for the last SetKind call. Changing the
// result, either flag or the glyph is enough to turn the answer into bkCustom.
TEST(ButtonKind, ReadsCustomOnceAStandardValueChanged) {
    const std::vector<std::function<void(TMessengerButton&)>> changes = {
        [](TMessengerButton& b) { b.SetModalResult(mrCancel); },
        [](TMessengerButton& b) { b.SetDefault(true); },
        [](TMessengerButton& b) { b.SetCancel(true); },
        [](TMessengerButton& b) { b.SetGlyph(QImage(18, 18, QImage::Format_RGB32)); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change gets its own button. On a shared one the first change would already give
        // bkCustom, and the later ones would pass untested. With bkAbort both flags start false,
        // so setting either to true is a real change.
        TMessengerButton button;
        button.SetKind(bkAbort);
        button.SetCaption("Abort");
        EXPECT_EQ(button.Kind(), bkAbort);
        changes[i](button);
        EXPECT_EQ(button.Kind(), bkCustom) << "change " << i;
    }
    TMessengerButton renamed;
    renamed.SetKind(bkYes);
    renamed.SetCaption("&Yes! Save it!");
    renamed.SetHint("Save");
    EXPECT_EQ(renamed.Kind(), bkYes) << "caption and hint are not standard values";
}

// Values outside the range are clamped without an error: 0 becomes 1 and 9 becomes 4.
TEST(ButtonKind, NumGlyphsStaysWithinOneToFour) {
    TMessengerButton button;
    button.SetNumGlyphs(0);
    EXPECT_EQ(button.NumGlyphs(), 1);
    button.SetNumGlyphs(9);
    EXPECT_EQ(button.NumGlyphs(), 4);
}

TEST(ButtonAssign, StandardKindBringsItsOwnGlyph) {
    TMessengerButton source;
    source.SetKind(bkOK);
    // The caption differs from the "OK" that SetKind writes. If Assign sets the kind through
    // SetKind, it has to copy the caption afterwards, or "Let's go!" is lost.
    source.SetCaption("Let's go!");
    source.SetVisible(true);
    TMessengerButton target;
    // The target starts with a picture of its own, so the glyph comparison fails if Assign leaves
    // the old one in place.
    target.SetGlyph(QImage(5, 5, QImage::Format_RGB32));
    target.Assign(source);
    EXPECT_EQ(target.Kind(), bkOK);
    EXPECT_EQ(target.Caption(), "Let's go!");
    EXPECT_EQ(target.Glyph(), source.Glyph());
    EXPECT_TRUE(target.Visible());
}

TEST(ButtonAssign, CustomSourceCopiesEverySetting) {
    QImage glyph(20, 10, QImage::Format_RGB32);
    glyph.fill(Qt::blue);
    TMessengerButton source;
    // bkNo writes the caption "&No" and the cancel flag. Both stay when the next line makes the
    // button custom, and the target is expected to receive them.
    source.SetKind(bkNo);
    source.SetModalResult(mrAll); // now custom
    source.SetGlyph(glyph);
    source.SetNumGlyphs(2);
    source.SetEnabled(false);
    source.SetHint("hint");
    TMessengerButton target;
    target.Assign(source);
    // Setting bkCustom on the target brings no values with it, so for a custom source Assign has
    // to copy the flags, glyph, glyph count, caption and result one by one.
    EXPECT_EQ(target.Kind(), bkCustom);
    EXPECT_TRUE(target.Cancel());
    EXPECT_FALSE(target.Default());
    EXPECT_EQ(target.Glyph(), glyph);
    EXPECT_EQ(target.NumGlyphs(), 2);
    EXPECT_EQ(target.Caption(), "&No");
    EXPECT_EQ(target.ModalResult(), mrAll);
    EXPECT_FALSE(target.Enabled());
    EXPECT_EQ(target.Hint(), "hint");
}

// The type follows the picture: a real image switches it to btCustom, and an image without pixels
// switches it back to btNone. Qt makes an image of 10 by 0 null, so it counts as empty too.
TEST(MessengerBitmap, EmptyPictureMeansNoPicture) {
    TMessenger messenger;
    messenger.SetBitmap(QImage(64, 32, QImage::Format_RGB32));
    EXPECT_EQ(messenger.BitmapType(), btCustom);
    messenger.SetBitmap(QImage());
    EXPECT_EQ(messenger.BitmapType(), btNone);
    EXPECT_TRUE(messenger.Bitmap().isNull());
    messenger.SetBitmap(QImage(10, 0, QImage::Format_RGB32));
    EXPECT_EQ(messenger.BitmapType(), btNone);
}

// The picture has to be set before its frame count. The 8 has no effect while the type is btNone,
// the 2 is taken once a picture is there, and 0 is raised to 1.
TEST(MessengerBitmap, FrameCountCountsOnlyForACustomPicture) {
    TMessenger messenger;
    messenger.SetBitmapNumImages(8);
    EXPECT_EQ(messenger.BitmapNumImages(), 1) << "ignored without a custom picture";
    messenger.SetBitmap(QImage(64, 32, QImage::Format_RGB32));
    messenger.SetBitmapNumImages(2);
    EXPECT_EQ(messenger.BitmapNumImages(), 2);
    messenger.SetBitmapNumImages(0);
    EXPECT_EQ(messenger.BitmapNumImages(), 1);
}

// SetFont on the layout also turns ParentFont off, which shields the buttons from later changes of
// the dialog font. Turning it on again takes the dialog's current font, here Liberation Mono, and
// not the 20 pixel font that was followed before.
TEST(MessengerFont, ButtonsFollowTheFontWhileParentFont) {
    TMessenger messenger;
    QFont big("Liberation Sans");
    big.setPixelSize(20);
    messenger.SetFont(big);
    EXPECT_EQ(messenger.ButtonLayout().Font(), big);
    QFont own("Liberation Serif");
    own.setPixelSize(9);
    messenger.ButtonLayout().SetFont(own);
    EXPECT_FALSE(messenger.ButtonLayout().ParentFont());
    messenger.SetFont(QFont("Liberation Mono"));
    EXPECT_EQ(messenger.ButtonLayout().Font(), own);
    messenger.ButtonLayout().SetParentFont(true);
    EXPECT_EQ(messenger.ButtonLayout().Font(), QFont("Liberation Mono"));
}

TEST(MessengerTexts, AreCutTo255Characters) {
    TMessenger messenger;
    const QString longText(300, QLatin1Char('x'));
    messenger.SetCaption(longText);
    // The limit holds for each line by itself, so the long first line is cut from 300 to 255 and
    // the short one stays whole.
    messenger.SetLines({longText, "short"});
    messenger.Edit().SetText(longText);
    EXPECT_EQ(messenger.Caption().size(), 255);
    EXPECT_EQ(messenger.Lines().at(0).size(), 255);
    EXPECT_EQ(messenger.Lines().at(1), "short");
    EXPECT_EQ(messenger.Edit().Text().size(), 255);
    // SetMsg replaces the whole list: the two lines from before give way to a single one, cut at
    // the same limit.
    messenger.SetMsg(longText);
    EXPECT_EQ(messenger.Lines(), QStringList{QString(255, QLatin1Char('x'))});
}

// The source gets values that differ from the fresh defaults, so a setting that Assign forgets
// shows up as a failed check. Add a line to both halves when a new property is to be copied.
TEST(MessengerAssign, CopiesSettingsAndSubObjects) {
    TMessenger source;
    source.SetCaption("Busy...");
    source.SetAlignment(taCenter);
    source.SetBeep(mbWarning);
    source.SetSpacing(16);
    source.SetLines({"one", "two"});
    source.SetCursor(Qt::WaitCursor);
    source.Button(3).SetKind(bkAbort);
    source.Button(3).SetVisible(true);
    source.ButtonLayout().SetWidth(140);
    source.Edit().SetVisible(true);
    source.Edit().SetText("12");
    source.Gauge().SetMaxValue(500);
    // The picture comes before the count, because the count is ignored without a custom picture.
    // An Assign built on the setters has to keep this order as well, or the target would end with
    // 1 frame and not 8.
    source.SetBitmap(QImage(256, 32, QImage::Format_RGB32));
    source.SetBitmapNumImages(8);
    source.SetBitmapDelay(125);
    source.SetBitmapTransparent(true);
    // A value other than the default -1 makes it visible whether the position was copied.
    source.Left = 40;

    TMessenger target;
    target.Assign(source);
    EXPECT_EQ(target.Caption(), "Busy...");
    EXPECT_EQ(target.Alignment(), taCenter);
    EXPECT_EQ(target.Beep(), mbWarning);
    EXPECT_EQ(target.Spacing(), 16);
    EXPECT_EQ(target.Lines(), (QStringList{"one", "two"}));
    EXPECT_EQ(target.Cursor(), Qt::WaitCursor);
    EXPECT_EQ(target.Button(3).Kind(), bkAbort);
    EXPECT_TRUE(target.Button(3).Visible());
    EXPECT_EQ(target.ButtonLayout().Width(), 140);
    EXPECT_TRUE(target.Edit().Visible());
    EXPECT_EQ(target.Edit().Text(), "12");
    EXPECT_EQ(target.Gauge().MaxValue(), 500);
    EXPECT_EQ(target.BitmapType(), btCustom);
    EXPECT_EQ(target.Bitmap().size(), QSize(256, 32));
    EXPECT_EQ(target.BitmapNumImages(), 8);
    EXPECT_EQ(target.BitmapDelay(), 125);
    EXPECT_TRUE(target.BitmapTransparent());
    EXPECT_EQ(target.Left, -1) << "the position is not a setting";
}

// The target starts with a full set of custom picture settings. Taking over a stock picture has to
// clear the image and bring the delay back from 300 to 100 and transparency back to false, so
// nothing of the old picture lingers.
TEST(MessengerAssign, StockPictureSourceEmptiesTheCustomPicture) {
    TMessenger target;
    target.SetBitmap(QImage(64, 32, QImage::Format_RGB32));
    target.SetBitmapDelay(300);
    target.SetBitmapTransparent(true);
    TMessenger source;
    source.SetBitmapType(btWarning);
    target.Assign(source);
    EXPECT_EQ(target.BitmapType(), btWarning);
    EXPECT_TRUE(target.Bitmap().isNull());
    EXPECT_EQ(target.BitmapDelay(), 100);
    EXPECT_FALSE(target.BitmapTransparent());
}

// A hint can hold a short and a long text with a bar between them. Without a bar the whole hint is
// the tooltip.
TEST(MessengerTooltip, IsTheHintBeforeTheBar) {
    EXPECT_EQ(TooltipOf("Replace|Replace this occurrence"), "Replace");
    EXPECT_EQ(TooltipOf("Type a number"), "Type a number");
}

} // namespace
