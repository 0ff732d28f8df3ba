// The search engine over a stand-in editor: scopes, steps across texts, replacements, Replace All.
#include "find/SearchEngine.h"
#include "platform/ErrorReport.h"
#include "platform/Errors.h"
#include "tests/find/FakeTarget.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds the search texts used throughout these tests. Case is ignored and the separators are
// blank, comma, full stop, colon and semicolon, so whole-word expectations below depend on this
// set. Changing it here changes which occurrences count as words in the group tests.
TSearchTexts Texts(std::string pattern, std::string replacement = "",
                   TWholeWords words = TWholeWords::Off) {
    return {std::move(pattern), std::move(replacement),
            TSearchOptions{TCaseSensitivity::Ignore, words, " ,.:;"}, nullptr};
}

// Finds every occurrence from the start as Find, then Find Next, would; gives their positions.
std::vector<TMemoPosition> FindAll(TSearchEngine& engine, TFakeTarget& target,
                                   const TSearchTexts& texts) {
    std::vector<TMemoPosition> found;
    // The loop ends because each successful DoFind moves the engine's own search place on. It
    // begins wherever the engine stands, not at position 0: called after a first hit at 0 in "abc
    // abc abc", it gives 4 and 8.
    while (engine.DoFind(target, texts)) {
        engine.SelectFound(target, texts);
        found.push_back(engine.FoundPos());
    }
    return found;
}

TEST(SearchEngine, FindNextWalksTheOccurrencesWithoutWrapping) {
    TFakeTarget target({"abc abc abc"});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    const TSearchTexts texts = Texts("abc");
    ASSERT_TRUE(engine.DoFind(target, texts));
    engine.SelectFound(target, texts);
    // The forward search's selection: anchor at the end, caret at the start.
    EXPECT_EQ(target.Start, 3);
    EXPECT_EQ(target.Length, -3);
    // One occurrence, at 0, is already consumed by the DoFind above, so only the two behind it may
    // come back. A 0 in the list would mean that the search had wrapped or had not moved on.
    EXPECT_EQ((std::vector<TMemoPosition>{4, 8}), FindAll(engine, target, texts));
    EXPECT_FALSE(engine.State.Found);
    // The failed step leaves the last occurrence selected rather than the rest of the text.
    EXPECT_EQ(target.Start, 11);
    EXPECT_EQ(target.Length, -3);
}

TEST(SearchEngine, StartFollowsScopeAndOrigin) {
    struct TCase {
        const char* Name;
        TSearchScope Scope;
        TSearchOrigin Origin;
        int Active;
        // In the table below, SelStart names the enumerator of TSearchOrigin brought in by the
        // using declaration. This member of the same name is reached only through an object, as
        // c.SelStart.
        TMemoPosition SelStart, SelLength;
        TSearchState Expected;
    };
    using enum TSearchScope;
    using enum TSearchOrigin;
    // Expected lists text index, search position, search length and the all-texts flag. The length
    // is not reduced by the start: starting at 3 in a ten-character text still gives 10. Only a
    // selection gives its own length, and a backward one is turned round: start 7 with length -5
    // covers 2 to 7 and becomes position 2, length 5. With all texts the origin is ignored, and
    // the length stays open when the first text is not the shown one.
    const TCase cases[] = {
        {"all texts from the first", AllDocs, DocStart, 0, 3, 2, {0, 0, 10, true}},
        {"all texts from another", AllDocs, Cursor, 1, 3, 2, {0, 0, ToEndOfText, true}},
        {"current text from its start", CurrentDoc, DocStart, 1, 3, 2, {1, 0, 10, false}},
        {"current text from the selection", CurrentDoc, SelStart, 1, 3, 2, {1, 3, 10, false}},
        {"current text from the cursor", CurrentDoc, Cursor, 0, 7, -4, {0, 7, 10, false}},
        {"forward selection", CurrentSel, SelStart, 0, 2, 5, {0, 2, 5, false}},
        {"backward selection", CurrentSel, SelStart, 0, 7, -5, {0, 2, 5, false}},
    };
    for (const TCase& c : cases) {
        TFakeTarget target({"0123456789", "0123456789"}, c.Active);
        // The selection must be set before Start, which reads it from the target for the selection
        // and cursor cases.
        target.SetSelection(c.SelStart, c.SelLength);
        TSearchEngine engine;
        engine.Start(target, c.Scope, c.Origin);
        EXPECT_EQ(engine.State.DocIndex, c.Expected.DocIndex) << c.Name;
        EXPECT_EQ(engine.State.SearchPos, c.Expected.SearchPos) << c.Name;
        EXPECT_EQ(engine.State.SearchLen, c.Expected.SearchLen) << c.Name;
        EXPECT_EQ(engine.State.AllDocs, c.Expected.AllDocs) << c.Name;
    }
}

