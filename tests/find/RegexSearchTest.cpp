// Search and replacement by regular expression through the engine, over a stand-in editor: line
// breaks, groups, faults, empty matches, runaway patterns, whole words, readings, bad input.
#include "find/RegexSearch.h"
#include "find/SearchEngine.h"
#include "tests/find/FakeTarget.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

struct TRegexCase {
    const char* Pattern;
    const char* Replacement;
    std::string Text;
    std::string Expected;
};

TSearchTexts RegexTexts(std::string_view pattern, std::string_view replacement = "",
                        TCaseSensitivity sensitivity = TCaseSensitivity::Match,
                        TWholeWords words = TWholeWords::Off,
                        TCharSet reading = TCharSet::Windows1252) {
    TSearchTexts texts;
    texts.Options = TSearchOptions{sensitivity, words, " ,.:;"};
    texts.Pattern = pattern;
    texts.Replacement = replacement;
    texts.Regex = std::make_shared<TRegex>(pattern, replacement, reading, texts.Options);
    return texts;
}

// Replace All without prompt in a whole text, or in the selection when one is given.
std::string ReplaceAllIn(const std::string& text, const TSearchTexts& texts,
                         std::optional<std::pair<TMemoPosition, TMemoPosition>> selection = {}) {
    TFakeTarget target({text});
    TSearchEngine engine;
    if (selection) {
        target.SetSelection(selection->first, selection->second);
        engine.Start(target, TSearchScope::CurrentSel, TSearchOrigin::SelStart);
    } else {
        engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    }
    engine.ReplaceAll(target, texts, TPromptMode::NoPrompt, TReplaceAllHooks{});
    return target.Texts[0];
}

// Find, then Find Next until nothing more is found: the occurrences as start and length.
std::vector<std::pair<TMemoPosition, TMemoPosition>> FindAllIn(const std::string& text,
                                                               const TSearchTexts& texts) {
    TFakeTarget target({text});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    std::vector<std::pair<TMemoPosition, TMemoPosition>> found;
    while (engine.DoFind(target, texts) && found.size() < 100) {
        engine.SelectFound(target, texts);
        found.emplace_back(engine.FoundPos(), engine.FoundLength());
    }
    return found;
}

void ExpectReplaced(std::initializer_list<TRegexCase> cases) {
    for (const TRegexCase& c : cases)
        EXPECT_EQ(ReplaceAllIn(c.Text, RegexTexts(c.Pattern, c.Replacement)), c.Expected)
            << c.Pattern << " -> " << c.Replacement;
}

TEST(RegexSearch, LineBreaks) {
    ExpectReplaced({
        {"a\\nb", "X", "a\r\nb a\nb", "X X"},
        {"a\\Rb", "X", "a\r\nb", "X"},
        {"\\n+", "-", "a\r\n\r\nb", "a-b"},              // the quantifier takes the whole CR LF
        {"[^\\n]+", "x", "ab\r\ncd", "x\r\nx"},          // neither CR nor LF in the class
        {"^", "> ", "ab\r\ncd\r\n", "> ab\r\n> cd\r\n"}, // no line after the last break
        {"$", ";", "ab\r\ncd", "ab;\r\ncd;"},
        {"^cd$", "X", "ab\r\ncd\r\nef", "ab\r\nX\r\nef"},
        {".+", "x", "ab\r\ncd", "x\r\nx"},
        {"a.b", "X", "a\r\nb", "a\r\nb"},                   // a dot never matches a line break
        {"b\\nc", "-", "ab\r\ncd", "a-d"},                  // a match may span lines
        {"\\s+$", "", "ab  \r\ncd \r\nx", "ab\r\ncd\r\nx"}, // never ends between CR and LF
        // A line break is one piece: what matches a single CR or LF never takes half of it.
        {"\\s", "_", "a b\r\nc", "a_b\r\nc"},
        {"\\R*\\s+", "-", "a\nb a\r\nb", "a-b-a-b"},
        {"\\n*\\s", "-", "a\nb", "a-b"},
        {"[\\n]", "-", "a\r\nb", "a\r\nb"},
        {"[\\n]+", "-", "a\r\n\r\nb", "a-b"},
        // A line break only where "\n" is not quoted or its backslash escaped.
        {"\\\\n", "X", "a\\nb\r\n", "aXb\r\n"},
        {"\\Q\\n\\E", "X", "a\\nb\r\n", "aXb\r\n"},
    });
}

TEST(RegexSearch, LookaheadBeforeAnOptionalPiece) {
    // The library's start-up scan once skipped every one of these matches.
    ExpectReplaced({
        {"(?=a)x*a", "-", "ba ba", "b- b-"},
        {"(?=a)x*?a", "-", "ba", "b-"},
        {"(*pla:a)\\d?a", "-", "ba", "b-"},
        {"(*positive_lookahead:a)(x|)a", "-", "ba", "b-"},
        {"(?!b)x*a", "-", "ba", "b-"},
    });
}

