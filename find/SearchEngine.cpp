// One search step across the texts, the replacements and the Replace All loop.
#include "find/SearchEngine.h"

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
    } catch (const std::exception& error) {
        // The step ends as not found; the error itself is not hidden.
        ErrorReport::Show(error);
        return false;
    }
    return target.ActiveIndex() == State.DocIndex;
}

bool TSearchEngine::FindInShownText(const TSearchTarget& target, const TSearchTexts& texts) {
    // The text is read from one character before the search position, which whole-word matching
    // looks at; reading no further back keeps a search after a replacement from moving the text
    // buffer's gap.
    const TMemoPosition from = std::clamp<TMemoPosition>(
        State.SearchPos - 1, 0, std::max<TMemoPosition>(0, target.TextLength()));
    const auto at = FindForward(target.TextFrom(from), State.SearchPos - from, State.SearchLen,
                                texts.Pattern, texts.Options);
    FoundAt = at ? *at + from : -1;
    State.Found = FoundAt >= 0;
    if (State.Found) {
        const TMemoPosition end = FoundAt + LengthOf(texts.Pattern);
        State.SearchLen -= end - State.SearchPos;
        State.SearchPos = end;
    }
    return State.Found;
}

bool TSearchEngine::DoFind(TSearchTarget& target, const TSearchTexts& texts) {
    FoundAt = -1;
    for (;;) {
        if (target.ActiveIndex() != State.DocIndex) {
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

void TSearchEngine::SelectFound(TSearchTarget& target, const TSearchTexts& texts) const {
    const TMemoPosition length = LengthOf(texts.Pattern);
    target.SetSelection(FoundAt + length, -length);
}

void TSearchEngine::ReplaceFound(TSearchTarget& target, const TSearchTexts& texts) {
    const TMemoPosition inserted = LengthOf(texts.Replacement);
    target.SetSelText(texts.Replacement);
    target.SetSelection(target.SelStart() - inserted, inserted);
    State.SearchPos += inserted - LengthOf(texts.Pattern);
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
                const TMemoPosition inserted = LengthOf(texts.Replacement);
                target.SetSelection(target.SelStart() - inserted, inserted);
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
// shifted, because the search always continues after the inserted text and never looks back
// further than the character before its position. That character is the only one that differs,
// and only whole-word matching reads it: a group ends where it could change the answer.
void TSearchEngine::ReplaceRest(TSearchTarget& target, const TSearchTexts& texts,
                                const std::function<bool()>& stepDone, TReplaceAllResult& result) {
    // Measured again in each text: the texts may hold other bytes there (another reading).
    TMemoPosition patternLength = 0;
    TMemoPosition shift = 0;
    bool replacementEndsWord = false;
    const auto measure = [&] {
        patternLength = LengthOf(texts.Pattern);
        shift = LengthOf(texts.Replacement) - patternLength;
        replacementEndsWord =
            !texts.Replacement.empty() && EndsWord(texts.Replacement.back(), texts.Options);
    };
    measure();
    const bool wholeWords = texts.Options.Words == TWholeWords::On;
    std::vector<TMemoPosition> starts;
    const auto makeGroup = [&] {
        if (starts.empty())
            return;
        target.ReplaceOccurrences(starts, patternLength, texts.Replacement);
        State.SearchPos += shift * static_cast<TMemoPosition>(starts.size());
        starts.clear();
    };
    // Whether the character before the next search differs, as a word's end, between the text
    // with the group made and the text as it is.
    const auto edgeChanges = [&] {
        if (!wholeWords)
            return false;
        if (texts.Replacement.empty())
            return true;
        const std::string_view last = target.TextFrom(State.SearchPos - 1);
        return last.empty() || EndsWord(last.front(), texts.Options) != replacementEndsWord;
    };
    bool found = true;
    while (found) {
        starts.push_back(FoundAt);
        ++result.Replaced;
        if (!stepDone())
            break;
        if (starts.size() >= GroupOccurrences || FoundAt - starts.front() >= GroupSpan ||
            edgeChanges())
            makeGroup();
        // The next text is entered only with this one's replacements made.
        found = FindInShownText(target, texts);
        if (!found) {
            makeGroup();
            found = DoFind(target, texts);
            measure();
        }
    }
    makeGroup();
}
