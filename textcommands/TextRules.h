// The rules behind the text commands, as plain functions on bytes: tab and case conversions,
// line ends for inserting and exporting, typed numbers and font size steps.
#pragma once

#include "platform/Utf8.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TextRules {

// One line (without its line break) with every tab replaced by the blanks up to the next tab
// stop of size tabSize (>= 1); columns count from 1, every other character takes one column (in
// a UTF-8 text a whole multi-byte character is one).
std::string TabsToSpaces(std::string_view line, int tabSize,
                         TCharSet charSet = TCharSet::Windows1252);
// One line with runs of blanks that reach a tab stop replaced by a tab. A single blank becomes a
// tab only when another blank follows it; the line's last character is never looked at, so
// blanks at the end of a line stay.
std::string SpacesToTabs(std::string_view line, int tabSize,
                         TCharSet charSet = TCharSet::Windows1252);

// True for the characters after which a letter starts a word (blank, control characters and
// the punctuation of !"#$%&()*+,-.<?[{ and the middle dot).
bool StartsWord(char byte);
// Capitalizes the first character of every word; the piece itself begins a word.
void CapitalizeWordStarts(std::string& piece);
// Lower case first, then the word starts capitalized.
void TitleCase(std::string& line);

enum class TCaseChange { Upper, Lower, Title };
// A selection is converted as it stands; a whole line is made lower case first for Title.
enum class TCasePiece { Selection, WholeLine };
// A Windows-1252 text keeps every character's place; a UTF-8 text follows Unicode's case rules
// for whole characters, which may change the number of bytes.
void ChangeCase(std::string& piece, TCaseChange change, TCasePiece kind,
                TCharSet charSet = TCharSet::Windows1252);

// Calls lineFound(line) for every line of a text; a line ends at CR LF, a lone CR or a lone LF.
// The empty rest behind a final line break is no line, so an empty text has none.
template <typename TLineFound> void ForEachLine(std::string_view text, TLineFound&& lineFound);
// The text of a file as Insert File puts it in: up to its first Ctrl+Z, every line followed by
// CR LF, the last one too.
std::string InsertedText(std::string_view fileBytes);

enum class TLineEnd { MacintoshCR, UnixLF };
// The text with every line followed by the single line end of that system.
std::string ExportedText(std::string_view text, TLineEnd lineEnd);

// Position of the start of a 0-based line; lines past the last give the last line's start.
std::int64_t LineStart(std::string_view text, std::int64_t line);

// A whole number as typed: an optional sign, "$" for hexadecimal, digits, nothing else but
// blanks around it. A value too large for 64 bits saturates.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);
// The tab size typed for a conversion; nothing when it is not a number or outside 1..MaxTabSize.
constexpr int MaxTabSize = 255;
std::optional<int> ParseTabSize(std::string_view text);
// The line number typed for Go to Line: "1Ah" and "0x1A" are hexadecimal besides the forms of
// ParseWholeNumber; nothing when it is not a number or below 1.
std::optional<std::int64_t> ParseLineNumber(std::string_view text);

// The next font size step up or down from the absolute value of size (8, 9, 10 ... 48, 56);
// bigger stops at the last step, smaller at the first.
int BiggerFontSize(int size);
int SmallerFontSize(int size);

template <typename TLineFound> void ForEachLine(std::string_view text, TLineFound&& lineFound) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lineFound(text.substr(start));
            return;
        }
        lineFound(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

} // namespace TextRules