TEST(RegexSearch, GroupsAndDollarEscapes) {
    ExpectReplaced({
        {"([a-z]+)@([a-z]+)", "$2 at $1", "joe@example, ann@home", "example at joe, home at ann"},
        {"b+", "[$0|$&]", "abbc", "a[bb|bb]c"},
        {"x", "$$1 $$", "x", "$1 $"},
        {"(?<word>[a-z]+)!", "${word}?", "hey! you!", "hey? you?"},
        {"(a)", "${1}0", "a", "a0"},
        {"(a)", "$12", "a", "a2"},            // no group 12: group 1 and a "2"
        {"(a)", "$9 ${no}", "a", "$9 ${no}"}, // names of no group stay as typed
        {"(a)|(b)", "[$2]", "ab", "[][b]"},   // a group that took no part gives nothing
        {",", "\\n", "a,b", "a\r\nb"},
        {",", "\\t", "a,b", "a\tb"},
        {",", "\\\\n", "a,b", "a\\nb"}, // the boxes' notation for a backslash before n
        {",", "\\d", "a,b", "a\\db"},   // other backslashes are literal
        {"(\\d+)-(\\d+)", "$2-$1", "10-200", "200-10"},
        // The examples of the Read Me.
        {"(\\d+)-(\\d+)-(\\d+)", "$3.$2.$1", "on 2024-12-31.", "on 31.12.2024."},
        {"^[ \\t]+", "", "  a\r\n\r\n\t b ", "a\r\n\r\nb "},
    });
}

