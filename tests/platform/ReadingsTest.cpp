// Readings: the NUL pattern rule on its edges, and UTF-16 to UTF-8 and back keeping every byte.
#include "platform/Readings.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>

using namespace std::literals;

namespace {

// Each unit becomes two bytes, high half first for Utf16Be and low half first for anything else,
// with no byte order mark: u"A" gives 00 41 or 41 00. It takes units and not characters, so a test
// can pass lone surrogates too.
std::string Utf16(std::u16string_view units, TEncoding encoding) {
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += encoding == TEncoding::Utf16Be ? high : low;
        bytes += encoding == TEncoding::Utf16Be ? low : high;
    }
    return bytes;
}

// Decodes the bytes to the edit control's text and encodes that again in the same byte order. The
// result equals the input only if the decoded form still tells lone surrogates and a left-over
// byte apart from ordinary characters.
std::string RoundTrip(std::string_view file, TEncoding encoding) {
    std::string back;
    Readings::AppendUtf16(back, Readings::TextBytes(file, TCharSet{encoding, {}}), encoding);
    return back;
}

// The share of NUL halves is not enough by itself. "pair" has 26 of its 28 high halves NUL and
// passes; "unpaired low half" has 10 of 11, also above the accepted nine in ten, and is still
// turned down for its lone surrogate. Heads with NULs inside are built with the s and sv literals,
// since a plain literal would end at the first NUL.
TEST(ReadingsTest, TheNulPatternDecidesOnlyWhenNothingElseFits) {
    struct TCase {
        const char* Name;
        std::string Head;
        // Empty when the head settles no reading. Where a mark is expected it is part of the
        // value, so finding the encoding but losing the mark fails the case.
        std::optional<TCharSet> Expected;
    } const cases[] = {
        {"ascii LE", Utf16(u"Hello\r\n", TEncoding::Utf16Le), TCharSet::Utf16Le},
        {"ascii BE", Utf16(u"Hello\r\n", TEncoding::Utf16Be), TCharSet::Utf16Be},
        // One non-Latin unit in ten still leaves 90% NUL halves.
        {"nine in ten", Utf16(u"abcdefghi\u0416", TEncoding::Utf16Le), TCharSet::Utf16Le},
        {"eight in ten", Utf16(u"abcdefgh\u0416\u0416", TEncoding::Utf16Le), std::nullopt},
        {"odd length", Utf16(u"Hello", TEncoding::Utf16Le) + "x", TCharSet::Utf16Le},
        {"pair", Utf16(u"smile \U0001F600 a little longer now", TEncoding::Utf16Le),
         TCharSet::Utf16Le},
        {"too short", Utf16(u"A", TEncoding::Utf16Le), std::nullopt},
        {"NUL character", Utf16(u"ab\0cd"sv, TEncoding::Utf16Le), std::nullopt},
        {"control character", Utf16(u"ab\x01cd", TEncoding::Utf16Le), std::nullopt},
        {"unpaired low half", Utf16(u"abcdefghij\xDC00", TEncoding::Utf16Le), std::nullopt},
        // A little-endian 32-bit counter: every odd byte NUL, but so is every other unit.
        {"int32 array", std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0"sv), std::nullopt},
        {"1252 with NULs",
         std::string("Name\0\0\0\0Age\0\0St\xE4"
                     "dte\0\r\n"sv),
         std::nullopt},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "a",
         TCharSet::Utf8.WithMark(TByteOrderMark::Present)},
        {"LE mark", "\xFF\xFE", TCharSet::Utf16Le.WithMark(TByteOrderMark::Present)},
        {"BE mark", "\xFE\xFF\0a"s, TCharSet::Utf16Be.WithMark(TByteOrderMark::Present)},
        {"plain ASCII", "Hello\r\n", std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Readings::ReadingOfHead(test.Head), test.Expected) << test.Name;
}

// A lone surrogate is kept as the three bytes its value would give, D83D as ED A0 BD. A left-over
// ASCII byte gets a two-byte form that no whole unit produces, 0A as C0 8A, so the way back can
// tell it from a unit U+000A and write one byte, not two. A left-over E9 stays a lone byte.
TEST(ReadingsTest, OddBytesAndUnpairedSurrogatesComeBackExactly) {
    struct TCase {
        const char* Name;
        std::u16string Units;
        // The byte behind the last whole unit. It has no partner and so no byte order, which is
        // why both encodings expect the same Text.
        std::string Tail;
        std::string Text; // the edit control's bytes
    } const cases[] = {
        {"plain", u"G\u00F6r", "", "G\xC3\xB6r"},
        {"pair", u"\U0001F600", "", "\xF0\x9F\x98\x80"},
        {"lone high",
         u"a\xD83D"
         u"b",
         "",
         "a\xED\xA0\xBD"
         "b"},
        {"lone low", u"a\xDE00", "", "a\xED\xB8\x80"},
        {"high at end", u"a\xD83D", "", "a\xED\xA0\xBD"},
        {"odd ASCII byte", u"ab", "\n", "ab\xC0\x8A"},
        {"odd NUL byte", u"ab", std::string(1, '\0'), "ab\xC0\x80"},
        {"odd high byte", u"ab", "\xE9", "ab\xE9"},
    };
    for (const TEncoding encoding : {TEncoding::Utf16Le, TEncoding::Utf16Be}) {
        for (const auto& test : cases) {
            const std::string file = Utf16(test.Units, encoding) + test.Tail;
            EXPECT_EQ(Readings::TextBytes(file, TCharSet{encoding, {}}), test.Text) << test.Name;
            EXPECT_EQ(RoundTrip(file, encoding), file) << test.Name;
        }
    }
}

TEST(ReadingsTest, AnyBytesReadAsUtf16AreWrittenBackAsTheyWere) {
    std::mt19937 random(17);
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 23, so the empty file and a left-over last byte both come up. The
        // seed is fixed, so a round named in a failure comes out the same on the next run.
        std::string file(random() % 24, '\0');
        for (char& byte : file) {
            // Mostly surrogate halves and small values, where the rules have their edges.
            const unsigned kind = random() % 4;
            // A quarter of the bytes are drawn from D8 to DF, the high bytes of surrogates, and a
            // quarter are set to NUL; the rest take any value.
            byte = static_cast<char>(kind == 0 ? 0xD8 + random() % 8 : kind == 1 ? 0 : random());
        }
        for (const TEncoding encoding : {TEncoding::Utf16Le, TEncoding::Utf16Be})
            ASSERT_EQ(RoundTrip(file, encoding), file) << round;
    }
}

