// Line ends: what a file had, told across block boundaries, and writing a text back with them.
#include "platform/LineEnds.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Feeds the text in blocks of the given size, as loading a file does.
TLineEndStyle StyleInBlocks(std::string_view text, std::size_t blockSize, std::string& output) {
    TLineEndNormalizer normalizer;
    std::string scratch;
    for (std::size_t at = 0; at < text.size(); at += blockSize) {
        const std::string_view normal = normalizer.Normalize(text.substr(at, blockSize), scratch);
        output.append(normal);
    }
    normalizer.Finish(output);
    return normalizer.Style();
}

TEST(LineEndStyleTest, OnlyFilesWithOneKindOfLoneBreakAreLfOrCr) {
    struct TCase {
        const char* Name;
        std::string Text;
        TLineEndStyle Style;
    };
    const TCase cases[] = {
        {"shell script", "a\nb\n", TLineEndStyle::Lf},
        {"old Macintosh", "a\rb\r", TLineEndStyle::Cr},
        {"CR LF", "a\r\nb\r\n", TLineEndStyle::CrLf},
        {"LF and CR LF", "a\nb\r\n", TLineEndStyle::CrLf},
        {"CR and LF", "a\rb\n", TLineEndStyle::CrLf},
        {"no break", "abc", TLineEndStyle::CrLf},
        {"empty", "", TLineEndStyle::CrLf},
        {"one CR at the very end", "abc\r", TLineEndStyle::Cr},
        {"CR LF pair split between blocks", "ab\r\ncd\r\n", TLineEndStyle::CrLf},
    };
    for (const TCase& c : cases)
        for (const std::size_t blockSize : {std::size_t{1}, std::size_t{3}, std::size_t{1 << 20}}) {
            std::string output;
            EXPECT_EQ(StyleInBlocks(c.Text, blockSize, output), c.Style)
                << c.Name << ", blocks of " << blockSize;
            EXPECT_EQ(output, NormalizeLineEnds(c.Text)) << c.Name << ", blocks of " << blockSize;
        }
}

TEST(LineEndStyleTest, TextIsWrittenBackWithTheStylesBreaks) {
    struct TCase {
        std::string Text;
        TLineEndStyle Style;
        std::string Written;
    };
    const TCase cases[] = {
        {"a\r\nb\r\n", TLineEndStyle::Lf, "a\nb\n"},
        {"a\r\nb\r\n", TLineEndStyle::Cr, "a\rb\r"},
        {"a\r\nb", TLineEndStyle::CrLf, "a\r\nb"},
        {"a\nb\rc\r\n", TLineEndStyle::Lf, "a\nb\nc\n"},
        {"a\nb", TLineEndStyle::CrLf, "a\r\nb"},
        {"\r\n\r\n", TLineEndStyle::Lf, "\n\n"},
        // Breaks at either end of the text, lone ones beside pairs.
        {"\r", TLineEndStyle::Lf, "\n"},
        {"\n", TLineEndStyle::Cr, "\r"},
        {"\r\n\n\r", TLineEndStyle::Lf, "\n\n\n"},
        {"\na\r\n\r\r\n", TLineEndStyle::Cr, "\ra\r\r\r"},
        {"", TLineEndStyle::Cr, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WithLineEnds(c.Text, c.Style), c.Written);
}

} // namespace

