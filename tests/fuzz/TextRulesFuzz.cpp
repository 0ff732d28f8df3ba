// Fuzz target for the text conversions: tabs to spaces and back against a literal walk of the
// rules, the case commands against Qt's Unicode case data, and the OEM/ANSI tables against
// the C library's code page converter.
#include "platform/CharTables.h"
#include "tests/fuzz/FuzzCheck.h"
#include "textcommands/TextRules.h"

#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <iconv.h>
#include <optional>

namespace {

// ---- tabs and spaces -------------------------------------------------------------------------

// At a tab in column c (counted from 1 on the line as it is being changed), N - ((c - 1) mod N)
// blanks.
std::string PlainTabsToSpaces(std::string_view line, int n) {
    std::string result;
    for (const char c : line) {
        if (c != '\t') {
            result += c;
            continue;
        }
        const auto column = static_cast<int>(result.size()) + 1;
        result.append(static_cast<std::size_t>(n - (column - 1) % n), ' ');
    }
    return result;
}

// The walk over the line while it changes: position p, the start s of the current run of
// blanks, the characters removed so far; a run that reaches a multiple of N, followed by a
// blank or longer than one blank, becomes one tab. The last character is never looked at.
std::string PlainSpacesToTabs(std::string line, int n) {
    std::optional<std::size_t> runStart; // 1-based
    std::size_t removed = 0;
    for (std::size_t p = 1; p < line.size(); ++p) {
        if (line[p - 1] != ' ') {
            runStart.reset();
            continue;
        }
        if (!runStart)
            runStart = p;
        const std::size_t column = p + removed;
        if (column % static_cast<std::size_t>(n) == 0 && (line[p] == ' ' || p > *runStart)) {
            line.replace(*runStart - 1, p - *runStart + 1, "\t");
            removed += p - *runStart;
            p = *runStart;
            runStart.reset();
        }
    }
    return line;
}

// ---- case ----------------------------------------------------------------------------------

// The CP1252 byte of a character, when the code page has it.
std::optional<char> ByteOf(QChar character) {
    const std::string bytes = CharTables::BytesFromUnicode(QString(character));
    if (bytes.size() != 1 || (bytes[0] == '?' && character != QLatin1Char('?')))
        return std::nullopt;
    return bytes[0];
}

// Qt's simple case mapping, kept where the other case is not in the code page.
char PlainUpper(char c) {
    return ByteOf(CharTables::UnicodeOf(c).toUpper()).value_or(c);
}
char PlainLower(char c) {
    return ByteOf(CharTables::UnicodeOf(c).toLower()).value_or(c);
}

bool SetsWordStart(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code <= 38 || (code >= 40 && code <= 46) || code == 60 || code == 63 || code == 91 ||
           code == 123 || code == 183;
}

std::string PlainCase(std::string piece, TextRules::TCaseChange change,
                      TextRules::TCasePiece kind) {
    using enum TextRules::TCaseChange;
    if (change == Lower || (change == Title && kind == TextRules::TCasePiece::WholeLine))
        for (char& c : piece)
            c = PlainLower(c);
    if (change == Upper)
        for (char& c : piece)
            c = PlainUpper(c);
    if (change == Title) {
        bool wordStart = true;
        for (char& c : piece) {
            if (SetsWordStart(c)) {
                wordStart = true;
            } else if (wordStart) {
                c = PlainUpper(c);
                wordStart = false;
            }
        }
    }
    return piece;
}

// ---- OEM and ANSI ----------------------------------------------------------------------------

// Byte -> byte through iconv where the code page pair has an exact counterpart.
std::array<std::optional<char>, 256> ExactTable(const char* to, const char* from) {
    std::array<std::optional<char>, 256> table{};
    const iconv_t converter = iconv_open(to, from);
    FuzzCheck::Expect(converter != reinterpret_cast<iconv_t>(-1), "iconv knows the code pages");
    for (int code = 0; code < 256; ++code) {
        char in = static_cast<char>(code), out = 0;
        char* inPointer = &in;
        char* outPointer = &out;
        std::size_t inLeft = 1, outLeft = 1;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == 0 && outLeft == 0)
            table[static_cast<std::size_t>(code)] = out;
    }
    iconv_close(converter);
    return table;
}

