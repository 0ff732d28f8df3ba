// Colour sets: shade arithmetic, notifications, defaults, parents and copying.
#include "tabstrip/TabControlColors.h"

#include "platform/Errors.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// Checks a colour set through its setters and getters: shades follow their base colour, real
// changes are notified, and setting a single colour takes the set out of its default state, after
// which it no longer follows its parent. TNotifiedColors counts the notifications. Many expected
// values are computed with LightenColor and DarkenColor, so the first test, which pins these two
// to literals, supports the others. The last test covers the choice of a readable caption colour.
TEST(VkTabColorsTest, ShadeArithmetic) {
    struct TCase {
        TColor Base, Light, Dark;
    };
    // Each channel moves by 40 and stops at 0 or 255. In 0x00C0FFC0 the channel 0xC0 is 192 and
    // gives 232 (0xE8) and 152 (0x98); 0xFF cannot go higher and darkens to 215 (0xD7).
    const TCase cases[] = {
        {0x00C0FFC0, 0x00E8FFE8, 0x0098D798},
        {0x00282828, 0x00505050, 0x00000000}, // exactly 40 darkens to 0
        {0x00D7D7D7, 0x00FFFFFF, 0x00AFAFAF}, // exactly 215 lightens to 255
        {0x00D6292A, 0x00FE5152, 0x00AE0102}, // 214 and 41 move by 40
        {0xFF000000, 0x00282828, 0x00000000}, // the top byte is dropped
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LightenColor(c.Base), c.Light) << std::hex << c.Base;
        EXPECT_EQ(DarkenColor(c.Base), c.Dark) << std::hex << c.Base;
    }
    // Each channel is averaged by itself and rounded down: (255 + 0) / 2 is 127, (0 + 1) / 2 is 0
    // and (1 + 3) / 2 is 2, with nothing carried into the next channel.
    EXPECT_EQ(AverageColor(0x00FF0001, 0x00000103), 0x007F0002);
}

// The handler holds the address of this object, so it must stay where it was built.
struct TNotifiedColors {
    TVkTabColors Colors;
    int Notifications = 0;
    TNotifiedColors() {
        Colors.OnChange = [this](TVkTabColors* sender) {
            EXPECT_EQ(sender, &Colors);
            ++Notifications;
        };
    }
};

TEST(VkTabColorsTest, SettingAColourStoresItsShadesAndLeavesTheDefaults) {
    TNotifiedColors set;
    set.Colors.SetColor(0x00C0FFC0);
    EXPECT_EQ(set.Notifications, 1);
    EXPECT_FALSE(set.Colors.DefaultColors());
    EXPECT_TRUE(set.Colors.ColorStored(crColor));
    // Only the colour that was set counts as stored, although the whole set has left its defaults.
    EXPECT_FALSE(set.Colors.ColorStored(crColorText));
    EXPECT_EQ(set.Colors.ColorLight(), 0x00E8FFE8u);
    EXPECT_EQ(set.Colors.ColorDark(), 0x0098D798u);

    set.Colors.SetColor(0x00C0FFC0);
    EXPECT_EQ(set.Notifications, 1) << "an equal value changes nothing";

    set.Colors.SetColorActive(0x00E0FFE0);
    set.Colors.SetColorHot(0x00FFFFC0);
    EXPECT_EQ(set.Colors.ColorActiveLight(), LightenColor(0x00E0FFE0));
    EXPECT_EQ(set.Colors.ColorActiveDark(), DarkenColor(0x00E0FFE0));
    EXPECT_EQ(set.Colors.ColorHotLight(), LightenColor(0x00FFFFC0));
    EXPECT_EQ(set.Colors.ColorHotDark(), DarkenColor(0x00FFFFC0));
}

TEST(VkTabColorsTest, SystemDefaultsBuildOnEachOther) {
    TVkTabColors colors;
    EXPECT_TRUE(colors.DefaultColors());
    // The defaults are compared with each other, not with literals, so the test holds whatever
    // base colour the system gives.
    EXPECT_EQ(colors.ColorActive(), LightenColor(colors.Color()));
    EXPECT_EQ(colors.ColorActiveText(), colors.ColorText());
    EXPECT_EQ(colors.ColorShadow(), 0u);
    EXPECT_EQ(colors.ColorLight(), LightenColor(colors.Color()));
    EXPECT_EQ(colors.ColorHotDark(), DarkenColor(colors.ColorHot()));
}

TEST(VkTabColorsTest, DefaultColorsFalseNotifiesWithoutChangingColours) {
    TNotifiedColors set;
    const TColor before = set.Colors.Color();
    set.Colors.SetDefaultColors(false);
    EXPECT_EQ(set.Notifications, 1);
    EXPECT_EQ(set.Colors.Color(), before);
    // Only the first call changes the flag, so repeating it adds no notification.
    set.Colors.SetDefaultColors(false);
    EXPECT_EQ(set.Notifications, 1);
}

