// Fuzz target for the search: the forward search and the engine's Find across texts, Replace
// All with and without its prompt, in a text and in a selection, against a naive search; and
// the search across texts that looks into the texts not shown where they lie (files in their
// readings and line ends, own copies) against the one that shows every text in turn.
#include "find/RegexSearch.h"
#include "find/SearchEngine.h"
#include "platform/LineEnds.h"
#include "platform/Readings.h"
#include "platform/TextImage.h"
#include "tests/find/FakeTarget.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <set>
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

// A text as it lies while it is not shown: a file in some reading with some line ends, or the
// text's own copy; and the edit control's bytes that showing it gives.
struct TStoredText {
    std::string Shown;
    TCharSet Reading;
    TTextFileForm Form;
    std::string Path;
};

// Stores the edit control's text in the way the fuzzed choice asks, where that way gives the
// same text back when it is shown; else as its own copy.
TStoredText StoredText(const TScratchFolder& scratch, const std::string& name, std::string shown,
                       std::uint8_t choice) {
    static constexpr TLineEndStyle Styles[] = {TLineEndStyle::CrLf, TLineEndStyle::Lf,
                                               TLineEndStyle::Cr};
    static constexpr TCharSet Choices[] = {TCharSet::Windows1252, TCharSet::Utf8,
                                           TCharSet::Utf8.WithMark(TByteOrderMark::Present),
                                           TCharSet::Utf16Le.WithMark(TByteOrderMark::Present),
                                           TCharSet::Utf16Be.WithMark(TByteOrderMark::Present)};
    const TCharSet reading = Choices[choice % std::size(Choices)];
    const std::string lines = WithLineEnds(shown, Styles[choice / 8 % std::size(Styles)]);
    const std::string file = Readings::FileBytes(lines, reading);
    // What a load settles on by the file's head, and the text it then shows.
    const std::optional<TCharSet> settled = Readings::ReadingOfHead(file);
    const bool asMeant =
        choice % 2 == 0 &&
        settled.value_or(TCharSet::Windows1252) ==
            (reading.HasMark() || reading.Utf16() ? reading : TCharSet::Windows1252);
    if (asMeant && NormalizeLineEnds(Readings::TextBytes(file, reading)) == shown)
        return {shown, reading, TTextFileForm::File, scratch.WriteFile(name, file)};
    const TCharSet copyReading = choice & 1 ? TCharSet::Utf8 : TCharSet::Windows1252;
    return {shown, copyReading, TTextFileForm::OwnCopy, scratch.WriteFile(name, shown)};
}

// The typed texts in each reading: a plain search is the same bytes in all of them, a pattern
// is compiled for the reading.
struct TTextsByReading {
    TSearchTexts Plain;
    bool Pattern = false;
    TSearchTexts In(TCharSet reading) const {
        TSearchTexts texts = Plain;
        if (Pattern)
            texts.Regex =
                std::make_shared<TRegex>(Plain.Pattern, Plain.Replacement, reading, Plain.Options);
        return texts;
    }
};

// The texts of an editor whose search enters every text it passes (Looking false) or looks into
// the stored texts not shown (Looking true). Entering a text makes the search's texts those of
// its reading, as the editor does; leaving a changed one stores it as its own copy.
class TStoredTarget : public TFakeTarget {
public:
    TStoredTarget(std::vector<TStoredText> stored, int active, bool looking,
                  const TTextsByReading& typed)
        : TFakeTarget(ShownTexts(stored), active), Stored(std::move(stored)), Typed(typed) {
        LooksIntoTexts = looking;
        Current = Typed.In(Stored[static_cast<std::size_t>(active)].Reading);
        Left = Version;
    }
    void ChangeTab(int index) override {
        if (index != Active && Version != Left) {
            TStoredText& left = Stored[static_cast<std::size_t>(Active)];
            left.Form = TTextFileForm::OwnCopy;
            std::ofstream(left.Path, std::ios::binary | std::ios::trunc) << Text();
        }
        Shown.push_back(index);
        TFakeTarget::ChangeTab(index);
        Current = Typed.In(Stored[static_cast<std::size_t>(index)].Reading);
        Left = Version;
    }
    TTextLook LookInto(int index, const TSearchTexts& texts) override {
        if (!LooksIntoTexts)
            return TSearchTarget::LookInto(index, texts);
        const TStoredText& stored = Stored[static_cast<std::size_t>(index)];
        Image.Read(stored.Path, stored.Form);
        const TSearchTexts inReading = Typed.In(stored.Reading);
        return FirstOccurrence(inReading.Regex ? Image.ControlText() : Image.Lines(), inReading)
                   ? TTextLook::Occurrence
                   : TTextLook::NoOccurrence;
    }

    TSearchTexts Current; // the search's texts, in the shown text's reading
    std::vector<int> Shown;

private:
    static std::vector<std::string> ShownTexts(const std::vector<TStoredText>& stored) {
        std::vector<std::string> texts;
        for (const TStoredText& text : stored)
            texts.push_back(text.Shown);
        return texts;
    }
    std::vector<TStoredText> Stored;
    const TTextsByReading& Typed;
    TTextImage Image;
    std::uint64_t Left = 0; // the version of the shown text as it was entered
};

