// Well-formed UTF-8, the reading a text gets, character counts, Unicode case, and conversion to
// the 8-bit code pages.
#include "platform/Utf8.h"
#include "platform/CharTables.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// "Café 日本 😀" in UTF-8: a two-, a three- and a four-byte character.
const std::string Mixed = "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";

TEST(Utf8Test, SequenceLengthsFollowTheStandardsTableOfWellFormedBytes) {
    struct TCase {
        std::string Bytes;
        int Length;
        const char* Why;
    } const cases[] = {
        {"A", 1, "ASCII"},
        {"\xC3\xA9", 2, "e acute"},
        {"\xE6\x97\xA5", 3, "CJK"},
        {"\xF0\x9F\x98\x80", 4, "emoji"},
        {"\xF4\x8F\xBF\xBF", 4, "U+10FFFF, the last character"},
        {"\xEF\xBB\xBF", 3, "the byte-order mark"},
        {"\x80", 0, "a stray continuation byte"},
        {"\xC0\xAF", 0, "overlong slash"},
        {"\xC1\xBF", 0, "overlong two-byte form"},
        {"\xE0\x80\xAF", 0, "overlong three-byte form"},
        {"\xF0\x80\x80\xAF", 0, "overlong four-byte form"},
        {"\xED\xA0\x80", 0, "a high surrogate"},
        {"\xED\xBF\xBF", 0, "a low surrogate"},
        {"\xF4\x90\x80\x80", 0, "above U+10FFFF"},
        {"\xF5\x80\x80\x80", 0, "a lead byte that never occurs"},
        {"\xC3", 0, "cut off after the lead byte"},
        {"\xE6\x97", 0, "cut off inside"},
        {"\xC3("
         "",
         0, "the continuation byte missing"},
        {"\xE9t\xE9", 0, "Windows-1252 bytes"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Utf8::SequenceLength(test.Bytes, 0), test.Length) << test.Why;
}

TEST(Utf8Test, CodePointsDecodeAndEncodeBothWays) {
    const std::pair<std::string, char32_t> cases[] = {{"A", 0x41},
                                                      {"\xC3\xA9", 0xE9},
                                                      {"\xDF\xBF", 0x7FF},
                                                      {"\xE6\x97\xA5", 0x65E5},
                                                      {"\xEF\xBF\xBF", 0xFFFF},
                                                      {"\xF0\x9F\x98\x80", 0x1F600}};
    for (const auto& [bytes, character] : cases) {
        EXPECT_EQ(Utf8::CodePointAt(bytes, 0, static_cast<int>(bytes.size())), character);
        std::string encoded;
        Utf8::AppendCodePoint(encoded, character);
        EXPECT_EQ(encoded, bytes);
    }
}

TEST(Utf8Test, DetectionOfTheReading) {
    struct TCase {
        std::string Text;
        TCharSet Expected;
        const char* Why;
    } const cases[] = {
        {"", TCharSet::Windows1252, "an empty text"},
        {"plain ASCII only\r\n", TCharSet::Windows1252, "no multi-byte sequence"},
        {Mixed, TCharSet::Utf8, "accents, CJK and emoji"},
        {"Caf\xE9", TCharSet::Windows1252, "a Windows-1252 e acute"},
        {"\x80\x81\xFE\xFF", TCharSet::Windows1252, "the high half of Windows-1252"},
        {Mixed + "\xE9!", TCharSet::Windows1252, "one malformed byte spoils it"},
        {"\xEF\xBB\xBF", TCharSet::Utf8, "only the byte-order mark"},
        {"\xEF\xBB\xBF"
         "abc\xE9",
         TCharSet::Utf8, "the byte-order mark wins over a malformed byte"},
        {"\xEF\xBB", TCharSet::Windows1252, "two bytes of the mark are no mark"},
        {"x\xEF\xBB\xBF", TCharSet::Utf8, "a mark inside is an ordinary character"},
        {"\xC0\xAF", TCharSet::Windows1252, "overlong"},
        {"\xED\xA0\x80", TCharSet::Windows1252, "surrogate"},
        {"Caf\xC3\xA9 \xE6\x97", TCharSet::Utf8, "cut off at the end"},
        {"\xE6\x97", TCharSet::Windows1252, "nothing but a cut-off sequence"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Utf8::DetectCharSet(test.Text), test.Expected) << test.Why;
}

TEST(Utf8Test, DetectionInBlocksMatchesDetectionOfTheWhole) {
    // Every split of each text into two or three blocks, so that sequences and the byte-order
    // mark are cut at every byte.
    const std::string texts[] = {Mixed, Mixed + "\xE9!",
                                 "\xEF\xBB\xBF"
                                 "a",
                                 "ab\xE6\x97", "\xE6\x97\xA5\xC0\xAF"};
    for (const std::string& text : texts) {
        const TCharSet whole = Utf8::DetectCharSet(text);
        for (std::size_t first = 0; first <= text.size(); ++first)
            for (std::size_t second = first; second <= text.size(); ++second) {
                Utf8::TCharSetDetector detector;
                detector.Feed(std::string_view(text).substr(0, first));
                detector.Feed(std::string_view(text).substr(first, second - first));
                detector.Feed(std::string_view(text).substr(second));
                EXPECT_EQ(detector.Result(), whole) << "split at " << first << ", " << second;
            }
    }
}

// The reading of a text fed one byte at a time, which tells every sequence across blocks.
TCharSet DetectedByteByByte(const std::string& text) {
    Utf8::TCharSetDetector detector;
    for (const char byte : text)
        detector.Feed(std::string_view(&byte, 1));
    return detector.Result();
}

TEST(Utf8Test, DetectionOfLongTextsMatchesDetectionByteByByte) {
    // Texts long enough to be checked many bytes at a time: well-formed pieces with at most one
    // byte changed, some cut short; the cut and the change fall at every place of a block.
    const char* const pieces[] = {"a",
                                  " ",
                                  "\xC3\xA9",
                                  "\xE6\x97\xA5",
                                  "\xF0\x9F\x98\x80",
                                  "\xED\x9F\xBF",
                                  "\xF4\x8F\xBF\xBF"};
    const unsigned char changes[] = {'a',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                     0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    std::mt19937 random(29);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<std::size_t> change(0, std::size(changes) - 1);
    std::uniform_int_distribution<std::size_t> size(40, 300);
    std::uniform_int_distribution<int> kind(0, 5);
    int wellFormed = 0, malformed = 0;
    for (int round = 0; round < 6000; ++round) {
        const std::size_t wanted = size(random);
        std::string text;
        // Now and then only ASCII before the last pieces, so that the wide check sees none.
        const bool asciiFirst = kind(random) == 0;
        while (text.size() < wanted)
            text += asciiFirst && text.size() + 8 < wanted ? "a" : pieces[piece(random)];
        const int how = kind(random);
        if (how <= 2)
            text[std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random)] =
                static_cast<char>(changes[change(random)]);
        if (how == 3 || how == 4)
            text.resize(std::uniform_int_distribution<std::size_t>(1, text.size())(random));
        const TCharSet expected = DetectedByteByByte(text);
        (expected == TCharSet::Utf8 ? wellFormed : malformed) += 1;
        EXPECT_EQ(Utf8::DetectCharSet(text), expected) << ::testing::PrintToString(text);
    }
    // Both outcomes came up often.
    EXPECT_GT(wellFormed, 1000);
    EXPECT_GT(malformed, 1000);
}

TEST(Utf8Test, ACutSequenceAfterOnlyAsciiLeavesTheTextWindows1252) {
    // At the end of the bytes checked many at a time and of the whole text: a cut sequence does
    // not count against UTF-8, nor does it make the text UTF-8.
    for (std::size_t ascii = 60; ascii <= 70; ++ascii)
        for (const std::string cut : {"\xC3", "\xE6\x97", "\xF0\x9F\x98"}) {
            const std::string text = std::string(ascii, 'a') + cut;
            EXPECT_EQ(Utf8::DetectCharSet(text), TCharSet::Windows1252)
                << ascii << " " << cut.size();
            EXPECT_EQ(Utf8::DetectCharSet(text + "\xC3\xA9" + std::string(70, 'b')),
                      TCharSet::Windows1252)
                << "malformed: " << ascii << " " << cut.size();
            EXPECT_EQ(Utf8::DetectCharSet("\xC3\xA9" + text), TCharSet::Utf8)
                << "UTF-8 cut at the end: " << ascii << " " << cut.size();
        }
}

TEST(Utf8Test, DetectionAgreesWithQtsDecoderOnRandomBytes) {
    // Bytes around every boundary of the table of well-formed sequences. Qt's decoder gives
    // back the same bytes exactly when they are well-formed. A "!" at the end turns a cut-off
    // sequence into a malformed one, which both must then refuse.
    const unsigned char alphabet[] = {'a',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                      0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                      0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    std::mt19937 random(13);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 10);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int count = length(random); count > 0; --count)
            text += static_cast<char>(alphabet[pick(random)]);
        text += '!';
        if (text.starts_with(Utf8::ByteOrderMark))
            continue;
        const bool wellFormed =
            QString::fromUtf8(text.data(), qsizetype(text.size())).toStdString() == text;
        const bool multiByte = std::any_of(text.begin(), text.end(), [](char byte) {
            return static_cast<unsigned char>(byte) >= 0x80;
        });
        EXPECT_EQ(Utf8::DetectCharSet(text),
                  wellFormed && multiByte ? TCharSet::Utf8 : TCharSet::Windows1252)
            << ::testing::PrintToString(text);
        // Counting whole sequences agrees with Qt's count of code points when well-formed.
        if (wellFormed) {
            EXPECT_EQ(Utf8::CountCharacters(text),
                      static_cast<std::int64_t>(
                          QString::fromUtf8(text.data(), qsizetype(text.size())).toUcs4().size()));
        }
    }
}

