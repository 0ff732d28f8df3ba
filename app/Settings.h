// Settings record, stored window state, their INI load and save, placement and font rules.
#pragma once

#include "platform/Color.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class TIniFile;

constexpr std::size_t MaxFontNameLength = 31;
constexpr std::size_t MaxHeaderLength = 47; // the printed header and footer lines

// Values of TFontRecord::Pitch.
namespace FontPitch {
constexpr std::uint8_t Default = 0;
constexpr std::uint8_t Variable = 1;
constexpr std::uint8_t Fixed = 2;
} // namespace FontPitch

// Bits of TFontRecord::Style. StrikeOut can come from a font dialog but is not stored in the file.
namespace FontStyle {
constexpr std::uint8_t Bold = 1;
constexpr std::uint8_t Italic = 2;
constexpr std::uint8_t Underline = 4;
constexpr std::uint8_t StrikeOut = 8;
} // namespace FontStyle

// One font as the settings keep it. Name is CP1252 bytes, at most MaxFontNameLength of them.
struct TFontRecord {
    std::string Name;
    std::uint8_t Pitch = FontPitch::Default;
    std::int16_t Size = 0; // points
    std::uint8_t Style = 0;
    friend bool operator==(const TFontRecord&, const TFontRecord&) = default;
};

// The editor-wide settings; the Preferences dialog edits a copy of the whole record. Text fields
// are CP1252 bytes. The options AutoIndent, WordWrap, ShowMainBar, StayOnTop and LineNumbers live
// in the menu items' check marks while the editor runs: copy them in from there before saving.
struct TSettings {
    TColor ColorBackGround = 12632256; // light grey, 192 of red, green and blue
    TColor ColorText = 0;
    // Entry 0 the fixed-width font, entry 1 the variable-width one; a document's font index picks.
    std::array<TFontRecord, 2> Fonts{
        {{"Courier New", FontPitch::Fixed, 10, 0}, {"Arial", FontPitch::Variable, 10, 0}}};
    std::array<TFontRecord, 2> PrinterFonts{
        {{"Courier New", FontPitch::Fixed, 10, 0}, {"Arial", FontPitch::Variable, 10, 0}}};
    std::uint16_t DefaultFont = 0;   // the font index of new documents; not range-checked
    std::uint8_t ClosingUnsaved = 0; // 0 ask, 1 save without asking, 2 (or more) drop
    bool SaveBackup = false;
    std::uint8_t LineSpacing = 0;
    std::string Header;                   // at most MaxHeaderLength
    std::string Footer = "Page %p of %n"; // at most MaxHeaderLength
    std::uint8_t HeaderAlign = 1;
    std::uint8_t FooterAlign = 1;
    std::uint8_t TabSize = 8;
    bool AutoIndent = false;
    bool WordWrap = true;
    bool ShowMainBar = true;
    bool StayOnTop = false;
    bool KeepLineEnds = false; // save LF-only and CR-only files with their own line ends
    bool LineNumbers = false;  // the text shows its line numbers in a margin
    friend bool operator==(const TSettings&, const TSettings&) = default;
};

// The filter list of the file dialogs when none is stored.
inline constexpr const char* DefaultFilter =
    "All files|*.*|Text files (*.txt)|*.txt|HTML files (*.htm)|*.htm|INI files (*.ini)|*.ini|"
    "Batch files (*.bat)|*.bat|Source files (*.c;*.cpp;*.h)|*.c;*.cpp;*.h";

// The main window's state kept between runs. FormRight and FormBottom are the window's WIDTH and
// HEIGHT (the key names notwithstanding). The defaults are the designed window.
struct TWindowState {
    std::int16_t FormLeft = 180;
    std::int16_t FormTop = 95;
    std::int16_t FormRight = 477;
    std::int16_t FormBottom = 348;
    std::uint16_t LastFilter = 0; // filter index of the last file dialog, entries counted from 1
    bool FormMax = false;
    std::string LastDir = "/";          // folder the file dialogs open in; at most 255 bytes
    std::string Filter = DefaultFilter; // filter list of all eight file dialogs; at most 255 bytes
    friend bool operator==(const TWindowState&, const TWindowState&) = default;
};

// Reads the settings and the window state from the INI file. Every key is read with the value the
// field holds on entry as its default, so fill FormLeft..FormBottom with the window's current
// geometry and Filter with the Open dialog's list first (a default-made record and state hold the
// designed defaults). Values keep the low 8 or 16 bits of what is stored; font names are cut to 31
// characters, Header and Footer to 47; nothing else is range-checked. The reopen menu reads its own
// section from the same object.
void LoadSettings(const TIniFile& ini, TSettings& settings, TWindowState& state);

// Writes the settings and the window state into the INI object, in the file's usual order: State,
// Prefs colours, the four font sections, the Prefs options and Filter. Only the object changes:
// let the reopen menu add its section, then write the file once with UpdateFile.
void StoreSettings(TIniFile& ini, const TSettings& settings, const TWindowState& state);

// Where the main window goes at start-up.
struct TWindowPlacement {
    // Left, top, width and height to give the window; empty when it keeps its designed place and
    // size because it is to be maximized.
    std::optional<QRect> Bounds;
    // Maximize at the end of the start-up sequence.
    bool Maximize = false;
};

// The stored window bounds corrected against the screen: negative positions become 0; a position
// beyond three quarters of the screen is pulled back to it; a window reaching past the right or
// bottom edge is narrowed or shortened to end there. With FormMax the bounds are ignored.
TWindowPlacement PlaceWindow(const TWindowState& state, QSize screen);

// A font with the record's name, pitch, size and style; a size of 0 or less keeps the
// application font's size.
QFont FontFromRecord(const TFontRecord& record);
// The record of a font: its name (cut to 31 characters), whether it is fixed pitch, its size in
// points and its bold, italic, underline and strikeout bits.
TFontRecord FontRecordFromFont(const QFont& font);