// What a run across the texts did, as a user can tell: where it found (text and position),
// what it replaced, where it ended, and each text afterwards.
struct TAcrossRun {
    std::vector<std::pair<int, TMemoPosition>> Found;
    TReplaceAllResult Result;
    bool PatternFault = false;
    int Active = 0;
    std::vector<std::string> Texts;
    bool operator==(const TAcrossRun& other) const {
        return Found == other.Found && Result.FoundAny == other.Result.FoundAny &&
               Result.Replaced == other.Result.Replaced && Result.Stopped == other.Result.Stopped &&
               PatternFault == other.PatternFault && Active == other.Active && Texts == other.Texts;
    }
};

enum class TAcrossWork { FindNext, FindAfterSwitch, ReplaceAll, PromptedReplaceAll };

TAcrossRun RunAcross(TStoredTarget& target, TAcrossWork work, int handSwitch,
                     const std::vector<TPromptAnswer>& answers) {
    TAcrossRun run;
    TSearchEngine engine;
    try {
        engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
        if (work == TAcrossWork::ReplaceAll || work == TAcrossWork::PromptedReplaceAll) {
            std::size_t asked = 0;
            TReplaceAllHooks hooks;
            hooks.Ask = [&] {
                return asked < answers.size() ? answers[asked++] : TPromptAnswer::Stop;
            };
            run.Result = engine.ReplaceAll(
                target, target.Current,
                work == TAcrossWork::ReplaceAll ? TPromptMode::NoPrompt : TPromptMode::Ask, hooks);
        } else {
            for (int step = 0; engine.DoFind(target, target.Current); ++step) {
                engine.SelectFound(target, target.Current);
                run.Found.emplace_back(target.Active, engine.FoundPos());
                // The user shows another text by hand; the search goes back to its own.
                if (work == TAcrossWork::FindAfterSwitch && step == 0)
                    target.ChangeTab(handSwitch);
            }
        }
    } catch (const ERegexError&) {
        run.PatternFault = true;
    }
    run.Active = target.Active;
    run.Texts = target.Texts;
    return run;
}

std::string Listed(const TAcrossRun& run) {
    std::string listed = "found";
    for (const auto& [text, at] : run.Found)
        listed += " " + std::to_string(text) + ":" + std::to_string(at);
    return listed + " replaced " + std::to_string(run.Result.Replaced) + " fault " +
           std::to_string(run.PatternFault) + " active " + std::to_string(run.Active) + "\ntexts " +
           FuzzCheck::Listed(run.Texts, " ");
}

// Each kind of work across the stored texts, by an editor that shows every text in turn and by
// one that looks into the texts not shown: the same occurrences, replacements and texts, the
// same text active at the end, and no text shown that the other did not show.
// Each editor stores its texts in files of its own, as leaving a changed text rewrites them.
void ExpectLookingLikeShowing(const std::function<std::vector<TStoredText>(const char*)>& store,
                              int active, int handSwitch, const TTextsByReading& typed,
                              const std::vector<TPromptAnswer>& answers, const std::string& where) {
    for (const TAcrossWork work : {TAcrossWork::FindNext, TAcrossWork::FindAfterSwitch,
                                   TAcrossWork::ReplaceAll, TAcrossWork::PromptedReplaceAll}) {
        TStoredTarget showing(store("showing"), active, false, typed);
        TStoredTarget looking(store("looking"), active, true, typed);
        const TAcrossRun shown = RunAcross(showing, work, handSwitch, answers);
        const TAcrossRun looked = RunAcross(looking, work, handSwitch, answers);
        const std::string detail = where + "\nwork " + std::to_string(static_cast<int>(work)) +
                                   " active " + std::to_string(active) + "\nshowing " +
                                   Listed(shown) + "\nlooking " + Listed(looked);
        FuzzCheck::Expect(shown == looked,
                          "looking into the texts not shown finds what showing them finds", detail);
        FuzzCheck::Expect(
            std::ranges::includes(std::set(showing.Shown.begin(), showing.Shown.end()),
                                  std::set(looking.Shown.begin(), looking.Shown.end())),
            "looking into the texts shows none that showing them did not", detail);
    }
}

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
    // How each text lies while it is not shown, which is shown first, where the user switches.
    std::vector<std::uint8_t> storage;
    for (int i = 0; i < 4; ++i)
        storage.push_back(data.ConsumeIntegral<std::uint8_t>());
    const int firstShown = data.ConsumeIntegralInRange(0, 3);
    const int handSwitch = data.ConsumeIntegralInRange(0, 3);
    const bool byPattern = data.ConsumeBool();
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

    // The texts stored where they lie while not shown, searched by plain text or by a pattern
    // (the typed text, where it compiles in every reading).
    {
        static const TScratchFolder scratch("search");
        const auto store = [&](const char* editor) {
            std::vector<TStoredText> stored;
            for (std::size_t index = 0; index < documents.size(); ++index)
                stored.push_back(StoredText(scratch, editor + std::to_string(index),
                                            NormalizeLineEnds(documents[index]), storage[index]));
            return stored;
        };
        const std::vector<TStoredText> stored = store("first");
        TTextsByReading typed{texts, false};
        if (byPattern) {
            typed.Plain.Pattern = EscapeText(texts.Pattern);
            typed.Plain.Replacement = EscapeText(texts.Replacement);
            typed.Pattern = true;
            try {
                for (const TStoredText& text : stored)
                    typed.In(text.Reading);
            } catch (const ERegexError&) {
                typed = TTextsByReading{texts, false};
            }
        }
        const int count = static_cast<int>(stored.size());
        ExpectLookingLikeShowing(store, firstShown % count, handSwitch % count, typed, answers,
                                 where + "\npattern " + std::to_string(typed.Pattern));
    }
    return 0;
}
