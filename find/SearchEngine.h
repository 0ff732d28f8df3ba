// The search and replace engine: its state between clicks, one search step across the texts,
// the replacements and the Replace All loop, over an abstract view of the editor.
#pragma once

#include "find/FindText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TRegex;

// One replacement of Replace All: the `Length` characters at `Start` become the `Size` bytes from
// `From` of the inserted texts.
struct TTextEdit {
    TMemoPosition Start = 0;
    TMemoPosition Length = 0;
    std::size_t From = 0;
    std::size_t Size = 0;
};

struct TSearchTexts;

// What a search can tell of a text that is not shown, without showing it.
enum class TTextLook { Unknown, NoOccurrence, Occurrence };

// What the engine needs of the editor: the open texts in tab order, the one shown, its selection.
class TSearchTarget {
public:
    virtual ~TSearchTarget() = default;
    virtual int Count() const = 0;
    virtual int ActiveIndex() const = 0;
    // Switches the shown text; may throw or be refused (the active index then stays).
    virtual void ChangeTab(int index) = 0;
    // The shown text's length, and its characters from start to its end (none from a start past
    // the end; valid until the next change of the text).
    virtual TMemoPosition TextLength() const = 0;
    virtual std::string_view TextFrom(TMemoPosition start) const = 0;
    // Changes whenever the shown text changes; equal versions mean an unchanged text.
    virtual std::uint64_t TextVersion() const = 0;
    virtual TMemoPosition SelStart() const = 0;
    virtual TMemoPosition SelLength() const = 0;
    virtual void SetSelection(TMemoPosition start, TMemoPosition length) = 0;
    // Replaces the selection; the caret stands after the inserted text.
    virtual void SetSelText(std::string_view text) = 0;
    // Makes the ascending, non-overlapping edits as if one after the other from the first, the
    // inserted bytes taken as they are; the caret stands after the last inserted text, nothing
    // selected.
    virtual void ReplaceEdits(std::span<const TTextEdit> edits, std::string_view inserted) = 0;
    virtual void ScrollInView() = 0;
    // Whether the text at index, which is not shown, holds an occurrence of the search (in
    // its own reading) anywhere from its start to its end, as showing it and searching there
    // would tell; Unknown when only showing it can tell. An error ends the search step.
    virtual TTextLook LookInto(int index, const TSearchTexts& texts);
};

enum class TSearchScope { AllDocs, CurrentDoc, CurrentSel };
enum class TSearchOrigin { DocStart, SelStart, Cursor };

// The button that Search Again presses.
enum class TLastButton { None, FindNext, ReplaceNext };

struct TSearchState {
    int DocIndex = 0;
    TMemoPosition SearchPos = 0;
    TMemoPosition SearchLen = 0;
    bool AllDocs = false;
    bool Found = false;
    bool Aborted = false;
    TLastButton LastButton = TLastButton::None;
};

// The two texts of one click: unescaped for a plain search; as typed, with the compiled pattern
// in Regex, for a search by regular expression.
struct TSearchTexts {
    std::string Pattern;
    std::string Replacement;
    TSearchOptions Options;
    std::shared_ptr<TRegex> Regex;
};

// The first occurrence of a search step that runs over a whole text, from its first byte to
// its end. A plain search may be given the text with the line breaks its file has (lone CR or
// LF): an occurrence never spans a line break and meets either as it meets CR LF, so whether
// there is one is the same. A regular expression needs the text as the edit control holds it.
std::optional<TMemoPosition> FirstOccurrence(std::string_view text, const TSearchTexts& texts);

enum class TPromptAnswer { Yes, No, All, Stop };
enum class TPromptMode { Ask, NoPrompt };

