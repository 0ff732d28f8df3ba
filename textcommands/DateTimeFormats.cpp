// The date and time formats of the system's regional settings, and the patterns' formatting.
#include "textcommands/DateTimeFormats.h"

#include "platform/CharTables.h"

#include <QLocale>
#include <algorithm>
#include <cctype>

namespace {

// Turns a locale's date and time settings into the editor's own patterns and names, and renders a
// moment through them. DateTimeFormatsOf translates the Qt date patterns, builds the time patterns
// from what it detects in Qt's, and stores the results in a TDateTimeFormats. DateTimeText later
// picks one of those patterns and FormatDateTime walks it left to right. The two halves must agree
// on quoting and field letters, because whatever DatePatternOf writes is parsed again by
// FormatDateTime.
std::string Bytes(const QString& text) {
    return CharTables::BytesFromUnicode(text);
}

// The locale's name where the text's character set can hold it; else the C locale's name, as
// a row of "?" would tell the reader nothing.
template <typename TNameOf> std::string NameIn(const QLocale& locale, TNameOf nameOf) {
    const QString name = nameOf(locale);
    return Bytes(CharTables::FitsCharset(name) ? name : nameOf(QLocale::c()));
}

// The fallback in NameIn works name by name, so one unrepresentable name does not turn the others
// into English.
void TakeNames(const QLocale& locale, TDateTimeFormats& formats) {
    for (int month = 1; month <= 12; ++month) {
        formats.ShortMonthNames[month - 1] = NameIn(
            locale, [month](const QLocale& l) { return l.monthName(month, QLocale::ShortFormat); });
        formats.LongMonthNames[month - 1] = NameIn(
            locale, [month](const QLocale& l) { return l.monthName(month, QLocale::LongFormat); });
    }
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day; // Qt counts from Monday, Sunday being 7
        formats.ShortDayNames[day] = NameIn(
            locale, [qtDay](const QLocale& l) { return l.dayName(qtDay, QLocale::ShortFormat); });
        formats.LongDayNames[day] = NameIn(
            locale, [qtDay](const QLocale& l) { return l.dayName(qtDay, QLocale::LongFormat); });
    }
}

// Literal text of a pattern, quoted so that none of its letters is read as a field.
std::string Quoted(const std::string& literal) {
    // Two fields with nothing between them get no empty pair of quotes.
    if (literal.empty())
        return {};
    // FormatDateTime ends a literal at the same character that opened it, so text holding a double
    // quote is wrapped in single quotes.
    const char quote = literal.find('"') == std::string::npos ? '"' : '\'';
    return quote + literal + quote;
}

// The pattern without the literal words the character set cannot hold (the Russian year
// abbreviation "г."), which would only show as "?".
QString WithoutForeignLiterals(const QString& qtPattern) {
    QString kept;
    for (qsizetype at = 0; at < qtPattern.size();) {
        // A piece is either a whole quoted literal with both its quotes or one single character,
        // for which end equals at.
        const qsizetype end = qtPattern[at] == u'\'' ? qtPattern.indexOf(u'\'', at + 1) : at;
        // A literal that is never closed runs to the end of the pattern.
        const qsizetype next = end < 0 ? qtPattern.size() : end + 1;
        const QString piece = qtPattern.mid(at, next - at);
        at = next;
        if (CharTables::FitsCharset(piece)) {
            kept += piece;
            continue;
        }
        // Stops at a quote, which opens the next literal and has to be examined as a piece of its
        // own.
        while (at < qtPattern.size() && qtPattern[at].isPunct() && qtPattern[at] != u'\'')
            ++at; // the abbreviation's full stop goes with it
    }
    // Dropping a word at the end leaves the space before it: "d MMMM yyyy 'г'." loses the word and
    // its full stop, and trimming gives "d MMMM yyyy".
    return kept.trimmed();
}

