// Filling the filter editor's rows from a filter string and building the string back.
#include "dialogs/FilterRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TRows = std::vector<TFilterRow>;

// The list every file dialog starts with.
const std::string DefaultList =
    "All files|*.*|Text files (*.txt)|*.txt|HTML files (*.htm)|*.htm|INI files (*.ini)|*.ini|"
    "Batch files (*.bat)|*.bat|Source files (*.c;*.cpp;*.h)|*.c;*.cpp;*.h";

TEST(FilterRowsTest, DefaultListGivesSixEntriesAndAnEmptyRowAndComesBackUnchanged) {
    const TRows rows = FilterRows(DefaultList);
    ASSERT_EQ(rows.size(), 7U);
    EXPECT_EQ(rows[0], (TFilterRow{"All files", "*.*"}));
    EXPECT_EQ(rows[5], (TFilterRow{"Source files (*.c;*.cpp;*.h)", "*.c;*.cpp;*.h"}));
    EXPECT_EQ(rows[6], TFilterRow{});
    EXPECT_EQ(FilterFromRows(rows), DefaultList);
}

TEST(FilterRowsTest, StringsFillRowsPartByPart) {
    struct TCase {
        const char* Filter;
        TRows Rows;
    };
    const TCase cases[] = {
        {"", {{}}},
        {"Text|*.txt", {{"Text", "*.txt"}, {}}},
        {"Sources|*.c;*.h", {{"Sources", "*.c;*.h"}, {}}},
        // A name without patterns at the end lands in the pattern cell of a nameless row.
        {"Text|*.txt|Lonely", {{"Text", "*.txt"}, {"", "Lonely"}, {}}},
        {"Lonely", {{"", "Lonely"}, {}}},
        // Empty parts stay empty cells; a closing "|" adds nothing.
        {"|*.txt|Name|", {{"", "*.txt"}, {"Name", ""}, {}}},
        {"Text|*.txt|", {{"Text", "*.txt"}, {}}},
    };
    for (const TCase& test : cases)
        EXPECT_EQ(FilterRows(test.Filter), test.Rows) << '"' << test.Filter << '"';
}

TEST(FilterRowsTest, OnlyCompleteRowsBecomeEntries) {
    struct TCase {
        TRows Rows;
        const char* Filter;
    };
    const TCase cases[] = {
        {{{"Text", "*.txt"}, {"", "*.c"}, {"Name only", ""}, {"Ini", "*.ini"}},
         "Text|*.txt|Ini|*.ini"},
        {{{"Sources", "*.c;*.cpp;*.h"}, {}}, "Sources|*.c;*.cpp;*.h"},
        {{}, FallbackFilter},
        {{{}, {"", "*.txt"}, {"Name", ""}}, FallbackFilter},
    };
    for (const TCase& test : cases)
        EXPECT_EQ(FilterFromRows(test.Rows), test.Filter);
}

TEST(FilterRowsTest, EntriesAreStoredWholeUpTo255Characters) {
    // "Name|" plus patterns: 120 + 1 + 133 = 254 characters, then a separator.
    const TFilterRow wide{std::string(120, 'n'), std::string(133, 'p')};
    const std::string alone = wide.Name + "|" + wide.Patterns;
    ASSERT_EQ(alone.size(), 254U);
    EXPECT_EQ(FilterFromRows({wide}), alone);

    // Exactly 255 characters fit; one more drops the entry that would cross the limit.
    const TFilterRow fitting{"A", "*.x"}; // "|A|*.x" would make 260
    const TFilterRow exact{std::string(120, 'n'), std::string(134, 'p')};
    EXPECT_EQ(FilterFromRows({exact}).size(), FilterStringLimit);
    EXPECT_EQ(FilterFromRows({exact, fitting}), exact.Name + "|" + exact.Patterns);

    // The first entry beyond the limit ends the list, so the order of the rest never changes.
    const TFilterRow first{"Text", "*.txt"};
    EXPECT_EQ(FilterFromRows({first, wide, fitting}), "Text|*.txt");
    const TFilterRow tooWide{std::string(300, 'n'), "*"};
    EXPECT_EQ(FilterFromRows({tooWide}), FallbackFilter);
}

} // namespace
