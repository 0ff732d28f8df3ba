// The 256-entry tables behind the character-set and case conversions.
#include "platform/CharTables.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

using TTable = std::array<unsigned char, 256>;

// Unicode of CP1252 0x80..0x9F; the five undefined positions keep their own code.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Unicode of CP437 0x80..0xFF.
constexpr char16_t Cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Outside 0x80..0x9F a CP1252 byte equals its Unicode value: 0xE9 is U+00E9, while 0x80 is looked
// up and gives U+20AC. The byte must be below 256.
char16_t Cp1252Unicode(unsigned byte) {
    return byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : char16_t(byte);
}

// The lower half maps to itself, control codes included, so 0x01 stays U+0001 and does not become
// a CP437 symbol. In the upper half 0x82 reads entry 2, U+00E9.
char16_t Cp437Unicode(unsigned byte) {
    return byte >= 0x80 ? Cp437High[byte - 0x80] : char16_t(byte);
}

// A stand-in for a character that one of the two code pages lacks.
char BestFit(char16_t character) {
    // Only the plain single and double lines keep their direction; corners, tees and crossings
    // become "+". So U+2550 gives "-" and U+2554 gives "+".
    if (character >= 0x2500 && character <= 0x257F) { // box drawing
        const bool horizontal = character == 0x2500 || character == 0x2550;
        const bool vertical = character == 0x2502 || character == 0x2551;
        return horizontal ? '-' : vertical ? '|' : '+';
    }
    // These cases must come before the decomposition below. U+00B4, for example, decomposes into a
    // space and a combining accent, so without its case it would turn into a space instead of an
    // apostrophe.
    switch (character) {
    case 0x2591:
    case 0x2592:
    case 0x2593:
    case 0x2588:
    case 0x2584:
    case 0x258C:
    case 0x2590:
    case 0x2580:
    case 0x25A0:
        return '#';
    case 0x20A7:
        return 'P';
    case 0x2310:
        return '-';
    case 0x03B1:
        return 'a';
    case 0x0393:
        return 'G';
    case 0x03C0:
        return 'p';
    case 0x03A3:
        return 'S';
    case 0x03C3:
        return 's';
    case 0x03C4:
        return 't';
    case 0x03A6:
        return 'F';
    case 0x0398:
        return 'T';
    case 0x03A9:
        return 'O';
    case 0x03B4:
        return 'd';
    case 0x221E:
        return '8';
    case 0x03C6:
        return 'f';
    case 0x03B5:
        return 'e';
    case 0x2229:
        return 'n';
    case 0x2261:
        return '=';
    case 0x2265:
        return '>';
    case 0x2264:
        return '<';
    case 0x2320:
        return '(';
    case 0x2321:
        return ')';
    case 0x2248:
        return '~';
    case 0x2219:
    case 0x2022:
        return '.';
    case 0x221A:
        return 'v';
    case 0x207F:
        return 'n';
    case 0x20AC:
        return 'E';
    case 0x201A:
    case 0x00B8:
        return ',';
    case 0x201E:
    case 0x201C:
    case 0x201D:
    case 0x00A8:
        return '"';
    case 0x2026:
        return '.';
    case 0x2020:
    case 0x2021:
        return '+';
    case 0x02C6:
        return '^';
    case 0x2030:
        return '%';
    case 0x2039:
        return '<';
    case 0x203A:
        return '>';
    case 0x2018:
    case 0x2019:
    case 0x00B4:
        return '\'';
    case 0x2013:
    case 0x2014:
    case 0x00AF:
    case 0x00AD:
        return '-';
    case 0x02DC:
        return '~';
    case 0x2122:
        return 'T';
    case 0x0152:
        return 'O';
    case 0x0153:
        return 'o';
    case 0x00A6:
        return '|';
    case 0x00A9:
        return 'c';
    case 0x00AE:
        return 'r';
    case 0x00B3:
        return '3';
    case 0x00B9:
        return '1';
    case 0x00BE:
        return '3';
    case 0x00D7:
        return 'x';
    case 0x00A4:
        return 'o';
    case 0x00A7:
        return 'S';
    case 0x00B6:
        return 'P';
    case 0x00D0:
        return 'D';
    case 0x00F0:
        return 'd';
    case 0x00DE:
        return 'T';
    case 0x00FE:
        return 't';
    case 0x00D8:
        return 'O';
    case 0x00F8:
        return 'o';
    default:
        break;
    }
    // Accented letters fall back to their base letter.
    const QString decomposed = QChar(character).decomposition();
    // Decomposition puts the base letter first: U+00C0 splits into "A" and a combining grave
    // accent and gives "A". A first character outside ASCII is not used.
    if (!decomposed.isEmpty() && decomposed.at(0).unicode() < 0x80)
        return static_cast<char>(decomposed.at(0).unicode());
    // Reached by characters with neither a case nor an ASCII base, such as U+0081 from an
    // undefined CP1252 position.
    return '?';
}