// A Qt date pattern ("dd.MM.yy", "dddd, d MMMM yyyy") in the pattern language of this editor.
std::string DatePatternOf(const QString& qtPattern) {
    const std::string pattern = Bytes(WithoutForeignLiterals(qtPattern));
    std::string result;
    std::string literal;
    // Example: "d 'de' MMMM" collects a space, "de" and another space into one literal and yields
    // d" de "mmmm.
    for (std::size_t at = 0; at < pattern.size();) {
        const char character = pattern[at];
        if (character == '\'') {
            const std::size_t end = pattern.find('\'', at + 1);
            // Two quotes in a row stand for one apostrophe; otherwise the text between the quotes
            // joins the pending literal.
            literal += end == at + 1 ? "'" : pattern.substr(at + 1, end - at - 1);
            at = end == std::string::npos ? pattern.size() : end + 1;
            continue;
        }
        std::size_t run = 1;
        while (at + run < pattern.size() && pattern[at + run] == character)
            ++run;
        std::string field;
        if (character == 'd')
            field.assign(std::min<std::size_t>(run, 4), 'd');
        else if (character == 'M')
            field.assign(std::min<std::size_t>(run, 4), 'm');
        else if (character == 'y')
            field = run <= 2 ? "yy" : "yyyy";
        // Separators count as literals too, so "dd/MM/yy" keeps its slashes inside quotes and
        // FormatDateTime does not replace them with DateSeparator.
        if (field.empty()) {
            literal.append(pattern, at, run);
        } else {
            result += Quoted(literal) + field;
            literal.clear();
        }
        at += run;
    }
    // Text behind the last field is still pending here.
    return result + Quoted(literal);
}

} // namespace

TDateTimeFormats DefaultDateTimeFormats() {
    TDateTimeFormats formats;
    // Only the name arrays need filling, since the patterns, separators and markers have their
    // defaults in the struct.
    TakeNames(QLocale::c(), formats);
    return formats;
}

TDateTimeFormats DateTimeFormatsOf(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return DefaultDateTimeFormats();
    TDateTimeFormats formats;
    TakeNames(locale, formats);
    formats.ShortDate = DatePatternOf(locale.dateFormat(QLocale::ShortFormat));
    formats.LongDate = DatePatternOf(locale.dateFormat(QLocale::LongFormat));
    formats.DateSeparator = "/"; // separators are part of the patterns taken above

    // The time is built as the editor always builds it: the hour as the system writes it, then
    // minutes (and seconds), then the marker on a 12-hour clock.
    const QString time = locale.timeFormat(QLocale::ShortFormat);
    // Ignoring case finds both of Qt's hour letters, h and H.
    const qsizetype hour = time.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    const bool leadingZero = time.contains(QLatin1String("hh"), Qt::CaseInsensitive);
    const bool twelveHour = time.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    // Index just behind the hour field: 2 for "HH:mm", 1 for "h:mm AP", and -1 without an hour.
    const qsizetype after = hour < 0 ? -1 : hour + (leadingZero ? 2 : 1);
    // A letter or an opening quote behind the hour is no separator, and the default ":" then
    // stays. For "HH.mm" the separator becomes ".", which FormatDateTime puts in for each unquoted
    // ":" of the patterns below.
    if (after > 0 && after < time.size() && !time.at(after).isLetter() &&
        time.at(after) != QLatin1Char('\''))
        formats.TimeSeparator = Bytes(time.at(after));
    const std::string hours = leadingZero ? "hh" : "h";
    const std::string marker = twelveHour ? " AMPM" : "";
    formats.ShortTime = hours + ":mm" + marker;
    formats.LongTime = hours + ":mm:ss" + marker;
    formats.TimeAM = Bytes(locale.amText());
    formats.TimePM = Bytes(locale.pmText());
    return formats;
}

namespace {

// Compares without regard to the pattern's case, so word must be given in lower case, and at must
// not exceed the pattern's size or the subtraction wraps around.
bool MatchesAt(std::string_view pattern, std::size_t at, std::string_view word) {
    if (pattern.size() - at < word.size())
        return false;
    for (std::size_t index = 0; index < word.size(); ++index)
        if (std::tolower(static_cast<unsigned char>(pattern[at + index])) != word[index])
            return false;
    return true;
}

// Pads with zeros on the left but never cuts: 5 with two digits gives "05", 12 with one digit
// stays "12".
std::string Number(int value, std::size_t digits) {
    std::string text = std::to_string(value);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return text;
}

bool UsesTwelveHours(std::string_view pattern) {
    for (std::size_t at = 0; at < pattern.size(); ++at)
        if (MatchesAt(pattern, at, "ampm") || MatchesAt(pattern, at, "am/pm") ||
            MatchesAt(pattern, at, "a/p"))
            return true;
    return false;
}

} // namespace

