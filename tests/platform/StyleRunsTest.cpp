// Style runs of long lines: short, alternating, never inside a UTF-8 sequence; and the longest
// line of a text read in blocks.
#include "platform/StyleRuns.h"

#include <gtest/gtest.h>

namespace {

// The runs as "F" and "S" letters, one per byte, for readable expectations.
std::string Letters(const std::string& styles) {
    std::string letters;
    // A byte of neither style becomes "?", which no expected string contains, so a wrong style
    // byte fails the comparison and shows in its message.
    for (const char style : styles)
        letters += style == StyleRuns::FirstStyle    ? 'F'
                   : style == StyleRuns::SecondStyle ? 'S'
                                                     : '?';
    return letters;
}

// A blank belongs to the word before it, and the first byte after blanks changes the style. "ab cd
// ef" after the first style gives SSS for "ab ", FFFF for "cd" with both blanks, and SS for "ef".
TEST(StyleRunsTest, WordsAfterBlanksStartRunsInTheOtherStyle) {
    struct TCase {
        const char* Name;
        std::string Text;
        // The style of the byte in front of the text. The first run takes the other one, so that
        // it stands apart from what precedes it.
        char Before;
        std::string Expected;
    };
    const TCase cases[] = {
        {"words", "ab cd  ef", StyleRuns::FirstStyle, "SSSFFFFSS"},
        {"after the second style", "ab cd", StyleRuns::SecondStyle, "FFFSS"},
        {"a tab is a blank", "a\tb", StyleRuns::FirstStyle, "SSF"},
        {"leading blanks", "  a", StyleRuns::FirstStyle, "SSF"},
        {"empty", "", StyleRuns::FirstStyle, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Letters(StyleRuns::Styles(c.Text, c.Before, TCharSet::Utf8)), c.Expected)
            << c.Name;
}

TEST(StyleRunsTest, RunsStayShorterThanThirtyBytesAndKeepUtf8SequencesWhole) {
    // No blanks at all, with three-byte characters that a cut at 29 bytes would split.
    std::string text;
    // 334 three-byte characters and 666 letters make 1668 bytes. The pattern repeats every five
    // bytes, so cuts at multiples of 29 drift through it: the third, at 87, would fall on the last
    // byte of a character.
    for (int index = 0; index < 1000; ++index)
        text += index % 3 == 0 ? "\xE6\x97\xA5" : "a";
    for (const TCharSet charSet : {TCharSet::Utf8, TCharSet::Windows1252}) {
        const std::string styles = StyleRuns::Styles(text, StyleRuns::FirstStyle, charSet);
        ASSERT_EQ(styles.size(), text.size());
        std::size_t run = 0, runs = 0;
        for (std::size_t index = 0; index < text.size(); ++index) {
            if (index > 0 && styles[index] != styles[index - 1]) {
                if (charSet == TCharSet::Utf8) {
                    // Bytes of the form 10xxxxxx continue a sequence, so a run must not begin at
                    // one.
                    EXPECT_NE(static_cast<unsigned char>(text[index]) & 0xC0, 0x80)
                        << "a run starts inside a UTF-8 sequence at " << index;
                }
                // Back to zero, as the increment below counts this byte as the first of the new
                // run.
                run = 0;
                ++runs;
            }
            ++run;
            EXPECT_LE(run, StyleRuns::RunLimit) << "at " << index;
        }
        // Windows-1252 bytes are characters each: its runs are full.
        if (charSet == TCharSet::Windows1252) {
            // The count is of style changes, one fewer than the runs. Full runs change at each
            // multiple of the limit up to the last index: ten bytes under a limit of five would
            // change once, at 5, not twice.
            EXPECT_EQ(runs, (text.size() - 1) / StyleRuns::RunLimit);
        }
    }
}

// Style bytes from letters: "F" the first style (which inserted text also gets), "S" the second.
std::string StylesOf(const std::string& letters) {
    std::string styles;
    // The reverse of Letters, except that any letter other than "F" gives the second style.
    for (const char letter : letters)
        styles += letter == 'F' ? StyleRuns::FirstStyle : StyleRuns::SecondStyle;
    return styles;
}

// The styles are those after the edit, and what counts is the piece of one style that the edit
// touches. It may reach the limit but not pass it, and in UTF-8 it must not end inside a sequence:
// with styles SSFSSS, an edit of 2 to 3 parts C3 from A9, which only Windows-1252 allows.
TEST(StyleRunsTest, AnEditKeepsItsStylesWhilePiecesAtItStayShortAndWhole) {
    struct TCase {
        const char* Name;
        std::string Text; // empty: as many "a" as there are styles
        std::string Styles;
        // Offsets into the text after the edit, the end exclusive. Equal offsets mean a deletion,
        // whose neighbours now meet there.
        std::size_t EditStart, EditEnd;
        // Whether the text given begins and ends where its line does. When it does not, a piece
        // touching that edge may go on unseen, so its length is unknown and the answer is no.
        bool StartsLine, EndsLine;
        bool Utf8Keeps, Windows1252Keeps;
    };
    const std::string full(StyleRuns::RunLimit, 'F');
    const TCase cases[] = {
        {"typed at the end of the line", "", "SSSSSF", 5, 6, true, true, true, true},
        {"typed onto a run of the same style", "", "SSFFFFF", 6, 7, true, true, true, true},
        {"typed between two runs", "", "SSSFSSS", 3, 4, true, true, true, true},
        {"a piece grown to the limit", "", "SS" + full, 30, 31, true, true, true, true},
        {"a piece grown past the limit", "", "SS" + full + "F", 31, 32, true, true, false, false},
        {"a deletion joins two runs of one style", "", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 15, 15,
         true, true, false, false},
        {"a deletion between runs of two styles", "", "FFFSSS", 3, 3, true, true, true, true},
        {"the piece reaches back past what was looked at", "", "FFFF", 3, 4, false, true, false,
         false},
        {"the piece reaches on past what was looked at", "", "SSFF", 2, 3, true, false, false,
         false},
        {"a long piece away from the edit does not count", "", "SS" + full + "FSSSSF", 37, 38, true,
         true, true, true},
        {"the inserted bytes end inside a UTF-8 sequence",
         "ab\xC3\xA9"
         "cd",
         "SSFSSS", 2, 3, true, true, false, true},
        {"the inserted bytes are a whole UTF-8 sequence",
         "ab\xC3\xA9"
         "cd",
         "SSFFSS", 2, 4, true, true, true, true},
        {"an empty line", "", "", 0, 0, true, true, true, true},
    };
    for (const TCase& c : cases) {
        const std::string styles = StylesOf(c.Styles);
        // The case of an empty line has no styles either, so its text stays empty here too.
        const std::string text = c.Text.empty() ? std::string(styles.size(), 'a') : c.Text;
        ASSERT_EQ(text.size(), styles.size()) << c.Name;
        EXPECT_EQ(StyleRuns::KeepsPieces(text, styles, c.EditStart, c.EditEnd, c.StartsLine,
                                         c.EndsLine, TCharSet::Utf8),
                  c.Utf8Keeps)
            << c.Name << " (UTF-8)";
        EXPECT_EQ(StyleRuns::KeepsPieces(text, styles, c.EditStart, c.EditEnd, c.StartsLine,
                                         c.EndsLine, TCharSet::Windows1252),
                  c.Windows1252Keeps)
            << c.Name << " (Windows-1252)";
    }
}

// Small blocks part CR from LF: in blocks of four, "abc\r\nabcdef" comes as "abc\r", "\nabc",
// "def". The meter must carry the line's length and a pending break from one block to the next.
TEST(StyleRunsTest, LongestLineIsToldAcrossBlocksWithoutItsLineBreak) {
    struct TCase {
        const char* Name;
        std::string Text;
        std::size_t Longest;
    };
    const TCase cases[] = {
        {"CR LF lines", "abc\r\nabcdef\r\nab\r\n", 6},
        {"last line without a break", "ab\r\nabcdefgh", 8},
        {"one line", std::string(100000, 'x'), 100000},
        {"empty lines", "\r\n\r\n", 0},
        {"empty", "", 0},
    };
    for (const TCase& c : cases)
        for (const std::size_t blockSize : {std::size_t{1}, std::size_t{4}, std::size_t{1 << 20}}) {
            // A new meter for each block size, since it adds up what it is fed. The empty text
            // never feeds it, and the longest line is then 0.
            StyleRuns::TLineLengthMeter meter;
            for (std::size_t at = 0; at < c.Text.size(); at += blockSize)
                meter.Feed(std::string_view(c.Text).substr(at, blockSize));
            // Asked right after the last block with no closing call, so a last line without a
            // break must already count.
            EXPECT_EQ(meter.Longest(), c.Longest) << c.Name << ", blocks of " << blockSize;
        }
}

} // namespace