TEST(SearchEngine, AllTextsSwitchesToTheTextThatHoldsIt) {
    // Text 1 is shown at the outset, yet the search has to begin at text 0 and pass through all
    // three. The needle stands behind "x ", hence position 2.
    TFakeTarget target({"one", "two", "x needle"}, 1);
    TSearchEngine engine;
    engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
    const TSearchTexts texts = Texts("needle");
    ASSERT_TRUE(engine.DoFind(target, texts));
    EXPECT_EQ(target.Active, 2);
    EXPECT_EQ(engine.FoundPos(), 2);
    EXPECT_FALSE(engine.DoFind(target, texts));
    EXPECT_EQ(target.Active, 2); // stays in the last text, no return to where it began
    EXPECT_FALSE(engine.DoFind(target, texts)) << "a step past the last text finds nothing";
}

TEST(SearchEngine, AllTextsGoesOnInEveryText) {
    TFakeTarget target({"ab", "b ab", "", "abab"});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
    const TSearchTexts texts = Texts("ab");
    // Pairs of text index and position, as a position alone would not tell the texts apart. Text 2
    // is empty and must be passed over without ending the search, and "abab" must give two hits,
    // at 0 and 2.
    std::vector<std::pair<int, TMemoPosition>> found;
    // SelectFound is not called here, so the loop also shows that progress rests on the engine's
    // state and not on the target's selection.
    while (engine.DoFind(target, texts))
        found.emplace_back(target.Active, engine.FoundPos());
    EXPECT_EQ((std::vector<std::pair<int, TMemoPosition>>{{0, 0}, {1, 2}, {3, 0}, {3, 2}}), found);
}

TEST(SearchEngine, ARefusedOrFailingSwitchEndsTheStep) {
    TFakeTarget target({"x", "needle"});
    // A refused switch raises no error; it shows only in Active staying at 0. The engine has to
    // notice that, or it would go on as if text 1 were shown.
    target.Refused.insert(1);
    TSearchEngine engine;
    engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
    EXPECT_FALSE(engine.DoFind(target, Texts("needle")));
    EXPECT_EQ(target.Active, 0);

    // The second way a switch can go wrong: it throws. DoFind must turn the exception into one
    // report and a false result, since an exception leaving DoFind would fail the test.
    struct TThrowing : TFakeTarget {
        using TFakeTarget::TFakeTarget;
        void ChangeTab(int) override { throw EQuilletError("Cannot open file x"); }
    } failing({"x", "needle"});
    std::vector<std::string> reports;
    // The handler holds a reference to the local reports, so it has to be removed before that
    // vector goes out of scope. That is why the reset follows directly after the step and before
    // the checks.
    ErrorReport::SetHandler([&](const std::string& text) { reports.push_back(text); });
    // The engine is reused after a failed search on another target; Start has to set its state
    // afresh from the target passed in.
    engine.Start(failing, TSearchScope::AllDocs, TSearchOrigin::DocStart);
    EXPECT_FALSE(engine.DoFind(failing, Texts("needle")));
    ErrorReport::SetHandler(nullptr);
    EXPECT_EQ((std::vector<std::string>{"Cannot open file x"}), reports);
}

