// Fuzz target for the search: the forward search and the engine's Find across texts, Replace
// All with and without its prompt, in a text and in a selection, against a naive search.
#include "find/SearchEngine.h"
#include "tests/find/FakeTarget.h"
#include "tests/fuzz/FuzzCheck.h"

#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

namespace {

// Texts drawn mostly from a few characters, so that patterns occur, next to raw bytes.
std::string TextFrom(FuzzedDataProvider& data, std::size_t maxLength) {
    static constexpr std::string_view Alphabet = "aAbB zZ.,\r\n-\t";
    std::string text = data.ConsumeRandomLengthString(maxLength);
    if (data.ConsumeBool())
        for (char& c : text)
            c = Alphabet[static_cast<unsigned char>(c) % Alphabet.size()];
    return text;
}

char FoldedAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool NaiveWordEdge(std::string_view text, TMemoPosition at, const std::string& separators) {
    if (at < 0 || at >= static_cast<TMemoPosition>(text.size()))
        return true;
    const char c = text[static_cast<std::size_t>(at)];
    return c == '\r' || c == '\n' || separators.find(c) != std::string::npos;
}

// Tries every position from `from` on, comparing character by character.
std::optional<TMemoPosition> NaiveFind(std::string_view text, TMemoPosition from, TMemoPosition to,
                                       std::string_view pattern, const TSearchOptions& options) {
    if (pattern.empty() || pattern.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    const auto length = static_cast<TMemoPosition>(pattern.size());
    for (TMemoPosition at = from; at + length <= to; ++at) {
        bool same = true;
        for (TMemoPosition i = 0; i < length && same; ++i) {
            const char a = text[static_cast<std::size_t>(at + i)];
            const char b = pattern[static_cast<std::size_t>(i)];
            same =
                options.Case == TCaseSensitivity::Match ? a == b : FoldedAscii(a) == FoldedAscii(b);
        }
        if (same && (options.Words == TWholeWords::Off ||
                     (NaiveWordEdge(text, at - 1, options.Separators) &&
                      NaiveWordEdge(text, at + length, options.Separators))))
            return at;
    }
    return std::nullopt;
}

std::string Where(const std::string& text, const TSearchTexts& texts) {
    return "text " + FuzzCheck::Printable(text) + "\npattern " +
           FuzzCheck::Printable(texts.Pattern) + " replacement " +
           FuzzCheck::Printable(texts.Replacement) + " separators " +
           FuzzCheck::Printable(texts.Options.Separators) + " case " +
           std::to_string(texts.Options.Case == TCaseSensitivity::Match) + " words " +
           std::to_string(texts.Options.Words == TWholeWords::On);
}

// Replace All as a user sees it: from the start of the region, each occurrence replaced (or,
// with the prompt, what the answer says), the search going on behind the inserted text.
struct TPlainReplaceAll {
    std::string Text;
    int Replaced = 0;
    bool FoundAny = false;
    bool Stopped = false;
};

TPlainReplaceAll PlainReplaceAll(std::string text, TMemoPosition from, TMemoPosition to,
                                 const TSearchTexts& texts,
                                 std::optional<std::vector<TPromptAnswer>> answers) {
    TPlainReplaceAll result;
    const auto patternLength = static_cast<TMemoPosition>(texts.Pattern.size());
    const auto replacementLength = static_cast<TMemoPosition>(texts.Replacement.size());
    std::size_t asked = 0;
    while (const auto at = NaiveFind(text, from, to, texts.Pattern, texts.Options)) {
        result.FoundAny = true;
        const TPromptAnswer answer = NextScriptedAnswer(answers, asked);
        if (answer == TPromptAnswer::Stop) {
            result.Stopped = true;
            break;
        }
        if (answer == TPromptAnswer::No) {
            from = *at + patternLength;
            continue;
        }
        text.replace(static_cast<std::size_t>(*at), texts.Pattern.size(), texts.Replacement);
        to += replacementLength - patternLength;
        from = *at + replacementLength;
        ++result.Replaced;
    }
    result.Text = std::move(text);
    return result;
}

void ExpectReplaceAll(const TFakeTarget& target, const TReplaceAllResult& got,
                      const TPlainReplaceAll& expected, const std::string& where) {
    FuzzCheck::ExpectSame(target.Texts[0], expected.Text, "Replace All changes what it finds",
                          where);
    FuzzCheck::Expect(got.Replaced == expected.Replaced && got.FoundAny == expected.FoundAny &&
                          got.Stopped == expected.Stopped,
                      "Replace All counts what it replaced",
                      where + "\nreplaced " + std::to_string(got.Replaced) + " expected " +
                          std::to_string(expected.Replaced));
}

// Hooks that count their calls: the host's quiet display and progress window must end as
// often as they begin, whatever way the loop ends.
struct TCountedHooks {
    int QuietBegun = 0, QuietEnded = 0, ProgressBegun = 0, ProgressEnded = 0;
    TReplaceAllHooks Hooks(std::function<TPromptAnswer()> ask) {
        TReplaceAllHooks hooks;
        hooks.Ask = std::move(ask);
        hooks.BeginQuiet = [this] { ++QuietBegun; };
        hooks.EndQuiet = [this] { ++QuietEnded; };
        hooks.BeginProgress = [this] { ++ProgressBegun; };
        hooks.EndProgress = [this] { ++ProgressEnded; };
        return hooks;
    }
    void ExpectBalanced(const std::string& where) const {
        FuzzCheck::Expect(QuietBegun == QuietEnded && QuietBegun <= 1 &&
                              ProgressBegun == ProgressEnded && ProgressBegun <= 1,
                          "the quiet display and the progress window end as they began", where);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    TSearchTexts texts;
    texts.Options.Case = data.ConsumeBool() ? TCaseSensitivity::Match : TCaseSensitivity::Ignore;
    texts.Options.Words = data.ConsumeBool() ? TWholeWords::On : TWholeWords::Off;
    if (data.ConsumeBool())
        texts.Options.Separators = data.ConsumeRandomLengthString(6);
    // The boxes hold typed notation; the engine gets it unescaped, as the dialog hands it on.
    texts.Pattern = UnescapeText(TextFrom(data, 8));
    texts.Replacement = UnescapeText(TextFrom(data, 8));
    const auto start = data.ConsumeIntegral<TMemoPosition>() % 3000;
    const TMemoPosition length =
        data.ConsumeBool() ? ToEndOfText : data.ConsumeIntegral<TMemoPosition>() % 3000;
    std::vector<TPromptAnswer> answers;
    for (int i = data.ConsumeIntegralInRange(0, 6); i > 0; --i)
        answers.push_back(static_cast<TPromptAnswer>(data.ConsumeIntegralInRange(0, 3)));
    std::vector<std::string> documents;
    while (data.remaining_bytes() > 0 && documents.size() < 4)
        documents.push_back(TextFrom(data, 600));
    if (documents.empty())
        return 0;
    const std::string& text = documents[0];
    const std::string where = Where(text, texts);
    const auto textLength = static_cast<TMemoPosition>(text.size());

    // The forward search in a region of the text, the region clamped to it.
    const TMemoPosition from = std::clamp<TMemoPosition>(start, 0, textLength);
    const TMemoPosition to =
        length < 0 ? from : (length > textLength - from ? textLength : from + length);
    const auto found = FindForward(text, start, length, texts.Pattern, texts.Options);
    const auto naive = NaiveFind(text, from, to, texts.Pattern, texts.Options);
    FuzzCheck::Expect(found == naive, "the forward search finds the first occurrence",
                      where + "\nstart " + std::to_string(start) + " length " +
                          std::to_string(length) + " found " + std::to_string(found.value_or(-1)) +
                          " naive " + std::to_string(naive.value_or(-1)));

    // Find Next over all texts from the first: each occurrence once, in order, none overlapping.
    {
        TFakeTarget target(documents, static_cast<int>(documents.size()) - 1);
        TSearchEngine engine;
        engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
        for (std::size_t index = 0; index < documents.size(); ++index) {
            const std::string& document = documents[index];
            const auto end = static_cast<TMemoPosition>(document.size());
            TMemoPosition next = 0;
            while (const auto at = NaiveFind(document, next, end, texts.Pattern, texts.Options)) {
                FuzzCheck::Expect(engine.DoFind(target, texts) &&
                                      target.ActiveIndex() == static_cast<int>(index) &&
                                      engine.FoundPos() == *at,
                                  "Find Next across the texts stops at each occurrence",
                                  Where(document, texts) + "\ntext " + std::to_string(index) +
                                      " at " + std::to_string(*at));
                next = *at + static_cast<TMemoPosition>(texts.Pattern.size());
            }
        }
        FuzzCheck::Expect(!engine.DoFind(target, texts),
                          "Find Next across the texts ends after the last", where);
    }

    // Replace All in the whole text, without the prompt and with the fuzzed answers.
    for (const bool prompt : {false, true}) {
        TFakeTarget target({text});
        TSearchEngine engine;
        engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
        std::size_t asked = 0;
        TCountedHooks counted;
        const TReplaceAllResult result = engine.ReplaceAll(
            target, texts, prompt ? TPromptMode::Ask : TPromptMode::NoPrompt, counted.Hooks([&] {
                return asked < answers.size() ? answers[asked++] : TPromptAnswer::Stop;
            }));
        const std::string run = where + "\nprompt " + std::to_string(prompt);
        ExpectReplaceAll(target, result,
                         PlainReplaceAll(text, 0, textLength, texts,
                                         prompt ? std::optional(answers) : std::nullopt),
                         run);
        counted.ExpectBalanced(run);
        FuzzCheck::Expect(prompt || counted.ProgressBegun == (result.FoundAny ? 1 : 0),
                          "the progress window shows while replacing without the prompt", run);
    }

    // Replace All over all texts: each text as if it were replaced alone.
    {
        TFakeTarget target(documents, static_cast<int>(documents.size()) - 1);
        TSearchEngine engine;
        engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
        TCountedHooks counted;
        const TReplaceAllResult result =
            engine.ReplaceAll(target, texts, TPromptMode::NoPrompt, counted.Hooks(nullptr));
        int replaced = 0;
        for (std::size_t index = 0; index < documents.size(); ++index) {
            const TPlainReplaceAll alone = PlainReplaceAll(
                documents[index], 0, static_cast<TMemoPosition>(documents[index].size()), texts,
                std::nullopt);
            FuzzCheck::ExpectSame(target.Texts[index], alone.Text,
                                  "Replace All over all texts changes each", where);
            replaced += alone.Replaced;
        }
        FuzzCheck::Expect(result.Replaced == replaced && result.FoundAny == (replaced > 0),
                          "Replace All over all texts counts them all", where);
        counted.ExpectBalanced(where);
    }

    // Replace All in a selection (either direction): only inside it, its end moving with it.
    {
        TFakeTarget target({text});
        target.SetSelection(start, length == ToEndOfText ? -textLength : length % 700 - 350);
        const TMemoPosition selFrom = std::min(target.Start, target.Start + target.Length);
        const TMemoPosition selTo = selFrom + std::abs(target.Length);
        TSearchEngine engine;
        engine.Start(target, TSearchScope::CurrentSel, TSearchOrigin::SelStart);
        const TReplaceAllResult result =
            engine.ReplaceAll(target, texts, TPromptMode::NoPrompt, TReplaceAllHooks{});
        ExpectReplaceAll(target, result, PlainReplaceAll(text, selFrom, selTo, texts, std::nullopt),
                         where + "\nselection " + std::to_string(selFrom) + ".." +
                             std::to_string(selTo));
    }
    return 0;
}
