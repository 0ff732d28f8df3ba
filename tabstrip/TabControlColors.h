// TVkTabColors: the colour set of a tab strip or of one tab, with its derived shades.
#pragma once

#include "platform/Color.h"

#include <QObject>
#include <array>
#include <functional>

// Shade arithmetic on the red, green and blue bytes separately; the top byte of a result is 0.
TColor LightenColor(TColor color); // a byte of 215 or more becomes 255, any other grows by 40
TColor DarkenColor(TColor color);  // a byte of 40 or less becomes 0, any other shrinks by 40
TColor AverageColor(TColor first, TColor second); // each byte (a + b) div 2

// The contrast ratio of two colours as accessibility guidelines measure it, from 1 (the same
// luminance) to 21 (black on white).
double ContrastRatio(TColor first, TColor second);
// Captions must stay readable on the fixed tab fills under any palette: the text colour itself
// where it contrasts at least MinimumCaptionContrast with the fill, else black or white,
// whichever contrasts more.
inline constexpr double MinimumCaptionContrast = 4.5;
TColor ReadableTextColor(TColor text, TColor fill);

// The seven colours a set holds, in the order their system defaults are computed.
enum TVkColorRole {
    crColor,           // fill of a tab neither active nor hot
    crColorText,       // its caption
    crColorActive,     // fill of the active tab
    crColorActiveText, // its caption
    crColorHot,        // fill of the tab under the mouse
    crColorHotText,    // its caption
    crColorShadow,     // the one-pixel shadow outline
    crColorRoleCount
};

// Seven colours, light and dark shades of the three fills, and DefaultColors. A set with a
// parent follows the parent while DefaultColors is true; setting any colour makes it
// independent until DefaultColors is set to true again.
class TVkTabColors : public QObject {
    Q_OBJECT
public:
    explicit TVkTabColors(QObject* owner = nullptr);

    TColor Color() const { return Colors[crColor]; }
    void SetColor(TColor value) { SetRoleColor(crColor, value); }
    TColor ColorText() const { return Colors[crColorText]; }
    void SetColorText(TColor value) { SetRoleColor(crColorText, value); }
    TColor ColorActive() const { return Colors[crColorActive]; }
    void SetColorActive(TColor value) { SetRoleColor(crColorActive, value); }
    TColor ColorActiveText() const { return Colors[crColorActiveText]; }
    void SetColorActiveText(TColor value) { SetRoleColor(crColorActiveText, value); }
    TColor ColorHot() const { return Colors[crColorHot]; }
    void SetColorHot(TColor value) { SetRoleColor(crColorHot, value); }
    TColor ColorHotText() const { return Colors[crColorHotText]; }
    void SetColorHotText(TColor value) { SetRoleColor(crColorHotText, value); }
    TColor ColorShadow() const { return Colors[crColorShadow]; }
    void SetColorShadow(TColor value) { SetRoleColor(crColorShadow, value); }

    TColor RoleColor(TVkColorRole role) const { return Colors[role]; }
    // Unchanged value: nothing. Otherwise stores it, recomputes the shades of a fill, clears
    // DefaultColors, marks the colour as stored and fires OnChange.
    void SetRoleColor(TVkColorRole role, TColor value);

    bool DefaultColors() const { return UsesDefaults; }
    // Becoming true copies the parent's colours (or computes the system defaults without a
    // parent) and clears the stored flags; either direction fires OnChange.
    void SetDefaultColors(bool value);

    // Set when the colour was given explicitly; only such colours belong in saved settings.
    bool ColorStored(TVkColorRole role) const { return Stored[role]; }

    // Shades derived from the three fills: light = LightenColor, dark = DarkenColor.
    TColor ColorLight() const { return Shades[0]; }
    TColor ColorDark() const { return Shades[1]; }
    TColor ColorActiveLight() const { return Shades[2]; }
    TColor ColorActiveDark() const { return Shades[3]; }
    TColor ColorHotLight() const { return Shades[4]; }
    TColor ColorHotDark() const { return Shades[5]; }

    TVkTabColors* ParentColors() const { return ParentSet; }
    void SetParentColors(TVkTabColors* parentColors) { ParentSet = parentColors; }
    // Copies colours and shades from the parent, only while DefaultColors is true; no OnChange.
    void RefreshFromParent();

    // Takes colours, shades and DefaultColors of the source; keeps its own parent, stored
    // flags and OnChange, which then fires.
    void Assign(const TVkTabColors& source);
    // Copies this set into destination, which must be a colour set; EConvertError otherwise.
    void AssignTo(QObject* destination) const;

    std::function<void(TVkTabColors* Sender)> OnChange;

private:
    void ComputeSystemDefaults();
    void CopyColorsFrom(const TVkTabColors& source);
    void RecomputeShades(TVkColorRole role);
    void Changed();

    std::array<TColor, crColorRoleCount> Colors{};
    std::array<TColor, 6> Shades{};
    std::array<bool, crColorRoleCount> Stored{};
    bool UsesDefaults = true;
    TVkTabColors* ParentSet = nullptr;
};
