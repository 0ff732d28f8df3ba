// Fuzz target for the search by regular expression: on random texts in both readings and
// patterns from a small grammar, the engine's Find Next across texts and Replace All (in a
// text, in a selection, across texts, with the prompt's answers) agree with a plain reference:
// PCRE2 on the whole text, one match at a time, with the editor's rules checked in a callout.
#include "find/RegexSearch.h"
#include "find/SearchEngine.h"
#include "tests/find/FakeTarget.h"
#include "tests/fuzz/FuzzCheck.h"

// This must stand before the include: it makes plain names such as pcre2_compile mean the 8-bit
// functions, so every length and offset counts bytes and can be used as an index into a
// std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

namespace {

// The reference's view of one replacement: literal bytes, or a group's number.
struct TPiece {
    std::string Literal;
    // Below zero the piece is its Literal; 0 is the whole match and higher numbers are the
    // pattern's groups, counted from 1.
    int Group = -1;
};

// A pattern as the user types it and as the reference hands it to PCRE2, with its groups.
struct TGrammarPattern {
    std::string Typed;
    std::string Reference;
    // Counts the groups as AddPattern opens them. Replacement draws group numbers only up to this
    // count, so a typed replacement never names a group the pattern lacks.
    int Groups = 0;
};

// One piece of a pattern: typed form, the reference's form, whether a quantifier may follow.
struct TAtom {
    const char* Typed;
    const char* Reference;
    // False for the assertions, and for "x*", which already ends in a quantifier: a further "?" or
    // "+" would change its meaning instead of repeating it.
    bool Repeats = true;
};

// The two forms differ in two rows only. A typed \n stands for a whole line break, which the
// reference spells \R, and in the negated class it has to exclude both \r and \n. A new atom needs
// both forms to match the same text under the compile settings of TReference.
constexpr TAtom Atoms[] = {
    {"a", "a"},
    {"b", "b"},
    {"A", "A"},
    {" ", " "},
    {"\\.", "\\."},
    {",", ","},
    {".", "."},
    {"\\n", "\\R"},
    {"\\R", "\\R"},
    {"\\s", "\\s"},
    {"\\w", "\\w"},
    {"[ab]", "[ab]"},
    {"[^a\\n]", "[^a\\r\\n]"},
    {"\\r", "\\r"},
    {"\\x{e9}", "\\x{e9}"},
    {"^", "^", false},
    {"$", "$", false},
    {"\\b", "\\b", false},
    {"(?<=a)", "(?<=a)", false},
    {"(?<!b)", "(?<!b)", false},
    {"(?=a)", "(?=a)", false},
    {"x*", "x*", false},
};
constexpr const char* Quantifiers[] = {"*", "+", "?", "{0,2}", "*?", "+?"};

// Both forms grow in step, so they stay two spellings of one pattern. A level may draw no items,
// which gives empty patterns, groups and alternatives. When the input is used up each draw gives
// its lowest value, so a deeper call adds nothing and the recursion ends; depth limits the nesting
// to two groups.
void AddPattern(FuzzedDataProvider& data, TGrammarPattern& pattern, int depth) {
    const int items = data.ConsumeIntegralInRange(0, 4);
    for (int item = 0; item < items; ++item) {
        bool repeats = true;
        const int kind = data.ConsumeIntegralInRange(0, 9);
        // At depth 2 a kind of 0 falls through to the last branch and draws an atom instead.
        if (kind == 0 && depth < 2) {
            // A group, maybe with alternatives.
            ++pattern.Groups;
            pattern.Typed += '(';
            pattern.Reference += '(';
            AddPattern(data, pattern, depth + 1);
            if (data.ConsumeBool()) {
                pattern.Typed += '|';
                pattern.Reference += '|';
                AddPattern(data, pattern, depth + 1);
            }
            pattern.Typed += ')';
            pattern.Reference += ')';
        } else if (kind == 1) {
            // "é" in the reading's own bytes, typed as the character it is.
            pattern.Typed += "\x01";
            pattern.Reference += "\x01";
        } else {
            const TAtom& atom =
                Atoms[data.ConsumeIntegralInRange<std::size_t>(0, std::size(Atoms) - 1)];
            pattern.Typed += atom.Typed;
            pattern.Reference += atom.Reference;
            repeats = atom.Repeats;
        }
        if (repeats && data.ConsumeIntegralInRange(0, 3) == 0) {
            const char* quantifier = Quantifiers[data.ConsumeIntegralInRange<std::size_t>(
                0, std::size(Quantifiers) - 1)];
            pattern.Typed += quantifier;
            pattern.Reference += quantifier;
        }
    }
}

// "é" in the bytes of the reading.
std::string InReading(std::string text, TCharSet reading) {
    // The byte \x01 marks an é in patterns and texts until the reading is known. It becomes two
    // bytes in UTF-8 and one in Windows-1252; every other byte passes unchanged, valid in the
    // reading or not.
    std::string result;
    for (const char c : text) {
        if (c == '\x01')
            result += reading == TCharSet::Utf8 ? "\xC3\xA9" : "\xE9";
        else
            result += c;
    }
    return result;
}

// A replacement as typed and as the reference expands it.
std::pair<std::string, std::vector<TPiece>> Replacement(FuzzedDataProvider& data, int groups) {
    // Each case adds to typed and pieces together, so they describe the same replacement. Drawing
    // 0, 3 and then 1 with group 2 gives "$0$$$2" and the pieces group 0, "$" and group 2.
    std::string typed;
    std::vector<TPiece> pieces;
    for (int count = data.ConsumeIntegralInRange(0, 4); count > 0; --count) {
        switch (data.ConsumeIntegralInRange(0, 6)) {
        case 0:
            typed += "$0";
            pieces.push_back({{}, 0});
            break;
        case 1:
            if (groups > 0) {
                // The cap at 9 keeps the reference to one digit. No literal below is a digit
                // either, so the number cannot run on into the character behind it. Without groups
                // this case adds nothing.
                const int group = data.ConsumeIntegralInRange(1, std::min(groups, 9));
                typed += "$" + std::to_string(group);
                pieces.push_back({{}, group});
            }
            break;
        case 2:
            typed += "\\n";
            pieces.push_back({"\r\n", -1});
            break;
        case 3:
            typed += "$$";
            pieces.push_back({"$", -1});
            break;
        case 4:
            typed += "$&";
            pieces.push_back({{}, 0});
            break;
        default: {
            // The lone \r is there on purpose: inserted before a \n that is already in the text,
            // it forms a new line break pair, which the following search must treat as one.
            const char c = "abx ,\r"[data.ConsumeIntegralInRange(0, 5)];
            typed += c;
            pieces.push_back({std::string(1, c), -1});
        }
        }
    }
    return {typed, pieces};
}

std::string TextFrom(FuzzedDataProvider& data, std::size_t maxLength) {
    // Line break characters take four of the fourteen places, so they come often, and being drawn
    // one by one they also appear alone or in reverse order. A byte whose remainder by 16 is 15
    // becomes an é; others go by the remainder by 14, so 23 gives index 9, a \r. Texts not mapped
    // this way keep their random bytes, which may be no valid UTF-8.
    static constexpr std::string_view Alphabet = "aAbB zZ.,\r\n\r\nx";
    std::string text = data.ConsumeRandomLengthString(maxLength);
    if (data.ConsumeBool())
        for (char& c : text) {
            const auto code = static_cast<unsigned char>(c);
            c = code % 16 == 15 ? '\x01' : Alphabet[code % Alphabet.size()];
        }
    return text;
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// The rules the editor adds to a match, checked where the reference's pattern ends.
struct TRules {
    std::string_view Text; // the whole text, beyond the searched region too
    bool Words = false;
    TCharSet Reading = TCharSet::Windows1252;
    std::string Separators;

    // In UTF-8 a byte from 0x80 on is only part of a character, so it is no separator even if
    // Separators holds that byte. Otherwise a separator byte A0 would end a word in the middle of
    // "à", which is C3 A0. Line breaks are edges whatever the separators are.
    bool Edge(char c) const {
        const auto byte = static_cast<unsigned char>(c);
        return IsLineBreak(c) || ((Reading != TCharSet::Utf8 || byte < 0x80) &&
                                  Separators.find(c) != std::string::npos);
    }
    // In "a\r\nb" only position 2 is inside. The two bounds also keep both index reads within the
    // text.
    bool InsideLineBreak(std::size_t at) const {
        return at > 0 && at < Text.size() && Text[at - 1] == '\r' && Text[at] == '\n';
    }
    bool Holds(std::size_t start, std::size_t end) const {
        if (InsideLineBreak(start) || InsideLineBreak(end))
            return false;
        // A match may not start at a byte where no UTF-8 sequence begins. The end of the text is
        // left out of this test, since an empty match there has no byte to look at.
        if (Reading == TCharSet::Utf8 && start < Text.size() &&
            Utf8::SequenceLength(Text, start) == 0)
            return false;
        return !Words ||
               ((start == 0 || Edge(Text[start - 1])) && (end == Text.size() || Edge(Text[end])));
    }
};

// A result of 1 does not end the search: PCRE2 backtracks as if an assertion had failed, then
// tries later starts. With whole words on, "a+?" in the text "aa" is refused after the first a and
// grows to both, which a check made after the match could not bring about.
int CheckRules(pcre2_callout_block* block, void* data) {
    const auto& rules = *static_cast<const TRules*>(data);
    return rules.Holds(block->start_match, block->current_position) ? 0 : 1;
}

struct TReferenceMatch {
    std::size_t Start = 0, Length = 0;
    std::string Replacement;
};

class TReference {
public:
    // Leaves Code null when the pattern does not compile, and then makes no match data either.
    TReference(const std::string& pattern, TCharSet reading, const TSearchOptions& options,
               std::vector<TPiece> pieces)
        : Pieces(std::move(pieces)) {
        Rules.Words = options.Words == TWholeWords::On;
        Rules.Reading = reading;
        Rules.Separators = options.Separators;
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        // With these two settings "^", "$" and "." take CR, LF and CRLF as line ends, and \R
        // matches just those three, not the other vertical breaks it matches by default.
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
        pcre2_set_bsr(context, PCRE2_BSR_ANYCRLF);
        // The wrapper puts the callout behind the whole pattern, and since it does not capture,
        // the group numbers used by the replacement stay as they are.
        const std::string full = "(?:" + pattern + ")(?C1)";
        int error = 0;
        PCRE2_SIZE offset = 0;
        // Optimisations that would skip the callout where it must be taken are off.
        std::uint32_t flags = PCRE2_MULTILINE | PCRE2_NO_AUTO_POSSESS | PCRE2_NO_START_OPTIMIZE |
                              PCRE2_NO_DOTSTAR_ANCHOR;
        // This flag also turns UTF-8 on. With plain PCRE2_UTF a text holding invalid bytes would
        // make the match return an error, which Find would count as a limit, ending the
        // comparison.
        flags |= reading == TCharSet::Utf8 ? PCRE2_MATCH_INVALID_UTF : 0;
        flags |= options.Case == TCaseSensitivity::Ignore ? PCRE2_CASELESS : 0;
        Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(full.data()), full.size(), flags, &error,
                             &offset, context);
        pcre2_compile_context_free(context);
        // As the engine runs it: compiled to machine code where that works, which is not
        // always alike with the interpreter where the text holds bytes of no character.
        if (Code)
            pcre2_jit_compile(Code, PCRE2_JIT_COMPLETE);
        Context = pcre2_match_context_create(nullptr);
        // The context keeps the address of Rules, so Find can change Rules.Text without setting
        // the callout again. For the same reason a TReference must stay where it was built and not
        // be copied or moved.
        pcre2_set_callout(Context, CheckRules, &Rules);
        // Nested repeats such as "(a*)*" can take exponential time. Beyond this limit the match
        // returns an error, which Find records in RanIntoLimit.
        pcre2_set_match_limit(Context, 1'000'000);
        if (Code)
            Data = pcre2_match_data_create_from_pattern(Code, nullptr);
    }
    // The PCRE2 free functions accept null, so this also holds after a failed compile.
    ~TReference() {
        pcre2_match_data_free(Data);
        pcre2_match_context_free(Context);
        pcre2_code_free(Code);
    }
    // Find may be called only when this is true.
    bool Compiled() const { return Code != nullptr; }
    // Never reset once set. Find returns nullopt for a limit as well as for no match, so callers
    // have to look here before they take a result as the expected one.
    bool RanIntoLimit = false;

    // The first match from `start` that ends by `end`; "$" holds at `end` only where the text
    // has a line end.
    std::optional<TReferenceMatch> Find(std::string_view text, std::size_t start, std::size_t end) {
        Rules.Text = text;
        // PCRE2 reports a start past the end as an error, which would be taken for a limit below.
        if (start > end)
            return std::nullopt;
        const bool lineEnd = end == text.size() || IsLineBreak(text[end]);
        // The subject begins at the first byte of the text and start is only an offset, so "^", \b
        // and lookbehinds see what stands before start. The pattern sees nothing from end on; only
        // the rules, which hold the whole text, do.
        const int result = pcre2_match(Code, reinterpret_cast<PCRE2_SPTR>(text.data()), end, start,
                                       lineEnd ? 0 : PCRE2_NOTEOL, Data, Context);
        // Any failure but "no match" is a limit (the machine code's stack among them).
        if (result < 0 && result != PCRE2_ERROR_NOMATCH)
            RanIntoLimit = true;
        if (result < 0)
            return std::nullopt;
        // Pairs of start and end offsets, the first being the whole match. The next match
        // overwrites them, so the replacement is expanded here. A group that took no part adds
        // nothing: "((a)|(b))" on "b" with "$2$3" gives "b".
        const PCRE2_SIZE* groups = pcre2_get_ovector_pointer(Data);
        TReferenceMatch match{groups[0], groups[1] - groups[0], {}};
        const auto count = static_cast<int>(pcre2_get_ovector_count(Data));
        for (const TPiece& piece : Pieces) {
            if (piece.Group < 0)
                match.Replacement += piece.Literal;
            else if (piece.Group < count && groups[2 * piece.Group] != PCRE2_UNSET)
                match.Replacement += text.substr(
                    groups[2 * piece.Group], groups[2 * piece.Group + 1] - groups[2 * piece.Group]);
        }
        return match;
    }

    // Where the search goes on after a match at `start` of `length` bytes replaced by
    // `inserted` bytes; an empty one is passed by one character.
    std::size_t Next(std::string_view before, std::size_t start, std::size_t length,
                     std::size_t inserted) const {
        if (length > 0)
            return start + inserted;
        // The extra step puts the result past the end, which stops the callers' loops; without it
        // the same empty match would be found again.
        if (start >= before.size())
            return start + inserted + 1;
        if (before.substr(start, 2) == "\r\n")
            return start + inserted + 2;
        // SequenceLength gives 0 where no sequence begins, so the lower bound of 1 keeps the
        // search moving.
        int step = 1;
        if (Rules.Reading == TCharSet::Utf8)
            step = std::max(1, Utf8::SequenceLength(before, start));
        return start + inserted + static_cast<std::size_t>(step);
    }

    struct TReplaced {
        std::string Text;
        int Replaced = 0;
        bool Stopped = false;
    };
    // Replace All in text[from, to), with the prompt's answers when there are any.
    TReplaced ReplaceAll(std::string text, std::size_t from, std::size_t to,
                         std::optional<std::vector<TPromptAnswer>> answers) {
        TReplaced result;
        std::size_t asked = 0;
        // Each round searches the text as changed so far. Replacing "a" by "xyz" in "aa" first
        // gives "xyza" with from 3 and to 4, then "xyzxyz" with both at 6, where the last search
        // finds nothing.
        while (const auto match = Find(text, from, to)) {
            const TPromptAnswer answer = NextScriptedAnswer(answers, asked);
            if (answer == TPromptAnswer::Stop) {
                result.Stopped = true;
                break;
            }
            // A refused match stays in the text, so its own length counts as what was inserted.
            const std::size_t inserted =
                answer == TPromptAnswer::No ? match->Length : match->Replacement.size();
            // Next looks at the characters of the unchanged text, so it must run before the
            // replacement is made.
            const std::size_t next = Next(text, match->Start, match->Length, inserted);
            if (answer != TPromptAnswer::No) {
                text.replace(match->Start, match->Length, match->Replacement);
                to = to + match->Replacement.size() - match->Length;
                ++result.Replaced;
            }
            // Equality goes on, because an empty match may still stand right at the end of the
            // region.
            if (next > to)
                break;
            from = next;
        }
        result.Text = std::move(text);
        return result;
    }

private:
    std::vector<TPiece> Pieces;
    TRules Rules;
    pcre2_code* Code = nullptr;
    pcre2_match_context* Context = nullptr;
    pcre2_match_data* Data = nullptr;
};

std::string Where(const std::string& text, const TGrammarPattern& pattern,
                  const TSearchTexts& texts, TCharSet reading) {
    return "text " + FuzzCheck::Printable(text) + "\npattern " +
           FuzzCheck::Printable(texts.Pattern) + " reference " +
           FuzzCheck::Printable(pattern.Reference) + " replacement " +
           FuzzCheck::Printable(texts.Replacement) + " case " +
           std::to_string(texts.Options.Case == TCaseSensitivity::Match) + " words " +
           std::to_string(texts.Options.Words == TWholeWords::On) + " utf8 " +
           std::to_string(reading == TCharSet::Utf8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // The draws below decide how an input is read: adding, removing or reordering one gives the
    // saved inputs of the corpus another meaning.
    FuzzedDataProvider data(bytes, size);
    const TCharSet reading = data.ConsumeBool() ? TCharSet::Utf8 : TCharSet::Windows1252;
    TSearchOptions options;
    options.Case = data.ConsumeBool() ? TCaseSensitivity::Match : TCaseSensitivity::Ignore;
    options.Words = data.ConsumeBool() ? TWholeWords::On : TWholeWords::Off;
    TGrammarPattern pattern;
    const bool raw = data.ConsumeIntegralInRange(0, 7) == 0;
    // A raw pattern leaves Groups at 0 and Reference empty, so its replacement uses no group but
    // the whole match, and the run ends before a reference is built.
    if (raw) {
        pattern.Typed = data.ConsumeRandomLengthString(255);
    } else {
        AddPattern(data, pattern, 0);
        pattern.Typed = InReading(pattern.Typed, reading);
        pattern.Reference = InReading(pattern.Reference, reading);
    }
    auto [typedReplacement, pieces] = Replacement(data, pattern.Groups);
    typedReplacement = InReading(typedReplacement, reading);
    const auto selectionStart = data.ConsumeIntegralInRange<TMemoPosition>(0, 700);
    const auto selectionLength = data.ConsumeIntegralInRange<TMemoPosition>(-700, 700);
    std::vector<TPromptAnswer> answers;
    for (int i = data.ConsumeIntegralInRange(0, 6); i > 0; --i)
        answers.push_back(static_cast<TPromptAnswer>(data.ConsumeIntegralInRange(0, 3)));
    std::vector<std::string> documents;
    while (data.remaining_bytes() > 0 && documents.size() < 3)
        documents.push_back(InReading(TextFrom(data, 400), reading));
    // The checks below use documents[0], so an input without bytes left for a text ends here.
    if (documents.empty())
        return 0;

    TSearchTexts texts;
    texts.Options = options;
    texts.Pattern = pattern.Typed;
    texts.Replacement = typedReplacement;
    try {
        texts.Regex = std::make_shared<TRegex>(pattern.Typed, typedReplacement, reading, options);
    } catch (const ERegexError& error) {
        FuzzCheck::Expect(raw && error.Fault() == TRegexFault::Invalid && *error.what() != '\0',
                          "only a pattern outside the grammar can fail to compile, with a reason",
                          FuzzCheck::Printable(pattern.Typed) + ": " + error.what());
        return 0;
    }
    const std::string& text = documents[0];
    if (raw) {
        // Outside the grammar there is no reference: the engine must only end well.
        try {
            TFakeTarget target(documents);
            TSearchEngine engine;
            engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
            engine.ReplaceAll(target, texts, TPromptMode::NoPrompt, TReplaceAllHooks{});
        } catch (const ERegexError& error) {
            FuzzCheck::Expect(error.Fault() == TRegexFault::TooComplex,
                              "a compiled pattern fails only by its limits", error.what());
        }
        return 0;
    }
    TReference reference(pattern.Reference, reading, options, pieces);
    FuzzCheck::Expect(reference.Compiled(), "the reference compiles what the engine compiled",
                      pattern.Reference);
    const std::string where = Where(text, pattern, texts, reading);

    try {
        // Find Next over all texts: each occurrence once, in order.
        {
            // The last text is the active one at the start, so with several texts the first find
            // also shows that the search begins at text 0.
            TFakeTarget target(documents, static_cast<int>(documents.size()) - 1);
            TSearchEngine engine;
            engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
            for (std::size_t index = 0; index < documents.size(); ++index) {
                const std::string& document = documents[index];
                std::size_t next = 0;
                // The end position is included, since patterns such as "$" match there and the
                // engine has to stop there too.
                while (next <= document.size()) {
                    const auto match = reference.Find(document, next, document.size());
                    if (reference.RanIntoLimit)
                        return 0;
                    if (!match)
                        break;
                    FuzzCheck::Expect(
                        engine.DoFind(target, texts) &&
                            target.ActiveIndex() == static_cast<int>(index) &&
                            engine.FoundPos() == static_cast<TMemoPosition>(match->Start) &&
                            engine.FoundLength() == static_cast<TMemoPosition>(match->Length),
                        "Find Next across the texts stops at each match",
                        Where(document, pattern, texts, reading) + "\ntext " +
                            std::to_string(index) + " at " + std::to_string(match->Start) + "+" +
                            std::to_string(match->Length) + " engine " +
                            std::to_string(engine.FoundPos()) + "+" +
                            std::to_string(engine.FoundLength()));
                    // Finding changes nothing, so the match itself counts as inserted: 3 bytes at
                    // 4 lead to 7, and an empty match at 4 before a one-byte character leads to 5.
                    next = reference.Next(document, match->Start, match->Length, match->Length);
                }
            }
            // Called ahead of Expect because the message reads the engine's position, and C++ does
            // not fix the order in which arguments are evaluated.
            const bool more = engine.DoFind(target, texts);
            FuzzCheck::Expect(!more, "Find Next across the texts ends after the last",
                              where + "\ntexts " + FuzzCheck::Listed(documents, " ") +
                                  "\nfound in " + std::to_string(target.ActiveIndex()) + " at " +
                                  std::to_string(engine.FoundPos()) + "+" +
                                  std::to_string(engine.FoundLength()));
        }

        // Replace All in the whole text, without the prompt and with the fuzzed answers.
        for (const bool prompt : {false, true}) {
            // Target and engine are new in each round, so the prompted run starts from the
            // unchanged text.
            TFakeTarget target({text});
            TSearchEngine engine;
            engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
            std::size_t asked = 0;
            TReplaceAllHooks hooks;
            hooks.Ask = [&] {
                // Once the answers are used up the prompt says Stop. The reference works from the
                // same list, and both sides must agree on what follows its last answer.
                return asked < answers.size() ? answers[asked++] : TPromptAnswer::Stop;
            };
            const TReplaceAllResult result = engine.ReplaceAll(
                target, texts, prompt ? TPromptMode::Ask : TPromptMode::NoPrompt, hooks);
            // With the prompt on, an empty list is still passed as a list; only nullopt means that
            // nobody is asked.
            const auto expected = reference.ReplaceAll(
                text, 0, text.size(), prompt ? std::optional(answers) : std::nullopt);
            if (reference.RanIntoLimit)
                return 0;
            const std::string run = where + "\nprompt " + std::to_string(prompt);
            FuzzCheck::ExpectSame(target.Texts[0], expected.Text,
                                  "Replace All replaces one match after the other", run);
            FuzzCheck::Expect(result.Replaced == expected.Replaced &&
                                  result.Stopped == expected.Stopped,
                              "Replace All counts what it replaced", run);
        }

        // Replace All over all texts: each text as if it were replaced alone.
        {
            TFakeTarget target(documents, static_cast<int>(documents.size()) - 1);
            TSearchEngine engine;
            engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
            engine.ReplaceAll(target, texts, TPromptMode::NoPrompt, TReplaceAllHooks{});
            for (std::size_t index = 0; index < documents.size(); ++index) {
                const std::string alone =
                    reference.ReplaceAll(documents[index], 0, documents[index].size(), std::nullopt)
                        .Text;
                if (reference.RanIntoLimit)
                    return 0;
                FuzzCheck::ExpectSame(target.Texts[index], alone,
                                      "Replace All over all texts changes each", where);
            }
        }

        // Replace All in a selection (either direction): only inside it, its end moving with it.
        {
            TFakeTarget target({text});
            target.SetSelection(selectionStart, selectionLength);
            // The drawn selection may reach past the text, so its bounds are read back from the
            // target. A negative length runs backwards: start 5 with length -3 gives 2 to 5.
            const TMemoPosition from = std::min(target.Start, target.Start + target.Length);
            const TMemoPosition to = from + std::abs(target.Length);
            TSearchEngine engine;
            engine.Start(target, TSearchScope::CurrentSel, TSearchOrigin::SelStart);
            engine.ReplaceAll(target, texts, TPromptMode::NoPrompt, TReplaceAllHooks{});
            // The reference gets the whole text with bounds, not the selected part alone, so "^"
            // and \b see what stands before the selection and the whole word rule sees both
            // neighbours.
            const std::string expected = reference
                                             .ReplaceAll(text, static_cast<std::size_t>(from),
                                                         static_cast<std::size_t>(to), std::nullopt)
                                             .Text;
            if (reference.RanIntoLimit)
                return 0;
            FuzzCheck::ExpectSame(target.Texts[0], expected, "Replace All in a selection",
                                  where + "\nselection " + std::to_string(from) + ".." +
                                      std::to_string(to));
        }
    } catch (const ERegexError& error) {
        // The limits count steps, which the rules around the pattern add to: the reference may
        // stay below them where the engine does not.
        FuzzCheck::Expect(error.Fault() == TRegexFault::TooComplex,
                          "a compiled pattern fails only by its limits",
                          where + "\n" + error.what());
    }
    return 0;
}
