// Settings store: defaults, narrow fields, hand-edited and bad files, placement, fonts.
#include "app/Settings.h"
#include "platform/ConfigFolder.h"
#include "platform/IniFile.h"
#include "tests/support/TestFolder.h"

#include <QFontInfo>
#include <functional>
#include <random>

namespace {

using SettingsTest = TTestFolder;

// The complete file that a save with default settings writes, compared byte for byte. A new
// setting has to be added here at the place where it is written. The background colour 12632256 is
// 0xC0C0C0, which is 192 for red, green and blue; Pitch is 2 for a fixed and 1 for a variable
// font.
const char* const DefaultFileText = "[State]\n"
                                    "FormLeft=180\n"
                                    "FormTop=95\n"
                                    "FormRight=477\n"
                                    "FormBottom=348\n"
                                    "LastFilter=0\n"
                                    "FormMax=0\n"
                                    "LastDir=/\n"
                                    "\n"
                                    "[Prefs]\n"
                                    "ColorBackGround=12632256\n"
                                    "ColorText=0\n"
                                    "DefaultFont=0\n"
                                    "ClosingUnsaved=0\n"
                                    "SaveBackup=0\n"
                                    "LineSpacing=0\n"
                                    "Header=\n"
                                    "Footer=Page %p of %n\n"
                                    "HeaderAlign=1\n"
                                    "FooterAlign=1\n"
                                    "TabSize=8\n"
                                    "AutoIndent=0\n"
                                    "WordWrap=1\n"
                                    "ShowMainBar=1\n"
                                    "StayOnTop=0\n"
                                    "KeepLineEnds=0\n"
                                    "LineNumbers=0\n"
                                    "Filter=All files|*.*|Text files (*.txt)|*.txt|HTML files "
                                    "(*.htm)|*.htm|INI files (*.ini)|*.ini|Batch files "
                                    "(*.bat)|*.bat|Source files (*.c;*.cpp;*.h)|*.c;*.cpp;*.h\n"
                                    "\n"
                                    "[Font0]\n"
                                    "Name=Courier New\n"
                                    "Pitch=2\n"
                                    "Size=10\n"
                                    "Bold=0\n"
                                    "Italic=0\n"
                                    "Underline=0\n"
                                    "\n"
                                    "[Font1]\n"
                                    "Name=Arial\n"
                                    "Pitch=1\n"
                                    "Size=10\n"
                                    "Bold=0\n"
                                    "Italic=0\n"
                                    "Underline=0\n"
                                    "\n"
                                    "[PrinterFont0]\n"
                                    "Name=Courier New\n"
                                    "Pitch=2\n"
                                    "Size=10\n"
                                    "Bold=0\n"
                                    "Italic=0\n"
                                    "Underline=0\n"
                                    "\n"
                                    "[PrinterFont1]\n"
                                    "Name=Arial\n"
                                    "Pitch=1\n"
                                    "Size=10\n"
                                    "Bold=0\n"
                                    "Italic=0\n"
                                    "Underline=0\n";

// Loading from a file that does not exist must leave the defaults alone, and saving them must give
// the complete default file.
TEST_F(SettingsTest, MissingFileGivesDefaultsAndTheSaveWritesThemAll) {
    // The path of the settings file in the test's own configuration folder, where nothing has been
    // written yet.
    const TIniFile missing(ConfigFilePath(TConfigFile::Settings));
    TSettings settings;
    TWindowState state;
    LoadSettings(missing, settings, state);
    // This only shows that loading changed nothing. The literal values that follow pin the
    // defaults themselves.
    EXPECT_EQ(settings, TSettings{});
    EXPECT_EQ(state, TWindowState{});
    EXPECT_EQ(settings.Fonts[0], (TFontRecord{"Courier New", FontPitch::Fixed, 10, 0}));
    EXPECT_EQ(settings.Fonts[1], (TFontRecord{"Arial", FontPitch::Variable, 10, 0}));
    EXPECT_EQ(ToQColor(settings.ColorBackGround), QColor(192, 192, 192));
    EXPECT_EQ(settings.ColorText, 0u);
    EXPECT_EQ(settings.TabSize, 8);
    EXPECT_TRUE(settings.WordWrap);
    EXPECT_TRUE(settings.ShowMainBar);
    EXPECT_EQ(settings.Footer, "Page %p of %n");
    EXPECT_EQ(state.LastDir, "/");

    // Opened a second time under the same name, because missing is const and cannot be stored
    // into.
    TIniFile ini(missing.FileName());
    StoreSettings(ini, settings, state);
    // The bytes are compared on disk, so the stored values have to be written out first.
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(ConfigDir + "/Quilet16.ini"), DefaultFileText);
}

