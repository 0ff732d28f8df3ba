// Tab and case conversions, line ends, typed numbers and font size steps.
#include "textcommands/TextRules.h"

#include "platform/CharTables.h"
#include "platform/TextColumns.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace TextRules {

using TextColumns::CharacterLength;

std::string TabsToSpaces(std::string_view line, int tabSize, TCharSet charSet) {
    return TextColumns::ExpandTabs(line, tabSize, charSet);
}

std::string SpacesToTabs(std::string_view line, int tabSize, TCharSet charSet) {
    // Replacing a run never reaches the last character, so the column of a character is its
    // number in the line as it came (counted from 1) and the line can be built in one pass:
    // blanks of the current run wait in `run` until they become a tab or not.
    std::string result;
    // No run becomes longer here, since two or more blanks turn into one tab and other characters
    // are copied, so the result fits in the length of the line.
    result.reserve(line.size());
    std::size_t run = 0;
    std::size_t position = 0;
    for (std::size_t column = 1; position < line.size(); ++column) {
        const std::size_t length = CharacterLength(line, position, charSet);
        const std::size_t next = position + length;
        // This test has to come before the look at line[next] below, which would otherwise read
        // behind the end of the line.
        if (next >= line.size()) {
            result.append(run, ' ');
            result.append(line.substr(position)); // the last character is left as it is
            return result;
        }
        if (line[position] != ' ') {
            result.append(run, ' ');
            run = 0;
            result.append(line.substr(position, length));
        } else {
            ++run;
            const bool blankFollows = line[next] == ' ';
            // With tab size 4, "ab  cd" has its second blank in column 4 with run 2 and becomes
            // "ab", tab, "cd". In "abc de" the blank in column 4 stands alone before a letter and
            // stays. In "abc  de" the blank in column 4 becomes a tab because another follows, and
            // that other one stays a blank. A tabSize of 0 would divide by zero.
            if (column % static_cast<std::size_t>(tabSize) == 0 && (blankFollows || run > 1)) {
                result += '\t';
                run = 0;
            }
        }
        position = next;
    }
    // Reached for an empty line; any other line returns from inside the loop at its last
    // character.
    return result;
}

bool StartsWord(char byte) {
    // Where char is signed, a byte such as 183 would be negative and pass the test for 38 and
    // below, so the comparison needs the unsigned value. Code 39, the apostrophe, is left out,
    // which keeps "don't" one word.
    const auto code = static_cast<unsigned char>(byte);
    return code <= 38 || (code >= 40 && code <= 46) || code == 60 || code == 63 || code == 91 ||
           code == 123 || code == 183;
}

void CapitalizeWordStarts(std::string& piece) {
    bool wordStart = true;
    for (char& character : piece) {
        if (StartsWord(character)) {
            wordStart = true;
        } else if (wordStart) {
            character = CharTables::UpperOf(character);
            // The first character that is no separator uses up the word start, letter or not. So
            // "don't (stop)" becomes "Don't (Stop)", while the r in "3rd" stays small behind the
            // digit.
            wordStart = false;
        }
    }
}

void TitleCase(std::string& line) {
    // Lowering has to come first, since it would undo the capitals set by the next step.
    CharTables::AnsiLower(line);
    CapitalizeWordStarts(line);
}

namespace {

// Whether a character of a UTF-8 text lets a letter after it start a word: the characters that
// do so in Windows-1252 and Unicode's blanks. A malformed byte counts as its Windows-1252 self.
bool StartsWordAfter(char32_t character, std::string_view bytes) {
    if (character == char32_t(-1))
        return StartsWord(bytes[0]);
    // The cast keeps the byte value, so 0xB7 arrives in StartsWord as 183.
    if (character < 0x80 || character == 0xB7)
        return StartsWord(static_cast<char>(character));
    return QChar::isSpace(character);
}

// The first character of every word in title case; the piece itself begins a word.
std::string CapitalizeUtf8WordStarts(std::string_view piece) {
    // The text is built anew rather than changed in place because a title case character can take
    // a different number of bytes in UTF-8.
    std::string result;
    result.reserve(piece.size());
    bool wordStart = true;
    Utf8::ForEachCharacter(piece, [&](std::string_view bytes, char32_t character) {
        if (StartsWordAfter(character, bytes)) {
            result.append(bytes);
            wordStart = true;
            return;
        }
        // A malformed byte has no code point to convert. It is copied as it came, but still ends
        // the word start like any other character.
        if (wordStart && character != char32_t(-1))
            Utf8::AppendCodePoint(result, QChar::toTitleCase(character));
        else
            result.append(bytes);
        wordStart = false;
    });
    return result;
}

void ChangeUtf8Case(std::string& piece, TCaseChange change, TCasePiece kind) {
    switch (change) {
    case TCaseChange::Upper:
        piece = Utf8::ToUpper(piece);
        break;
    case TCaseChange::Lower:
        piece = Utf8::ToLower(piece);
        break;
    case TCaseChange::Title:
        // Title case of "heLLO" is "HeLLO" for a selection and "Hello" for a whole line. The kind
        // makes no difference to Upper and Lower.
        if (kind == TCasePiece::WholeLine)
            piece = Utf8::ToLower(piece);
        piece = CapitalizeUtf8WordStarts(piece);
        break;
    }
}

} // namespace

