// Character-set and case tables.
#include "platform/CharTables.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between the OEM and ANSI character sets, the case tables and the step to
// and from Unicode. The OEM, ANSI and case functions change the string in place, so one variable
// is sent there and back; the Unicode functions return new values.
TEST(CharTablesTest, OemAndAnsiMapSharedCharactersBothWays) {
    struct TCase {
        unsigned char Oem;
        unsigned char Ansi;
    };
    const TCase cases[] = {{0x81, 0xFC}, {0x84, 0xE4}, {0x9C, 0xA3},
                           {0xE1, 0xDF}, {0xF8, 0xB0}, {0x41, 0x41}};
    for (const auto& testCase : cases) {
        std::string text(1, static_cast<char>(testCase.Oem));
        CharTables::OemToAnsi(text);
        EXPECT_EQ(static_cast<unsigned char>(text[0]), testCase.Ansi);
        CharTables::AnsiToOem(text);
        EXPECT_EQ(static_cast<unsigned char>(text[0]), testCase.Oem);
    }
}

// Characters without a counterpart become a similar plain one, so this way cannot be undone: the
// three box-drawing bytes end as "-|+".
TEST(CharTablesTest, BestFitWhereNoCounterpartExists) {
    std::string box = "\xC4\xB3\xC5";
    CharTables::OemToAnsi(box);
    EXPECT_EQ(box, "-|+");
    std::string accented = "\xC3\x80"; // Ã and euro sign have no OEM form
    CharTables::AnsiToOem(accented);
    EXPECT_EQ(accented, "AE");
}

TEST(CharTablesTest, CaseMappingCoversCp1252Letters) {
    // 0xFF pairs with 0x9F and 0x9A with 0x8A, outside the usual distance of 0x20. 0xF7 is the
    // division sign and 0xDF has no single capital, so both stay.
    std::string text = "abz\xE0\xFE\xF7\xFF\x9A\xDF";
    CharTables::AnsiUpper(text);
    EXPECT_EQ(text, "ABZ\xC0\xDE\xF7\x9F\x8A\xDF");
    CharTables::AnsiLower(text);
    EXPECT_EQ(text, "abz\xE0\xFE\xF7\xFF\x9A\xDF");
}

TEST(CharTablesTest, UnicodeRoundTripOfEveryByte) {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    EXPECT_EQ(CharTables::BytesFromUnicode(CharTables::UnicodeFromBytes(bytes)), bytes);
    EXPECT_EQ(CharTables::UnicodeOf('\x80'), QChar(0x20AC));
    // The euro sign and the dash have bytes in this set; the Cyrillic letter has none and becomes
    // "?".
    EXPECT_EQ(CharTables::BytesFromUnicode(QString::fromUtf8("€—ж")), "\x80\x97?");
    // A pair of halves is one character; a half alone is one too.
    EXPECT_EQ(CharTables::BytesFromUnicode(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                             "b")),
              "a?b");
    // The lone half must not swallow the "x" after it.
    EXPECT_EQ(CharTables::BytesFromUnicode(QString(QChar(0xD800)) + QChar('x')), "?x");
}

} // namespace
