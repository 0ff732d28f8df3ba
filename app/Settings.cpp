// Settings store: tables of INI keys and their fields, window placement, font conversion.
#include "app/Settings.h"

#include "platform/CharTables.h"
#include "platform/IniFile.h"

#include <QFontInfo>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

namespace {

// A text field and the length its value is cut to when read.
template <typename TRecord> struct TTextMember {
    // A pointer to member, so one table serves whichever record is passed in. Limit counts bytes
    // and is applied on reading only; WriteFields writes the text at its full length.
    std::string TRecord::*Member;
    std::size_t Limit;
};

// One INI key and the field of TRecord it is read into and written from. Integer fields keep the
// low bits of the stored number, which the conversion to their narrower type does.
template <typename TRecord> struct TField {
    const char* Key;
    // The alternative held decides how the key is converted. A field of a type not listed here
    // does not compile until the variant, and if need be both visitors, are extended.
    std::variant<bool TRecord::*, std::uint8_t TRecord::*, std::int16_t TRecord::*,
                 std::uint16_t TRecord::*, std::uint32_t TRecord::*, TTextMember<TRecord>>
        Member;
};

// Each field's present value is passed as the default, so the record must be filled before the
// call. Numbers are narrowed, not clamped: 300 stored for the 8-bit TabSize arrives as 44, which
// is 300 - 256.
template <typename TRecord>
void ReadFields(const TIniFile& ini, std::string_view section,
                std::span<const TField<TRecord>> fields, TRecord& record) {
    for (const TField<TRecord>& field : fields) {
        std::visit(
            [&](const auto& member) {
                using TMember = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<TMember, TTextMember<TRecord>>) {
                    std::string& text = record.*member.Member;
                    // The cut happens after reading, so a default that is too long is shortened as
                    // well. A text shorter than the limit passes unchanged, since substr from
                    // position 0 does not throw.
                    text = ini.ReadString(section, field.Key, text).substr(0, member.Limit);
                } else {
                    auto& value = record.*member;
                    using TValue = std::decay_t<decltype(value)>;
                    // Booleans need their own branch: they have their own INI call, and a cast to
                    // bool would turn any nonzero number into true instead of keeping low bits.
                    if constexpr (std::is_same_v<TValue, bool>)
                        value = ini.ReadBool(section, field.Key, value);
                    else
                        value = static_cast<TValue>(
                            ini.ReadInteger(section, field.Key, static_cast<std::int32_t>(value)));
                }
            },
            field.Member);
    }
}

// Mirrors ReadFields and writes in table order. A 32-bit unsigned value above 2147483647 goes out
// as a negative number, and the cast on reading restores the same bits: 4294967295 is written as
// -1 and comes back whole.
template <typename TRecord>
void WriteFields(TIniFile& ini, std::string_view section, std::span<const TField<TRecord>> fields,
                 const TRecord& record) {
    for (const TField<TRecord>& field : fields) {
        std::visit(
            [&](const auto& member) {
                using TMember = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<TMember, TTextMember<TRecord>>) {
                    ini.WriteString(section, field.Key, record.*member.Member);
                } else {
                    const auto& value = record.*member;
                    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
                        ini.WriteBool(section, field.Key, value);
                    else
                        ini.WriteInteger(section, field.Key, static_cast<std::int32_t>(value));
                }
            },
            field.Member);
    }
}

using TStateField = TField<TWindowState>;
// Order matters in these tables, as it is the order in which StoreSettings hands the keys to the
// INI object.
const TStateField StateFields[] = {
    {"FormLeft", &TWindowState::FormLeft},
    {"FormTop", &TWindowState::FormTop},
    {"FormRight", &TWindowState::FormRight},
    {"FormBottom", &TWindowState::FormBottom},
    {"LastFilter", &TWindowState::LastFilter},
    {"FormMax", &TWindowState::FormMax},
    {"LastDir", TTextMember<TWindowState>{&TWindowState::LastDir, MaxIniValueLength}},
};
// Filter belongs to the window state but is stored under Prefs, after the options, so it cannot be
// part of StateFields.
const TStateField FilterFields[] = {
    {"Filter", TTextMember<TWindowState>{&TWindowState::Filter, MaxIniValueLength}},
};

