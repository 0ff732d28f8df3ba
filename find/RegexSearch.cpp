// PCRE2 behind the regular-expression mode: the pattern's translation and compilation, the search
// within the limits, and the replacement template.
#include "find/RegexSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The steps a match may take from one place, which stops a runaway pattern within a fraction
// of a second; the other limits bound its memory.
constexpr std::uint32_t MatchLimit = 10'000'000;
constexpr std::uint32_t DepthLimit = 100'000;
constexpr std::uint32_t HeapLimitKibibytes = 256 * 1024;
constexpr PCRE2_SIZE JitStackStart = 32 * 1024;
constexpr PCRE2_SIZE JitStackMost = 64 * 1024 * 1024;

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool BetweenCrAndLf(std::string_view text, std::size_t at) {
    return at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n';
}

std::string PcreMessage(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
    return length < 0 ? "error " + std::to_string(code)
                      : std::string(reinterpret_cast<const char*>(buffer.data()),
                                    static_cast<std::size_t>(length));
}

// The typed pattern as PCRE2 reads it: "\n" outside a class becomes "\R" (any line break), inside
// a class CR and LF. Origins gives, for each byte of the result, the typed byte it came from.
struct TTranslated {
    std::string Pattern;
    std::vector<std::size_t> Origins;
    void Add(std::string_view bytes, std::size_t origin) {
        Pattern += bytes;
        Origins.insert(Origins.end(), bytes.size(), origin);
    }
};

TTranslated Translate(std::string_view typed) {
    TTranslated result;
    bool inClass = false, quoted = false;
    std::size_t i = 0;
    while (i < typed.size()) {
        const char c = typed[i];
        if (quoted) {
            quoted = !(c == '\\' && i + 1 < typed.size() && typed[i + 1] == 'E');
            const std::size_t length = quoted ? 1 : 2;
            result.Add(typed.substr(i, length), i);
            i += length;
        } else if (c == '\\' && i + 1 < typed.size()) {
            const char next = typed[i + 1];
            if (next == 'n')
                result.Add(inClass ? "\\r\\n" : "\\R", i);
            else
                result.Add(typed.substr(i, 2), i);
            quoted = next == 'Q';
            i += 2;
        } else if (!inClass && c == '[') {
            inClass = true;
            result.Add(typed.substr(i, 1), i);
            ++i;
            // A "]" first in a class (after a "^") is one of its characters.
            if (i < typed.size() && typed[i] == '^') {
                result.Add("^", i);
                ++i;
            }
            if (i < typed.size() && typed[i] == ']') {
                result.Add("]", i);
                ++i;
            }
        } else if (inClass && c == '[' && i + 1 < typed.size() && typed[i + 1] == ':') {
            // A named set such as [:alpha:] stays whole.
            const std::size_t close = typed.find(":]", i + 2);
            const std::size_t end = close == std::string_view::npos ? i + 2 : close + 2;
            result.Add(typed.substr(i, end - i), i);
            i = end;
        } else {
            if (inClass && c == ']')
                inClass = false;
            result.Add(typed.substr(i, 1), i);
            ++i;
        }
    }
    return result;
}

// Leading settings such as (*UCP) or (*LIMIT_MATCH=1000) must stay first in the pattern.
std::size_t LeadingVerbsLength(std::string_view pattern) {
    std::size_t at = 0;
    while (pattern.substr(at, 2) == "(*") {
        std::size_t name = at + 2;
        while (name < pattern.size() &&
               ((pattern[name] >= 'A' && pattern[name] <= 'Z') || pattern[name] == '_'))
            ++name;
        if (name < pattern.size() && pattern[name] == '=')
            while (++name < pattern.size() && pattern[name] >= '0' && pattern[name] <= '9') {
            }
        if (name == at + 2 || name >= pattern.size() || pattern[name] != ')')
            break;
        at = name + 1;
    }
    return at;
}

std::size_t Occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1))
        ++count;
    return count;
}

struct TCodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using TCode = std::unique_ptr<pcre2_code, TCodeDeleter>;

// One literal piece or one group of a replacement.
struct TPiece {
    std::string Literal;
    int Group = -1;
};

} // namespace