bool KeptByBothTables(unsigned char code) {
    return code == '\t' || code == '\r' || code == '\n' || (code >= 32 && code <= 127);
}

void ExpectCodePage(const std::string& text, const std::string& converted,
                    const std::array<std::optional<char>, 256>& exact, const char* rule) {
    FuzzCheck::Expect(converted.size() == text.size(), rule, "length changed");
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        const auto wanted = KeptByBothTables(code) ? std::optional(text[i]) : exact[code];
        if (wanted && (code >= 0x80 || KeptByBothTables(code)) && converted[i] != *wanted)
            FuzzCheck::Fail(rule, "byte " + std::to_string(code) + " became " +
                                      std::to_string(static_cast<unsigned char>(converted[i])) +
                                      ", expected " +
                                      std::to_string(static_cast<unsigned char>(*wanted)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const auto OemToAnsiExact = ExactTable("CP1252", "CP437");
    static const auto AnsiToOemExact = ExactTable("CP437", "CP1252");

    FuzzedDataProvider data(bytes, size);
    const int tabSize = data.ConsumeBool() ? data.ConsumeIntegralInRange(1, 12)
                                           : data.ConsumeIntegralInRange(1, TextRules::MaxTabSize);
    const auto change = static_cast<TextRules::TCaseChange>(data.ConsumeIntegralInRange(0, 2));
    const auto kind =
        data.ConsumeBool() ? TextRules::TCasePiece::Selection : TextRules::TCasePiece::WholeLine;
    std::string line = data.ConsumeRemainingBytesAsString();
    // Lines of blanks and a few other characters meet the tab stops more often.
    if (!line.empty() && static_cast<unsigned char>(line[0]) % 2 == 0)
        for (char& c : line)
            c = " \t a"[static_cast<unsigned char>(c) % 4];
    const std::string where = FuzzCheck::Printable(line) + " tab size " + std::to_string(tabSize);

    FuzzCheck::ExpectSame(TextRules::TabsToSpaces(line, tabSize), PlainTabsToSpaces(line, tabSize),
                          "tabs become the blanks up to the next stop", where);
    const std::string tabbed = TextRules::SpacesToTabs(line, tabSize);
    FuzzCheck::ExpectSame(tabbed, PlainSpacesToTabs(line, tabSize),
                          "runs of blanks that reach a stop become tabs", where);
    // A line without tabs looks the same after Spaces to Tabs: every tab stands for its run.
    if (line.find('\t') == std::string::npos)
        FuzzCheck::ExpectSame(TextRules::TabsToSpaces(tabbed, tabSize), line,
                              "Spaces to Tabs keeps every character's column", where);

    std::string changed = line;
    TextRules::ChangeCase(changed, change, kind);
    FuzzCheck::ExpectSame(changed, PlainCase(line, change, kind), "the case commands",
                          where + " change " + std::to_string(static_cast<int>(change)) +
                              " whole line " +
                              std::to_string(kind == TextRules::TCasePiece::WholeLine));

    std::string ansi = line;
    CharTables::OemToAnsi(ansi);
    ExpectCodePage(line, ansi, OemToAnsiExact, "OEM to ANSI takes the exact counterpart");
    std::string oem = line;
    CharTables::AnsiToOem(oem);
    ExpectCodePage(line, oem, AnsiToOemExact, "ANSI to OEM takes the exact counterpart");
    // Where both directions are exact, converting there and back changes nothing.
    std::string back = ansi;
    CharTables::AnsiToOem(back);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto code = static_cast<unsigned char>(line[i]);
        if (code >= 0x80 && OemToAnsiExact[code])
            FuzzCheck::Expect(back[i] == line[i], "OEM to ANSI and back keeps exact characters",
                              "byte " + std::to_string(code));
    }
    return 0;
}
