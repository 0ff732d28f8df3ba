// Escape notation, forward search and histories of the find and replace boxes.
#include "find/FindText.h"

#include <algorithm>
#include <cstring>

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool IsWordEdge(std::string_view text, TMemoPosition position, const std::string& separators) {
    if (position < 0 || position >= static_cast<TMemoPosition>(text.size()))
        return true;
    const char c = text[static_cast<std::size_t>(position)];
    return IsLineBreak(c) || separators.find(c) != std::string::npos;
}

bool MatchesAt(std::string_view text, std::size_t at, std::string_view pattern,
               TCaseSensitivity sensitivity) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = text[at + i];
        if (sensitivity == TCaseSensitivity::Match ? c != pattern[i]
                                                   : UpperAscii(c) != UpperAscii(pattern[i]))
            return false;
    }
    return true;
}

// Finds the places where the pattern's first character (in either case, when case does not
// matter) stands, with memchr. Each character is looked for in a window that doubles until one
// of the two turns up, so that a case that never occurs costs no more than the one that does;
// what was found is kept, so that a walk through the text reads every byte a few times at most.
class TFirstCharacterScan {
public:
    TFirstCharacterScan(std::string_view text, char first, TCaseSensitivity sensitivity)
        : Text(text.data()), One{first}, Other{sensitivity == TCaseSensitivity::Match ? first
                                               : LowerAscii(first) != first ? LowerAscii(first)
                                                                            : UpperAscii(first)} {}

    // The first candidate from `at` up to `last` (both included), or last + 1.
    TMemoPosition Next(TMemoPosition at, TMemoPosition last) {
        for (TMemoPosition window = 64;; window *= 2) {
            const TMemoPosition stop = std::min(last + 1, at + window);
            const TMemoPosition one = Scan(One, at, stop);
            const TMemoPosition first =
                One.Character == Other.Character ? one : std::min(one, Scan(Other, at, stop));
            if (first < stop || stop > last)
                return first;
        }
    }

private:
    struct TCharacter {
        char Character;
        TMemoPosition Found = -1;  // its first place at or after the last `at`, if known
        TMemoPosition Scanned = 0; // it does not stand between the last `at` and here
    };

    // Its first place from `at` before `stop`, or stop.
    TMemoPosition Scan(TCharacter& character, TMemoPosition at, TMemoPosition stop) const {
        if (character.Found >= at)
            return std::min(character.Found, stop);
        const TMemoPosition from = std::max(at, character.Scanned);
        if (from >= stop)
            return stop;
        const auto* found = static_cast<const char*>(
            std::memchr(Text + from, character.Character, static_cast<std::size_t>(stop - from)));
        character.Found = found ? found - Text : -1;
        character.Scanned = found ? character.Found + 1 : stop;
        return found ? character.Found : stop;
    }

    const char* Text;
    TCharacter One;
    TCharacter Other;
};

} // namespace

std::string UnescapeText(std::string_view typed) {
    std::string result;
    std::size_t i = 0;
    while (i < typed.size() && result.size() < FindTextLimit) {
        const char c = typed[i];
        const char next = i + 1 < typed.size() ? typed[i + 1] : '\0';
        if (c != '\\') {
            result += c;
            ++i;
        } else if (next == '\\') {
            const char third = i + 2 < typed.size() ? typed[i + 2] : '\0';
            if (third == 'n' || third == 'N' || third == 't' || third == 'T') {
                result += '\\';
                result += third;
                i += 3;
            } else {
                result += "\\\\";
                i += 2;
            }
        } else if (next == 't' || next == 'T') {
            result += '\t';
            i += 2;
        } else if (next == 'n' || next == 'N') {
            result += "\r\n";
            i += 2;
        } else {
            result += c;
            ++i;
        }
    }
    result.resize(std::min(result.size(), FindTextLimit));
    return result;
}

std::string EscapeText(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            result += "\\\\";
        else if (c == '\t')
            result += "\\t";
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result += "\\n";
            ++i;
        } else
            result += c;
    }
    result.resize(std::min(result.size(), FindTextLimit));
    return result;
}

std::optional<TMemoPosition> FindForward(std::string_view text, TMemoPosition start,
                                         TMemoPosition length, std::string_view pattern,
                                         const TSearchOptions& options) {
    const auto size = static_cast<TMemoPosition>(text.size());
    const auto patternLength = static_cast<TMemoPosition>(pattern.size());
    if (pattern.empty() || std::ranges::any_of(pattern, IsLineBreak))
        return std::nullopt;
    start = std::clamp<TMemoPosition>(start, 0, size);
    // Written so that a length meaning "to the end" cannot overflow.
    const TMemoPosition end =
        length >= size - start ? size : start + std::max<TMemoPosition>(length, 0);
    const bool wholeWords = options.Words == TWholeWords::On;
    const TMemoPosition last = end - patternLength; // the last place an occurrence can begin
    TFirstCharacterScan scan(text, pattern.front(), options.Case);
    for (TMemoPosition at = start; at <= last; ++at) {
        at = scan.Next(at, last);
        if (at > last)
            break;
        if (!MatchesAt(text, static_cast<std::size_t>(at), pattern, options.Case))
            continue;
        if (wholeWords && !(IsWordEdge(text, at - 1, options.Separators) &&
                            IsWordEdge(text, at + patternLength, options.Separators)))
            continue;
        return at;
    }
    return std::nullopt;
}

bool EndsWord(char character, const TSearchOptions& options) {
    return IsLineBreak(character) || options.Separators.find(character) != std::string::npos;
}

bool SameIgnoringAsciiCase(std::string_view first, std::string_view second) {
    return first.size() == second.size() &&
           std::ranges::equal(first, second, {}, LowerAscii, LowerAscii);
}

void AddToHistory(QStringList& history, const QString& text, THistoryMatch match) {
    // Patterns kept apart by case may meet again in a plain search: every equal entry goes.
    history.removeIf([&](const QString& entry) {
        if (entry.size() != text.size())
            return false;
        if (match == THistoryMatch::Exact)
            return entry == text;
        for (qsizetype i = 0; i < entry.size(); ++i) {
            const char16_t a = entry[i].unicode(), b = text[i].unicode();
            const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
            if (lower(a) != lower(b))
                return false;
        }
        return true;
    });
    history.prepend(text);
    while (history.size() > FindHistoryLimit)
        history.removeLast();
}
