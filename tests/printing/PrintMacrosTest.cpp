// Header and footer macros, expanded once per job and then per page.
#include "printing/PrintMacros.h"

#include <gtest/gtest.h>

namespace {

// Fixed moments rather than the current time let the tests below compare against literal text. The
// two times also probe the 12-hour clock from both ends: 15:04 must read 3:04 pm, and 0:30 must
// read 12:30 am.
TMacroValues SampleValues() {
    TMacroValues values;
    values.Now = QDateTime(QDate(2024, 3, 7), QTime(15, 4));
    values.FileDate = QDateTime(QDate(2019, 12, 25), QTime(0, 30));
    values.PageCount = 3;
    values.DocumentName = QStringLiteral("/home/ann/notes.txt");
    return values;
}

// Runs both stages in one go: ExpandMacros fills in the values of the whole job, then ForPage puts
// in the number of the given page.
std::string Expanded(const char* pattern, int page, const TMacroValues& values = SampleValues()) {
    return ExpandMacros(QString::fromLatin1(pattern), values).ForPage(page).toStdString();
}

// Upper and lower case must give the same text, and a percent sign that starts no macro stays as
// it is, as in "%X" or a lone "%F".
TEST(PrintMacros, EachMacroAndWhatIsNotOne) {
    const struct {
        const char* Pattern;
        int Page;
        const char* Text;
    } cases[] = {
        {"Page %p of %n", 2, "Page 2 of 3"},
        {"%P/%N", 3, "3/3"},
        {"%D %T", 1, "3/7/24 3:04 pm"},
        {"%d %t", 1, "3/7/24 3:04 pm"},
        {"%FD %FT", 1, "12/25/19 12:30 am"},
        {"%fd %Ft %fN", 1, "12/25/19 12:30 am /home/ann/notes.txt"},
        {"%FN", 1, "/home/ann/notes.txt"},
        {"100%", 1, "100%"},
        {"%X and %", 1, "%X and %"},
        {"%F", 1, "%F"},
        {"%Fx%F%", 1, "%Fx%F%"},
        {"%%", 1, "%"},
        {"%%D %%N", 1, "%D %N"},
        {"%%%N", 1, "%3"},
        // A doubled percent sign followed by P still becomes the page number.
        {"%%P", 2, "2"},
        {"%%%P", 2, "%2"},
        {"", 1, ""},
        {"no macros", 1, "no macros"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expanded(c.Pattern, c.Page), c.Text) << c.Pattern;
}

// One template serves all three pages, so ForPage must leave it unchanged for the next call.
TEST(PrintMacros, FooterOfAThreePageJob) {
    const TPageTemplate footer = ExpandMacros(QStringLiteral("%P/%N"), SampleValues());
    EXPECT_EQ(footer.ForPage(1).toStdString(), "1/3");
    EXPECT_EQ(footer.ForPage(2).toStdString(), "2/3");
    EXPECT_EQ(footer.ForPage(3).toStdString(), "3/3");
}

// Macro characters inside a document name are plain text and must come out untouched.
TEST(PrintMacros, InsertedTextIsNotScannedAgain) {
    TMacroValues values = SampleValues();
    values.DocumentName = QStringLiteral("report%P%D%%.txt");
    EXPECT_EQ(Expanded("[%FN] %p", 4, values), "[report%P%D%%.txt] 4");
    // A percent sign before an inserted text that begins with P is no page macro.
    values.DocumentName = QStringLiteral("Pete");
    // The first two percent signs give one "%", then %FN gives "Pete". The result contains "%P",
    // which a second scan would turn into "1ete".
    EXPECT_EQ(Expanded("%%%FN", 1, values), "%Pete");
}

TEST(PrintMacros, DefaultFormatsUseMonthDayYearAndAmPm) {
    const TDateFormats formats;
    const struct {
        QDateTime Moment;
        const char* Date;
        const char* Time;
    } cases[] = {
        {QDateTime(QDate(2024, 1, 2), QTime(0, 0)), "1/2/24", "12:00 am"},
        {QDateTime(QDate(1999, 11, 30), QTime(12, 5)), "11/30/99", "12:05 pm"},
        {QDateTime(QDate(2030, 7, 14), QTime(23, 59)), "7/14/30", "11:59 pm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formats.Date(c.Moment).toStdString(), c.Date);
        EXPECT_EQ(formats.Time(c.Moment).toStdString(), c.Time);
    }
}

// The expected formats depend on the machine that runs the test: the C locale keeps the built-in
// formats, while another locale supplies its own short ones.
TEST(PrintMacros, SystemFormatsFollowTheLocale) {
    const TDateFormats formats = SystemDateFormats();
    if (QLocale::system().language() == QLocale::C) {
        EXPECT_EQ(formats.ShortDate, TDateFormats{}.ShortDate);
        EXPECT_EQ(formats.ShortTime, TDateFormats{}.ShortTime);
    } else {
        EXPECT_EQ(formats.ShortDate, QLocale::system().dateFormat(QLocale::ShortFormat));
        EXPECT_EQ(formats.ShortTime, QLocale::system().timeFormat(QLocale::ShortFormat));
    }
}

} // namespace