// Table from one code page to the other: the same character where both have it, else best fit.
TTable Translation(char16_t (*from)(unsigned), char16_t (*to)(unsigned)) {
    // Each entry gets the best fit first, and an exact match replaces it. For CP437 byte 0x82 the
    // character is U+00E9, which CP1252 has at 0xE9, so entry 0x82 becomes 0xE9.
    TTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char16_t character = from(byte);
        table[byte] = static_cast<unsigned char>(BestFit(character));
        for (unsigned candidate = 0; candidate < 256; ++candidate)
            if (to(candidate) == character) {
                table[byte] = static_cast<unsigned char>(candidate);
                break;
            }
    }
    return table;
}

// The table is built at the first call and kept, so the nested search of up to 65536 comparisons
// runs once. The two directions are not inverses: the CP437 corner 0xC9 becomes "+", which stays
// "+" on the way back.
const TTable& OemToAnsiTable() {
    static const TTable table = Translation(Cp437Unicode, Cp1252Unicode);
    return table;
}

const TTable& AnsiToOemTable() {
    static const TTable table = Translation(Cp1252Unicode, Cp437Unicode);
    return table;
}

// Lower-case letters of CP1252 and their capitals.
struct TCaseTables {
    TTable Upper{};
    TTable Lower{};
    // Both tables start as the identity, so digits, signs and letters without a counterpart in the
    // set, such as 0xDF, come out unchanged.
    TCaseTables() {
        for (unsigned byte = 0; byte < 256; ++byte)
            Upper[byte] = Lower[byte] = static_cast<unsigned char>(byte);
        // Writes one entry in each table; a capital keeps itself in Upper and a small letter keeps
        // itself in Lower.
        auto pair = [this](unsigned small, unsigned capital) {
            Upper[small] = static_cast<unsigned char>(capital);
            Lower[capital] = static_cast<unsigned char>(small);
        };
        for (unsigned small = 'a'; small <= 'z'; ++small)
            pair(small, small - 32);
        // Accented letters are 32 apart like the ASCII ones: 0xE9 pairs with 0xC9. 0xF7 is the
        // division sign and would otherwise be paired with the multiplication sign 0xD7.
        for (unsigned small = 0xE0; small <= 0xFE; ++small)
            if (small != 0xF7)
                pair(small, small - 32);
        // These four pairs do not follow the distance of 32: 0x9A and 0x8A are 16 apart, and the
        // capital of 0xFF is 0x9F, which is why the loop above stops at 0xFE.
        pair(0x9A, 0x8A);
        pair(0x9C, 0x8C);
        pair(0x9E, 0x8E);
        pair(0xFF, 0x9F);
    }
};

const TCaseTables& CaseTables() {
    static const TCaseTables tables;
    return tables;
}

// Replaces byte by byte in place, so the length does not change. The cast to unsigned char is
// needed because a plain char may be signed, and 0xE9 would then be a negative index.
void Translate(std::string& text, const TTable& table) {
    for (char& byte : text)
        byte = static_cast<char>(table[static_cast<unsigned char>(byte)]);
}

// The byte that stands for the character in the code page, if it has one.
std::optional<unsigned char> CodePageByteOf(char32_t character, char16_t (*unicodeOf)(unsigned)) {
    // ASCII is the same in both code pages and needs no search.
    if (character < 0x80)
        return static_cast<unsigned char>(character);
    // The highest code in the tables is U+25A0, so this only saves a search that would fail. An
    // entry above the bound would never be found unless the bound is raised too.
    if (character > 0x25FF) // beyond the last character of both tables (CJK, emoji...)
        return std::nullopt;
    for (unsigned byte = 0x80; byte < 256; ++byte)
        if (unicodeOf(byte) == character)
            return static_cast<unsigned char>(byte);
    return std::nullopt;
}

} // namespace