// LoadSettings uses the value a field holds on entry as the fallback for its key. A caller that
// wants the defaults therefore has to pass fresh objects.
TEST_F(SettingsTest, MissingKeysKeepTheValuesHeldOnEntry) {
    const TIniFile ini(WriteFixture("partial.ini", "[State]\nFormTop=7\n"));
    TSettings settings;
    // The values set here differ from the defaults (TabSize 8, FormLeft 180, FormRight 477), so a
    // load that reset the fields would be noticed.
    settings.TabSize = 3;
    TWindowState state;
    state.FormLeft = 11;
    state.FormRight = 600;
    state.Filter = "Only|*.only";
    LoadSettings(ini, settings, state);
    EXPECT_EQ(state.FormLeft, 11);
    EXPECT_EQ(state.FormTop, 7);
    EXPECT_EQ(state.FormRight, 600);
    EXPECT_EQ(state.Filter, "Only|*.only");
    EXPECT_EQ(settings.TabSize, 3);
}

// A number may be decimal or hexadecimal with $ or 0x. One that is too large for its field is cut
// to the field's width and not limited to a range; one that cannot be read leaves the default.
TEST_F(SettingsTest, StoredValueFormsReachTheirFields) {
    using TFieldText = std::function<long long(const TSettings&, const TWindowState&)>;
    // These functions pick the field to check. Widening it to long long lets one table compare
    // signed, unsigned and boolean fields.
    const TFieldText tabSize = [](const TSettings& s, const TWindowState&) { return s.TabSize; };
    const TFieldText formLeft = [](const TSettings&, const TWindowState& w) { return w.FormLeft; };
    const TFieldText lastFilter = [](const TSettings&, const TWindowState& w) {
        return w.LastFilter;
    };
    const TFieldText colorText = [](const TSettings& s, const TWindowState&) {
        return s.ColorText;
    };
    const TFieldText wordWrap = [](const TSettings& s, const TWindowState&) { return s.WordWrap; };
    const TFieldText formMax = [](const TSettings&, const TWindowState& w) { return w.FormMax; };
    const TFieldText size = [](const TSettings& s, const TWindowState&) {
        return s.PrinterFonts[1].Size;
    };
    const TFieldText pitch = [](const TSettings& s, const TWindowState&) {
        return s.Fonts[1].Pitch;
    };
    const TFieldText defaultFont = [](const TSettings& s, const TWindowState&) {
        return s.DefaultFont;
    };
    // One line of an ini file, the field it should reach and the value expected there.
    struct TCase {
        const char* Section;
        const char* Key;
        const char* Stored;
        TFieldText Field;
        long long Expected;
    };
    // Narrow fields keep the low bits: TabSize 300 is 256 + 44 and gives 44, FormLeft 70000 -
    // 65536 gives 4464, 32768 turns into -32768, and LastFilter $10003 leaves 3. Booleans differ:
    // FormMax 256 is true, though its low byte is 0. "sixteen", "1.5", an empty value and
    // 99999999999, which is beyond 32 bits, leave the default. DefaultFont 7 shows that loading
    // does not check a value against the fonts there are.
    const TCase cases[] = {
        {"Prefs", "TabSize", "4", tabSize, 4},
        {"prefs", "tabsize", "$10", tabSize, 16},
        {"Prefs", "TabSize", "0x10", tabSize, 16},
        {"Prefs", "TabSize", "0X10", tabSize, 16},
        {"Prefs", "TabSize", "300", tabSize, 44},
        {"Prefs", "TabSize", "$1FF", tabSize, 255},
        {"Prefs", "TabSize", "-1", tabSize, 255},
        {"Prefs", "TabSize", "sixteen", tabSize, 8},
        {"Prefs", "TabSize", "", tabSize, 8},
        {"Prefs", "TabSize", "99999999999", tabSize, 8},
        {"State", "FormLeft", "-50", formLeft, -50},
        {"State", "FormLeft", "70000", formLeft, 4464},
        {"State", "FormLeft", "32768", formLeft, -32768},
        {"State", "FormLeft", "$FFFF", formLeft, -1},
        {"State", "FormLeft", "1.5", formLeft, 180},
        {"State", "LastFilter", "-1", lastFilter, 65535},
        {"State", "LastFilter", "$10003", lastFilter, 3},
        {"State", "FormMax", "1", formMax, 1},
        {"State", "FormMax", "256", formMax, 1},
        {"Prefs", "ColorText", "$FF", colorText, 255},
        {"Prefs", "ColorText", "0x00FFFFFF", colorText, 0xFFFFFF},
        {"Prefs", "ColorText", "-1", colorText, 0xFFFFFFFF},
        {"Prefs", "WordWrap", "0", wordWrap, 0},
        {"Prefs", "WordWrap", "2", wordWrap, 1},
        {"Prefs", "WordWrap", "off", wordWrap, 1},
        {"PrinterFont1", "Size", "-12", size, -12},
        {"Font1", "Pitch", "258", pitch, 2},
        {"Prefs", "DefaultFont", "7", defaultFont, 7},
    };
    for (const auto& testCase : cases) {
        // The file holds nothing but the line under test, so no other key can influence the field.
        const TIniFile ini(WriteFixture("value.ini", "[" + std::string(testCase.Section) + "]\n" +
                                                         testCase.Key + "=" + testCase.Stored +
                                                         "\n"));
        // Fresh for each case, since the expected fallbacks such as 8 and 180 are the defaults.
        TSettings settings;
        TWindowState state;
        LoadSettings(ini, settings, state);
        EXPECT_EQ(testCase.Field(settings, state), testCase.Expected)
            << testCase.Section << "/" << testCase.Key << "=" << testCase.Stored;
    }
}