TEST(Utf8Test, CharactersAreCountedWholeAndMalformedBytesOneEach) {
    EXPECT_EQ(Utf8::CountCharacters(""), 0);
    EXPECT_EQ(Utf8::CountCharacters("long ASCII run of more than eight"), 33);
    EXPECT_EQ(Utf8::CountCharacters(Mixed), 9);
    EXPECT_EQ(Utf8::CountCharacters("\xE6\x97\xE9\xC0\xAF"), 5);
    EXPECT_EQ(Utf8::OffsetOfCharacter(Mixed, 4), 5u);
    EXPECT_EQ(Utf8::OffsetOfCharacter(Mixed, 6), 9u);
    EXPECT_EQ(Utf8::OffsetOfCharacter(Mixed, 99), Mixed.size());
}

TEST(Utf8Test, CaseFollowsUnicodeAndLeavesMalformedBytes) {
    struct TCase {
        std::string Text;
        std::string Upper;
        std::string Lower;
    } const cases[] = {
        {"\xC3\xA9lan \xC3\x89"
         "COLE",
         "\xC3\x89LAN \xC3\x89"
         "COLE",
         "\xC3\xA9lan \xC3\xA9"
         "cole"},
        {"Stra\xC3\x9F"
         "e",
         "STRASSE",
         "stra\xC3\x9F"
         "e"},                                                        // ß has no capital
        {"\xD0\xB6\xD0\x96", "\xD0\x96\xD0\x96", "\xD0\xB6\xD0\xB6"}, // Cyrillic zhe
        {"\xE6\x97\xA5 \xF0\x9F\x98\x80", "\xE6\x97\xA5 \xF0\x9F\x98\x80",
         "\xE6\x97\xA5 \xF0\x9F\x98\x80"}, // no case
        {"a\xE9"
         "b\xC0\xAF"
         "c",
         "A\xE9"
         "B\xC0\xAF"
         "C",
         "a\xE9"
         "b\xC0\xAF"
         "c"}, // bytes stay
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Utf8::ToUpper(test.Text), test.Upper) << test.Text;
        EXPECT_EQ(Utf8::ToLower(test.Text), test.Lower) << test.Text;
    }
}

