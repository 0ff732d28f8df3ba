// The text commands' rules as tables: tab conversions, case, line ends, typed numbers, font steps.
#include "textcommands/TextRules.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace TextRules;

// Checks the functions of TextRules, mostly with tables whose rows pair an input with the exact
// result expected. The functions work on plain strings and numbers, so no window or fixture is
// needed and the tests do not depend on each other. Texts are bytes, and the character set passed
// along decides how they are read: the same bytes can give other columns or other capitals in
// UTF-8 than in Windows-1252. Failure messages name the input, which tells the rows of a table
// apart.
struct TLineCase {
    const char* Line;
    int TabSize;
    const char* Expected;
};

std::string Blanks(int count) {
    // The count must not be negative: the cast would turn it into an enormous length.
    return std::string(static_cast<std::size_t>(count), ' ');
}

TEST(TabsToSpacesTest, TabsReachTheNextTabStop) {
    const std::string bAfterSix = "ab" + Blanks(6) + "c";
    // A tab fills up to the next multiple of the tab size. In "a\t\tb" with size 3 the first tab
    // goes from column 1 to 3 and the second from 3 to 6, which makes 2 + 3 = 5 blanks.
    const TLineCase cases[] = {
        {"\tab\tc", 8, "        ab      c"},
        {"abc\td", 4, "abc d"},      // one blank is enough for the stop
        {"abcd\te", 4, "abcd    e"}, // a tab on a stop takes a full step
        {"\t", 1, " "},
        {"a\t\tb", 3, "a     b"},
        {"no tabs here", 8, "no tabs here"},
        {"", 8, ""},
        {"x\t", 8, "x       "},
    };
    for (const TLineCase& test : cases)
        EXPECT_EQ(TabsToSpaces(test.Line, test.TabSize), test.Expected)
            << "line \"" << test.Line << "\" tab size " << test.TabSize;
}

TEST(SpacesToTabsTest, RunsBecomeTabsOnlyWhereATabStopIsReached) {
    // The blanks run from column 1 to column 16 and cross the stops at 8 and 16, so they become
    // two tabs with nothing left over.
    const std::string fifteen = "a" + Blanks(15) + "b";
    const std::string eighthBlank = "abcdefg h";
    const std::string endsOnStop = "abcdef  ";
    const std::string runToStop = "abcdef  x";
    const std::string pastStop = "abcdefg   x";
    const std::string twoBlanksOnStop = "abcdefg  x";
    // With the tab counted as one column, the blanks begin at column 3. The first one reaches stop
    // 4, the next four reach stop 8, and the sixth is left over as a blank.
    const std::string tabInLine = "a\tb" + Blanks(6) + "c";
    struct TCase {
        std::string Line;
        int TabSize;
        std::string Expected;
    } const cases[] = {
        {fifteen, 8, "a\t\tb"},
        {eighthBlank, 8, eighthBlank},       // a single blank on a stop before a letter stays
        {endsOnStop, 8, endsOnStop},         // the last character is never looked at
        {runToStop, 8, "abcdef\tx"},         // two blanks ending on the stop
        {pastStop, 8, "abcdefg\t  x"},       // the blanks behind the stop stay
        {twoBlanksOnStop, 8, "abcdefg\t x"}, // the stop's blank has another one behind it
        {tabInLine, 4, "a\tb\t\t c"},        // an existing tab counts as one column
        {"    x", 2, "\t\tx"},
        {"", 8, ""},
        {" ", 1, " "},
    };
    for (const TCase& test : cases)
        EXPECT_EQ(SpacesToTabs(test.Line, test.TabSize), test.Expected)
            << "line \"" << test.Line << "\" tab size " << test.TabSize;
}

TEST(SpacesToTabsTest, LongRunsAreConvertedInOnePass) {
    // 800000 blanks are exactly 100000 tabs of 8. Rebuilding the line for every tab would copy
    // this text 100000 times, which is what the size guards against.
    const std::string line = Blanks(800000) + "x";
    EXPECT_EQ(SpacesToTabs(line, 8), std::string(100000, '\t') + "x");
}