// A target that can look into the texts not shown is switched only to the texts that hold an
// occurrence, and to the last one where a search that finds nothing ends; the occurrences are
// the ones found by switching to every text in turn.
TEST(SearchEngine, AcrossTextsOnlyTheTextsWithAnOccurrenceAreShown) {
    // Only texts 0 and 2 hold "ab". Text 5 holds none but is the last, so it is where both kinds
    // of search must end.
    const std::vector<std::string> texts = {"ab", "none", "b ab", "", "no", "zz"};
    // Both vectors are indexed by the bool `looking`: entry 0 is the run that switches to each
    // text, entry 1 the run that looks first. They are compared after the loop.
    std::vector<std::vector<std::pair<int, TMemoPosition>>> found(2);
    std::vector<std::vector<int>> shown(2);
    for (const bool looking : {false, true}) {
        struct TRecording : TFakeTarget {
            using TFakeTarget::TFakeTarget;
            // Notes the index before passing the call on, so the order of the switches is kept.
            // Text 0 is shown from the start and therefore never appears in the list.
            void ChangeTab(int index) override {
                Shown.push_back(index);
                TFakeTarget::ChangeTab(index);
            }
            std::vector<int> Shown;
        } target(texts, 0);
        target.LooksIntoTexts = looking;
        TSearchEngine engine;
        engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
        while (engine.DoFind(target, Texts("ab")))
            found[looking].emplace_back(target.Active, engine.FoundPos());
        EXPECT_EQ(target.Active, 5) << "the last text, as the search ends there";
        shown[looking] = target.Shown;
        if (looking) {
            EXPECT_EQ(target.Looked, (std::vector<int>{1, 2, 3, 4}))
                << "the shown one is searched, the last one shown";
        }
    }
    EXPECT_EQ(found[true], found[false]);
    EXPECT_EQ(found[true], (std::vector<std::pair<int, TMemoPosition>>{{0, 0}, {2, 2}}));
    EXPECT_EQ(shown[false], (std::vector<int>{1, 2, 3, 4, 5}));
    // Text 2 is shown for its occurrence and text 5 as the end of the search. Texts 1, 3 and 4
    // were only looked into.
    EXPECT_EQ(shown[true], (std::vector<int>{2, 5}));
}