// Header and footer keep 47 characters, a font name 31, and the filter and last folder 255. Longer
// texts are cut at the end and not rejected.
TEST_F(SettingsTest, TextsAreCutToTheirLengths) {
    const std::string long300(300, 'a');
    // The last kept character and the first lost one differ from a run of equal letters, so the
    // cut is checked by content and not by length alone.
    const std::string name40 = "Font name of exactly forty characters ..";
    ASSERT_EQ(name40.size(), 40u);
    const TIniFile ini(WriteFixture("texts.ini", "[Prefs]\nHeader=" + std::string(60, 'h') +
                                                     "\nFooter=" + long300 + "\nFilter=" + long300 +
                                                     "\n[State]\nLastDir=" + long300 +
                                                     "\n[Font0]\nName=" + name40 + "\n"));
    TSettings settings;
    TWindowState state;
    LoadSettings(ini, settings, state);
    EXPECT_EQ(settings.Header, std::string(47, 'h'));
    EXPECT_EQ(settings.Footer, std::string(47, 'a'));
    EXPECT_EQ(settings.Fonts[0].Name, name40.substr(0, 31));
    EXPECT_EQ(state.Filter, std::string(255, 'a'));
    EXPECT_EQ(state.LastDir, std::string(255, 'a'));
}

// The style is a set of bits: Bold 1, Italic 2, Underline 4. Strike-out has no key in the file, so
// it is lost both on loading and on storing.
TEST_F(SettingsTest, StyleComesFromThreeBooleansAndStrikeOutIsNotStored) {
    const TIniFile ini(WriteFixture("style.ini", "[Font0]\nBold=1\nItalic=0\nUnderline=1\n"
                                                 "[PrinterFont1]\nItalic=1\n"));
    TSettings settings;
    // The file has no [Font1] section, so Bold stays as the value held on entry. StrikeOut goes
    // all the same, because the style is put together anew from the three booleans.
    settings.Fonts[1].Style = FontStyle::StrikeOut | FontStyle::Bold;
    TWindowState state;
    LoadSettings(ini, settings, state);
    // Bold and Underline: 1 + 4 = 5.
    EXPECT_EQ(settings.Fonts[0].Style, 5);
    EXPECT_EQ(settings.Fonts[1].Style, FontStyle::Bold);
    EXPECT_EQ(settings.PrinterFonts[1].Style, FontStyle::Italic);

    TIniFile out(PathOf("out.ini"));
    settings.Fonts[0].Style = FontStyle::Italic | FontStyle::StrikeOut;
    // The values are read back from the same object, so nothing has to be written to disk here.
    StoreSettings(out, settings, state);
    // The fallback -1 would show a key that was not stored, which a fallback of 0 would hide.
    EXPECT_EQ(out.ReadInteger("Font0", "Bold", -1), 0);
    EXPECT_EQ(out.ReadInteger("Font0", "Italic", -1), 1);
    EXPECT_EQ(out.ReadInteger("Font0", "Underline", -1), 0);
    // The full list of keys, in the order they are written, proves that no strike-out key slips
    // in.
    EXPECT_EQ(out.ReadSection("Font0"),
              (std::vector<std::string>{"Name", "Pitch", "Size", "Bold", "Italic", "Underline"}));
}

