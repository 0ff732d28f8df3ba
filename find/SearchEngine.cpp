// One search step across the texts, the replacements and the Replace All loop.
#include "find/SearchEngine.h"

#include "find/RegexSearch.h"
#include "platform/ErrorReport.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

namespace {

// Runs the end of a bracket also when the loop between leaves by an exception.
class TFinally {
public:
    explicit TFinally(std::function<void()> action) : Action(std::move(action)) {}
    ~TFinally() {
        if (Action)
            Action();
    }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    std::function<void()> Action;
};

void Call(const std::function<void()>& hook) {
    if (hook)
        hook();
}

TMemoPosition LengthOf(std::string_view text) {
    return static_cast<TMemoPosition>(text.size());
}

// Replace All makes its replacements in groups of at most this many, spanning at most this
// many characters, so that each group is one change of the text.
constexpr std::size_t GroupOccurrences = 1 << 16;
constexpr TMemoPosition GroupSpan = 1 << 22;

} // namespace

TTextLook TSearchTarget::LookInto(int, const TSearchTexts&) {
    return TTextLook::Unknown;
}

std::optional<TMemoPosition> FirstOccurrence(std::string_view text, const TSearchTexts& texts) {
    if (!texts.Regex)
        return FindForward(text, 0, ToEndOfText, texts.Pattern, texts.Options);
    const auto match = texts.Regex->Find(text, 0, LengthOf(text));
    return match ? std::optional(match->Start) : std::nullopt;
}

void TSearchEngine::Start(const TSearchTarget& target, TSearchScope scope, TSearchOrigin origin) {
    const TMemoPosition textLength = target.TextLength();
    switch (scope) {
    case TSearchScope::AllDocs:
        State.DocIndex = 0;
        State.SearchPos = 0;
        // A text not shown yet gets its real length when it is switched to.
        State.SearchLen = target.ActiveIndex() == 0 ? textLength : ToEndOfText;
        State.AllDocs = true;
        break;
    case TSearchScope::CurrentDoc:
        State.DocIndex = target.ActiveIndex();
        State.SearchPos = origin == TSearchOrigin::DocStart ? 0 : target.SelStart();
        State.SearchLen = textLength;
        State.AllDocs = false;
        break;
    case TSearchScope::CurrentSel: {
        const TMemoPosition start = target.SelStart(), length = target.SelLength();
        State.DocIndex = target.ActiveIndex();
        State.SearchPos = std::min(start, start + length);
        State.SearchLen = length < 0 ? -length : length;
        State.AllDocs = false;
        break;
    }
    }
}

bool TSearchEngine::SwitchTo(TSearchTarget& target) {
    if (State.DocIndex < 0 || State.DocIndex >= target.Count())
        return false;
    try {
        target.ChangeTab(State.DocIndex);
    } catch (const ERegexError&) {
        throw; // the pattern in the new text's reading: the command reports it
    } catch (const std::exception& error) {
        // The step ends as not found; the error itself is not hidden.
        ErrorReport::Show(error);
        return false;
    }
    return target.ActiveIndex() == State.DocIndex;
}

std::optional<bool> TSearchEngine::PassesUnshown(TSearchTarget& target,
                                                 const TSearchTexts& texts) const {
    if (!State.AllDocs || State.SearchPos != 0 || State.DocIndex < 0 ||
        State.DocIndex + 1 >= target.Count())
        return false;
    try {
        return target.LookInto(State.DocIndex, texts) == TTextLook::NoOccurrence;
    } catch (const ERegexError&) {
        return false; // the search in the shown text raises it again, as it always did
    } catch (const std::exception& error) {
        ErrorReport::Show(error);
        return std::nullopt;
    }
}

bool TSearchEngine::FindInShownText(const TSearchTarget& target, const TSearchTexts& texts) {
    if (texts.Regex)
        return FindPatternInShownText(target, *texts.Regex);
    // The text is read from one character before the search position, which whole-word matching
    // looks at; reading no further back keeps a search after a replacement from moving the text
    // buffer's gap. A position past the end reads nothing, and finds nothing.
    const TMemoPosition from = std::max<TMemoPosition>(State.SearchPos - 1, 0);
    const auto at = FindForward(target.TextFrom(from), State.SearchPos - from, State.SearchLen,
                                texts.Pattern, texts.Options);
    FoundAt = at ? *at + from : -1;
    FoundSize = LengthOf(texts.Pattern);
    State.Found = FoundAt >= 0;
    if (State.Found) {
        const TMemoPosition end = FoundAt + FoundSize;
        State.SearchLen -= end - State.SearchPos;
        State.SearchPos = end;
    }
    return State.Found;
}

