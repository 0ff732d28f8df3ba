// Fuzz target for the escape notation of the find and replace boxes: both conversions against
// a step-by-step reading of the notation, and typed text without backslashes survives the trip.
#include "find/FindText.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

bool IsLetterNOrT(char c) {
    return c == 'n' || c == 'N' || c == 't' || c == 'T';
}

// Walks the typed text once, as the notation reads: "\\" before n or t is one backslash and
// the letter, any other "\\" stays, "\t" is a tab, "\n" a line break, a lone "\" stays.
std::string PlainUnescape(std::string_view typed) {
    std::string real;
    for (std::size_t i = 0; i < typed.size();) {
        const auto at = [&](std::size_t offset) {
            return i + offset < typed.size() ? typed[i + offset] : '\0';
        };
        if (typed[i] != '\\') {
            real += typed[i];
            i += 1;
        } else if (at(1) == '\\' && IsLetterNOrT(at(2))) {
            real += '\\';
            real += at(2);
            i += 3;
        } else if (at(1) == '\\') {
            real += "\\\\";
            i += 2;
        } else if (at(1) == 't' || at(1) == 'T') {
            real += '\t';
            i += 2;
        } else if (at(1) == 'n' || at(1) == 'N') {
            real += "\r\n";
            i += 2;
        } else {
            real += '\\';
            i += 1;
        }
    }
    return real.substr(0, FindTextLimit);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The three steps in their order: backslashes doubled, then tabs, then CR LF pairs.
std::string PlainEscape(std::string_view real) {
    std::string typed = ReplaceAll(std::string(real), "\\", "\\\\");
    typed = ReplaceAll(typed, "\t", "\\t");
    typed = ReplaceAll(typed, "\r\n", "\\n");
    return typed.substr(0, FindTextLimit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    FuzzCheck::ExpectSame(UnescapeText(text), PlainUnescape(text), "unescaping reads the notation",
                          text);
    const std::string typed = EscapeText(text);
    FuzzCheck::ExpectSame(typed, PlainEscape(text), "escaping writes the notation", text);

    // Without backslashes in the real text the notation is exact: unescaping what escaping
    // wrote gives the text back, lone CRs and LFs included, when it fits the box.
    if (text.find('\\') == std::string::npos && PlainEscape(text).size() < FindTextLimit)
        FuzzCheck::ExpectSame(UnescapeText(typed), text, "escaped text unescapes to itself", text);
    return 0;
}
