// Date and time texts for the Insert Date and Time commands: the formats, taken from the
// system's regional settings (or the editor's defaults under the C locale), and their patterns.
#pragma once

#include <QDateTime>
#include <array>
#include <string>
#include <string_view>

class QLocale;

// Patterns use d, dd, ddd, dddd (day, day names), m, mm, mmm, mmmm (month, month names), yy,
// yyyy, h, hh (hour), m or mm behind an hour (minutes), n, nn (minutes), s, ss, AMPM (the
// morning or afternoon marker, which also makes the hour a 12-hour one), "/" for the date
// separator, ":" for the time separator and quoted literal text. All texts are CP1252 bytes.
struct TDateTimeFormats {
    std::string ShortDate = "m/d/yy";
    std::string LongDate = "mmmm d, yyyy";
    std::string ShortTime = "h:mm AMPM";
    std::string LongTime = "h:mm:ss AMPM";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string TimeAM = "am";
    std::string TimePM = "pm";
    std::array<std::string, 12> ShortMonthNames;
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames; // Sunday first
    std::array<std::string, 7> LongDayNames;
};

// The editor's own formats, with English names: what the C/POSIX locale gets.
TDateTimeFormats DefaultDateTimeFormats();
// The formats of a locale: the defaults for the C locale, otherwise built from its patterns.
TDateTimeFormats DateTimeFormatsOf(const QLocale& locale);

std::string FormatDateTime(std::string_view pattern, const QDateTime& when,
                           const TDateTimeFormats& formats);

// What the five date and time commands insert.
enum class TDateTimeText { ShortTimeAndDate, ShortDate, LongDate, ShortTime, LongTime };
std::string DateTimeText(TDateTimeText text, const QDateTime& when,
                         const TDateTimeFormats& formats);
