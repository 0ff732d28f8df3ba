// One search step across the texts, the replacements and the Replace All loop.
#include "find/SearchEngine.h"

#include "platform/ErrorReport.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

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

} // namespace

void TSearchEngine::Start(const TSearchTarget& target, TSearchScope scope, TSearchOrigin origin) {
    const TMemoPosition textLength = LengthOf(target.Text());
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

bool TSearchEngine::DoFind(TSearchTarget& target, const TSearchTexts& texts) {
    FoundAt = -1;
    for (;;) {
        if (target.ActiveIndex() != State.DocIndex) {
            if (!SwitchTo(target))
                break;
            State.SearchLen = LengthOf(target.Text());
        }
        if (const auto at = FindForward(target.Text(), State.SearchPos, State.SearchLen,
                                        texts.Pattern, texts.Options)) {
            FoundAt = *at;
            break;
        }
        if (!State.AllDocs)
            break;
        ++State.DocIndex;
        State.SearchPos = 0;
        State.SearchLen = ToEndOfText;
        if (State.DocIndex >= target.Count())
            break;
    }
    State.Found = FoundAt >= 0;
    if (State.Found) {
        const TMemoPosition end = FoundAt + LengthOf(texts.Pattern);
        State.SearchLen -= end - State.SearchPos;
        State.SearchPos = end;
    }
    return State.Found;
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
    NotedText = std::hash<std::string_view>{}(target.Text());
}

void TSearchEngine::ResumeAfterEdits(const TSearchTarget& target) {
    const int active = target.ActiveIndex();
    if (active != State.DocIndex || active != NotedDoc ||
        std::hash<std::string_view>{}(target.Text()) == NotedText)
        return;
    const TMemoPosition caret = target.SelStart() + target.SelLength();
    State.SearchPos = caret;
    State.SearchLen = LengthOf(target.Text()) - caret;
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
                asking = false;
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
    const TMemoPosition shift = LengthOf(texts.Replacement) - LengthOf(texts.Pattern);
    do {
        SelectFound(target, texts);
        target.SetSelText(texts.Replacement);
        State.SearchPos += shift;
        ++result.Replaced;
        Call(hooks.ProcessMessages);
    } while (!State.Aborted && DoFind(target, texts));
    result.Stopped = State.Aborted;
    return result;
}
