// Line ends: what a file had, told across block boundaries, and writing a text back with them.
#include "platform/LineEnds.h"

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
        {"", TLineEndStyle::Cr, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WithLineEnds(c.Text, c.Style), c.Written);
}

} // namespace
