// Colour sets of the tab strip: shade arithmetic, defaults, parent following and copying.
#include "tabstrip/TabControlColors.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// Computes and keeps the colours of a strip or a tab. Free functions do the arithmetic on packed
// colours byte by byte; TVkTabColors builds its defaults from the application palette with them
// and derives a light and a dark shade from each fill. A set holds copies of its parent's values,
// so a change in the parent arrives only when RefreshFromParent is called. Setters and Assign end
// in Changed, after colours and shades agree.
template <typename ByteRule> TColor MapBytes(TColor color, ByteRule rule) {
    TColor result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= static_cast<TColor>(rule((color >> shift) & 0xFF)) << shift;
    return result;
}

TColor PaletteColor(QPalette::ColorRole role) {
    return FromQColor(QApplication::palette().color(QPalette::Active, role));
}

} // namespace

TColor LightenColor(TColor color) {
    // The limit keeps a byte from carrying into its neighbour: 0xE01000 becomes 0xFF3828.
    return MapBytes(color, [](TColor byte) { return byte >= 215 ? 255 : byte + 40; });
}

TColor DarkenColor(TColor color) {
    return MapBytes(color, [](TColor byte) { return byte <= 40 ? 0 : byte - 40; });
}

TColor AverageColor(TColor first, TColor second) {
    TColor result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((((first >> shift) & 0xFF) + ((second >> shift) & 0xFF)) / 2) << shift;
    return result;
}

namespace {

double RelativeLuminance(TColor color) {
    auto linear = [color](int shift) {
        // Red sits in the lowest byte and blue in the third, which is why the weights below go
        // with shifts 0, 8 and 16.
        const double channel = static_cast<double>((color >> shift) & 0xFF) / 255.0;
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(0) + 0.7152 * linear(8) + 0.0722 * linear(16);
}

} // namespace

double ContrastRatio(TColor first, TColor second) {
    const double a = RelativeLuminance(first), b = RelativeLuminance(second);
    // The added 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TColor ReadableTextColor(TColor text, TColor fill) {
    if (ContrastRatio(text, fill) >= MinimumCaptionContrast)
        return text;
    constexpr TColor black = 0x000000, white = 0xFFFFFF;
    // On a mid grey fill of 0x808080 black reaches about 5.3 and white about 3.9, so black is
    // chosen; a tie also goes to black.
    return ContrastRatio(black, fill) >= ContrastRatio(white, fill) ? black : white;
}

TVkTabColors::TVkTabColors(QObject* owner) : QObject(owner) {
    ComputeSystemDefaults();
}

void TVkTabColors::SetRoleColor(TVkColorRole role, TColor value) {
    if (Colors[role] == value)
        return;
    Colors[role] = value;
    RecomputeShades(role);
    UsesDefaults = false;
    Stored[role] = true;
    Changed();
}

void TVkTabColors::SetDefaultColors(bool value) {
    if (UsesDefaults == value)
        return;
    // Switching to false changes no colour: the set keeps what it last copied or computed and
    // merely stops following.
    UsesDefaults = value;
    if (value) {
        if (ParentSet)
            CopyColorsFrom(*ParentSet);
        else
            ComputeSystemDefaults();
        Stored.fill(false);
    }
    Changed();
}

void TVkTabColors::RefreshFromParent() {
    if (UsesDefaults && ParentSet)
        CopyColorsFrom(*ParentSet);
}

void TVkTabColors::Assign(const TVkTabColors& source) {
    CopyColorsFrom(source);
    // When the source has DefaultColors true, this set follows its own parent again, and the next
    // RefreshFromParent replaces the colours just copied.
    UsesDefaults = source.UsesDefaults;
    Changed();
}

void TVkTabColors::AssignTo(QObject* destination) const {
    auto* colors = qobject_cast<TVkTabColors*>(destination);
    if (!colors)
        throw EConvertError("Cannot convert TVkTabColors to any other type");
    colors->Assign(*this);
}

void TVkTabColors::ComputeSystemDefaults() {
    // The order matters: each default builds on the ones before it.
    Colors[crColor] = PaletteColor(QPalette::Button);
    Colors[crColorText] = PaletteColor(QPalette::ButtonText);
    RecomputeShades(crColor);
    Colors[crColorActive] = LightenColor(Colors[crColor]);
    Colors[crColorActiveText] = Colors[crColorText];
    RecomputeShades(crColorActive);
    // Starts from the already lightened active fill: a button byte of 200 and a highlight byte of
    // 100 give 240, then 170 as the average, then 210.
    Colors[crColorHot] =
        LightenColor(AverageColor(Colors[crColorActive], PaletteColor(QPalette::Highlight)));
    Colors[crColorHotText] = PaletteColor(QPalette::HighlightedText);
    RecomputeShades(crColorHot);
    Colors[crColorShadow] = 0;
}

void TVkTabColors::CopyColorsFrom(const TVkTabColors& source) {
    Colors = source.Colors;
    Shades = source.Shades;
}

// Each fill owns two neighbouring slots, light then dark, at the positions the shade accessors
// read. Text and shadow roles have no shades and return early.
void TVkTabColors::RecomputeShades(TVkColorRole role) {
    int shade;
    switch (role) {
    case crColor:
        shade = 0;
        break;
    case crColorActive:
        shade = 2;
        break;
    case crColorHot:
        shade = 4;
        break;
    default:
        return;
    }
    Shades[shade] = LightenColor(Colors[role]);
    Shades[shade + 1] = DarkenColor(Colors[role]);
}

void TVkTabColors::Changed() {
    if (OnChange)
        OnChange(this);
}
