// The escape notation, the forward search rules and the box histories.
#include "find/FindText.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Checks the text functions behind the find boxes by direct calls, mostly over tables of cases.
// Typed notation and real text are converted both ways, and the conversion tables share one struct
// whose two sides swap roles as input and expected result. The forward search is held first
// against a table of single rules and then against FindByEveryPlace, a slow scan that serves as
// the reference. Histories are string lists changed in place, newest entry first.
struct TEscapeCase {
    std::string Typed;
    std::string Real;
};

TEST(UnescapeText, ConvertsTheTypedNotation) {
    // Each doubled backslash in these literals is one typed character: the fifth row is typed as
    // a, two backslashes, n, b, and gives a, one backslash, n, b.
    const TEscapeCase cases[] = {
        {"plain", "plain"},
        {"a\\nb", "a\r\nb"},
        {"a\\Nb", "a\r\nb"},
        {"a\\tb\\T", "a\tb\t"},
        {"a\\\\nb", "a\\nb"}, // a doubled backslash before n stands for backslash and n
        {"a\\\\Tb", "a\\Tb"},
        {"a\\\\b", "a\\\\b"}, // before anything else both backslashes stay
        {"end\\\\", "end\\\\"},
        {"end\\", "end\\"},      // a trailing single backslash stays
        {"\\x\\", "\\x\\"},      // other backslashes are copied
        {"\\\\\\n", "\\\\\r\n"}, // pair, then the pair's successor handled on its own
        {"", ""},
    };
    for (const TEscapeCase& c : cases)
        EXPECT_EQ(UnescapeText(c.Typed), c.Real) << c.Typed;
}

TEST(EscapeText, GivesTheTypedNotation) {
    // Here Real is the input and Typed the expected result. The row with a backslash before b
    // cannot be reused in the table above, where two backslashes before b both stay.
    const TEscapeCase cases[] = {
        {"plain", "plain"}, {"a\\tb\\n", "a\tb\r\n"},
        {"a\\\\b", "a\\b"}, {"lone\rcr\nlf", "lone\rcr\nlf"}, // only CR LF becomes "\n"
        {"\\\\t", "\\t"}, // the backslash is doubled before the tab rule runs
    };
    for (const TEscapeCase& c : cases)
        EXPECT_EQ(EscapeText(c.Real), c.Typed) << c.Typed;
}

TEST(EscapeText, RoundTripsTabsAndLineBreaks) {
    // The backslash stands before an n on purpose: it is doubled on the way out, and only before n
    // or t does the way back reduce the pair to one.
    const std::string real = "x\ty\r\nz\\n";
    EXPECT_EQ(UnescapeText(EscapeText(real)), real);
}

TEST(EscapeText, BothDirectionsStopAt255Characters) {
    // 300 tabs would need 600 typed characters. As 255 is odd, the cut falls inside a pair and
    // leaves a lone backslash at the end.
    EXPECT_EQ(EscapeText(std::string(300, '\t')).size(), FindTextLimit);
    EXPECT_EQ(UnescapeText(std::string(300, 'a')).size(), FindTextLimit);
    // A line break that would pass the limit is cut in the middle rather than overrun it.
    std::string typed(254, 'a');
    typed += "\\n";
    // 254 letters and a CR LF would make 256 characters, so only the CR still fits.
    EXPECT_EQ(UnescapeText(typed), std::string(254, 'a') + "\r");
}

// Positions count bytes from 0. Name serves only to identify a failing row.
struct TSearchCase {
    const char* Name;
    std::string Text;
    std::string Pattern;
    TCaseSensitivity Case;
    TWholeWords Words;
    TMemoPosition Start;
    TMemoPosition Length;   // -1: to the end
    TMemoPosition Expected; // -1: not found
};

