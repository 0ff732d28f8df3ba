// The printer's arithmetic without a printer: line reading, tabs, line breaking, page layout.
#include "printing/PrintLayout.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using TLines = std::vector<std::string>;

// Every character 10 pixels wide.
int FixedWidth(std::string_view piece) {
    return static_cast<int>(piece.size()) * 10;
}

TLines Broken(std::string_view line, int printWidth, const TTextWidth& width = FixedWidth) {
    TLines printed;
    BreakLine(line, printWidth, width, printed);
    return printed;
}

TEST(SplitTextLines, LinesEndAtCrLfOrCrLf) {
    // CR, LF and CR LF each end one line, and a break at the very end starts no further line. So
    // "one\r\n" is one line, "\r\n" one empty line and the empty text none.
    const struct {
        std::string Text;
        TLines Lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\n", {"one"}},
        {"\r\n", {""}},
        {"one\rtwo\nthree\r\nfour", {"one", "two", "three", "four"}},
        {"a\r\n\r\nb\n\n", {"a", "", "b", ""}},
        {"\n\r", {"", ""}}, // LF then a lone CR: two breaks
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitTextLines(c.Text), c.Lines) << c.Text;
}

TEST(ExpandTabs, TabsGoToTheNextStop) {
    // A tab fills up to the next multiple of the tab size and takes a full step when it stands on
    // one: after 12345678 with size 8 it runs from column 8 to 16. With size 3, "ab" needs one
    // blank to column 3 and "c" two to column 6.
    const struct {
        std::string Line;
        int TabSize;
        std::string Expanded;
    } cases[] = {
        {"a\tb", 8, "a       b"},
        {"\tx", 8, "        x"},
        {"12345678\tx", 8, "12345678        x"},
        {"a\t\tb", 4, "a       b"},
        {"ab\tc\td", 3, "ab c  d"},
        {"a\tb", 1, "a b"},
        {"a\tb", 0, "a b"}, // no tab stops every 0 columns: as if 1
        {"no tabs", 8, "no tabs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandTabs(c.Line, c.TabSize), c.Expanded) << c.Line << " / " << c.TabSize;
}

TEST(ExpandTabs, LongLinesKeepEveryCharacter) {
    const std::string line = std::string(300, 'x') + "\t" + std::string(300, 'y');
    const std::string expanded = ExpandTabs(line, 8);
    EXPECT_EQ(expanded, std::string(300, 'x') + "    " + std::string(300, 'y'));
}

TEST(BreakLine, BreaksAtSpacesAndHyphens) {
    // A line that is too wide breaks at the last space or hyphen whose part still fits, a width
    // equal to the limit included. The hyphen stays on the upper line and counts in its width: in
    // "a-b-c-d" at 40 the part "a-b-" is just 40 wide. In " leading" the one break point is the
    // space at the start, so an empty line comes first.
    const struct {
        std::string Line;
        int PrintWidth;
        TLines Printed;
    } cases[] = {
        {"fits whole", 100, {"fits whole"}},
        {"", 100, {""}},
        // too wide as a whole, "well-known" too wide, "well-" narrow enough
        {"well-known fact", 80, {"well-", "known", "fact"}},
        // the break space is dropped and one more space that begins the rest
        {"aaa  bbb", 35, {"aaa", "bbb"}},
        // only one more: the rest " bbb" is still too wide and breaks at its space
        {"aaa   bbb", 35, {"aaa", "", "bbb"}},
        {"one two three four", 90, {"one two", "three", "four"}},
        {"trailing ", 80, {"trailing"}},
        {"ab-cd", 30, {"ab-", "cd"}},
        {"a-b-c-d", 40, {"a-b-", "c-d"}},
        {" leading", 70, {"", "leading"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Broken(c.Line, c.PrintWidth), c.Printed) << c.Line << " / " << c.PrintWidth;
}

// Cutting is the fallback when no space or hyphen leaves a part that fits: in "abcdefghijkl mn op"
// the first space is 120 pixels in, past the limit of 100.
TEST(BreakLine, WordWiderThanThePageIsCutSoThatNoCharacterIsLost) {
    // A 300-pixel word on a 200-pixel line.
    EXPECT_EQ(Broken(std::string(30, 'w'), 200),
              (TLines{std::string(20, 'w'), std::string(10, 'w')}));
    // The rest of the line follows the cut word on its line.
    EXPECT_EQ(Broken("abcdefghijkl mn op", 100), (TLines{"abcdefghij", "kl mn op"}));
    // Narrower than one character: one character per line still.
    EXPECT_EQ(Broken("abc", 5), (TLines{"a", "b", "c"}));
}

TEST(BreakLine, Utf8WordsAreCutBetweenCharacters) {
    // A CJK character is 20 pixels wide; the cut-off start of one shows as a replacement glyph
    // of 10 pixels, so a cut inside a character would seem to fit.
    const auto utf8Width = [](std::string_view piece) {
        int width = 0;
        for (std::size_t position = 0; position < piece.size();) {
            const int length = Utf8::SequenceLength(piece, position);
            width += length > 1 ? 20 : 10;
            position += length > 0 ? static_cast<std::size_t>(length) : 1;
        }
        return width;
    };
    const std::string sun = "\xE6\x97\xA5";
    std::string word;
    for (int count = 0; count < 5; ++count)
        word += sun;
    TLines printed;
    // Two characters are 40 pixels wide and three are 60. Two and the first byte of the third
    // would measure 40 + 10 = 50 and seem to fit, which is why the limit is 50.
    BreakLine(word, 50, utf8Width, printed, TCharSet::Utf8);
    EXPECT_EQ(printed, (TLines{sun + sun, sun + sun, sun}));
    printed.clear();
    BreakLine(sun + sun, 5, utf8Width, printed, TCharSet::Utf8);
    EXPECT_EQ(printed, (TLines{sun, sun})) << "one whole character per line at least";
}

TEST(ExpandTabs, Utf8CharactersTakeOneColumn) {
    // In UTF-8 the three bytes are one column and three blanks lead to column 4; without the
    // character set each byte is a column and one blank is enough.
    EXPECT_EQ(ExpandTabs("\xE6\x97\xA5\tx", 4, TCharSet::Utf8), "\xE6\x97\xA5   x");
    EXPECT_EQ(ExpandTabs("\xE6\x97\xA5\tx", 4), "\xE6\x97\xA5 x");
}

// Narrow i, wide m, everything else 8 pixels: the estimate from the average width misleads.
int ProportionalWidth(std::string_view piece) {
    int total = 0;
    for (const char c : piece)
        total += c == 'i' ? 2 : c == 'm' ? 20 : 8;
    return total;
}

TEST(BreakLine, ProportionalWidthsTakeTheLongestPartThatFits) {
    // "mmmm iiii iiii" is 112 pixels wide and the next word would make it 128. The whole line is
    // 29 characters and 160 pixels, so its average puts about 21 characters on a line, where the
    // right answer is 14.
    EXPECT_EQ(Broken("mmmm iiii iiii iiii iiii iiii", 120, ProportionalWidth),
              (TLines{"mmmm iiii iiii", "iiii iiii iiii"}));
}

// The reference for the stepping search: every candidate and every prefix measured.
TLines BrokenByMeasuringAll(std::string rest, int printWidth, const TTextWidth& width) {
    TLines printed;
    for (;;) {
        if (width(rest) <= printWidth) {
            printed.push_back(rest);
            return printed;
        }
        // part is the length to print and next the start of what remains; next == 0 means that no
        // break point fits.
        std::size_t part = 0, next = 0;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const std::size_t length = rest[i] == '-' ? i + 1 : i;
            if ((rest[i] == ' ' || rest[i] == '-') && width(rest.substr(0, length)) <= printWidth)
                part = length, next = i + 1;
        }
        if (next > 0) {
            printed.push_back(rest.substr(0, part));
            rest.erase(0, next);
            if (!rest.empty() && rest[0] == ' ')
                rest.erase(0, 1);
        } else {
            // Starting at 1 takes at least one character even if it is too wide, so the rest
            // shrinks and the loop ends.
            std::size_t cut = 1;
            while (cut < rest.size() && width(rest.substr(0, cut + 1)) <= printWidth)
                ++cut;
            printed.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
        }
        // A line that ends in its break, such as "trailing ", adds no empty line after it.
        if (rest.empty())
            return printed;
    }
}

TEST(BreakLine, AgreesWithMeasuringEverythingAndMeasuresFew) {
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Five of the eleven characters are spaces or hyphens, so runs of break points are frequent.
    // The array also holds a closing zero, which the - 1 below leaves out.
    const char alphabet[] = "abcimm   --";
    for (const TTextWidth& width : {TTextWidth(FixedWidth), TTextWidth(ProportionalWidth)}) {
        for (int round = 0; round < 300; ++round) {
            std::string line;
            const int length = 1 + static_cast<int>(random() % 400);
            for (int i = 0; i < length; ++i)
                line += alphabet[random() % (sizeof alphabet - 1)];
            const int printWidth = 10 * (5 + static_cast<int>(random() % 60));
            int measured = 0;
            // The wrapper counts BreakLine's measurements; the reference measures with width
            // itself and is not counted.
            const TLines printed = Broken(line, printWidth, [&](std::string_view piece) {
                ++measured;
                return width(piece);
            });
            ASSERT_EQ(printed, BrokenByMeasuringAll(line, printWidth, width))
                << line << " / " << printWidth;
            for (const std::string& part : printed)
                EXPECT_TRUE(width(part) <= printWidth || part.size() == 1) << part;
            // A few candidates per printed line, not every prefix (cuts of long words aside).
            EXPECT_LE(measured, 16 * static_cast<int>(printed.size())) << line;
        }
    }
}

TEST(BreakLine, HugeLineCostsWorkInProportionToItsLength) {
    std::string line;
    while (line.size() < 1'000'000)
        line += "word-word word ";
    // At 80 characters a line, 100,001 is 1250 * 80 + 1, so the word is cut into full lines and a
    // last line with a single x.
    line += std::string(100'001, 'x'); // and a huge word at the end
    std::size_t measuredCharacters = 0;
    TLines printed;
    BreakLine(
        line, 800,
        [&](std::string_view piece) {
            measuredCharacters += piece.size();
            return FixedWidth(piece);
        },
        printed);
    std::size_t kept = 0;
    for (const std::string& part : printed) {
        EXPECT_LE(part.size(), 80u);
        kept += part.size();
    }
    EXPECT_GE(kept, line.size() * 9 / 10); // only the break spaces are gone
    EXPECT_EQ(printed.back(), "x");
    // Measuring the whole rest for each printed line, at least 13,700 of them, would come to more
    // than seven billion characters; the limit here is about 44 million.
    EXPECT_LT(measuredCharacters, 40 * line.size());
}

TEST(LayOutPage, MarginsLineHeightAndLinesPerPage) {
    const TPageMetrics page{600, 600, 5100, 6600}; // 8.5 by 11 inches
    // The default margins take 600 pixels on each side, so 6600 - 1200 = 5400 pixels of height
    // remain, 54 lines of 100. Header and footer each cost two lines, the text and an empty one.
    // Double spaced with both, 5400 / 200 = 27 less 4 is 23.
    const struct {
        TLineSpacing Spacing;
        unsigned Frame;
        int LineHeight;
        int LinesPerPage;
    } cases[] = {
        {lsSingleSpace, 0, 100, 54},         {lsSingleSpace, pflHeader, 100, 52},
        {lsSingleSpace, pflFooter, 100, 52}, {lsSingleSpace, pflHeader | pflFooter, 100, 50},
        {lsSingleAndAHalf, 0, 150, 36},      {lsDoubleSpace, pflHeader | pflFooter, 200, 23},
    };
    for (const auto& c : cases) {
        const TPageLayout layout = LayOutPage(page, TMargins{}, 100, c.Spacing, c.Frame);
        EXPECT_EQ(layout.Left, 600);
        EXPECT_EQ(layout.Right, 600);
        EXPECT_EQ(layout.Top, 600);
        EXPECT_EQ(layout.Bottom, 600);
        EXPECT_EQ(layout.PrintWidth, 3900);
        EXPECT_EQ(layout.LineHeight, c.LineHeight);
        EXPECT_EQ(layout.LinesPerPage, c.LinesPerPage) << c.Spacing << " " << c.Frame;
        EXPECT_TRUE(layout.HasRoom());
    }
    // One and a half of an odd height rounds down.
    EXPECT_EQ(LayOutPage(page, TMargins{}, 33, lsSingleAndAHalf, 0).LineHeight, 49);
}

TEST(LayOutPage, MarginsRoundHalvesToEven) {
    // Exact halves go to the even neighbour: 3 * 0.5 = 1.5 and 5 * 0.5 = 2.5 both give 2, 7 * 0.5
    // = 3.5 gives 4. Other values go to the nearest: 25.4 to 25, 25.6 to 26.
    const struct {
        int Dpi;
        float Inches;
        int Pixels;
    } cases[] = {{3, 0.5f, 2}, {5, 0.5f, 2}, {7, 0.5f, 4}, {100, 0.254f, 25}, {100, 0.256f, 26}};
    for (const auto& c : cases) {
        const TMargins margins{c.Inches, c.Inches, c.Inches, c.Inches};
        const TPageLayout layout =
            LayOutPage({c.Dpi, c.Dpi, 1000, 1000}, margins, 10, lsSingleSpace, 0);
        EXPECT_EQ(layout.Left, c.Pixels) << c.Dpi << " x " << c.Inches;
        EXPECT_EQ(layout.Top, c.Pixels) << c.Dpi << " x " << c.Inches;
    }
}

TEST(LayOutPage, SixtyLinesBetweenTheMarginsHoldFiftySixBodyLines) {
    // 6200 less two margins of 100 leaves 60 lines of 100; header and footer with their empty
    // lines take 4.
    const TPageLayout layout =
        LayOutPage({100, 100, 800, 6200}, TMargins{}, 100, lsSingleSpace, pflHeader | pflFooter);
    EXPECT_EQ(layout.LinesPerPage, 56);
    EXPECT_EQ(PageCount(56, layout.LinesPerPage), 1);
    EXPECT_EQ(PageCount(57, layout.LinesPerPage), 2);
    EXPECT_EQ(PageCount(1, layout.LinesPerPage), 1);
    // The footer sits on the last line above the bottom margin: header, empty line, 56 body
    // lines, empty line, footer.
    const int bodyTop = layout.Top + 2 * layout.LineHeight;
    // In numbers: the body starts at 300 and ends at 5900, the footer follows an empty line at
    // 6000 and ends at 6100, the edge of the bottom margin.
    EXPECT_EQ(layout.FooterY(bodyTop) + layout.LineHeight, 6200 - layout.Bottom);
}

TEST(LayOutPage, NoRoomWhenMarginsOrFrameLeaveNoBodyLine) {
    // Three lines fit between the margins, but header and footer need four.
    EXPECT_FALSE(
        LayOutPage({100, 100, 800, 500}, TMargins{}, 100, lsSingleSpace, pflHeader | pflFooter)
            .HasRoom());
    EXPECT_FALSE(LayOutPage({100, 100, 200, 5000}, TMargins{}, 10, lsSingleSpace, 0).HasRoom());
    EXPECT_FALSE(LayOutPage({100, 100, 800, 1000}, {1, 6, 1, 6}, 10, lsSingleSpace, 0).HasRoom());
    EXPECT_TRUE(LayOutPage({100, 100, 800, 500}, TMargins{}, 100, lsSingleSpace, 0).HasRoom());
}

TEST(LayOutPage, AnchorsAndAlignedLeftEdges) {
    const TPageLayout layout = LayOutPage({100, 100, 1000, 1000}, TMargins{}, 10, lsSingleSpace, 0);
    ASSERT_EQ(layout.PrintWidth, 800);
    // The anchor is the edge or middle that the text is placed against. Between 100 and 900 the
    // middle is 500, and a text 300 wide starts at 500 - 150 = 350, or at 900 - 300 = 600 on the
    // right.
    const struct {
        TTextAlignment Alignment;
        int Anchor;
        int LeftOf300;
    } cases[] = {{txaLeftJustify, 100, 100},
                 {txaFull, 100, 100},
                 {txaCenter, 500, 350},
                 {txaRightJustify, 900, 600}};
    for (const auto& c : cases) {
        EXPECT_EQ(layout.AnchorX(c.Alignment), c.Anchor) << c.Alignment;
        EXPECT_EQ(AlignedLeft(layout.AnchorX(c.Alignment), 300, c.Alignment), c.LeftOf300);
    }
}

TEST(PrintedPageSequence, RangeCopiesCollationAndOrder) {
    struct TCase {
        int Pages;
        TPageSelection Selection;
        std::vector<int> Expected;
    };
    // A selection lists first page, last page, copies, collate and last page first. Collated
    // copies repeat the whole range, others repeat each page; last page first turns either result
    // around. A last page of 0 means up to the end.
    const TCase cases[] = {
        {3, {}, {1, 2, 3}},
        {5, {2, 3, 1, true, false}, {2, 3}},
        {5, {2, 3, 2, true, false}, {2, 3, 2, 3}},
        {5, {2, 3, 2, false, false}, {2, 2, 3, 3}},
        {5, {2, 3, 2, true, true}, {3, 2, 3, 2}},
        {5, {2, 3, 2, false, true}, {3, 3, 2, 2}},
        {3, {0, 0, 0, true, false}, {1, 2, 3}}, // no copies asked prints one
        {3, {2, 9, 1, true, false}, {2, 3}},    // a range past the end stops at the last page
        {3, {0, 2, 1, true, false}, {1, 2}},    // no first page: from the first
        {3, {4, 6, 1, true, false}, {}},        // a range beyond the text prints nothing
        {3, {3, 2, 1, true, false}, {}},
    };
    for (const TCase& testCase : cases) {
        const TPageSelection& s = testCase.Selection;
        EXPECT_EQ(PrintedPageSequence(testCase.Pages, s), testCase.Expected)
            << testCase.Pages << " pages, " << s.FromPage << " to " << s.ToPage << ", " << s.Copies
            << " copies, collate " << s.Collate << ", last first " << s.LastPageFirst;
    }
}

TEST(PrintTypes, StoredValuesOutsideTheEnumsGiveTheDefaults) {
    EXPECT_EQ(TextAlignmentFromIndex(0), txaLeftJustify);
    EXPECT_EQ(TextAlignmentFromIndex(1), txaCenter);
    EXPECT_EQ(TextAlignmentFromIndex(2), txaRightJustify);
    EXPECT_EQ(TextAlignmentFromIndex(3), txaFull);
    // Values below or above the enum take the same way out, left-justified here and single spacing
    // below.
    EXPECT_EQ(TextAlignmentFromIndex(200), txaLeftJustify);
    EXPECT_EQ(TextAlignmentFromIndex(-1), txaLeftJustify);
    EXPECT_EQ(LineSpacingFromIndex(1), lsSingleAndAHalf);
    EXPECT_EQ(LineSpacingFromIndex(2), lsDoubleSpace);
    EXPECT_EQ(LineSpacingFromIndex(9), lsSingleSpace);
}

} // namespace