std::string FormatDateTime(std::string_view pattern, const QDateTime& when,
                           const TDateTimeFormats& formats) {
    const QDate date = when.date();
    const QTime time = when.time();
    // Searched ahead of the main loop because the marker usually follows the hour it affects.
    const bool twelveHour = UsesTwelveHours(pattern);
    const bool morning = time.hour() < 12;
    // On a 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
    const int hour = twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
    std::string result;
    bool afterHour = false; // "m" right behind an hour field means minutes
    for (std::size_t at = 0; at < pattern.size();) {
        const char character = pattern[at];
        if (character == '"' || character == '\'') {
            const std::size_t end = pattern.find(character, at + 1);
            // Quoted text is copied untouched; without a closing quote the rest of the pattern is
            // literal.
            result += pattern.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
            at = end == std::string_view::npos ? pattern.size() : end + 1;
            continue;
        }
        // Markers are tested before the fields, otherwise the "m" in them would be read as a month
        // or minutes.
        if (MatchesAt(pattern, at, "ampm")) {
            result += morning ? formats.TimeAM : formats.TimePM;
            at += 4;
            continue;
        }
        if (MatchesAt(pattern, at, "am/pm") || MatchesAt(pattern, at, "a/p")) {
            // Half the length, rounded down, is one side of the slash: "am/pm" gives 2, with the
            // afternoon part at offset 3; "a/p" gives 1, at offset 2.
            const std::size_t length = MatchesAt(pattern, at, "a/p") ? 3 : 5;
            // The marker keeps the case in which the pattern writes it.
            const std::string_view shown =
                pattern.substr(morning ? at : at + length / 2 + 1, length / 2);
            result += shown;
            at += length;
            continue;
        }
        const char field = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        const bool isField = std::string_view("dmnyhs").find(field) != std::string_view::npos;
        // Anything that is not a field letter is taken one character at a time, so "//" yields two
        // separators.
        std::size_t run = 1;
        while (isField && at + run < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[at + run])) == field)
            ++run;
        // Numeric fields other than the year have at most two digits of padding, however long the
        // run.
        const std::size_t wide = run >= 2 ? 2 : 1;
        const bool minutes = (field == 'm' && afterHour) || field == 'n';
        // Qt numbers Sunday 7, and the remainder moves it to index 0, where the name arrays start.
        if (field == 'd' && run >= 4)
            result += formats.LongDayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)];
        else if (field == 'd' && run == 3)
            result += formats.ShortDayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)];
        else if (field == 'd')
            result += Number(date.day(), wide);
        else if (minutes)
            result += Number(time.minute(), wide);
        else if (field == 'm' && run >= 4)
            result += formats.LongMonthNames[static_cast<std::size_t>(date.month() - 1)];
        else if (field == 'm' && run == 3)
            result += formats.ShortMonthNames[static_cast<std::size_t>(date.month() - 1)];
        else if (field == 'm')
            result += Number(date.month(), wide);
        else if (field == 'y')
            result += run <= 2 ? Number(date.year() % 100, 2) : Number(date.year(), 4);
        else if (field == 'h')
            result += Number(hour, wide);
        else if (field == 's')
            result += Number(time.second(), wide);
        else if (character == '/')
            result += formats.DateSeparator;
        else if (character == ':')
            result += formats.TimeSeparator;
        else
            result += character;
        // Separators, literals and markers leave the flag alone, so in "h:mm" the "mm" still means
        // minutes. The next field clears it, and a later "m" is the month again.
        if (isField)
            afterHour = field == 'h';
        at += run;
    }
    return result;
}

std::string DateTimeText(TDateTimeText text, const QDateTime& when,
                         const TDateTimeFormats& formats) {
    switch (text) {
    case TDateTimeText::ShortTimeAndDate:
        // Both halves are formatted from the same moment, so time and date cannot fall on
        // different sides of midnight.
        return FormatDateTime(formats.ShortTime, when, formats) + " " +
               FormatDateTime(formats.ShortDate, when, formats);
    case TDateTimeText::ShortDate:
        return FormatDateTime(formats.ShortDate, when, formats);
    case TDateTimeText::LongDate:
        return FormatDateTime(formats.LongDate, when, formats);
    case TDateTimeText::ShortTime:
        return FormatDateTime(formats.ShortTime, when, formats);
    case TDateTimeText::LongTime:
        return FormatDateTime(formats.LongTime, when, formats);
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return {};
}