void ChangeCase(std::string& piece, TCaseChange change, TCasePiece kind, TCharSet charSet) {
    if (charSet.Unicode()) {
        ChangeUtf8Case(piece, change, kind);
        return;
    }
    switch (change) {
    case TCaseChange::Upper:
        CharTables::AnsiUpper(piece);
        break;
    case TCaseChange::Lower:
        CharTables::AnsiLower(piece);
        break;
    case TCaseChange::Title:
        if (kind == TCasePiece::WholeLine)
            TitleCase(piece);
        else
            CapitalizeWordStarts(piece);
        break;
    }
}

std::string InsertedText(std::string_view fileBytes) {
    // Without a Ctrl+Z find gives npos, and substr then takes the whole text.
    const std::string_view text = fileBytes.substr(0, fileBytes.find('\x1A'));
    std::string result;
    // An estimate that allows for one added byte in every 16 and for a line end after the last
    // line. A text with shorter lines merely makes the string grow.
    result.reserve(text.size() + text.size() / 16 + 2);
    ForEachLine(text, [&result](std::string_view line) {
        result += line;
        result += "\r\n";
    });
    return result;
}

std::string ExportedText(std::string_view text, TLineEnd lineEnd) {
    const char end = lineEnd == TLineEnd::MacintoshCR ? '\r' : '\n';
    std::string result;
    // Each line break shrinks or keeps its length, so the result is at most one byte longer than
    // the text, when the last line had no break.
    result.reserve(text.size());
    ForEachLine(text, [&result, end](std::string_view line) {
        result += line;
        result += end;
    });
    return result;
}

std::int64_t LineStart(std::string_view text, std::int64_t line) {
    // Counted as the edit control counts: the empty rest behind a final break is a line too.
    std::size_t start = 0;
    for (std::int64_t index = 0; index < line; ++index) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return static_cast<std::int64_t>(start);
}

namespace {

int DigitValue(char character, int base) {
    // 99 lies above both bases, so a character that is no digit fails the last comparison, as does
    // "a" in base 10 with its value 10.
    int value = 99;
    if (character >= '0' && character <= '9')
        value = character - '0';
    else if (character >= 'a' && character <= 'f')
        value = character - 'a' + 10;
    else if (character >= 'A' && character <= 'F')
        value = character - 'A' + 10;
    return value < base ? value : -1;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view typed) {
    const std::string_view text = TrimBlanks(typed);
    if (text.empty())
        return std::nullopt;
    std::size_t at = 0;
    bool negative = false;
    // The sign is read before the "$", so "-$1F" gives -31 and "$-1F" gives nothing.
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    int base = 10;
    if (at < text.size() && text[at] == '$') {
        base = 16;
        ++at;
    }
    // A sign or a "$" with no digits behind it is not a number.
    if (at == text.size())
        return std::nullopt;
    constexpr auto limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], base);
        if (digit < 0)
            return std::nullopt;
        // The test is made before multiplying, because signed overflow is undefined. It is exact:
        // 922337203685477580 followed by 7 gives the limit itself, followed by 8 it saturates. A
        // saturated value stays at the limit, but the remaining characters are still checked.
        value = value > (limit - digit) / base ? limit : value * base + digit;
    }
    return negative ? -value : value;
}

std::optional<int> ParseTabSize(std::string_view text) {
    const auto value = ParseWholeNumber(text);
    if (!value || *value < 1 || *value > MaxTabSize)
        return std::nullopt;
    // The range check comes before the narrowing, so a saturated value is refused rather than cut
    // down to an int.
    return static_cast<int>(*value);
}

std::optional<std::int64_t> ParseLineNumber(std::string_view text) {
    std::string typed(TrimBlanks(text));
    // Both hexadecimal forms are rewritten to the "$" form: "1Ah" and "0x1A" become "$1A", which
    // is 26. Just one rewrite is made, so "0x1Ah" turns into "$0x1A" and is refused at the x.
    if (!typed.empty() && (typed.back() == 'H' || typed.back() == 'h')) {
        typed.pop_back();
        typed.insert(0, "$");
    } else if (typed.starts_with("0x")) {
        typed.replace(0, 2, "$");
    }
    const auto value = ParseWholeNumber(typed);
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

namespace {

// The steps must stay in ascending order, as both functions below search them by halves.
constexpr std::array<int, 16> FontSizeSteps{8,  9,  10, 11, 12, 14, 16, 18,
                                            20, 24, 28, 32, 36, 40, 48, 56};

} // namespace

int BiggerFontSize(int size) {
    const int magnitude = std::abs(size);
    // upper_bound finds the first step above the size, so 12 and 13 both give 14, and -12 does
    // too.
    const auto next = std::upper_bound(FontSizeSteps.begin(), FontSizeSteps.end(), magnitude);
    return next == FontSizeSteps.end() ? FontSizeSteps.back() : *next;
}

int SmallerFontSize(int size) {
    const int magnitude = std::abs(size);
    // lower_bound finds the first step not below the size, and the step before it is the smaller
    // one: 14 gives 12 and 15 gives 14.
    const auto next = std::lower_bound(FontSizeSteps.begin(), FontSizeSteps.end(), magnitude);
    return next == FontSizeSteps.begin() ? FontSizeSteps.front() : *std::prev(next);
}

} // namespace TextRules