TEST(FindForward, FollowsTheSearchRules) {
    using enum TCaseSensitivity;
    using enum TWholeWords;
    // With start 0, the match in "xx abc" covers bytes 3 to 5, so a length of 5 rejects it and 6
    // accepts it. A pattern holding a line break finds nothing even where the text has the same
    // bytes. In "aaa aa" the places 0 and 1 each touch another a, so the first whole word is at 4;
    // a search that jumped past a rejected candidate could miss such places.
    const TSearchCase cases[] = {
        {"first of several", "abc abc abc", "abc", Ignore, Off, 0, -1, 0},
        {"from the start position", "abc abc abc", "abc", Ignore, Off, 1, -1, 4},
        {"ends at the text end", "xx abc", "abc", Ignore, Off, 0, -1, 3},
        {"must end within the range", "xx abc", "abc", Ignore, Off, 0, 5, -1},
        {"ending on the range end", "xx abc", "abc", Ignore, Off, 0, 6, 3},
        {"folds a-z", "xx ABC", "abc", Ignore, Off, 0, -1, 3},
        {"case matched", "ABC abc", "abc", Match, Off, 0, -1, 4},
        {"case matched, none", "ABC", "abc", Match, Off, 0, -1, -1},
        {"accents are not folded", "CAF\xc9 CAF\xe9", "caf\xe9", Ignore, Off, 0, -1, 5},
        {"empty pattern", "abc", "", Ignore, Off, 0, -1, -1},
        {"pattern with a line break", "a\r\nb", "a\r\nb", Ignore, Off, 0, -1, -1},
        {"pattern with a lone LF", "a\nb", "a\nb", Ignore, Off, 0, -1, -1},
        {"never spans lines", "ab\r\ncd", "bc", Ignore, Off, 0, -1, -1},
        {"start beyond the text", "abc", "abc", Ignore, Off, 10, -1, -1},
        {"whole word after a blank", "a word, b", "word", Ignore, On, 0, -1, 2},
        {"whole word at text start and end", "word", "word", Ignore, On, 0, -1, 0},
        {"whole word at line start", "x\r\nword.", "word", Ignore, On, 0, -1, 3},
        {"whole word at line end", "word\r\nx", "word", Ignore, On, 0, -1, 0},
        {"parentheses are no separators", "(word)", "word", Ignore, On, 0, -1, -1},
        {"a tab is no separator", "word\tmore", "word", Ignore, On, 0, -1, -1},
        {"each separator", ",word;:word.", "word", Ignore, On, 0, -1, 1},
        {"part of a longer word skipped", "swordword word", "word", Ignore, On, 0, -1, 10},
        {"overlapping candidates tried", "aaa aa", "aa", Ignore, On, 0, -1, 4},
        {"whole word needs an edge before", "xword", "word", Ignore, On, 1, -1, -1},
    };
    for (const TSearchCase& c : cases) {
        const auto found = FindForward(c.Text, c.Start, c.Length < 0 ? ToEndOfText : c.Length,
                                       c.Pattern, TSearchOptions{c.Case, c.Words, " ,.:;"});
        // No real position is negative, so -1 can stand for an empty result.
        EXPECT_EQ(found.value_or(-1), c.Expected) << c.Name;
    }
}

TEST(FindForward, UsesTheGivenSeparators) {
    // The given set replaces the usual one: parentheses now bound the word at 1, while a blank no
    // longer does, so "a word b" has no match.
    const TSearchOptions options{TCaseSensitivity::Ignore, TWholeWords::On, "()"};
    EXPECT_EQ(FindForward("(word)", 0, 6, "word", options).value_or(-1), 1);
    EXPECT_FALSE(FindForward("a word b", 0, 8, "word", options));
}

// Every place checked in turn, as the search rules say: the reference for the fast search.
std::optional<TMemoPosition> FindByEveryPlace(std::string_view text, TMemoPosition start,
                                              std::string_view pattern, TCaseSensitivity sense) {
    // Only a to z is raised, by 32, and both sides go through it; accented bytes compare as they
    // are. Whole words and line breaks are not handled, so the comparison below uses neither.
    const auto fold = [sense](char c) {
        return sense == TCaseSensitivity::Ignore && c >= 'a' && c <= 'z' ? char(c - 32) : c;
    };
    // Adding the pattern size, rather than subtracting it from the text size, avoids unsigned
    // wraparound when the pattern is the longer one; the loop then does not run.
    for (auto at = static_cast<std::size_t>(start); at + pattern.size() <= text.size(); ++at)
        if (std::ranges::equal(text.substr(at, pattern.size()), pattern, {}, fold, fold))
            return static_cast<TMemoPosition>(at);
    return std::nullopt;
}