// The values are chosen to differ from the defaults and to lie at the edges of their fields, so
// that a field dropped by either the save or the load makes the comparison fail.
TEST_F(SettingsTest, EveryFieldSurvivesASaveAndALoad) {
    TSettings settings;
    settings.ColorBackGround = 0x00123456;
    settings.ColorText = 0x00FFFFFF;
    settings.Fonts[0] = {"Liberation Mono", FontPitch::Fixed, 14, 3};
    // The name holds é as the single byte E9, which is not valid UTF-8. It has to come back as the
    // same byte.
    settings.Fonts[1] = {"Caf\xe9 Sans", FontPitch::Default, 9, 4};
    settings.PrinterFonts[0] = {"Courier", FontPitch::Fixed, -8, 7};
    // 32767 is the largest value a signed 16-bit number can hold; the negative size in the line
    // above checks the sign.
    settings.PrinterFonts[1] = {"Times New Roman", FontPitch::Variable, 32767, 1};
    settings.DefaultFont = 1;
    settings.ClosingUnsaved = 2;
    settings.SaveBackup = true;
    settings.LineSpacing = 3;
    // Blanks at both ends belong to the text and must survive reading. The same goes for the
    // quotation marks of the footer.
    settings.Header = "  %f  ";
    settings.Footer = "\"quoted\"";
    settings.HeaderAlign = 0;
    settings.FooterAlign = 2;
    settings.TabSize = 255;
    settings.AutoIndent = true;
    settings.WordWrap = false;
    settings.ShowMainBar = false;
    settings.StayOnTop = true;
    settings.KeepLineEnds = true;
    // The first two numbers are the limits of a 16-bit position. The values follow the order in
    // which TWindowState declares its fields, so reordering those would change their meaning here.
    const TWindowState state{-32768, 32767, 640, 480, 6, true, "/home/\xfcser/", "Any|*"};

    TIniFile ini(PathOf("all.ini"));
    StoreSettings(ini, settings, state);
    ini.UpdateFile();
    TSettings loaded;
    TWindowState loadedState;
    // A new TIniFile reads the saved file, so the values come from disk and not from the object
    // that stored them.
    LoadSettings(TIniFile(ini.FileName()), loaded, loadedState);
    EXPECT_EQ(loaded, settings);
    EXPECT_EQ(loadedState, state);
}