namespace CharTables {

void OemToAnsi(std::string& text) {
    Translate(text, OemToAnsiTable());
}
void AnsiToOem(std::string& text) {
    Translate(text, AnsiToOemTable());
}
void AnsiUpper(std::string& text) {
    Translate(text, CaseTables().Upper);
}
void AnsiLower(std::string& text) {
    Translate(text, CaseTables().Lower);
}

// Uses the same table as AnsiUpper, so single bytes and whole strings convert alike.
char UpperOf(char byte) {
    return static_cast<char>(CaseTables().Upper[static_cast<unsigned char>(byte)]);
}

char LowerOf(char byte) {
    return static_cast<char>(CaseTables().Lower[static_cast<unsigned char>(byte)]);
}

QChar UnicodeOf(char byte) {
    return QChar(Cp1252Unicode(static_cast<unsigned char>(byte)));
}

namespace {

// The CP1252 byte of a character, or nothing when the set has none.
std::optional<char> ByteOf(char16_t code) {
    // In these ranges the code is the byte itself. The gap 0x80..0x9F goes through the table:
    // U+20AC is found at 0x80, while U+0085 is not in it and gives nothing.
    if (code < 0x80 || (code >= 0xA0 && code < 0x100))
        return static_cast<char>(code);
    for (unsigned candidate = 0x80; candidate < 0xA0; ++candidate)
        if (Cp1252High[candidate - 0x80] == code)
            return static_cast<char>(candidate);
    return std::nullopt;
}

} // namespace

std::string BytesFromUnicode(const QString& text) {
    std::string bytes;
    // Each UTF-16 unit yields at most one byte, so this is enough for the whole result.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        // A character beyond the first 65536 comes as two halves: one "?" for both.
        if (character.isHighSurrogate() && index + 1 < text.size() &&
            text.at(index + 1).isLowSurrogate())
            ++index;
        // A lone surrogate half has no byte either and also becomes "?".
        bytes += ByteOf(character.unicode()).value_or('?');
    }
    return bytes;
}

// True exactly when BytesFromUnicode would replace nothing; an empty text fits. Surrogate halves
// have no byte, so a character beyond the first 65536 makes the text unfit.
bool FitsCharset(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar character) { return ByteOf(character.unicode()).has_value(); });
}

// Every byte gives a different character, so BytesFromUnicode turns the result back into the same
// bytes.
QString UnicodeFromBytes(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes)
        text += UnicodeOf(byte);
    return text;
}

} // namespace CharTables

namespace CharTables {

// Converts character by character: the bytes C3 A9 become 0xE9 in CP1252 and 0x82 in CP437. Unlike
// the translation tables, it uses no best fit for a decoded character the page lacks: that becomes
// "?" and is counted in WithoutForm.
TCodePageText FromUtf8(std::string_view text, TCodePage page) {
    const bool oem = page == TCodePage::Oem437;
    auto unicodeOf = oem ? Cp437Unicode : Cp1252Unicode;
    TCodePageText result;
    // No character adds more than one byte, so the length of the UTF-8 text is an upper bound.
    result.Bytes.reserve(text.size());
    Utf8::ForEachCharacter(text, [&](std::string_view bytes, char32_t character) {
        // This value lies outside Unicode and marks input that is not a decoded character. Its
        // first byte is then taken as CP1252: a stray 0xE9 stays 0xE9 for that page and becomes
        // 0x82 for CP437. Such bytes are not counted in WithoutForm.
        if (character == char32_t(-1)) {
            const auto byte = static_cast<unsigned char>(bytes[0]);
            result.Bytes += static_cast<char>(oem ? AnsiToOemTable()[byte] : byte);
            return;
        }
        const std::optional<unsigned char> byte = CodePageByteOf(character, unicodeOf);
        result.Bytes += byte ? static_cast<char>(*byte) : '?';
        if (!byte)
            ++result.WithoutForm;
    });
    return result;
}

} // namespace CharTables
