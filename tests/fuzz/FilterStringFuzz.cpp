// Fuzz target for the filter string: the editor's rows, the string built back from them, the
// entries of the file dialogs and the default extension all agree with a plain split at "|".
#include "dialogs/FilterRows.h"
#include "platform/FileDialogs.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>
#include <cctype>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == text.npos ? text.npos : at - start));
        if (at == text.npos)
            return parts;
        start = at + 1;
    }
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The rows a plain reading gives: parts taken in pairs; a lone last part is a pattern list
// without a name, unless it is the empty rest behind a final "|".
std::vector<TFilterRow> PlainRows(std::string_view filter) {
    std::vector<TFilterRow> rows;
    if (!filter.empty()) {
        const std::vector<std::string> parts = SplitAt(filter, '|');
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            rows.push_back({parts[i], parts[i + 1]});
        if (parts.size() % 2 == 1 && !parts.back().empty())
            rows.push_back({"", parts.back()});
    }
    rows.emplace_back();
    return rows;
}

std::string Shown(const std::vector<TFilterRow>& rows) {
    std::string shown;
    for (const TFilterRow& row : rows)
        shown +=
            "[" + FuzzCheck::Printable(row.Name) + " " + FuzzCheck::Printable(row.Patterns) + "]";
    return shown;
}

// The string of the complete rows, each entry whole or not at all within the limit.
std::string PlainString(const std::vector<TFilterRow>& rows) {
    std::string filter;
    for (const TFilterRow& row : rows) {
        if (row.Name.empty() || row.Patterns.empty())
            continue;
        const std::string entry = (filter.empty() ? "" : "|") + row.Name + "|" + row.Patterns;
        if (filter.size() + entry.size() > FilterStringLimit)
            break;
        filter += entry;
    }
    return filter.empty() ? FallbackFilter : filter;
}

// The extension the entry's first "." gives: the letters, digits, "-" and "_" after it.
std::string PlainExtension(std::string_view filter, int index) {
    const std::vector<std::string> parts = SplitAt(filter, '|');
    const std::size_t patternPart = 2 * static_cast<std::size_t>(std::max(index, 1)) - 1;
    if (filter.empty() || patternPart >= parts.size())
        return {};
    const std::string& patterns = parts[patternPart];
    const auto dot = patterns.find('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = ".";
    for (std::size_t i = dot + 1; i < patterns.size(); ++i) {
        const char c = patterns[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            break;
        extension += c;
    }
    return extension.size() > 1 ? extension : "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int index = data.ConsumeIntegralInRange(-1, 12);
    const std::string filter = data.ConsumeRemainingBytesAsString();

    const std::vector<TFilterRow> rows = FilterRows(filter);
    const std::vector<TFilterRow> plainRows = PlainRows(filter);
    FuzzCheck::Expect(rows == plainRows, "the rows are the string's parts in pairs",
                      "filter " + FuzzCheck::Printable(filter) + "\ngot      " + Shown(rows) +
                          "\nexpected " + Shown(plainRows));

    const std::string built = FilterFromRows(rows);
    FuzzCheck::ExpectSame(built, PlainString(plainRows), "the rows give back their string", filter);
    FuzzCheck::Expect(built.size() <= FilterStringLimit, "a built string keeps the limit",
                      FuzzCheck::Printable(built));
    // A string of whole entries within the limit survives the editor unchanged, and a built
    // string is such a string.
    FuzzCheck::ExpectSame(FilterFromRows(FilterRows(built)), built,
                          "a built string goes through the rows unchanged", filter);

    // The file dialogs read the same entries: parts in pairs, the name as it stands, the
    // patterns split at ";", trimmed, empty ones left out; a pair with nothing in it is no entry.
    const std::vector<TFilterEntry> entries = ParseFilter(filter);
    const std::vector<std::string> parts = SplitAt(filter, '|');
    std::size_t entry = 0;
    for (std::size_t i = 0; !filter.empty() && i < parts.size(); i += 2) {
        std::vector<std::string> patterns;
        if (i + 1 < parts.size())
            for (const std::string& pattern : SplitAt(parts[i + 1], ';'))
                if (!Trimmed(pattern).empty())
                    patterns.push_back(Trimmed(pattern));
        if (parts[i].empty() && patterns.empty())
            continue;
        FuzzCheck::Expect(entry < entries.size(), "the dialogs see every entry",
                          FuzzCheck::Printable(filter));
        FuzzCheck::ExpectSame(entries[entry].Name, parts[i], "the dialogs see the entry's name",
                              filter);
        FuzzCheck::Expect(entries[entry].Patterns == patterns,
                          "the dialogs see the entry's patterns", FuzzCheck::Printable(filter));
        ++entry;
    }
    FuzzCheck::Expect(entry == entries.size(), "the dialogs see no entry that is not there",
                      FuzzCheck::Printable(filter));
    FuzzCheck::Expect(QtNameFilters(filter).size() == static_cast<qsizetype>(entries.size()),
                      "one name filter per entry", FuzzCheck::Printable(filter));

    FuzzCheck::ExpectSame(FilterDefaultExtension(filter, index), PlainExtension(filter, index),
                          "the default extension follows the entry's first dot", filter);
    return 0;
}