// A file the user has edited goes through a load, the placement of the window and a save. Values
// come back corrected and in plain decimal, while the user's comment and unknown key stay where
// they were.
TEST_F(SettingsTest, HandEditedFileComesBackCorrectedAfterLoadAndSave) {
    const std::string header60 = "Header of sixty characters: 0123456789012345678901234567890X";
    // Guards the literal: with fewer than 48 characters the cut to 47 would no longer be tested.
    ASSERT_EQ(header60.size(), 60u);
    const std::string name = WriteFixture("config/Quilet16.ini", "; my settings\n"
                                                                 "[State]\n"
                                                                 "FormLeft=-50\n"
                                                                 "Mine=keep me\n"
                                                                 "[Prefs]\n"
                                                                 "TabSize=$10\n"
                                                                 "Header=" +
                                                                     header60 + "\n");
    TSettings settings;
    TWindowState state;
    LoadSettings(TIniFile(name), settings, state);

    // What the main window does: place the window, and at the end take its geometry.
    const TWindowPlacement placement = PlaceWindow(state, QSize(1024, 768));
    // Bounds is optional and is read through the pointer operator below, so the test must stop if
    // it is empty.
    ASSERT_TRUE(placement.Bounds);
    // Qt's coordinates are int; the fields that hold them in the settings are 16 bits wide.
    state.FormLeft = static_cast<std::int16_t>(placement.Bounds->left());
    state.FormTop = static_cast<std::int16_t>(placement.Bounds->top());

    TIniFile ini(name);
    StoreSettings(ini, settings, state);
    ini.UpdateFile();

    const TIniFile saved(name);
    EXPECT_EQ(saved.ReadString("State", "FormLeft", ""), "0");
    // $10 was read as 16 and is written back in decimal.
    EXPECT_EQ(saved.ReadString("Prefs", "TabSize", ""), "16");
    EXPECT_EQ(saved.ReadString("Prefs", "Header", ""), header60.substr(0, 47));
    EXPECT_EQ(saved.ReadString("State", "Mine", ""), "keep me");
    // FormLeft is replaced on its own line. Keys that were missing are added further down, so they
    // do not come between the lines the user wrote.
    EXPECT_TRUE(ReadBytes(name).starts_with("; my settings\n[State]\nFormLeft=0\nMine=keep me\n"));
}

// True when every piece occurs in text, in this order, without overlapping.
bool OccurInOrder(const std::string& text, const std::vector<std::string>& pieces) {
    // The search goes on behind the last piece found. With the pieces "ab" and "ab", the text
    // "abab" passes with matches at 0 and 2, but "abc" fails on the second. Taking the earliest
    // match is enough, since it leaves the most text for the rest.
    std::size_t from = 0;
    for (const std::string& piece : pieces) {
        const std::size_t at = text.find(piece, from);
        if (at == std::string::npos)
            return false;
        from = at + piece.size();
    }
    return true;
}