namespace {

// Written a block at a time, a text gives exactly what WithLineEnds gives, of the size told
// beforehand: short lines gathered into blocks, a line longer than a block whole, lone breaks.
TEST(LineEndStyleTest, BlocksWithLineEndsMakeTheWholeText) {
    const std::string longLine(3 << 20, 'x');
    const std::string texts[] = {
        "a\r\nb\r\n",
        "a\r\nb",
        "\r\n\r\n\r\n",
        "lone\rcr\r\nand lone\nlf\r",
        longLine + "\r\n" + longLine,
        std::string(200000, 'y') + "\r\n" + std::string(900000, 'z') + "\r\n" + "tail",
        "",
    };
    for (const std::string& text : texts)
        for (const TLineEndStyle style :
             {TLineEndStyle::Lf, TLineEndStyle::Cr, TLineEndStyle::CrLf}) {
            std::string written;
            std::size_t blocks = 0;
            EXPECT_TRUE(ForEachBlockWithLineEnds(text, style, [&](std::string_view block) {
                EXPECT_FALSE(block.empty());
                written.append(block);
                ++blocks;
                return true;
            }));
            const std::string expected = WithLineEnds(text, style);
            EXPECT_EQ(written, expected) << text.size() << " bytes";
            EXPECT_EQ(SizeWithLineEnds(text, style), expected.size()) << text.size() << " bytes";
            if (style != TLineEndStyle::CrLf) {
                EXPECT_LE(blocks, 1 + text.size() / 100000) << "blocks, not lines";
            }
        }
    // A writer that fails stops the blocks.
    std::size_t calls = 0;
    EXPECT_FALSE(ForEachBlockWithLineEnds(longLine + "\r\n" + longLine, TLineEndStyle::Lf,
                                          [&calls](std::string_view) { return ++calls > 5; }));
    EXPECT_EQ(calls, 1u);
}

// Every mix of letters, CRs and LFs, against a plain walk that takes each break (CR LF, lone CR,
// lone LF) and writes the style's one byte for it.
TEST(LineEndStyleTest, BlocksWithLineEndsMatchABreakByBreakWalk) {
    const auto walk = [](std::string_view text, char lineEnd) {
        std::string written;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (c != '\r' && c != '\n') {
                written += c;
                continue;
            }
            written += lineEnd;
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
        }
        return written;
    };
    const char alphabet[] = {'a', '\r', '\n'};
    std::uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int length = round % 13; length > 0; --length) {
            seed = seed * 1103515245 + 12345;
            text += alphabet[(seed >> 16) % 3];
        }
        for (const auto& [style, lineEnd] :
             {std::pair{TLineEndStyle::Lf, '\n'}, std::pair{TLineEndStyle::Cr, '\r'}}) {
            std::string written;
            ForEachBlockWithLineEnds(text, style, [&](std::string_view block) {
                written.append(block);
                return true;
            });
            EXPECT_EQ(written, walk(text, lineEnd)) << testing::PrintToString(text);
            EXPECT_EQ(SizeWithLineEnds(text, style), written.size())
                << testing::PrintToString(text);
        }
    }
}

} // namespace

namespace {

// A CR or LF that is not half of a pair, told the slow way: one byte at a time.
bool HasLoneBreakByteByByte(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))
            return true;
        if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r'))
            return true;
    }
    return false;
}

// Every place of a text of a few hundred bytes, across the runs the check compares at once: a
// lone CR, a lone LF, or a pair put there, in texts of pairs and of letters; whole, and in two
// pieces parted anywhere near it.
TEST(LoneLineBreakTest, EveryPlaceOfABreakIsToldAsByteByByte) {
    for (const std::string_view background : {"ab\r\n", "abcdefg"}) {
        std::string base;
        while (base.size() < 300)
            base += background;
        for (const std::string_view put : {"\r", "\n", "\r\n", "\n\r", "\r\r\n", "\r\n\n"}) {
            for (std::size_t at = 0; at + put.size() <= base.size(); ++at) {
                std::string text = base;
                text.replace(at, put.size(), put);
                for (const std::size_t length : {text.size(), text.size() - 1, at + put.size()}) {
                    const std::string_view view(text.data(), length);
                    ASSERT_EQ(HasLoneLineBreak(view), HasLoneBreakByteByByte(view))
                        << "at " << at << " of " << length;
                    // And in two pieces, parted around the break.
                    for (const std::size_t part : {at, at + 1, at + put.size()}) {
                        const std::size_t split = std::min(part, length);
                        ASSERT_EQ(HasLoneLineBreak(view.substr(0, split), view.substr(split)),
                                  HasLoneBreakByteByByte(view))
                            << "at " << at << " of " << length << " parted at " << split;
                    }
                }
            }
        }
    }
    EXPECT_FALSE(HasLoneLineBreak(""));
    EXPECT_TRUE(HasLoneLineBreak("\n"));
    EXPECT_TRUE(HasLoneLineBreak("\r"));
    EXPECT_FALSE(HasLoneLineBreak("\r\n"));
}

} // namespace
