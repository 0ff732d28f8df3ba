// Date and time texts: the editor's defaults under the C locale, patterns, and formats taken
// from another locale.
#include "textcommands/DateTimeFormats.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Checks how two fixed moments are written out as text. A TDateTimeFormats, taken from a locale or
// from the defaults, holds separators, names and patterns; DateTimeText writes one of the standard
// kinds with it, and FormatDateTime writes a given pattern. The results are single-byte strings,
// which limits the names a locale can contribute.
const QDateTime Afternoon(QDate(2024, 3, 5), QTime(14, 7, 9));
// Five minutes past midnight tells the clocks apart: 12:05 am on the 12-hour one, 00:05 on the
// 24-hour one.
const QDateTime Morning(QDate(1999, 12, 31), QTime(0, 5, 0));

TEST(DateTimeFormatsTest, CLocaleGivesTheDefaults) {
    const TDateTimeFormats formats = DateTimeFormatsOf(QLocale::c());
    const struct {
        TDateTimeText Text;
        QDateTime When;
        const char* Expected;
    } cases[] = {
        {TDateTimeText::ShortDate, Afternoon, "3/5/24"},
        {TDateTimeText::LongDate, Afternoon, "March 5, 2024"},
        {TDateTimeText::ShortTime, Afternoon, "2:07 pm"},
        {TDateTimeText::LongTime, Afternoon, "2:07:09 pm"},
        {TDateTimeText::ShortTimeAndDate, Afternoon, "2:07 pm 3/5/24"}, // the time first
        {TDateTimeText::ShortTime, Morning, "12:05 am"},
        {TDateTimeText::LongDate, Morning, "December 31, 1999"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(DateTimeText(test.Text, test.When, formats), test.Expected);
}

TEST(DateTimeFormatsTest, PatternFields) {
    TDateTimeFormats formats = DefaultDateTimeFormats();
    // Separators other than "/" and ":" show that these signs in a pattern are placeholders,
    // replaced by the formats' own.
    formats.DateSeparator = "-";
    formats.TimeSeparator = ".";
    // An am/pm field anywhere in the pattern turns the hour to the 12-hour clock, so "h" gives 2
    // with it and 14 without. Quoted text is copied without its quotes, and letters that name no
    // field stand for themselves.
    const struct {
        const char* Pattern;
        const char* Expected;
    } cases[] = {
        {"dd/mm/yyyy", "05-03-2024"},
        {"d/m/yy", "5-3-24"},
        {"ddd dddd mmm mmmm", "Tue Tuesday Mar March"},
        {"hh:mm:ss", "14.07.09"},
        {"h:mm AMPM", "2.07 pm"},
        {"hh:nn", "14.07"},
        {"h:mm am/pm", "2.07 pm"},
        {"h A/P", "2 P"},
        {"\"d m y\" d", "d m y 5"},
        {"'at' h", "at 14"},
        {"HH:MM", "14.07"}, // fields ignore case; m behind an hour is minutes
        {"mm", "03"},
        {"x, q!", "x, q!"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(FormatDateTime(test.Pattern, Afternoon, formats), test.Expected)
            << "pattern " << test.Pattern;
}

TEST(DateTimeFormatsTest, OtherLocalesBuildTheirOwnFormats) {
    const TDateTimeFormats german = DateTimeFormatsOf(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DateTimeText(TDateTimeText::ShortDate, Afternoon, german), "05.03.24");
    EXPECT_EQ(DateTimeText(TDateTimeText::LongDate, Afternoon, german),
              "Dienstag, 5. M\xE4rz 2024");
    EXPECT_EQ(DateTimeText(TDateTimeText::ShortTime, Morning, german), "00:05");
    EXPECT_EQ(DateTimeText(TDateTimeText::LongTime, Afternoon, german), "14:07:09");

    const TDateTimeFormats american =
        DateTimeFormatsOf(QLocale(QLocale::English, QLocale::UnitedStates));
    // The marker comes from the locale: capitals here, small letters under the C locale.
    EXPECT_EQ(DateTimeText(TDateTimeText::ShortTime, Afternoon, american), "2:07 PM");
    EXPECT_EQ(DateTimeText(TDateTimeText::ShortDate, Afternoon, american), "3/5/24");
}

TEST(DateTimeFormatsTest, NamesTheCharsetCannotHoldAreTheCLocales) {
    const TDateTimeFormats russian = DateTimeFormatsOf(QLocale(QLocale::Russian, QLocale::Russia));
    const std::string longDate = DateTimeText(TDateTimeText::LongDate, Afternoon, russian);
    // The order and the day number come from the locale; the year's Cyrillic suffix is left out.
    EXPECT_EQ(longDate, "Tuesday, 5 March 2024");
    // Days count from Sunday and months from January, both from 0, so index 2 is Tuesday and
    // March. The fallback is stored in the formats themselves, not made while writing the text.
    EXPECT_EQ(russian.LongDayNames[2], "Tuesday");
    EXPECT_EQ(russian.ShortMonthNames[2], "Mar");
}

} // namespace
