// The filter string and the filter editor's rows.
#include "dialogs/FilterRows.h"

namespace {

// What the last part of a filter string (one without a "|" behind it) counts as.
enum class TLastPart { Nothing, Everything };

// The part of `rest` before its first "|", which `rest` then loses along with the "|"; all of
// `rest` when it holds none and `last` says so, else nothing.
std::string TakePart(std::string_view& rest, TLastPart last) {
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
        if (last == TLastPart::Nothing)
            return {};
        std::string part(rest);
        rest = {};
        return part;
    }
    std::string part(rest.substr(0, bar));
    rest.remove_prefix(bar + 1);
    return part;
}

} // namespace

std::vector<TFilterRow> FilterRows(std::string_view filter) {
    std::vector<TFilterRow> rows;
    while (!filter.empty()) {
        TFilterRow row;
        row.Name = TakePart(filter, TLastPart::Nothing);
        row.Patterns = TakePart(filter, TLastPart::Everything);
        rows.push_back(std::move(row));
    }
    rows.emplace_back();
    return rows;
}

std::string FilterFromRows(const std::vector<TFilterRow>& rows) {
    std::string filter;
    for (const TFilterRow& row : rows) {
        if (!row.Complete())
            continue;
        const std::size_t bar = filter.empty() ? 0 : 1;
        if (filter.size() + bar + row.Name.size() + 1 + row.Patterns.size() > FilterStringLimit)
            break;
        if (bar)
            filter += '|';
        filter += row.Name + '|' + row.Patterns;
    }
    return filter.empty() ? std::string(FallbackFilter) : filter;
}