using TSettingsField = TField<TSettings>;
// Kept apart from OptionFields, though both go to Prefs, because the font sections are written
// between them.
const TSettingsField ColourFields[] = {
    {"ColorBackGround", &TSettings::ColorBackGround},
    {"ColorText", &TSettings::ColorText},
};
const TSettingsField OptionFields[] = {
    {"DefaultFont", &TSettings::DefaultFont},
    {"ClosingUnsaved", &TSettings::ClosingUnsaved},
    {"SaveBackup", &TSettings::SaveBackup},
    {"LineSpacing", &TSettings::LineSpacing},
    {"Header", TTextMember<TSettings>{&TSettings::Header, MaxHeaderLength}},
    {"Footer", TTextMember<TSettings>{&TSettings::Footer, MaxHeaderLength}},
    {"HeaderAlign", &TSettings::HeaderAlign},
    {"FooterAlign", &TSettings::FooterAlign},
    {"TabSize", &TSettings::TabSize},
    {"AutoIndent", &TSettings::AutoIndent},
    {"WordWrap", &TSettings::WordWrap},
    {"ShowMainBar", &TSettings::ShowMainBar},
    {"StayOnTop", &TSettings::StayOnTop},
    {"KeepLineEnds", &TSettings::KeepLineEnds},
    {"LineNumbers", &TSettings::LineNumbers},
};

using TFontField = TField<TFontRecord>;
const TFontField FontFields[] = {
    {"Name", TTextMember<TFontRecord>{&TFontRecord::Name, MaxFontNameLength}},
    {"Pitch", &TFontRecord::Pitch},
    {"Size", &TFontRecord::Size},
};

// The style bits, each stored as a Boolean key of its own after the fields above.
struct TStyleKey {
    const char* Key;
    std::uint8_t Bit;
};
const TStyleKey StyleKeys[] = {
    {"Bold", FontStyle::Bold},
    {"Italic", FontStyle::Italic},
    {"Underline", FontStyle::Underline},
};

struct TFontSection {
    const char* Section;
    // Points to one of the two font arrays in TSettings; Index then picks the entry, so loading
    // and storing can share one loop over the four fonts.
    std::array<TFontRecord, 2> TSettings::*Fonts;
    std::size_t Index;
};
const TFontSection FontSections[] = {
    {"Font0", &TSettings::Fonts, 0},
    {"Font1", &TSettings::Fonts, 1},
    {"PrinterFont0", &TSettings::PrinterFonts, 0},
    {"PrinterFont1", &TSettings::PrinterFonts, 1},
};

constexpr std::string_view StateSection = "State";
constexpr std::string_view PrefsSection = "Prefs";

// Style is not in FontFields because it is spread over Boolean keys. Each missing key falls back
// to the bit the font has on entry: with style 1 (bold), no Bold key and Italic true, the result
// is 1 + 2 = 3.
void ReadFont(const TIniFile& ini, std::string_view section, TFontRecord& font) {
    ReadFields<TFontRecord>(ini, section, FontFields, font);
    // The style is rebuilt from the stored bits only, so a strikeout bit does not survive.
    std::uint8_t style = 0;
    for (const TStyleKey& styleKey : StyleKeys)
        if (ini.ReadBool(section, styleKey.Key, (font.Style & styleKey.Bit) != 0))
            style |= styleKey.Bit;
    font.Style = style;
}

void WriteFont(TIniFile& ini, std::string_view section, const TFontRecord& font) {
    WriteFields<TFontRecord>(ini, section, FontFields, font);
    // Cleared bits are written as false too. Were they left out, the next load would take the
    // default's bit instead.
    for (const TStyleKey& styleKey : StyleKeys)
        ini.WriteBool(section, styleKey.Key, (font.Style & styleKey.Bit) != 0);
}

} // namespace

void LoadSettings(const TIniFile& ini, TSettings& settings, TWindowState& state) {
    ReadFields<TWindowState>(ini, StateSection, StateFields, state);
    ReadFields<TSettings>(ini, PrefsSection, ColourFields, settings);
    // Applying the member pointer gives the array inside this very settings object, so ReadFont
    // fills the entry in place.
    for (const TFontSection& font : FontSections)
        ReadFont(ini, font.Section, (settings.*font.Fonts)[font.Index]);
    ReadFields<TSettings>(ini, PrefsSection, OptionFields, settings);
    ReadFields<TWindowState>(ini, PrefsSection, FilterFields, state);
}