TEST(FindForward, FindsWhatCheckingEveryPlaceFinds) {
    // Long stretches without the first character in one case or the other, and texts where
    // only one case occurs, far from the start.
    std::string text;
    // The first condition that holds decides: index 0 gives "Ab", 31 gives "ab", 5 gives "a" and 1
    // gives "x-".
    for (int index = 0; index < 3000; ++index)
        text += index % 97 == 0 ? "Ab" : index % 31 == 0 ? "ab" : index % 5 == 0 ? "a" : "x-";
    // This is the only upper-case B, so a case-sensitive search for "AB" has to cross all 5000 y
    // to reach it.
    text += std::string(5000, 'y') + "AB";
    for (const std::string pattern :
         {"ab", "AB", "b", "yA", "xa", "x-a", "yyyyAB", "-Ab", "bx-x-"}) {
        for (const TCaseSensitivity sense : {TCaseSensitivity::Ignore, TCaseSensitivity::Match}) {
            // Separators play no part while whole words are off.
            const TSearchOptions options{sense, TWholeWords::Off, " "};
            // A step of 37 shares no factor with 97, 31 or 5, so the starts fall at varied places
            // in the pattern of the text, and the slow reference runs far less often.
            for (TMemoPosition start = 0; start < static_cast<TMemoPosition>(text.size());
                 start += 37)
                ASSERT_EQ(FindForward(text, start, ToEndOfText, pattern, options),
                          FindByEveryPlace(text, start, pattern, sense))
                    << pattern << " from " << start;
        }
    }
}

TEST(AddToHistory, PutsTheTextFirstOnceAndKeepsSixteen) {
    QStringList history{"one", "FOO", "two"};
    AddToHistory(history, "foo");
    EXPECT_EQ(history, (QStringList{"foo", "one", "two"}));
    // An exact repeat is moved, not copied: "two" goes from last to first and the count stays at
    // three.
    AddToHistory(history, "two");
    EXPECT_EQ(history, (QStringList{"two", "foo", "one"}));

    QStringList full;
    // Sixteen different entries fill the list exactly, running from "15" down to "0".
    for (int i = 0; i < 16; ++i)
        AddToHistory(full, QString::number(i));
    ASSERT_EQ(full.size(), 16);
    AddToHistory(full, "new");
    ASSERT_EQ(full.size(), 16);
    EXPECT_EQ(full.first(), "new");
    EXPECT_EQ(full.last(), "1"); // "0", the oldest, dropped
}

TEST(AddToHistory, FoldsOnlyAsciiLetters) {
    QStringList history{QString::fromUtf8("CAFÉ")};
    // Only c, a and f differ in case, so this replaces the stored entry. The next text differs in
    // the accented letter too, which is not folded, and becomes a second entry.
    AddToHistory(history, QString::fromUtf8("cafÉ"));
    EXPECT_EQ(history.size(), 1);
    AddToHistory(history, QString::fromUtf8("café"));
    EXPECT_EQ(history.size(), 2);
}

TEST(SameIgnoringAsciiCase, ComparesWithAToZLowered) {
    EXPECT_TRUE(SameIgnoringAsciiCase("AbC", "aBc"));
    // The two bytes are 32 apart, just like a letter and its capital, but lie outside the ASCII
    // letters.
    EXPECT_FALSE(SameIgnoringAsciiCase("\xc9", "\xe9"));
    // A common beginning is not enough; the lengths must agree too.
    EXPECT_FALSE(SameIgnoringAsciiCase("ab", "abc"));
}

} // namespace