struct TRegex::TImpl {
    TCharSet Reading = TCharSet::Windows1252;
    bool Words = false;
    std::string Separators;
    // The pattern with the rules around it, for the ways a region can end: by bit, inside a
    // word (with whole words), between CR and LF. The first is made at once, others when used.
    std::array<TCode, 4> Codes;
    std::array<std::string, 3> Parts; // before the pattern, the pattern, the common end
    std::uint32_t Flags = 0;
    std::string Edges;
    int Groups = 0;
    TMemoPosition BehindBytes = 0;
    TMemoPosition ReadBehindBytes = 1;
    std::vector<TPiece> Pieces;
    pcre2_compile_context* CompileContext = nullptr;
    pcre2_match_context* MatchContext = nullptr;
    pcre2_jit_stack* JitStack = nullptr;
    pcre2_match_data* MatchData = nullptr;
    std::string_view Subject; // of the last match

    // A variant differs from the first only in its end, so it compiles as the first did.
    const pcre2_code* Variant(std::size_t index) {
        if (!Codes[index]) {
            int error = 0;
            PCRE2_SIZE offset = 0;
            Codes[index] =
                Compile(Parts[0] + Parts[1] + Parts[2] + Ending(index), Flags, error, offset);
            if (!Codes[index])
                throw ERegexError(TRegexFault::Invalid, PcreMessage(error));
            pcre2_jit_compile(Codes[index].get(), PCRE2_JIT_COMPLETE);
        }
        return Codes[index].get();
    }
    std::string Ending(std::size_t index) const {
        std::string ending = index & 2 ? "(?!(?<=\\r)(?:\\n|\\z))" : "(?!(?<=\\r)\\n)";
        if (Words)
            ending += index & 1 ? "(?=[" + Edges + "])" : "(?=[" + Edges + "]|\\z)";
        return ending;
    }

    ~TImpl() {
        pcre2_match_data_free(MatchData);
        pcre2_jit_stack_free(JitStack);
        pcre2_match_context_free(MatchContext);
        pcre2_compile_context_free(CompileContext);
    }

    std::uint32_t Options(const TSearchOptions& options) const {
        std::uint32_t flags = PCRE2_MULTILINE | PCRE2_NEVER_BACKSLASH_C;
        // A pattern that starts with ".*" is taken to match only at line starts, which bytes of
        // no character (that a dot does not match either) break: the search begins anywhere.
        flags |=
            Reading.Unicode() ? PCRE2_MATCH_INVALID_UTF | PCRE2_NO_DOTSTAR_ANCHOR : PCRE2_NEVER_UTF;
        if (options.Case == TCaseSensitivity::Ignore)
            flags |= PCRE2_CASELESS;
        return flags;
    }

    TCode Compile(const std::string& pattern, std::uint32_t options, int& error,
                  PCRE2_SIZE& offset) const {
        return TCode(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &error, &offset, CompileContext));
    }

    // The separators as a class body; in a UTF-8 text only those that are characters there.
    std::string SeparatorClass() const {
        std::string body = "\\r\\n";
        for (const char c : Separators) {
            const auto byte = static_cast<unsigned char>(c);
            if (Reading.Unicode() && byte >= 0x80)
                continue;
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x{%02x}", byte);
            body += escaped;
        }
        return body;
    }

    void ParseReplacement(std::string_view typed) {
        std::string literal;
        const auto flush = [&] {
            if (!literal.empty())
                Pieces.push_back({UnescapeText(literal), -1});
            literal.clear();
        };
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        std::size_t i = 0;
        while (i < typed.size()) {
            const std::string_view rest = typed.substr(i);
            int group = -1;
            std::size_t length = 0;
            if (rest.size() >= 2 && rest[0] == '$') {
                if (rest[1] == '$') {
                    literal += '$';
                    i += 2;
                    continue;
                }
                if (rest[1] == '&') {
                    group = 0;
                    length = 2;
                } else if (digit(rest[1])) {
                    const int one = rest[1] - '0';
                    const int two =
                        rest.size() >= 3 && digit(rest[2]) ? one * 10 + rest[2] - '0' : Groups + 1;
                    group = two <= Groups ? two : one <= Groups ? one : -1;
                    length = group == two ? 3 : 2;
                } else if (rest[1] == '{') {
                    const std::size_t close = rest.find('}');
                    if (close != std::string_view::npos) {
                        group = GroupNamed(rest.substr(2, close - 2));
                        length = close + 1;
                    }
                }
            }
            if (group < 0) {
                literal += typed[i++];
                continue;
            }
            flush();
            Pieces.push_back({{}, group});
            i += length;
        }
        flush();
    }

    int GroupNamed(std::string_view name) const {
        if (!name.empty() &&
            std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) {
            const int number = name.size() <= 2 ? std::stoi(std::string(name)) : Groups + 1;
            return number <= Groups ? number : -1;
        }
        const int number = pcre2_substring_number_from_name(
            Codes[0].get(), reinterpret_cast<PCRE2_SPTR>(std::string(name).c_str()));
        return number > 0 ? number : -1;
    }
};