// The calls follow the order of the file's sections, and Prefs is visited three times for that
// reason; merging those calls would change the order of writing.
void StoreSettings(TIniFile& ini, const TSettings& settings, const TWindowState& state) {
    WriteFields<TWindowState>(ini, StateSection, StateFields, state);
    WriteFields<TSettings>(ini, PrefsSection, ColourFields, settings);
    for (const TFontSection& font : FontSections)
        WriteFont(ini, font.Section, (settings.*font.Fonts)[font.Index]);
    WriteFields<TSettings>(ini, PrefsSection, OptionFields, settings);
    WriteFields<TWindowState>(ini, PrefsSection, FilterFields, state);
}

// Works in int, so sums of the 16-bit fields cannot overflow. On a 1024 by 768 screen a stored
// left of 900 is pulled back to 768, and a width of 477 would then end at 1245, so it is cut to
// 1024 - 768 = 256.
TWindowPlacement PlaceWindow(const TWindowState& state, QSize screen) {
    if (state.FormMax)
        return TWindowPlacement{std::nullopt, true};
    const int screenWidth = screen.width();
    const int screenHeight = screen.height();
    int left = std::max<int>(state.FormLeft, 0);
    int top = std::max<int>(state.FormTop, 0);
    left = std::min(left, 3 * screenWidth / 4);
    top = std::min(top, 3 * screenHeight / 4);
    int width = state.FormRight;
    int height = state.FormBottom;
    // Uses the corrected left, so the position must be settled first. As left is at most three
    // quarters of the screen, about a quarter of its width remains for the window.
    if (left + width > screenWidth)
        width = screenWidth - left;
    if (top + height > screenHeight)
        height = screenHeight - top;
    return TWindowPlacement{QRect(left, top, width, height), false};
}

QFont FontFromRecord(const TFontRecord& record) {
    // Starting from the application's font gives a size of 0 or less its default size.
    QFont font;
    font.setFamily(CharTables::UnicodeFromBytes(record.Name));
    // Default pitch matches neither branch and leaves the font's own pitch setting untouched.
    if (record.Pitch == FontPitch::Fixed) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    } else if (record.Pitch == FontPitch::Variable) {
        font.setFixedPitch(false);
    }
    // A negative size (a character height) is as large as its magnitude in points; the stored
    // value keeps its sign until the size is changed.
    if (record.Size != 0)
        font.setPointSize(std::abs(record.Size));
    font.setBold((record.Style & FontStyle::Bold) != 0);
    font.setItalic((record.Style & FontStyle::Italic) != 0);
    font.setUnderline((record.Style & FontStyle::Underline) != 0);
    font.setStrikeOut((record.Style & FontStyle::StrikeOut) != 0);
    return font;
}

TFontRecord FontRecordFromFont(const QFont& font) {
    TFontRecord record;
    // Cut after the conversion, so the limit counts stored bytes and not Unicode characters.
    record.Name = CharTables::BytesFromUnicode(font.family()).substr(0, MaxFontNameLength);
    // QFontInfo describes the font the system really matched, not the one asked for. The result is
    // Fixed or Variable, so Default does not come back from here.
    record.Pitch = QFontInfo(font).fixedPitch() ? FontPitch::Fixed : FontPitch::Variable;
    // pointSizeF is -1 for a font whose size was set in pixels; the matched font then supplies the
    // points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // Records hold whole points, and lround rounds halves away from zero: 10.5 becomes 11.
    record.Size = static_cast<std::int16_t>(std::lround(points));
    // The bits combine as int, hence the cast back; bold with underline gives 1 + 4 = 5.
    record.Style = static_cast<std::uint8_t>((font.bold() ? FontStyle::Bold : 0) |
                                             (font.italic() ? FontStyle::Italic : 0) |
                                             (font.underline() ? FontStyle::Underline : 0) |
                                             (font.strikeOut() ? FontStyle::StrikeOut : 0));
    return record;
}