// What Replace All asks of its host.
struct TReplaceAllHooks {
    // Prompt for the selected occurrence (already in view).
    std::function<TPromptAnswer()> Ask;
    // From here on the host's status display rests until EndQuiet.
    std::function<void()> BeginQuiet;
    std::function<void()> EndQuiet;
    // Before the replacements of a run without prompt: the progress window comes up.
    std::function<void()> BeginProgress;
    std::function<void()> EndProgress;
    // After each replacement without prompt: lets the progress window be clicked.
    std::function<void()> ProcessMessages;
    // After each replacement that follows the prompt's All: lets the windows be repainted.
    std::function<void()> PaintMessages;
};

struct TReplaceAllResult {
    bool FoundAny = false;
    int Replaced = 0;
    bool Stopped = false; // "Stop" in the prompt, or Abort in the progress window
};

class TSearchEngine {
public:
    TSearchState State;

    // Restarts the state from the scope and origin (Find and Replace All do this).
    void Start(const TSearchTarget& target, TSearchScope scope, TSearchOrigin origin);
    // One search step, across the texts when AllDocs; the occurrence found becomes FoundPos.
    // A regular expression may raise ERegexError.
    bool DoFind(TSearchTarget& target, const TSearchTexts& texts);
    TMemoPosition FoundPos() const { return FoundAt; }
    TMemoPosition FoundLength() const { return FoundSize; }
    // Selects the occurrence as the forward search leaves it: caret at its start, anchor at its
    // end.
    void SelectFound(TSearchTarget& target, const TSearchTexts& texts) const;
    // Replaces the selected occurrence and selects the inserted text.
    void ReplaceFound(TSearchTarget& target, const TSearchTexts& texts);
    // Replaces whatever is selected by the replacement and selects it (Replace Current).
    void ReplaceCurrent(TSearchTarget& target, std::string_view replacement);
    // The loop after the first DoFind of Replace All; runs it first itself.
    TReplaceAllResult ReplaceAll(TSearchTarget& target, const TSearchTexts& texts, TPromptMode mode,
                                 const TReplaceAllHooks& hooks);

    // Takes note of the shown text as a click of the dialog leaves it.
    void NoteText(const TSearchTarget& target);
    // Before a search goes on (Find Next, Replace Next, Search Again): when the user has edited
    // the text searched since NoteText, the stored position means nothing any more, and the
    // search goes on from the caret to the end of the text instead.
    void ResumeAfterEdits(const TSearchTarget& target);

private:
    bool SwitchTo(TSearchTarget& target);
    // Whether a search across the texts may pass the text DocIndex by without showing it: it
    // begins at that text's start and the target tells it holds nothing. The last text is
    // shown all the same, as a search that finds nothing leaves it the active one. Nothing
    // when the look failed (its error is shown; the step ends).
    std::optional<bool> PassesUnshown(TSearchTarget& target, const TSearchTexts& texts) const;
    // The search of one step in the shown text only.
    bool FindInShownText(const TSearchTarget& target, const TSearchTexts& texts);
    bool FindPatternInShownText(const TSearchTarget& target, TRegex& regex);
    // What replaces the occurrence found.
    std::string_view FoundReplacement(const TSearchTexts& texts) const;
    // Whether the bytes before the next search, as they would be with the edits made, differ
    // from the text as it is in a way the search could notice.
    bool LookBackChanges(const TSearchTarget& target, const TSearchTexts& texts,
                         std::span<const TTextEdit> edits, std::string_view inserted) const;
    // The last `count` bytes before the search position, as the edits would leave them.
    std::string EditedTail(const TSearchTarget& target, std::span<const TTextEdit> edits,
                           std::string_view inserted, TMemoPosition count) const;
    // Replaces the occurrence found and all after it without asking; stepDone after each
    // replacement says whether to go on.
    void ReplaceRest(TSearchTarget& target, const TSearchTexts& texts,
                     const std::function<bool()>& stepDone, TReplaceAllResult& result);
    TMemoPosition FoundAt = -1;
    TMemoPosition FoundSize = 0;
    std::string PatternReplacement; // of a regular expression's match found
    TMemoPosition LastInserted = 0; // the length of the last replacement made
    int NotedDoc = -1;
    std::uint64_t NotedText = 0; // the text's version as noted
};