TRegex::TRegex(std::string_view pattern, std::string_view replacement, TCharSet reading,
               const TSearchOptions& options)
    : Impl(std::make_unique<TImpl>()) {
    TImpl& impl = *Impl;
    impl.Reading = reading;
    impl.Words = options.Words == TWholeWords::On;
    impl.Separators = options.Separators;
    impl.CompileContext = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(impl.CompileContext, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(impl.CompileContext, PCRE2_BSR_ANYCRLF);
    std::uint32_t flags = impl.Options(options);

    // The pattern alone first: its errors and positions are the ones the user typed.
    const TTranslated translated = Translate(pattern);
    int error = 0;
    PCRE2_SIZE offset = 0;
    const auto fail = [&](const std::string& compiled, const std::vector<std::size_t>& origins,
                          std::size_t shift) {
        const std::size_t inCompiled = std::min<std::size_t>(offset, compiled.size());
        std::size_t typedOffset = pattern.size();
        if (inCompiled >= shift && inCompiled - shift < origins.size())
            typedOffset = origins[inCompiled - shift];
        const std::string_view before = pattern.substr(0, typedOffset);
        const std::int64_t characters = reading.Unicode()
                                            ? Utf8::CountCharacters(before)
                                            : static_cast<std::int64_t>(before.size());
        throw ERegexError(TRegexFault::Invalid,
                          PcreMessage(error) + " at character " + std::to_string(characters + 1));
    };
    // PCRE2 10.42 takes "\R*" before "\s" as never giving back (so that "\R*\s+" finds no lone
    // line break): such patterns go without that shortcut.
    if (translated.Pattern.find("\\R") != std::string::npos)
        flags |= PCRE2_NO_AUTO_POSSESS;
    // It also misses "(?=a)x*a" in "ba": its start-up scan takes what the lookahead requires
    // for the first character of every match. A pattern with a positive lookahead goes without
    // that scan.
    for (const char* lookahead : {"(?=", "(?*", "(*pla:", "(*positive_lookahead:", "(*napla:",
                                  "(*non_atomic_positive_lookahead:"})
        if (translated.Pattern.find(lookahead) != std::string::npos)
            flags |= PCRE2_NO_START_OPTIMIZE;
    const TCode alone = impl.Compile(translated.Pattern, flags, error, offset);
    if (!alone)
        fail(translated.Pattern, translated.Origins, 0);
    std::uint32_t captures = 0, behind = 0;
    pcre2_pattern_info(alone.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    pcre2_pattern_info(alone.get(), PCRE2_INFO_MAXLOOKBEHIND, &behind);
    impl.Groups = static_cast<int>(captures);
    // Nested lookbehinds can reach further back than the longest one alone.
    const std::size_t lookbehinds =
        Occurrences(translated.Pattern, "(?<=") + Occurrences(translated.Pattern, "(?<!") +
        Occurrences(translated.Pattern, "lb:") + Occurrences(translated.Pattern, "lookbehind:");
    const TMemoPosition unit = reading.Unicode() ? 4 : 1;
    impl.BehindBytes =
        static_cast<TMemoPosition>(behind) * std::max<TMemoPosition>(1, lookbehinds) * unit;
    impl.ReadBehindBytes = std::max<TMemoPosition>(impl.BehindBytes, unit) + 1;

    // Then with the rules: no match ends between CR and LF; whole words between edges. "\E"
    // ends a quotation the pattern left open.
    const std::size_t verbs = LeadingVerbsLength(translated.Pattern);
    impl.Edges = impl.SeparatorClass();
    impl.Flags = flags;
    impl.Parts = {translated.Pattern.substr(0, verbs) +
                      (impl.Words ? "(?:^|(?<=[" + impl.Edges + "]))(?:" : "(?:"),
                  translated.Pattern.substr(verbs), "\\E)"};
    const std::string full = impl.Parts[0] + impl.Parts[1] + impl.Parts[2] + impl.Ending(0);
    impl.Codes[0] = impl.Compile(full, flags, error, offset);
    if (!impl.Codes[0]) {
        const std::vector<std::size_t> origins(
            translated.Origins.begin() + static_cast<long>(verbs), translated.Origins.end());
        fail(full, origins, impl.Parts[0].size());
    }
    pcre2_jit_compile(impl.Codes[0].get(), PCRE2_JIT_COMPLETE); // the interpreter when it fails

    impl.MatchContext = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(impl.MatchContext, MatchLimit);
    pcre2_set_depth_limit(impl.MatchContext, DepthLimit);
    pcre2_set_heap_limit(impl.MatchContext, HeapLimitKibibytes);
    impl.JitStack = pcre2_jit_stack_create(JitStackStart, JitStackMost, nullptr);
    pcre2_jit_stack_assign(impl.MatchContext, nullptr, impl.JitStack);
    impl.MatchData = pcre2_match_data_create_from_pattern(impl.Codes[0].get(), nullptr);
    impl.ParseReplacement(replacement);
}

TRegex::~TRegex() = default;

std::optional<TRegexMatch> TRegex::Find(std::string_view text, TMemoPosition start,
                                        TMemoPosition end, TRegexAnchor anchor) {
    TImpl& impl = *Impl;
    const auto size = static_cast<TMemoPosition>(text.size());
    end = std::clamp<TMemoPosition>(end, 0, size);
    if (start < 0 || start > end)
        return std::nullopt;
    const auto at = static_cast<std::size_t>(end);
    const bool lineEndsThere = at == text.size() || IsLineBreak(text[at]);
    std::uint32_t options = lineEndsThere ? 0 : PCRE2_NOTEOL;
    if (anchor == TRegexAnchor::WholeRegion)
        options |= PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    const bool closed = impl.Words && at < text.size() && !EndsWord(text[at]);
    const pcre2_code* code = impl.Variant((closed ? 1 : 0) | (BetweenCrAndLf(text, at) ? 2 : 0));
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    auto from = static_cast<PCRE2_SIZE>(start);
    while (from <= at) {
        const int result =
            pcre2_match(code, subject, at, from, options, impl.MatchData, impl.MatchContext);
        if (result == PCRE2_ERROR_NOMATCH)
            return std::nullopt;
        if (result < 0)
            throw ERegexError(TRegexFault::TooComplex, PcreMessage(result));
        const PCRE2_SIZE* found = pcre2_get_ovector_pointer(impl.MatchData);
        // Nor at a byte of no character, which PCRE2 allows for an empty match in some of its
        // ways of searching only.
        if (BetweenCrAndLf(text, found[0]) || (impl.Reading.Unicode() && found[0] < text.size() &&
                                               Utf8::SequenceLength(text, found[0]) == 0)) {
            if (anchor == TRegexAnchor::WholeRegion)
                return std::nullopt;
            from = found[0] + 1;
            continue;
        }
        impl.Subject = text;
        return TRegexMatch{static_cast<TMemoPosition>(found[0]),
                           static_cast<TMemoPosition>(found[1] - found[0])};
    }
    return std::nullopt;
}

void TRegex::AppendReplacement(std::string& output) const {
    const TImpl& impl = *Impl;
    const PCRE2_SIZE* groups = pcre2_get_ovector_pointer(impl.MatchData);
    const std::uint32_t pairs = pcre2_get_ovector_count(impl.MatchData);
    for (const TPiece& piece : impl.Pieces) {
        if (piece.Group < 0) {
            output += piece.Literal;
            continue;
        }
        const auto group = static_cast<std::uint32_t>(piece.Group);
        if (group >= pairs || groups[2 * group] == PCRE2_UNSET)
            continue;
        output += impl.Subject.substr(groups[2 * group], groups[2 * group + 1] - groups[2 * group]);
    }
}

std::string TRegex::Replacement() const {
    std::string output;
    AppendReplacement(output);
    return output;
}

TMemoPosition TRegex::LookBehindBytes() const {
    return Impl->BehindBytes;
}

TMemoPosition TRegex::ReadBehindBytes() const {
    return Impl->ReadBehindBytes;
}

bool TRegex::WholeWords() const {
    return Impl->Words;
}

bool TRegex::EndsWord(char character) const {
    const auto byte = static_cast<unsigned char>(character);
    return IsLineBreak(character) || ((!Impl->Reading.Unicode() || byte < 0x80) &&
                                      Impl->Separators.find(character) != std::string::npos);
}

TMemoPosition TRegex::AfterEmptyMatch(std::string_view text, TMemoPosition at) const {
    const auto position = static_cast<std::size_t>(at);
    if (position >= text.size())
        return at + 1;
    if (text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n')
        return at + 2;
    const int length = Impl->Reading.Unicode() ? Utf8::SequenceLength(text, position) : 1;
    return at + std::max(length, 1);
}