bool TSearchEngine::FindPatternInShownText(const TSearchTarget& target, TRegex& regex) {
    FoundAt = -1;
    State.Found = false;
    const TMemoPosition textLength = target.TextLength();
    const TMemoPosition start = State.SearchPos;
    // A region that an empty match at its end has used up is negative.
    if (start < 0 || start > textLength || State.SearchLen < 0)
        return false;
    const TMemoPosition end =
        State.SearchLen >= textLength - start ? textLength : start + State.SearchLen;
    // Read from as far back as the pattern may look, and no further: see FindInShownText.
    const TMemoPosition from = std::max<TMemoPosition>(0, start - regex.ReadBehindBytes());
    const std::string_view text = target.TextFrom(from);
    const auto match = regex.Find(text, start - from, end - from);
    if (!match)
        return false;
    FoundAt = match->Start + from;
    FoundSize = match->Length;
    PatternReplacement.clear();
    regex.AppendReplacement(PatternReplacement);
    // An empty match is found once: the search goes on a character further.
    const TMemoPosition next =
        FoundSize > 0 ? FoundAt + FoundSize : regex.AfterEmptyMatch(text, match->Start) + from;
    State.SearchLen -= next - State.SearchPos;
    State.SearchPos = next;
    State.Found = true;
    return true;
}

std::string_view TSearchEngine::FoundReplacement(const TSearchTexts& texts) const {
    return texts.Regex ? std::string_view(PatternReplacement) : std::string_view(texts.Replacement);
}

bool TSearchEngine::DoFind(TSearchTarget& target, const TSearchTexts& texts) {
    FoundAt = -1;
    for (;;) {
        if (target.ActiveIndex() != State.DocIndex) {
            const std::optional<bool> passes = PassesUnshown(target, texts);
            if (!passes)
                break;
            if (*passes) {
                ++State.DocIndex;
                State.SearchLen = ToEndOfText;
                continue;
            }
            if (!SwitchTo(target))
                break;
            State.SearchLen = target.TextLength();
        }
        if (FindInShownText(target, texts))
            return true;
        if (!State.AllDocs)
            break;
        ++State.DocIndex;
        State.SearchPos = 0;
        State.SearchLen = ToEndOfText;
        if (State.DocIndex >= target.Count())
            break;
    }
    FoundAt = -1;
    State.Found = false;
    return false;
}

void TSearchEngine::SelectFound(TSearchTarget& target, const TSearchTexts&) const {
    target.SetSelection(FoundAt + FoundSize, -FoundSize);
}

void TSearchEngine::ReplaceFound(TSearchTarget& target, const TSearchTexts& texts) {
    const std::string_view replacement = FoundReplacement(texts);
    const TMemoPosition inserted = LengthOf(replacement);
    target.SetSelText(replacement);
    target.SetSelection(target.SelStart() - inserted, inserted);
    State.SearchPos += inserted - FoundSize;
    LastInserted = inserted;
}

void TSearchEngine::ReplaceCurrent(TSearchTarget& target, std::string_view replacement) {
    const TMemoPosition selected = std::abs(target.SelLength());
    const TMemoPosition inserted = LengthOf(replacement);
    target.SetSelText(replacement);
    target.SetSelection(target.SelStart() - inserted, inserted);
    State.SearchPos += inserted - selected;
}

void TSearchEngine::NoteText(const TSearchTarget& target) {
    NotedDoc = target.ActiveIndex();
    NotedText = target.TextVersion();
}

void TSearchEngine::ResumeAfterEdits(const TSearchTarget& target) {
    const int active = target.ActiveIndex();
    if (active != State.DocIndex || active != NotedDoc || target.TextVersion() == NotedText)
        return;
    const TMemoPosition caret = target.SelStart() + target.SelLength();
    State.SearchPos = caret;
    State.SearchLen = target.TextLength() - caret;
}

TReplaceAllResult TSearchEngine::ReplaceAll(TSearchTarget& target, const TSearchTexts& texts,
                                            TPromptMode mode, const TReplaceAllHooks& hooks) {
    TReplaceAllResult result;
    if (!DoFind(target, texts))
        return result;
    result.FoundAny = true;
    if (mode == TPromptMode::Ask) {
        bool asking = true;
        std::optional<TFinally> quiet;
        do {
            if (!asking) {
                SelectFound(target, texts);
                ReplaceFound(target, texts);
                ++result.Replaced;
                continue;
            }
            SelectFound(target, texts);
            target.ScrollInView();
            const TPromptAnswer answer = hooks.Ask ? hooks.Ask() : TPromptAnswer::Stop;
            if (answer == TPromptAnswer::Stop) {
                result.Stopped = true;
                break;
            }
            if (answer == TPromptAnswer::All) {
                Call(hooks.BeginQuiet);
                quiet.emplace(hooks.EndQuiet);
                ReplaceRest(
                    target, texts,
                    [&] {
                        Call(hooks.PaintMessages);
                        return true;
                    },
                    result);
                // As each replacement after a prompt leaves it: the last inserted text selected.
                target.SetSelection(target.SelStart() - LastInserted, LastInserted);
                return result;
            }
            if (answer != TPromptAnswer::No) {
                ReplaceFound(target, texts);
                ++result.Replaced;
            }
        } while (DoFind(target, texts));
        return result;
    }
    Call(hooks.BeginQuiet);
    const TFinally quiet(hooks.EndQuiet);
    State.Aborted = false;
    Call(hooks.BeginProgress);
    const TFinally progress(hooks.EndProgress);
    ReplaceRest(
        target, texts,
        [&] {
            Call(hooks.ProcessMessages);
            return !State.Aborted;
        },
        result);
    result.Stopped = State.Aborted;
    return result;
}

