// The filter string and the filter editor's rows: filling the rows and building the string back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One row of the filter editor: an entry's name and its pattern list ("*.c;*.h").
struct TFilterRow {
    std::string Name;
    std::string Patterns;
    // Only rows with both cells filled are entries of the filter string.
    bool Complete() const { return !Name.empty() && !Patterns.empty(); }
    friend bool operator==(const TFilterRow&, const TFilterRow&) = default;
};

// The filter string is a stored setting of at most this many characters.
inline constexpr std::size_t FilterStringLimit = 255;
// What a table without any complete entry gives.
inline constexpr const char* FallbackFilter = "All files|*.*";

// One row per entry of "name|patterns|name|patterns...", then one empty row for a new entry.
// A string that ends in a name without patterns gives a row whose patterns are that name and
// whose name is empty.
std::vector<TFilterRow> FilterRows(std::string_view filter);

// The filter string of the complete rows in row order; FallbackFilter when there are none.
// Entries are only ever stored whole: the first one that would take the string past
// FilterStringLimit is left out together with every entry after it. Cells hold no "|" (the
// editor refuses it).
std::string FilterFromRows(const std::vector<TFilterRow>& rows);
