// Fuzz target for Go to Line: the typed number forms ("1Ah", "0x1A", "$1A", decimal) against a
// reading built on std::from_chars, and the caret's line start against a plain count of breaks.
#include "tests/fuzz/FuzzCheck.h"
#include "textcommands/TextRules.h"

#include <charconv>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <vector>

namespace {

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool AllDigits(std::string_view digits, int base) {
    for (const char c : digits) {
        const bool decimal = c >= '0' && c <= '9';
        const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!(decimal || (base == 16 && hex)))
            return false;
    }
    return !digits.empty();
}

// A whole number: blanks around it, an optional sign, "$" for hexadecimal, then only digits.
// Too large a magnitude saturates.
std::optional<std::int64_t> PlainWholeNumber(std::string_view text) {
    text = TrimSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (!AllDigits(text, base))
        return std::nullopt;
    std::int64_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value, base).ec ==
        std::errc::result_out_of_range)
        value = std::numeric_limits<std::int64_t>::max();
    return negative ? -value : value;
}

// The line number a user means: a trailing "h" or "H" makes the rest hexadecimal, so does a
// leading "0x" (a capital X does not count); below 1 is no line.
std::optional<std::int64_t> PlainLineNumber(std::string_view typed) {
    const std::string_view text = TrimSpaces(typed);
    std::optional<std::int64_t> value;
    if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
        value = PlainWholeNumber("$" + std::string(text.substr(0, text.size() - 1)));
    else if (text.starts_with("0x"))
        value = PlainWholeNumber("$" + std::string(text.substr(2)));
    else
        value = PlainWholeNumber(text);
    if (value && *value < 1)
        return std::nullopt;
    return value;
}

std::string Shown(std::optional<std::int64_t> value) {
    return value ? std::to_string(*value) : "none";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // Mostly the characters of the number forms, so that the forms are met often.
    static constexpr std::string_view Alphabet = "0123456789aAfFgxXhH$+- ";
    std::string typed = data.ConsumeRandomLengthString(40);
    if (data.ConsumeBool())
        for (char& c : typed)
            c = Alphabet[static_cast<unsigned char>(c) % Alphabet.size()];
    const std::string text = data.ConsumeRemainingBytesAsString();

    const auto line = TextRules::ParseLineNumber(typed);
    const auto expected = PlainLineNumber(typed);
    FuzzCheck::Expect(line == expected, "Go to Line reads the number forms",
                      "typed " + FuzzCheck::Printable(typed) + " got " + Shown(line) +
                          " expected " + Shown(expected));
    if (!line)
        return 0;

    // Lines start at the text's start and behind every CR LF, lone CR and lone LF; a number
    // past the last line means the last line.
    std::vector<std::int64_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            starts.push_back(static_cast<std::int64_t>(i + 1));
    }
    const std::int64_t wanted =
        starts[static_cast<std::size_t>(std::min<std::int64_t>(*line, starts.size()) - 1)];
    const std::int64_t got = TextRules::LineStart(text, *line - 1);
    FuzzCheck::Expect(got == wanted, "Go to Line puts the caret at the start of the line",
                      "text " + FuzzCheck::Printable(text) + " line " + std::to_string(*line) +
                          " got " + std::to_string(got) + " expected " + std::to_string(wanted));
    return 0;
}