TEST(CaseRulesTest, TitleAndCaseChanges) {
    struct TCase {
        const char* Text;
        TCaseChange Change;
        // WholeLine also lowers the letters inside words, while Selection leaves them as they are.
        // In the title rows a letter after "-", ")" or "<" starts a word, but one after "/", "_"
        // or an apostrophe does not.
        TCasePiece Kind;
        // Some literals are split behind a hex escape because the escape would otherwise take a
        // following "e" or "C" as another of its digits. In Windows-1252 the byte DF has no
        // capital and stays.
        const char* Expected;
    } const cases[] = {
        {"hELLO wORLD-wide o'neil", TCaseChange::Title, TCasePiece::WholeLine,
         "Hello World-Wide O'neil"},
        // A selection starting inside a word: only word starts change.
        {"llo wORLD", TCaseChange::Title, TCasePiece::Selection, "Llo WORLD"},
        {"2nd try", TCaseChange::Title, TCasePiece::WholeLine, "2nd Try"}, // a digit uses it up
        {"(a)b.c,d!e?f[g{h<i", TCaseChange::Title, TCasePiece::WholeLine, "(A)B.C,D!E?F[G{H<I"},
        {"a/b:c;d=e>f]g}h_i@j'k", TCaseChange::Title, TCasePiece::WholeLine,
         "A/b:c;d=e>f]g}h_i@j'k"},
        {"one\r\ntwo", TCaseChange::Title, TCasePiece::Selection, "One\r\nTwo"},
        {"x\xB7y", TCaseChange::Title, TCasePiece::WholeLine, "X\xB7Y"}, // the middle dot
        {"\xE9t\xE9", TCaseChange::Title, TCasePiece::WholeLine, "\xC9t\xE9"},
        {"Stra\xDF"
         "e \xE0",
         TCaseChange::Upper, TCasePiece::Selection,
         "STRA\xDF"
         "E \xC0"},
        {"MiXeD \xC4", TCaseChange::Lower, TCasePiece::WholeLine, "mixed \xE4"},
    };
    for (const auto& test : cases) {
        std::string text = test.Text;
        // ChangeCase works in place, hence the copy above. Without a character set the bytes are
        // read as Windows-1252, so E9 becomes C9.
        ChangeCase(text, test.Change, test.Kind);
        EXPECT_EQ(text, test.Expected) << "text \"" << test.Text << "\"";
    }
}

TEST(CaseRulesTest, Utf8TextsChangeTheCaseOfWholeCharacters) {
    struct TCase {
        std::string Text;
        TCaseChange Change;
        TCasePiece Kind;
        // The result can have more characters than the text: DF's UTF-8 form, C3 9F, becomes "SS"
        // in capitals, turning five characters into six.
        std::string Expected;
    } const cases[] = {
        {"\xC3\xA9lan \xC3\x89"
         "COLE",
         TCaseChange::Title, TCasePiece::WholeLine,
         "\xC3\x89lan \xC3\x89"
         "cole"},
        {"\xC3\xA9lan \xC3\x89"
         "COLE",
         TCaseChange::Title, TCasePiece::Selection,
         "\xC3\x89lan \xC3\x89"
         "COLE"},
        {"gr\xC3\xBC\xC3\x9F"
         "e",
         TCaseChange::Upper, TCasePiece::Selection,
         "GR\xC3\x9C"
         "SSE"},
        {"\xC3\x84RGER", TCaseChange::Lower, TCasePiece::WholeLine, "\xC3\xA4rger"},
        // A letter after a CJK character or an accented letter is inside a word; after a
        // no-break space or a middle dot it starts one.
        {"\xE6\x97\xA5x \xC3\xA9x \xC2\xA0y \xC2\xB7z", TCaseChange::Title, TCasePiece::WholeLine,
         "\xE6\x97\xA5x \xC3\x89x \xC2\xA0Y \xC2\xB7Z"},
        // Malformed bytes stay and do not start words.
        {"\xE9t\xE9 x", TCaseChange::Title, TCasePiece::WholeLine, "\xE9t\xE9 X"},
        {"\xE9t\xE9", TCaseChange::Upper, TCasePiece::WholeLine, "\xE9T\xE9"},
    };
    for (const auto& test : cases) {
        std::string text = test.Text;
        // The character set matters for the malformed rows: a lone E9 has a capital in
        // Windows-1252 but is left untouched here, while the "t" beside it still changes.
        ChangeCase(text, test.Change, test.Kind, TCharSet::Utf8);
        EXPECT_EQ(text, test.Expected) << "text \"" << test.Text << "\"";
    }
}