// The replacements are made a group at a time. Until a group is made, the search goes on in the
// text as it was before the group; that is the text the replacements would leave behind,
// shifted, because the search always continues after the inserted text and looks back only a
// few characters before its position (the character before for whole words, as far as a
// regular expression's lookbehind reaches). Only those can differ: a group ends where they
// could change the answer.
void TSearchEngine::ReplaceRest(TSearchTarget& target, const TSearchTexts& texts,
                                const std::function<bool()>& stepDone, TReplaceAllResult& result) {
    std::vector<TTextEdit> edits;
    std::string inserted;
    TMemoPosition shift = 0;
    const auto makeGroup = [&] {
        if (edits.empty())
            return;
        target.ReplaceEdits(edits, inserted);
        State.SearchPos += shift;
        edits.clear();
        inserted.clear();
        shift = 0;
    };
    const auto addEdit = [&] {
        const std::string_view replacement = FoundReplacement(texts);
        // A plain replacement is the same each time: every edit inserts the one copy.
        if (texts.Regex || edits.empty())
            inserted.append(replacement);
        const std::size_t from = texts.Regex ? inserted.size() - replacement.size() : 0;
        edits.push_back({FoundAt, FoundSize, from, replacement.size()});
        shift += LengthOf(replacement) - FoundSize;
        LastInserted = LengthOf(replacement);
    };
    try {
        bool found = true;
        while (found) {
            addEdit();
            ++result.Replaced;
            if (!stepDone())
                break;
            if (edits.size() >= GroupOccurrences || FoundAt - edits.front().Start >= GroupSpan ||
                LengthOf(inserted) >= GroupSpan || LookBackChanges(target, texts, edits, inserted))
                makeGroup();
            // The next text is entered only with this one's replacements made.
            found = FindInShownText(target, texts);
            if (!found) {
                makeGroup();
                found = DoFind(target, texts);
            }
        }
    } catch (const ERegexError&) {
        // What was counted as replaced is replaced.
        makeGroup();
        throw;
    }
    makeGroup();
}

std::string TSearchEngine::EditedTail(const TSearchTarget& target, std::span<const TTextEdit> edits,
                                      std::string_view inserted, TMemoPosition count) const {
    std::string tail;
    const auto prepend = [&](std::string_view piece) {
        const std::size_t wanted = static_cast<std::size_t>(count) - tail.size();
        tail.insert(0, piece.substr(piece.size() - std::min(wanted, piece.size())));
    };
    TMemoPosition position = State.SearchPos;
    for (std::size_t index = edits.size(); index-- > 0 && LengthOf(tail) < count;) {
        const TTextEdit& edit = edits[index];
        const TMemoPosition end = edit.Start + edit.Length;
        prepend(target.TextFrom(end).substr(0, static_cast<std::size_t>(position - end)));
        prepend(inserted.substr(edit.From, edit.Size));
        position = edit.Start;
    }
    if (LengthOf(tail) < count) {
        const TMemoPosition from = std::max<TMemoPosition>(0, position - count);
        prepend(target.TextFrom(from).substr(0, static_cast<std::size_t>(position - from)));
    }
    return tail;
}

bool TSearchEngine::LookBackChanges(const TSearchTarget& target, const TSearchTexts& texts,
                                    std::span<const TTextEdit> edits,
                                    std::string_view inserted) const {
    if (!texts.Regex) {
        // Only whole-word matching reads the character before, and only as a word's end.
        if (texts.Options.Words != TWholeWords::On)
            return false;
        if (texts.Replacement.empty())
            return true;
        const std::string_view last = target.TextFrom(State.SearchPos - 1);
        return last.empty() || EndsWord(last.front(), texts.Options) !=
                                   EndsWord(texts.Replacement.back(), texts.Options);
    }
    const TRegex& regex = *texts.Regex;
    const auto actualTail = [&](TMemoPosition count) {
        const TMemoPosition start = std::max<TMemoPosition>(0, State.SearchPos - count);
        return std::string(
            target.TextFrom(start).substr(0, static_cast<std::size_t>(State.SearchPos - start)));
    };
    if (const TMemoPosition count = regex.LookBehindBytes(); count > 0)
        return EditedTail(target, edits, inserted, count) != actualTail(count);
    // Otherwise the pattern asks of the character before only whether it is a line break, the
    // CR of one, or a word's end; the start of the text counts apart.
    const auto kind = [&](std::string_view last) {
        if (last.empty())
            return 8;
        const char c = last.back();
        return (c == '\r' ? 1 : 0) | (c == '\n' ? 2 : 0) |
               (regex.WholeWords() && regex.EndsWord(c) ? 4 : 0);
    };
    return kind(EditedTail(target, edits, inserted, 1)) != kind(actualTail(1));
}
