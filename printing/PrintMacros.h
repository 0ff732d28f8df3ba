// Header and footer macros of the text printer: dates, times, page number and count, file name.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <vector>

// The short date and time formats the macros print with (Qt date-time patterns).
struct TDateFormats {
    QLocale Locale = QLocale::c();
    QString ShortDate = QStringLiteral("M/d/yy");
    QString ShortTime = QStringLiteral("h:mm ap");

    QString Date(const QDateTime& moment) const { return Locale.toString(moment, ShortDate); }
    QString Time(const QDateTime& moment) const { return Locale.toString(moment, ShortTime); }
};

// Under the C or POSIX locale the defaults above (month/day/year, a 12-hour clock with am and
// pm); otherwise the system locale's own short formats.
TDateFormats SystemDateFormats();

// What the macros of one job stand for.
struct TMacroValues {
    QDateTime Now;      // taken once per job, so every page shows the same moment
    QDateTime FileDate; // the file's time stamp for %FD and %FT
    int PageCount = 0;
    QString DocumentName;
    TDateFormats Formats;
};

// A header or footer with every macro but the page number expanded.
class TPageTemplate {
public:
    QString ForPage(int page) const;
    void AppendText(const QString& text) { Parts.back() += text; }
    void AppendPageNumber() { Parts.emplace_back(); }

private:
    // The text between page numbers: one page number goes between each two parts.
    std::vector<QString> Parts{QString()};
};

// Expands %D, %T, %N, %FD, %FT, %FN (letters in either case) and "%%"; "%P" stays for the
// pages, also one made of a doubled percent sign and a P. A "%" before any other character or
// at the end stays as it is. Inserted text is taken literally: a file name holding "%P" is
// printed as it is.
TPageTemplate ExpandMacros(const QString& pattern, const TMacroValues& values);