TEST(TabsToSpacesTest, Utf8CharactersTakeOneColumnEach) {
    const std::string e = "\xC3\xA9";            // é
    const std::string sun = "\xE6\x97\xA5";      // 日
    // The four bytes are one column in UTF-8, so a tab of size 2 adds one blank. Read byte by byte
    // they end on a stop, and the tab takes a full step of two.
    const std::string face = "\xF0\x9F\x98\x80"; // 😀
    struct TCase {
        std::string Line;
        int TabSize;
        std::string Utf8;
        // Here each byte is a column: the three bytes of 日 leave one blank to stop 4, where UTF-8
        // leaves three.
        std::string Windows1252; // the same bytes read one by one
    } const cases[] = {
        {e + "\tx", 4, e + "   x", e + "  x"},
        {sun + "\tx", 4, sun + "   x", sun + " x"},
        {face + "\t", 2, face + " ", face + "  "},
        {"\xE9\tx", 4, "\xE9   x", "\xE9   x"}, // a malformed byte is one column
    };
    for (const auto& test : cases) {
        EXPECT_EQ(TabsToSpaces(test.Line, test.TabSize, TCharSet::Utf8), test.Utf8) << test.Line;
        EXPECT_EQ(TabsToSpaces(test.Line, test.TabSize, TCharSet::Windows1252), test.Windows1252)
            << test.Line;
    }
}

TEST(SpacesToTabsTest, Utf8CharactersTakeOneColumnEach) {
    const std::string e = "\xC3\xA9";
    const std::string sun = "\xE6\x97\xA5";
    struct TCase {
        std::string Line;
        int TabSize;
        std::string Utf8;
        // Wrong column counts move the stops. For é and three blanks, UTF-8 reaches stop 4 with
        // the last blank; byte by byte the second blank reaches it and the third is left over.
        std::string Windows1252;
    } const cases[] = {
        {e + "   x", 4, e + "\tx", e + "\t x"},
        {sun + "   x", 4, sun + "\tx", sun + "\t  x"},
        {sun + "      x", 4, sun + "\t   x", sun + "\t\t x"},
        // The last character, a whole multi-byte one, is never looked at.
        {"a   " + e, 4, "a\t" + e, "a\t" + e},
        {sun, 1, sun, sun},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(SpacesToTabs(test.Line, test.TabSize, TCharSet::Utf8), test.Utf8) << test.Line;
        EXPECT_EQ(SpacesToTabs(test.Line, test.TabSize, TCharSet::Windows1252), test.Windows1252)
            << test.Line;
    }
}