TEST(RegexSearch, EmptyMatchesAdvanceOneCharacterAndAreReplacedOnce) {
    ExpectReplaced({
        {"x*", "-", "abc", "-a-b-c-"},
        {"x*", "-", "xab", "--a-b-"},
        {"x*", "x", "ab", "xaxbx"},          // the inserted x is not found again
        {"x*", "-", "a\r\nb", "-a-\r\n-b-"}, // a CR LF is one character
        {"\\b", "|", "ab cd", "|ab| |cd|"},
    });
    // Find Next stops once at each place, then at the end, then finds nothing more.
    EXPECT_EQ(
        FindAllIn("abc", RegexTexts("x*")),
        (std::vector<std::pair<TMemoPosition, TMemoPosition>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(FindAllIn("a\xE9"
                        "b",
                        RegexTexts("x*", "", TCaseSensitivity::Match, TWholeWords::Off,
                                   TCharSet::Windows1252))
                  .size(),
              4u);
}

TEST(RegexSearch, ALookbehindSeesTheReplacementsBeforeIt) {
    // One replacement after the other: each b after an a becomes an a, so all of them do,
    // although Replace All gathers its replacements in groups.
    ExpectReplaced({
        {"(?<=a)b", "a", "abbb", "aaaa"},
        {"(?<!a)b", "a", "bbb", "aba"},
        {"(?<=ab)c", "b", "abccc", "abbcc"},
    });
}

TEST(RegexSearch, CaseFolding) {
    EXPECT_EQ(ReplaceAllIn("Abc ABC abc", RegexTexts("abc", "x", TCaseSensitivity::Ignore)),
              "x x x");
    EXPECT_EQ(ReplaceAllIn("Abc ABC abc", RegexTexts("abc", "x", TCaseSensitivity::Match)),
              "Abc ABC x");
    EXPECT_EQ(ReplaceAllIn("a-A", RegexTexts("[a-z]", "x", TCaseSensitivity::Ignore)), "x-x");
    // Beyond A-Z: a Windows-1252 text folds no other letters, as the plain search; a UTF-8 text
    // folds every letter that has a case.
    EXPECT_EQ(ReplaceAllIn("\xE9\xC9", RegexTexts("\xE9", "x", TCaseSensitivity::Ignore)), "x\xC9");
    EXPECT_EQ(ReplaceAllIn("\xC3\xA9\xC3\x89", RegexTexts("\xC3\xA9", "x", TCaseSensitivity::Ignore,
                                                          TWholeWords::Off, TCharSet::Utf8)),
              "xx");
}

TEST(RegexSearch, WholeWordsStandBetweenSeparatorsAndLineEnds) {
    const auto words = [](const char* pattern) {
        return RegexTexts(pattern, "X", TCaseSensitivity::Match, TWholeWords::On);
    };
    EXPECT_EQ(ReplaceAllIn("ab xab ab.abc\r\nab", words("a\\w*")), "X xab X.X\r\nX");
    EXPECT_EQ(ReplaceAllIn("a-b a:b", words("a.b")), "X X");
    EXPECT_EQ(ReplaceAllIn("abab ab", words("ab")), "abab X");
    // A selection that ends inside a word: the word goes on behind it.
    EXPECT_EQ(ReplaceAllIn("ab abc", words("ab"), std::pair{0, 5}), "X abc");
    // One that ends at a word's end: the separator behind it counts.
    EXPECT_EQ(ReplaceAllIn("ab ab cd", words("ab"), std::pair{0, 5}), "X X cd");
    // With the replacement ending a word or not, the next one's start is judged on it.
    EXPECT_EQ(
        ReplaceAllIn("a a a", RegexTexts("a ?", "", TCaseSensitivity::Match, TWholeWords::On)),
        "  ");
}

TEST(RegexSearch, TheSamePatternInBothReadings) {
    // "é" is one character in both: two bytes in UTF-8, one in Windows-1252.
    const struct {
        TCharSet Reading;
        std::string Text, Pattern, Expected;
    } cases[] = {
        {TCharSet::Utf8, "caf\xC3\xA9!\r\nno", "^.{5}$", "[caf\xC3\xA9!]\r\nno"},
        {TCharSet::Windows1252, "caf\xE9!\r\nno", "^.{5}$", "[caf\xE9!]\r\nno"},
        // A marked UTF-8 text and a UTF-16 one are UTF-8 in the edit control.
        {TCharSet::Utf8.WithMark(TByteOrderMark::Present), "caf\xC3\xA9!\r\nno", "^.{5}$",
         "[caf\xC3\xA9!]\r\nno"},
        {TCharSet::Utf16Le, "caf\xC3\xA9!\r\nno", "^.{5}$", "[caf\xC3\xA9!]\r\nno"},
        {TCharSet::Utf16Be.WithMark(TByteOrderMark::Present),
         "a\xFF"
         "b",
         "a.b",
         "a\xFF"
         "b"},
        {TCharSet::Utf8, "caf\xC3\xA9 caf\xC3\xA9", "f\xC3\xA9", "ca[f\xC3\xA9] ca[f\xC3\xA9]"},
        {TCharSet::Windows1252, "caf\xE9 caf\xE9", "f\xE9", "ca[f\xE9] ca[f\xE9]"},
        // Bytes of no UTF-8 character are never matched by a dot and break no match.
        {TCharSet::Utf8,
         "ab\xFF"
         "cd\xC3",
         ".+", "[ab]\xFF[cd]\xC3"},
        {TCharSet::Utf8,
         "a\xFF"
         "b",
         "a.b",
         "a\xFF"
         "b"},
        {TCharSet::Utf8, "\xC3\xA9\xBD\xC3\xA9.\xC3\xA9", ".*\xC3\xA9",
         "[\xC3\xA9]\xBD[\xC3\xA9.\xC3\xA9]"},
        // An empty match never stands at such a byte.
        {TCharSet::Utf8,
         "a\xFF"
         "b",
         "x*", "[]a\xFF[]b[]"},
        // In Windows-1252 every byte is a character.
        {TCharSet::Windows1252,
         "a\xFF"
         "b",
         "a.b",
         "[a\xFF"
         "b]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAllIn(c.Text, RegexTexts(c.Pattern, "[$0]", TCaseSensitivity::Match,
                                                  TWholeWords::Off, c.Reading)),
                  c.Expected)
            << c.Pattern << " in " << c.Text;
}

TEST(RegexSearch, InvalidPatternsNameTheFaultAndItsPlace) {
    const struct {
        const char* Pattern;
        const char* Message;
    } cases[] = {
        {"(ab", "missing closing parenthesis at character 4"},
        {"[a", "missing terminating ] for character class at character 3"},
        {"a{2,1}", "numbers out of order in {} quantifier at character 6"},
        {"ab\\", "\\ at end of pattern at character 4"},
        {"\\n(", "missing closing parenthesis at character 4"}, // positions as typed
        {"(*UTF)a", "using UTF is disabled by the application at character 7"},
    };
    for (const auto& c : cases) {
        try {
            RegexTexts(c.Pattern);
            ADD_FAILURE() << c.Pattern << " compiled";
        } catch (const ERegexError& error) {
            EXPECT_EQ(error.Fault(), TRegexFault::Invalid);
            EXPECT_EQ(std::string(error.what()), c.Message) << c.Pattern;
        }
    }
}

TEST(RegexSearch, ARunawayPatternStopsWithinASecond) {
    const std::string text = std::string(30000, 'a') + "b";
    const TSearchTexts texts = RegexTexts("(a+)+$", "x");
    TFakeTarget target({text});
    TSearchEngine engine;
    engine.Start(target, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    QElapsedTimer timer;
    timer.start();
    try {
        engine.ReplaceAll(target, texts, TPromptMode::NoPrompt, TReplaceAllHooks{});
        ADD_FAILURE() << "the runaway pattern ended by itself";
    } catch (const ERegexError& error) {
        EXPECT_EQ(error.Fault(), TRegexFault::TooComplex);
    }
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(target.Texts[0], text);
}

TEST(RegexSearch, ALongTextWithoutAMatchIsNotTooComplex) {
    // Each place costs a few steps, the whole text far more than one call's limit.
    std::string text;
    while (text.size() < 4'000'000)
        text += "wordy words without the letter\r\n";
    EXPECT_TRUE(FindAllIn(text, RegexTexts("[a-z]+q")).empty());
}

TEST(RegexSearch, BadInput) {
    // A NUL byte in the pattern is a character like any other.
    EXPECT_EQ(ReplaceAllIn(std::string("a\0b a", 5), RegexTexts(std::string("a\0b", 3), "x")),
              "x a");
    // The longest pattern the box takes.
    const std::string longest = "(?:" + std::string(250, 'a') + ")";
    EXPECT_EQ(ReplaceAllIn(std::string(500, 'a'), RegexTexts(longest, "x")), "xx");
    const std::string alternatives = [] {
        std::string pattern = "(aa";
        while (pattern.size() < 253)
            pattern += "|a";
        return pattern + ")+";
    }();
    ASSERT_EQ(alternatives.size(), 255u);
    EXPECT_EQ(ReplaceAllIn(std::string(1000, 'a') + "b", RegexTexts(alternatives, "x")), "xb");
    // A lookbehind at the start of a selection sees the text before it; nothing outside the
    // selection changes.
    EXPECT_EQ(ReplaceAllIn("xab xab", RegexTexts("(?<=x)a", "A"), std::pair{1, 6}), "xAb xAb");
    EXPECT_EQ(ReplaceAllIn("xab", RegexTexts("(?<=x)ab", "A"), std::pair{1, 1}), "xab");
    // In a selection "$" is a line end only where the text has one.
    EXPECT_EQ(ReplaceAllIn("abc", RegexTexts("b$", "X"), std::pair{0, 2}), "abc");
    EXPECT_EQ(ReplaceAllIn("ab\r\nc", RegexTexts("b$", "X"), std::pair{0, 2}), "aX\r\nc");
}

TEST(RegexSearch, ReplaceCurrentTakesTheSelectionAsAWholeMatch) {
    TRegex regex("(\\w+)@(\\w+)", "$2 at $1", TCharSet::Windows1252, TSearchOptions{});
    const std::string_view text = "mail joe@home now";
    ASSERT_TRUE(regex.Find(text, 5, 13, TRegexAnchor::WholeRegion));
    EXPECT_EQ(regex.Replacement(), "home at joe");
    EXPECT_FALSE(regex.Find(text, 5, 9, TRegexAnchor::WholeRegion)); // "joe@"
    EXPECT_FALSE(regex.Find(text, 4, 13, TRegexAnchor::WholeRegion));
}

TEST(RegexSearch, AllTextsAndTheSelectionScope) {
    TFakeTarget target({"one 1", "two 22", "three"}, 2);
    TSearchEngine engine;
    engine.Start(target, TSearchScope::AllDocs, TSearchOrigin::DocStart);
    const TReplaceAllResult result = engine.ReplaceAll(target, RegexTexts("(\\w+) (\\d+)", "$2 $1"),
                                                       TPromptMode::NoPrompt, TReplaceAllHooks{});
    EXPECT_EQ(result.Replaced, 2);
    EXPECT_EQ(target.Texts, (std::vector<std::string>{"1 one", "22 two", "three"}));
    // The prompt: No, then Yes; each asked about the occurrence selected.
    TFakeTarget prompted({"a1 a22 a333"});
    engine.Start(prompted, TSearchScope::CurrentDoc, TSearchOrigin::DocStart);
    std::vector<std::string> asked;
    std::vector<TPromptAnswer> answers = {TPromptAnswer::No, TPromptAnswer::Yes,
                                          TPromptAnswer::Yes};
    TReplaceAllHooks hooks;
    hooks.Ask = [&] {
        asked.push_back(prompted.Selected());
        const TPromptAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    engine.ReplaceAll(prompted, RegexTexts("a(\\d+)", "<$1>"), TPromptMode::Ask, hooks);
    EXPECT_EQ(asked, (std::vector<std::string>{"a1", "a22", "a333"}));
    EXPECT_EQ(prompted.Texts[0], "a1 <22> <333>");
}

} // namespace