TEST(VkTabColorsTest, DefaultColorsTrueRestoresParentOrSystemAndClearsStoredFlags) {
    TVkTabColors system;
    TVkTabColors parent;
    parent.SetColor(0x00123456);
    TVkTabColors child;
    child.SetParentColors(&parent);
    child.SetColorText(0x00FF0000);
    child.SetDefaultColors(true);
    EXPECT_EQ(child.Color(), 0x00123456u);
    // The shades are derived again from the parent's colour: 0x12, 0x34 and 0x56 are 18, 52 and
    // 86, which darken to 0, 12 and 46.
    EXPECT_EQ(child.ColorDark(), DarkenColor(0x00123456));
    EXPECT_FALSE(child.ColorStored(crColorText));

    // With no parent to take colours from, the set falls back to those of a fresh one, which is
    // what the untouched set above is for.
    TVkTabColors orphan;
    orphan.SetColor(0x00123456);
    orphan.SetDefaultColors(true);
    EXPECT_EQ(orphan.Color(), system.Color());
    EXPECT_EQ(orphan.ColorHot(), system.ColorHot());
}

TEST(VkTabColorsTest, RefreshFromParentOnlyWhileDefault) {
    TVkTabColors parent;
    parent.SetColor(0x00010203);
    TVkTabColors follower, independent;
    follower.SetParentColors(&parent);
    independent.SetParentColors(&parent);
    // One colour of its own stops the whole set from following: Color was not set here, yet the
    // refresh leaves it alone.
    independent.SetColorHot(0x00FFFFFF);
    const TColor ownColor = independent.Color();
    follower.RefreshFromParent();
    independent.RefreshFromParent();
    EXPECT_EQ(follower.Color(), 0x00010203u);
    EXPECT_EQ(independent.Color(), ownColor);
}

TEST(VkTabColorsTest, AssignCopiesColoursButKeepsParentFlagsAndHandler) {
    TVkTabColors source;
    source.SetColor(0x00112233);
    TVkTabColors parent;
    TNotifiedColors target;
    target.Colors.SetParentColors(&parent);
    target.Colors.SetColorShadow(0x00FFFFFF);
    // The setup calls notify too, so the count starts again to show that Assign notifies once for
    // all the colours together.
    target.Notifications = 0;

    target.Colors.Assign(source);
    EXPECT_EQ(target.Notifications, 1);
    EXPECT_EQ(target.Colors.Color(), 0x00112233u);
    EXPECT_EQ(target.Colors.ColorShadow(), source.ColorShadow());
    EXPECT_EQ(target.Colors.ColorLight(), source.ColorLight());
    EXPECT_FALSE(target.Colors.DefaultColors());
    EXPECT_EQ(target.Colors.ParentColors(), &parent);
    // The flags record which setters were used on the target, not where a value came from: the
    // shadow stays marked with the source's value in it, and Color stays unmarked though it has
    // changed.
    EXPECT_TRUE(target.Colors.ColorStored(crColorShadow));
    EXPECT_FALSE(target.Colors.ColorStored(crColor));
}

TEST(VkTabColorsTest, AssignToAnotherKindOfObjectFails) {
    TVkTabColors colors;
    QObject other;
    try {
        colors.AssignTo(&other);
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it.
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "Cannot convert TVkTabColors to any other type");
    }
    TVkTabColors target;
    colors.SetColor(0x00ABCDEF);
    colors.AssignTo(&target);
    EXPECT_EQ(target.Color(), 0x00ABCDEFu);
}

} // namespace

TEST(CaptionContrastTest, TextBelowTheMinimumTurnsBlackOrWhite) {
    struct TCase {
        const char* Name;
        TColor Text, Fill, Expected;
    };
    const TColor black = 0x000000, white = 0xFFFFFF;
    // Text that reaches the minimum against its fill is kept; otherwise black or white replaces
    // it. Where text and fill are equal the ratio is 1, so the fill alone decides: white on the
    // dark one, black on the light one.
    const TCase cases[] = {
        {"dark palette text on the light green fill", 0xEEEEEE, 0xC0FFC0, black},
        {"white caption on the light cyan hot fill", white, 0xFFFFC0, black},
        {"black on light green is kept", black, 0xC0FFC0, black},
        {"a dark text colour that still contrasts is kept", 0x553311, 0xE0FFE0, 0x553311},
        {"light text on a dark fill is kept", 0xE0E0E0, 0x302020, 0xE0E0E0},
        {"text and fill of the same colour on a dark fill", 0x202020, 0x202020, white},
        {"text and fill of the same colour on a light fill", 0xD0D0D0, 0xD0D0D0, black},
        {"mid grey on mid grey: black contrasts a little more", 0x777777, 0x767676, black},
    };
    for (const TCase& c : cases) {
        const TColor chosen = ReadableTextColor(c.Text, c.Fill);
        EXPECT_EQ(chosen, c.Expected) << c.Name;
        // Checked for kept and replaced colours alike, so a row cannot pass with a text that is
        // too faint.
        EXPECT_GE(ContrastRatio(chosen, c.Fill), MinimumCaptionContrast) << c.Name;
    }
    // The two ends of the scale, compared with a tolerance because the ratio is a floating-point
    // result.
    EXPECT_NEAR(ContrastRatio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x123456, 0x123456), 1.0, 1e-9);
}