TEST(SearchEngine, AFailedLookEndsTheStepWhereItFailed) {
    TFakeTarget target({"x", "y", "needle"});
    target.LooksIntoTexts = true;
    // The look fails at text 1, before the needle in text 2 is reached. The step must end there
    // and not skip the text, since skipping would silently leave a text unsearched.
    target.LookFails.insert(1);
    std::vector<std::string> reports;
    ErrorReport::SetHandler([&](const std::string& text) { reports.push_back(text); });
    TSearchEngine engine;
    engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
    const bool found = engine.DoFind(target, Texts("needle"));
    ErrorReport::SetHandler(nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(reports, std::vector<std::string>{"Cannot save text to temporary file 1"});
    EXPECT_EQ(target.Active, 0) << "no text entered";
    EXPECT_EQ(target.Switches, 0);
    EXPECT_EQ(engine.State.DocIndex, 1) << "the next step tries that text again";
}

// After a switch by hand the next step goes back to the search's text and on at its place; a
// target that looks into texts not shown shows it all the same, as a look covers whole texts.
TEST(SearchEngine, ContinuesInItsTextAfterAManualSwitch) {
    for (const TSearchScope scope : {TSearchScope::CurrentDoc, TSearchScope::AllDocs})
        for (const bool looking : {false, true}) {
            TFakeTarget target({"ab ab", "ab", "c"});
            target.LooksIntoTexts = looking;
            TSearchEngine engine;
            engine.Start(target, scope, TSearchOrigin::DocStart);
            const TSearchTexts texts = Texts("ab");
            ASSERT_TRUE(engine.DoFind(target, texts));
            // Switches the target directly, without telling the engine, as a user choosing another
            // tab would. The engine can learn of it only by comparing the shown text with its own
            // DocIndex.
            target.ChangeTab(2);
            ASSERT_TRUE(engine.DoFind(target, texts));
            EXPECT_EQ(target.Active, 0) << looking;
            // The search resumes at its place in "ab ab", behind the first hit at 0, and so finds
            // 3. Starting text 0 again would give 0, and going on in the shown text "c" would find
            // nothing.
            EXPECT_EQ(engine.FoundPos(), 3) << looking;
            EXPECT_TRUE(target.Looked.empty()) << looking;
        }
}

TEST(SearchEngine, ReplaceFoundSelectsTheInsertedTextAndMovesOn) {
    struct TCase {
        std::string Replacement;
        std::string Result;
        TMemoPosition NextFound;
    };
    // The next hit depends on the length of the replacement. The first "ab" starts at 2: with
    // "XYZW" the inserted text ends at 6 and the next "ab" follows the blank at 7; with an empty
    // replacement the search goes on at 2 and finds 3.
    for (const TCase& c : {TCase{"XYZW", "a XYZW ab", 7}, TCase{"", "a  ab", 3}}) {
        TFakeTarget target({"a ab ab"});
        TSearchEngine engine;
        engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
        const TSearchTexts texts = Texts("ab", c.Replacement);
        ASSERT_TRUE(engine.DoFind(target, texts));
        engine.SelectFound(target, texts);
        engine.ReplaceFound(target, texts);
        EXPECT_EQ(target.Texts[0], c.Result);
        EXPECT_EQ(target.Selected(), c.Replacement);
        EXPECT_EQ(target.Start, 2);
        ASSERT_TRUE(engine.DoFind(target, texts));
        EXPECT_EQ(engine.FoundPos(), c.NextFound);
    }
}

TEST(SearchEngine, ReplaceCurrentReplacesWhateverIsSelected) {
    TFakeTarget target({"one two two"});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    const TSearchTexts texts = Texts("two");
    ASSERT_TRUE(engine.DoFind(target, texts));
    engine.SelectFound(target, texts);
    target.SetSelection(0, 7); // the user widened the selection by hand
    // The selection "one two" is replaced whole although the occurrence was only "two". The next
    // search has to start behind the inserted "2", at 1: the old place behind the occurrence, 7,
    // lies beyond the new five-character text.
    engine.ReplaceCurrent(target, "2");
    EXPECT_EQ(target.Texts[0], "2 two");
    EXPECT_EQ(target.Selected(), "2");
    ASSERT_TRUE(engine.DoFind(target, texts));
    EXPECT_EQ(engine.FoundPos(), 2);
}

// A Replace All host that records what the engine asked of it.
struct TRecordingHooks {
    // The answers are used up from the front, one for each question. A question too many makes
    // at(0) throw, and an answer left over can be checked for after the run.
    std::vector<TPromptAnswer> Answers;
    std::vector<std::string> Events;
    std::vector<std::string> AskedAbout;
    std::function<void()> OnProcess;
    int Paints = 0; // the windows repainted after the prompt's All

    // The lambdas fill the members of TReplaceAllHooks by position, so their order here must
    // follow that type's declaration. They hold this object and the target by reference, and both
    // must outlive the returned hooks.
    TReplaceAllHooks Make(TFakeTarget& target) {
        return {
            [this, &target] {
                // Read at the moment of the question, because the selection changes once the
                // engine acts on the answer.
                AskedAbout.push_back(target.Selected());
                Events.push_back("ask");
                const TPromptAnswer answer = Answers.at(0);
                Answers.erase(Answers.begin());
                return answer;
            },
            [this] { Events.push_back("quiet"); },
            [this] { Events.push_back("loud"); },
            [this] { Events.push_back("show"); },
            [this] { Events.push_back("hide"); },
            [this] {
                Events.push_back("process");
                if (OnProcess)
                    OnProcess();
            },
            [this] { ++Paints; },
        };
    }
};

struct TReplaceAllCase {
    const char* Name;
    std::string Text;
    std::string Pattern, Replacement;
    TSearchScope Scope;
    TMemoPosition SelStart, SelLength;
    std::string Result;
    int Replaced;
};

TEST(SearchEngine, ReplaceAllWithoutPrompt) {
    using enum TSearchScope;
    // The end of a selected range has to move with the text. In the shrinking row the range 0 to 9
    // covers "abc abc z"; after two replacements the text is "x x z abc", where an end left at 9
    // would take in the last "abc" too. In the second row, searching the inserted "aa" again would
    // never come to an end.
    const TReplaceAllCase cases[] = {
        {"no overlaps", "aaaa", "aa", "b", CurrentDoc, 0, 0, "bb", 2},
        {"inserted text not searched again", "a a", "a", "aa", CurrentDoc, 0, 0, "aa aa", 2},
        {"only inside the selection", "x abc y abc", "abc", "Q", CurrentSel, 0, 7, "x Q y abc", 1},
        {"a shrinking range", "abc abc z abc", "abc", "x", CurrentSel, 0, 9, "x x z abc", 2},
        {"a growing range", "abc abc z abc", "abc", "wxyz", CurrentSel, 0, 9, "wxyz wxyz z abc", 2},
        {"backward selection", "abc abc z abc", "abc", "x", CurrentSel, 9, -9, "x x z abc", 2},
        {"from the cursor", "ab ab ab", "ab", "", CurrentDoc, 3, 0, "ab  ", 2},
    };
    for (const TReplaceAllCase& c : cases) {
        TFakeTarget target({c.Text});
        target.SetSelection(c.SelStart, c.SelLength);
        TSearchEngine engine;
        // The origin is Cursor for each row, yet a selection scope must use the selection's lower
        // end. In the backward row the cursor origin would be 9, behind both occurrences that are
        // to be replaced.
        engine.Start(target, c.Scope, TSearchOrigin::Cursor);
        TRecordingHooks hooks;
        const TReplaceAllResult result = engine.ReplaceAll(
            target, Texts(c.Pattern, c.Replacement), TPromptMode::NoPrompt, hooks.Make(target));
        EXPECT_EQ(target.Texts[0], c.Result) << c.Name;
        EXPECT_EQ(result.Replaced, c.Replaced) << c.Name;
        EXPECT_TRUE(result.FoundAny) << c.Name;
        EXPECT_FALSE(result.Stopped) << c.Name;
        EXPECT_EQ(target.Length, 0) << c.Name << ": the inserted text is not reselected";
    }
}

TEST(SearchEngine, ReplaceAllWithoutPromptBracketsTheRunAndCanBeAborted) {
    TFakeTarget target({"a a a a"});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    TRecordingHooks hooks;
    int steps = 0;
    // Runs inside ReplaceAll, once for each occurrence. The flag set in the second step still lets
    // that occurrence be replaced, so two are changed and two left.
    hooks.OnProcess = [&] {
        if (++steps == 2)
            engine.State.Aborted = true; // what the progress window's Abort button does
    };
    const TReplaceAllResult result =
        engine.ReplaceAll(target, Texts("a", "b"), TPromptMode::NoPrompt, hooks.Make(target));
    EXPECT_EQ(target.Texts[0], "b b a a");
    EXPECT_EQ(result.Replaced, 2);
    EXPECT_TRUE(result.Stopped);
    // Quiet and loud enclose show and hide, and an Abort must still close both pairs. A missing
    // "loud" or "hide" would leave the host silenced or its progress window open.
    EXPECT_EQ((std::vector<std::string>{"quiet", "show", "process", "process", "hide", "loud"}),
              hooks.Events);
    // The next run starts with Aborted cleared.
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    hooks.OnProcess = nullptr;
    // The text is now "b b a a", so a count of 2 shows that this run went to the end and did not
    // stop at a leftover flag.
    EXPECT_EQ(engine.ReplaceAll(target, Texts("a", "b"), TPromptMode::NoPrompt, hooks.Make(target))
                  .Replaced,
              2);
}

TEST(SearchEngine, ReplaceAllNotFoundTouchesNothing) {
    TFakeTarget target({"abc"});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    TRecordingHooks hooks;
    const TReplaceAllResult result =
        engine.ReplaceAll(target, Texts("zz", "y"), TPromptMode::NoPrompt, hooks.Make(target));
    EXPECT_FALSE(result.FoundAny);
    // The first occurrence has to be found before the host is told anything, so a search without a
    // hit never silences it or shows the progress window.
    EXPECT_TRUE(hooks.Events.empty());
}

TEST(SearchEngine, ReplaceAllAcrossTexts) {
    for (const bool looking : {false, true}) {
        TFakeTarget target({"ab", "none", "ab ab", "x"}, 1);
        target.LooksIntoTexts = looking;
        TSearchEngine engine;
        engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
        TRecordingHooks hooks;
        const TReplaceAllResult result =
            engine.ReplaceAll(target, Texts("ab", "c"), TPromptMode::NoPrompt, hooks.Make(target));
        EXPECT_EQ((std::vector<std::string>{"c", "none", "c c", "x"}), target.Texts);
        EXPECT_EQ(result.Replaced, 3);
        EXPECT_EQ(target.Active, 3);
        // Text 1 is shown at first, so going to text 0 is itself a switch. Without looking, the
        // switches go to 0, 1, 2 and 3; with looking, "none" is left out, which gives 0, 2 and 3.
        EXPECT_EQ(target.Switches, looking ? 3 : 4) << "the text without one is not shown";
    }
}

TEST(SearchEngine, ReplaceAllWithPromptFollowsTheAnswers) {
    struct TCase {
        const char* Name;
        std::vector<TPromptAnswer> Answers;
        std::string Result;
        int Replaced;
        bool Stopped;
        std::vector<std::string> Events;
    };
    using enum TPromptAnswer;
    // Yes and No each lead to the next question, while Stop leaves the occurrence asked about
    // unchanged. All replaces that occurrence and the rest without asking, and only from then on
    // is the run quiet; the progress window is not shown in this mode.
    const TCase cases[] = {
        {"yes and no", {Yes, No, Yes, No}, "X a X a", 2, false, {"ask", "ask", "ask", "ask"}},
        {"stop", {No, Stop}, "a a a a", 0, true, {"ask", "ask"}},
        {"all", {No, All}, "a X X X", 3, false, {"ask", "ask", "quiet", "loud"}},
    };
    for (const TCase& c : cases) {
        TFakeTarget target({"a a a a"});
        TSearchEngine engine;
        engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
        TRecordingHooks hooks;
        hooks.Answers = c.Answers;
        const TReplaceAllResult result =
            engine.ReplaceAll(target, Texts("a", "X"), TPromptMode::Ask, hooks.Make(target));
        EXPECT_EQ(target.Texts[0], c.Result) << c.Name;
        EXPECT_EQ(result.Replaced, c.Replaced) << c.Name;
        EXPECT_EQ(result.Stopped, c.Stopped) << c.Name;
        EXPECT_EQ(hooks.Events, c.Events) << c.Name;
        EXPECT_TRUE(hooks.Answers.empty()) << c.Name;
        for (const std::string& asked : hooks.AskedAbout)
            EXPECT_EQ(asked, "a") << c.Name << ": the occurrence is selected when asked";
    }
}

TEST(SearchEngine, AQuietRunEndsLoudAlsoWhenAReplacementFails) {
    // Both ways of changing the text throw, so the test holds whether the engine replaces singly
    // or in a group.
    struct TFailing : TFakeTarget {
        using TFakeTarget::TFakeTarget;
        void SetSelText(std::string_view) override { throw EQuilletError("read-only"); }
        void ReplaceEdits(std::span<const TTextEdit>, std::string_view) override {
            throw EQuilletError("read-only");
        }
    } target({"a a"});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    TRecordingHooks hooks;
    // Unlike a failed switch in DoFind, a failed replacement leaves ReplaceAll as an exception.
    // The host's pairs must be closed on that way out as well.
    EXPECT_THROW(
        engine.ReplaceAll(target, Texts("a", "b"), TPromptMode::NoPrompt, hooks.Make(target)),
        EQuilletError);
    // Both occurrences are found before the text is changed, in one go.
    EXPECT_EQ((std::vector<std::string>{"quiet", "show", "process", "process", "hide", "loud"}),
              hooks.Events);
    EXPECT_EQ(target.Texts[0], "a a");
}

// Replace All as the replacements one after the other on the whole text, each search starting
// behind the text just inserted: what the engine's grouped replacements must give. Stops after
// `limit` replacements, as an Abort after that many would.
std::string ReplacedOneByOne(std::string text, const TSearchTexts& texts,
                             std::size_t limit = std::string::npos) {
    const auto patternLength = static_cast<TMemoPosition>(texts.Pattern.size());
    const auto replacementLength = static_cast<TMemoPosition>(texts.Replacement.size());
    TMemoPosition position = 0;
    auto length = static_cast<TMemoPosition>(text.size());
    for (std::size_t done = 0; done < limit; ++done) {
        // The whole text is passed with a start position, not a cut-off tail, so a whole-word
        // check can see the character before the start, which may be the last one just inserted.
        const auto at = FindForward(text, position, length, texts.Pattern, texts.Options);
        if (!at)
            break;
        // Length is what remains behind the match, so the replacement's size does not enter into
        // it. For "aaaa a" with "a" to "aa", the first hit at 0 takes 6 down to 5; the text
        // becomes "aaaaa a" and the search goes on at 2, with 5 characters left. As it falls with
        // each hit, the loop ends even when the replacement holds the pattern.
        length -= *at + patternLength - position;
        text.replace(static_cast<std::size_t>(*at), texts.Pattern.size(), texts.Replacement);
        position = *at + replacementLength;
    }
    return text;
}

TEST(SearchEngine, ReplaceAllInGroupsGivesTheResultOfOneReplacementAfterTheOther) {
    const std::string longPattern(255, 'q');
    // Matches collected before the text is changed see the old neighbours, while one-by-one
    // replacement sees the new ones. In ",," the second comma follows a comma at first, but
    // follows a "b" once the first has been replaced. The whole-word rows check that the engine
    // takes this into account.
    const struct {
        const char* Name;
        std::string Text;
        TSearchTexts Texts;
    } cases[] = {
        {"replacement holding the pattern", "aaaa a", Texts("a", "aa")},
        {"empty replacement", "abab xab ab", Texts("ab", "")},
        {"match at the very end", "end x end", Texts("end", "END")},
        {"case ignored", "AbC abc aBc", Texts("abc", "x")},
        {"255 characters", "x" + longPattern + longPattern + "y" + longPattern,
         Texts(longPattern, "z")},
        // Whole words: the character before the next search is the replacement's last one.
        {"words, replacement ending a word", "a.a a.aa a", Texts("a", ".", TWholeWords::On)},
        {"words, replacement ending inside a word", "a a.a,a aa", Texts("a", "b", TWholeWords::On)},
        {"words, blank replacing a letter", "xx x x.x", Texts("x", " ", TWholeWords::On)},
        {"words, letter replacing separators in a row", ",,,;, ,,",
         Texts(",", "b", TWholeWords::On)},
        {"words, separator replacing separators", ",,,:,,", Texts(",", ":", TWholeWords::On)},
        {"words, empty replacement", "a a a aa a", Texts("a", "", TWholeWords::On)},
        {"words, empty replacement of a separator", "a,,a ,a", Texts(",", "", TWholeWords::On)},
        {"lines", "ab\r\nab\r\n", Texts("b", "\r\n")},
    };
    for (const auto& c : cases) {
        TFakeTarget target({c.Text});
        TSearchEngine engine;
        engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
        TRecordingHooks hooks;
        engine.ReplaceAll(target, c.Texts, TPromptMode::NoPrompt, hooks.Make(target));
        EXPECT_EQ(target.Texts[0], ReplacedOneByOne(c.Text, c.Texts)) << c.Name;
    }
}

TEST(SearchEngine, ReplaceAllOfManyMatchesAndAbortInTheFirstAndLastSteps) {
    // 150,000 occurrences, more than one group holds; each Abort leaves the first n replaced.
    const std::size_t total = 150000;
    std::string text;
    for (std::size_t index = 0; index < total; ++index)
        text += index % 7 == 0 ? "ab\r\n" : "ab-";
    // The two lowest and two highest steps cover an Abort with hardly anything collected and one
    // where several groups have already gone through.
    for (const std::size_t stopAfter : {std::size_t{1}, std::size_t{2}, total - 1, total}) {
        TFakeTarget target({text});
        TSearchEngine engine;
        engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
        TRecordingHooks hooks;
        std::size_t steps = 0;
        hooks.OnProcess = [&] {
            if (++steps == stopAfter)
                engine.State.Aborted = true;
        };
        const TSearchTexts texts = Texts("ab", "xyz");
        const TReplaceAllResult result =
            engine.ReplaceAll(target, texts, TPromptMode::NoPrompt, hooks.Make(target));
        EXPECT_EQ(static_cast<std::size_t>(result.Replaced), stopAfter);
        EXPECT_EQ(result.Stopped, true) << "Abort in the last step is still an Abort";
        // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of more than
        // 400,000 characters; the step number is enough to find the case.
        EXPECT_TRUE(target.Texts[0] == ReplacedOneByOne(text, texts, stopAfter)) << stopAfter;
        EXPECT_LT(target.Groups, 100) << "the replacements go in groups, not one by one";
        // The caret stands behind the last inserted text.
        EXPECT_EQ(target.Start, static_cast<TMemoPosition>(target.Texts[0].rfind("xyz") + 3));
    }
}

TEST(SearchEngine, ReplaceAllAfterAllInThePromptSelectsTheLastReplacement) {
    TFakeTarget target({"a a a a"});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    TRecordingHooks hooks;
    hooks.Answers = {TPromptAnswer::No, TPromptAnswer::All};
    const TReplaceAllResult result =
        engine.ReplaceAll(target, Texts("a", "XY"), TPromptMode::Ask, hooks.Make(target));
    EXPECT_EQ(target.Texts[0], "a XY XY XY");
    EXPECT_EQ(result.Replaced, 3);
    // After a prompt the last replacement is selected, whereas a run without a prompt leaves the
    // length at 0. The inserted texts start at 2, 5 and 8, and the length is positive, unlike the
    // negative one of a found occurrence.
    EXPECT_EQ(target.Selected(), "XY");
    EXPECT_EQ(target.Start, 8);
    EXPECT_EQ(target.Length, 2);
    // The windows are repainted while the rest is replaced (the host's clock decides how often).
    EXPECT_EQ(hooks.Paints, 3);
    EXPECT_EQ(std::count(hooks.Events.begin(), hooks.Events.end(), "process"), 0)
        << "no input is taken: nothing offers Abort there";
}

} // namespace
