// Expansion of the header and footer macros, once per job and then once per page.
#include "printing/PrintMacros.h"

// ExpandMacros walks a pattern once and replaces what is known for the whole job, leaving a
// TPageTemplate whose text is split where page numbers go; ForPage then joins the pieces with a
// number. TTemplateBuilder sits between them: it holds back pattern text until inserted text or
// the end arrives, then looks for "%P" in it. So the template is built once, and ForPage can be
// called for pages in any order.
TDateFormats SystemDateFormats() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return TDateFormats{};
    return TDateFormats{system, system.dateFormat(QLocale::ShortFormat),
                        system.timeFormat(QLocale::ShortFormat)};
}

QString TPageTemplate::ForPage(int page) const {
    const QString number = QString::number(page);
    QString text = Parts.front();
    // With the parts "Page " and " of 3", page 2 gives "Page 2 of 3"; a template without a page
    // number has one part and skips the loop.
    for (std::size_t i = 1; i < Parts.size(); ++i)
        text += number + Parts[i];
    return text;
}

namespace {

// Collects the expansion: text from the pattern may still hold "%P", inserted text may not.
class TTemplateBuilder {
public:
    void AddPatternText(QChar c) { Pending += c; }
    void AddPatternText(const QString& text) { Pending += text; }
    void Insert(const QString& text) {
        // Pending text is split before the insertion, so a "%" in front of it cannot pair with its
        // first letter: "%%%FN" with a document Plan.txt gives "%Plan.txt".
        Flush();
        Result.AppendText(text);
    }
    TPageTemplate Finish() {
        Flush();
        return Result;
    }

private:
    // Splits the pending pattern text at each "%P", left to right.
    void Flush() {
        qsizetype start = 0;
        for (qsizetype i = 0; i + 1 < Pending.size(); ++i) {
            if (Pending[i] != u'%' || Pending[i + 1].toUpper() != u'P')
                continue;
            Result.AppendText(Pending.mid(start, i - start));
            Result.AppendPageNumber();
            start = i + 2;
            ++i;
        }
        Result.AppendText(Pending.mid(start));
        Pending.clear();
    }

    QString Pending;
    TPageTemplate Result;
};

} // namespace

TPageTemplate ExpandMacros(const QString& pattern, const TMacroValues& values) {
    TTemplateBuilder builder;
    const qsizetype size = pattern.size();
    qsizetype i = 0;
    while (i < size) {
        if (pattern[i] != u'%' || i + 1 == size) {
            builder.AddPatternText(pattern[i++]);
            continue;
        }
        const QChar code = pattern[i + 1].toUpper();
        const QChar fileCode = i + 2 < size ? pattern[i + 2].toUpper() : QChar();
        if (code == u'%') {
            builder.AddPatternText(QChar(u'%'));
        } else if (code == u'P') {
            builder.AddPatternText(pattern.mid(i, 2));
        } else if (code == u'D') {
            builder.Insert(values.Formats.Date(values.Now));
        } else if (code == u'T') {
            builder.Insert(values.Formats.Time(values.Now));
        } else if (code == u'N') {
            builder.Insert(QString::number(values.PageCount));
        } else if (code == u'F' && fileCode == u'D') {
            builder.Insert(values.Formats.Date(values.FileDate));
        } else if (code == u'F' && fileCode == u'T') {
            builder.Insert(values.Formats.Time(values.FileDate));
        } else if (code == u'F' && fileCode == u'N') {
            builder.Insert(values.DocumentName);
        } else {
            // Taking just the "%" lets the next character be read anew: "%F%D" keeps "%F" and
            // still expands the date.
            builder.AddPatternText(pattern[i++]); // not a macro: the "%" stays
            continue;
        }
        i += code == u'F' ? 3 : 2;
    }
    return builder.Finish();
}