TEST(LineEndRulesTest, InsertedTextEndsEveryLineWithCrLf) {
    const struct {
        // These are std::string with an explicit length where needed, because a plain C string
        // would end at the embedded NUL. That byte has to pass through as ordinary text.
        std::string File;
        // A missing last line end is added, so whatever follows the insertion starts on its own
        // line. Text from the byte 1A onwards is dropped, and if nothing is left, no line end is
        // added either.
        std::string Expected;
    } cases[] = {
        {"a\nb", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r\nc", "a\r\nb\r\nc\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        {"before\x1A"
         "after\n",
         "before\r\n"},
        {"\x1A"
         "all hidden",
         ""},
        {"", ""},
        {std::string("nul\0inside", 10), std::string("nul\0inside\r\n", 12)},
    };
    for (const auto& test : cases)
        EXPECT_EQ(InsertedText(test.File), test.Expected) << "file \"" << test.File << "\"";
}

TEST(LineEndRulesTest, ExportWritesOneLineEndPerLine) {
    const struct {
        const char* Text;
        TLineEnd LineEnd;
        // A last line gets its line end whether the text had one or not, so "a\r\nb" and
        // "a\r\nb\r\n" export alike. Empty lines are kept, and an empty text stays empty instead
        // of becoming one empty line.
        const char* Expected;
    } cases[] = {
        {"a\r\nb", TLineEnd::UnixLF, "a\nb\n"},
        {"a\r\nb\r\n", TLineEnd::UnixLF, "a\nb\n"},
        {"a\r\nb", TLineEnd::MacintoshCR, "a\rb\r"},
        {"a\r\n\r\nb\r\n\r\n", TLineEnd::MacintoshCR, "a\r\rb\r\r"},
        {"", TLineEnd::UnixLF, ""},
        {"\r\n", TLineEnd::UnixLF, "\n"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ExportedText(test.Text, test.LineEnd), test.Expected)
            << "text \"" << test.Text << "\"";
}

TEST(LineEndRulesTest, LineStartCountsTheEmptyLastLine) {
    const std::string text = "one\r\ntwo\r\n";
    const struct {
        std::int64_t Line;
        std::int64_t Start;
    } cases[] = {{0, 0}, {1, 5}, {2, 10}, {3, 10}, {1000000, 10}};
    // The two lines take 5 bytes each with their CR LF, so the empty third line starts at 10, the
    // end of the text. Every later index gives that same offset instead of failing.
    for (const auto& test : cases)
        EXPECT_EQ(LineStart(text, test.Line), test.Start) << "line " << test.Line;
    EXPECT_EQ(LineStart("", 5), 0);
    // A lone LF also ends a line, and the next one starts right behind it.
    EXPECT_EQ(LineStart("a\nb", 1), 2);
}

TEST(NumberRulesTest, TabSizes) {
    const struct {
        const char* Typed;
        // An empty optional means refused. Accepted sizes run from 1 to 255; blanks around the
        // number, a plus sign and "$" for hexadecimal are allowed, so "$10" is 16.
        std::optional<int> Expected;
    } cases[] = {
        {"8", 8},
        {"$10", 16},
        {" 4 ", 4},
        {"+3", 3},
        {"1", 1},
        {"255", 255},
        {"0", std::nullopt},
        {"-4", std::nullopt},
        {"four", std::nullopt},
        {"", std::nullopt},
        {"4x", std::nullopt},
        {"$", std::nullopt},
        {"256", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ParseTabSize(test.Typed), test.Expected) << "typed \"" << test.Typed << "\"";
}

TEST(NumberRulesTest, LineNumbers) {
    // A line number too large for 64 bits gives the largest value instead of being refused, as a
    // tab size would be. Go to Line can then stop at the last line.
    constexpr auto huge = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* Typed;
        // Hexadecimal needs a mark, either "h" behind or "0x" or "$" in front, and at least one
        // digit with it. "1A" alone is therefore refused, and so is "0x".
        std::optional<std::int64_t> Expected;
    } cases[] = {
        {"12", 12},
        {"1Ah", 26},
        {"1AH", 26},
        {"0x1A", 26},
        {"$1A", 26},
        {"0X1A", std::nullopt}, // only a small x means hexadecimal
        {"h", std::nullopt},
        {"0x", std::nullopt},
        {"1A", std::nullopt},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"twelve", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999999", huge}, // far beyond any text: the last line
    };
    for (const auto& test : cases)
        EXPECT_EQ(ParseLineNumber(test.Typed), test.Expected) << "typed \"" << test.Typed << "\"";
}

TEST(FontStepTest, BiggerAndSmaller) {
    // Sizes move along a fixed list from 8 to 56 and stop at its ends. A size off the list goes to
    // its neighbour there: 13 to 14 or 12, 60 to 56 both ways, 7 to 8 both ways. A negative size
    // steps like its positive value, so -10 gives 11 and 9.
    const struct {
        int Size;
        int Bigger;
        int Smaller;
    } cases[] = {
        {10, 11, 9}, {13, 14, 12}, {56, 56, 48}, {60, 56, 56}, {8, 9, 8},
        {7, 8, 8},   {-10, 11, 9}, {0, 8, 8},    {24, 28, 20},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(BiggerFontSize(test.Size), test.Bigger) << "size " << test.Size;
        EXPECT_EQ(SmallerFontSize(test.Size), test.Smaller) << "size " << test.Size;
    }
}

} // namespace