TEST(ReadingsTest, LongRunsDecodeAsUnitByUnit) {
    // Fed two bytes at a time the decoder takes every unit on its own; whole, it takes runs of
    // ASCII eight at a time. Both must give the same bytes, with surrogates and wide characters
    // anywhere among the runs, in both byte orders.
    std::mt19937 random(5);
    const char16_t pieces[] = {u'a',  u' ',   u'\r',  u'\n',  0x7F,   0x80,   0xE9,   0x100,
                               0x3B1, 0x65E5, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xFFFF, 0};
    for (int round = 0; round < 400; ++round) {
        std::u16string units;
        const std::size_t length = random() % 200;
        while (units.size() < length) {
            const char16_t unit = pieces[random() % std::size(pieces)];
            // The run before a piece is one unit long in a third of the draws and 0 to 19
            // otherwise, so runs both miss and pass eight and start at shifting places. A run of 0
            // puts two pieces side by side, which is how D83D and DE00 come to form a pair.
            units.append(random() % 3 == 0 ? 1 : random() % 20, unit < 0x80 ? unit : u'x');
            units.push_back(unit);
        }
        for (const TEncoding encoding : {TEncoding::Utf16Le, TEncoding::Utf16Be}) {
            const std::string file = Utf16(units, encoding);
            Readings::TUtf16Decoder whole(encoding), unitByUnit(encoding);
            std::string fast, slow;
            whole.Feed(file, fast);
            whole.Finish(fast);
            for (std::size_t at = 0; at < file.size(); at += 2)
                unitByUnit.Feed(std::string_view(file).substr(at, 2), slow);
            // Only at Finish is it certain that a high half at the very end has no partner to
            // come, so both decoders need the call before their texts are compared.
            unitByUnit.Finish(slow);
            ASSERT_EQ(fast, slow) << round;
        }
    }
}

TEST(ReadingsTest, TheDecoderGivesTheSameTextWhereverTheBlocksEnd) {
    const std::string file = Utf16(u"x\U0001F600y\xD800z\u00E9", TEncoding::Utf16Be) + "\x41";
    const std::string whole = Readings::TextBytes(file, TCharSet::Utf16Be);
    // Two cuts make three blocks. In these 15 bytes a cut at 3 parts the two bytes of D83D, a cut
    // at 4 parts the surrogate pair, and equal cuts feed an empty block, so the decoder has to
    // remember a byte or a half from one Feed to the next.
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        for (std::size_t second = cut; second <= file.size(); ++second) {
            Readings::TUtf16Decoder decoder(TEncoding::Utf16Be);
            std::string text;
            decoder.Feed(std::string_view(file).substr(0, cut), text);
            decoder.Feed(std::string_view(file).substr(cut, second - cut), text);
            decoder.Feed(std::string_view(file).substr(second), text);
            decoder.Finish(text);
            ASSERT_EQ(text, whole) << cut << " " << second;
        }
    }
}

} // namespace