TEST(Utf8Test, UnicodeOfBothReadings) {
    const QString grusse = QString::fromUtf8("Grüße 日本 😀");
    EXPECT_EQ(Utf8::BytesFromUnicode(grusse, TCharSet::Utf8),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(
        Utf8::UnicodeFromBytes(Utf8::BytesFromUnicode(grusse, TCharSet::Utf8), TCharSet::Utf8),
        grusse);
    // In the Windows-1252 reading each character without a byte becomes one "?".
    EXPECT_EQ(Utf8::BytesFromUnicode(grusse, TCharSet::Windows1252), "Gr\xFC\xDF"
                                                                     "e ?? ?");
    EXPECT_EQ(Utf8::UnicodeFromBytes("\x80", TCharSet::Windows1252), QString(QChar(0x20AC)));
}

TEST(Utf8Test, ConversionToTheCodePagesCountsCharactersWithoutAForm) {
    struct TCase {
        std::string Text;
        CharTables::TCodePage Page;
        std::string Bytes;
        std::int64_t WithoutForm;
    } const cases[] = {
        {"Caf\xC3\xA9 \xE2\x82\xAC", CharTables::TCodePage::Ansi1252, "Caf\xE9 \x80", 0},
        {"Caf\xC3\xA9 \xE2\x82\xAC", CharTables::TCodePage::Oem437, "Caf\x82 ?", 1},
        {Mixed, CharTables::TCodePage::Ansi1252, "Caf\xE9 ?? ?", 3},
        {"\xE2\x95\x94\xE2\x95\x90\xCE\xB1", CharTables::TCodePage::Oem437, "\xC9\xCD\xE0", 0},
        {"\xE2\x95\x94", CharTables::TCodePage::Ansi1252, "?", 1},
        {"What?", CharTables::TCodePage::Ansi1252, "What?", 0}, // a "?" of the text is no loss
        // A malformed byte is the Windows-1252 character it shows.
        {"\xE9\xC3\xA9", CharTables::TCodePage::Ansi1252, "\xE9\xE9", 0},
        {"\xE9\xC3\xA9", CharTables::TCodePage::Oem437, "\x82\x82", 0},
    };
    for (const auto& test : cases) {
        const CharTables::TCodePageText converted = CharTables::FromUtf8(test.Text, test.Page);
        EXPECT_EQ(converted.Bytes, test.Bytes) << test.Text;
        EXPECT_EQ(converted.WithoutForm, test.WithoutForm) << test.Text;
    }
}

} // namespace