// Each bad file is loaded, saved over itself and loaded again. The settings must equal the
// defaults apart from the listed changes, the file's own lines must still be there, and the second
// load must give the same values as the first.
TEST_F(SettingsTest, BadFilesGiveDefaultsAndLoseNothingWhenWrittenBack) {
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 generator(16);
    std::string binary(64 * 1024, '\0');
    for (char& byte : binary)
        byte = static_cast<char>(generator());
    std::string huge = "[Filler]\n";
    // The current size serves as the number in the key, which makes the keys of all filler lines
    // different.
    while (huge.size() < 10 * 1024 * 1024)
        huge += "Line" + std::to_string(huge.size()) + "=" + std::string(100, 'z') + "\n";
    // The only setting stands at the very end, so it is found only if more than 10 MB are read
    // through.
    huge += "[Prefs]\nTabSize=4\n";
    const std::string long300(300, 'q');
    // Lines without an equals sign set nothing: TabSize stays 8 although "TabSize 4" is there.
    const std::string noEquals = "[Prefs]\nTabSize 4\nWordWrap\n[State]\nFormLeft\n";
    // Of two equal keys the first one counts, so TabSize is 4 and neither 6 nor 9. Sections with
    // the same name in other letter case are read as one, which is how WordWrap=0 and
    // Footer=second from the later parts take effect.
    const std::string duplicates = "[Prefs]\nTabSize=4\nTabSize=6\n[Other]\nx=1\n"
                                   "[PREFS]\ntabsize=9\nWordWrap=0\n[Prefs]\nFooter=second\n";
    // 300 digits do not fit a number, so TabSize keeps its default, while the long header and font
    // name are cut.
    const std::string longValues = "[Prefs]\nTabSize=" + std::string(300, '1') +
                                   "\nHeader=" + long300 + "\nUnknown=" + long300 +
                                   "\n[Font0]\nName=" + long300 + "\n";

    // Content is what the file holds at first, Expected turns default settings into those the load
    // should give, and Kept lists the pieces that must still be found after the save.
    struct TCase {
        const char* Name;
        std::string Content;
        std::function<void(TSettings&, TWindowState&)> Expected; // changes from the defaults
        std::vector<std::string> Kept;
    };
    // Kept is split where a save may add or rewrite lines. The binary and the huge content are
    // each one piece, so they have to come through whole. For the long values only the unknown key
    // is listed, because the header and the name are written back cut.
    const TCase cases[] = {
        {"empty", "", [](TSettings&, TWindowState&) {}, {}},
        {"binary", binary, [](TSettings&, TWindowState&) {}, {binary}},
        {"huge", huge, [](TSettings& s, TWindowState&) { s.TabSize = 4; }, {huge}},
        {"no equals",
         noEquals,
         [](TSettings&, TWindowState&) {},
         {"[Prefs]\n", "TabSize 4\nWordWrap\n", "[State]\n", "FormLeft\n"}},
        {"duplicates",
         duplicates,
         [](TSettings& s, TWindowState&) {
             s.TabSize = 4;
             s.WordWrap = false;
             s.Footer = "second";
         },
         {"TabSize=4\n", "TabSize=6\n",
          "[Other]\nx=1\n[PREFS]\ntabsize=9\nWordWrap=0\n[Prefs]\nFooter=second\n"}},
        {"long values",
         longValues,
         [&](TSettings& s, TWindowState&) {
             s.Header = long300.substr(0, 47);
             s.Fonts[0].Name = long300.substr(0, 31);
         },
         {"Unknown=" + long300 + "\n"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        const std::string name = WriteFixture("bad.ini", testCase.Content);
        TSettings settings;
        TWindowState state;
        LoadSettings(TIniFile(name), settings, state);
        // Starting from the defaults, only the differences have to be named in the table.
        TSettings expected;
        TWindowState expectedState;
        testCase.Expected(expected, expectedState);
        EXPECT_EQ(settings, expected);
        EXPECT_EQ(state, expectedState);

        // Saved over the same file, because the point is what happens to the content already in
        // it.
        TIniFile ini(name);
        StoreSettings(ini, settings, state);
        ini.UpdateFile();
        const std::string saved = ReadBytes(name);
        EXPECT_TRUE(OccurInOrder(saved, testCase.Kept));
        TSettings reloaded;
        TWindowState reloadedState;
        // The corrected values must be stable: reading them back may not correct them a second
        // time.
        LoadSettings(TIniFile(name), reloaded, reloadedState);
        EXPECT_EQ(reloaded, settings);
        EXPECT_EQ(reloadedState, state);
    }
}

// PlaceWindow works on plain values, so the test needs neither a window nor the temporary folder.
TEST(WindowPlacementTest, StoredBoundsAreCorrectedAgainstTheScreen) {
    struct TCase {
        const char* What;
        TWindowState State;
        QSize Screen;
        QRect Bounds;
    };
    // FormRight and FormBottom hold the width and the height, not the right and bottom edges.
    const auto at = [](int left, int top, int width, int height) {
        TWindowState state;
        state.FormLeft = static_cast<std::int16_t>(left);
        state.FormTop = static_cast<std::int16_t>(top);
        state.FormRight = static_cast<std::int16_t>(width);
        state.FormBottom = static_cast<std::int16_t>(height);
        return state;
    };
    // A negative position becomes 0, and one beyond three quarters of the screen is pulled back to
    // that line: on 1024 x 768, left 2000 becomes 768 and top 2000 becomes 576. Fractions are
    // dropped, so 1023 gives 767 and 767 gives 575. Then the size is cut to what is left of the
    // screen: 1024 - 768 = 256, and 1024 - 100 = 924.
    const TCase cases[] = {
        {"fits", at(180, 95, 477, 348), {1024, 768}, {180, 95, 477, 348}},
        {"negative", at(-50, -10, 477, 348), {1024, 768}, {0, 0, 477, 348}},
        {"far right", at(2000, 95, 500, 348), {1024, 768}, {768, 95, 256, 348}},
        {"far down", at(10, 2000, 300, 348), {1024, 768}, {10, 576, 300, 192}},
        {"three quarters kept", at(768, 576, 100, 100), {1024, 768}, {768, 576, 100, 100}},
        {"odd screen", at(900, 900, 10, 10), {1023, 767}, {767, 575, 10, 10}},
        {"too wide", at(100, 0, 1000, 200), {1024, 768}, {100, 0, 924, 200}},
        {"too high", at(0, 100, 200, 1000), {1024, 768}, {0, 100, 200, 668}},
        {"exactly the screen", at(0, 0, 1024, 768), {1024, 768}, {0, 0, 1024, 768}},
        {"negative and too wide", at(-100, 0, 3000, 100), {800, 600}, {0, 0, 800, 100}},
    };
    for (const auto& testCase : cases) {
        // The position is corrected before the size. In the last case left goes from -100 to 0
        // first, and the width is then cut to the full 800.
        const TWindowPlacement placement = PlaceWindow(testCase.State, testCase.Screen);
        EXPECT_FALSE(placement.Maximize) << testCase.What;
        EXPECT_EQ(placement.Bounds, testCase.Bounds) << testCase.What;
    }

    // These bounds would all need correcting, but for a maximized window they are not used.
    TWindowState maximized = at(-50, 5000, 9000, 9000);
    maximized.FormMax = true;
    const TWindowPlacement placement = PlaceWindow(maximized, QSize(1024, 768));
    EXPECT_TRUE(placement.Maximize);
    // No bounds are given, so a caller has to test for them before reading them, as the test of
    // the hand-edited file does.
    EXPECT_EQ(placement.Bounds, std::nullopt);
}

// A record is turned into a QFont and back. Name, size and style must return unchanged; the pitch
// is checked separately because it depends on the fonts installed.
TEST(FontRecordTest, RecordToFontAndBack) {
    struct TCase {
        TFontRecord Record;
        const char* Family;
        bool Bold, Italic, Underline, StrikeOut;
    };
    // The style numbers are sums of bits: 5 is Bold and Underline, 2 | 8 is Italic and StrikeOut,
    // 7 is Bold, Italic and Underline. The byte E9 in the last name has to become the character é
    // in the font.
    const TCase cases[] = {
        {{"Courier New", FontPitch::Fixed, 10, 0}, "Courier New", false, false, false, false},
        {{"Arial", FontPitch::Variable, 12, 5}, "Arial", true, false, true, false},
        {{"Times New Roman", FontPitch::Variable, 20, 2 | 8},
         "Times New Roman",
         false,
         true,
         false,
         true},
        {{"Caf\xe9", FontPitch::Variable, 8, 7}, "Caf\u00e9", true, true, true, false},
    };
    for (const auto& testCase : cases) {
        const QFont font = FontFromRecord(testCase.Record);
        SCOPED_TRACE(testCase.Family);
        EXPECT_EQ(font.family(), QString::fromUtf8(testCase.Family));
        EXPECT_EQ(font.pointSize(), testCase.Record.Size);
        EXPECT_EQ(font.bold(), testCase.Bold);
        EXPECT_EQ(font.italic(), testCase.Italic);
        EXPECT_EQ(font.underline(), testCase.Underline);
        EXPECT_EQ(font.strikeOut(), testCase.StrikeOut);
        // The way back must restore the one-byte form of the name, so it is compared with the
        // record and not with Family.
        const TFontRecord back = FontRecordFromFont(font);
        EXPECT_EQ(back.Name, testCase.Record.Name);
        EXPECT_EQ(back.Size, testCase.Record.Size);
        EXPECT_EQ(back.Style, testCase.Record.Style);
    }

    // The pitch follows the font that the name resolves to.
    EXPECT_TRUE(QFontInfo(FontFromRecord({"Courier New", FontPitch::Fixed, 10, 0})).fixedPitch());
    // The pitch of the new record is taken from the resolved font. The test therefore relies on a
    // fixed-pitch font being found for Courier New, which the check above makes sure of.
    EXPECT_EQ(FontRecordFromFont(FontFromRecord({"Courier New", FontPitch::Fixed, 10, 0})).Pitch,
              FontPitch::Fixed);
    EXPECT_EQ(FontRecordFromFont(FontFromRecord({"Arial", FontPitch::Variable, 10, 0})).Pitch,
              FontPitch::Variable);

    // A size of 0 or less leaves the default size; a long family name is cut to 31 characters.
    EXPECT_EQ(FontFromRecord({"Arial", FontPitch::Variable, 0, 0}).pointSizeF(),
              QFont().pointSizeF());
    QFont longName(QString(40, QChar('n')), 11);
    // The cut applies when a record is made from a font too, so a name picked in a dialog has the
    // same 31-character limit as one read from a file.
    EXPECT_EQ(FontRecordFromFont(longName).Name, std::string(31, 'n'));
}

} // namespace
