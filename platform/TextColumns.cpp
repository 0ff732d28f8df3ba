// Character lengths and tab expansion on the bytes of a line.
#include "platform/TextColumns.h"

#include <algorithm>

namespace TextColumns {

std::size_t CharacterLength(std::string_view text, std::size_t position, TCharSet charSet) {
    if (!charSet.Unicode())
        return 1;
    const int length = Utf8::SequenceLength(text, position);
    return length > 0 ? static_cast<std::size_t>(length) : 1;
}

std::string ExpandTabs(std::string_view line, int tabSize, TCharSet charSet) {
    const auto size = static_cast<std::size_t>(std::max(tabSize, 1));
    std::string result;
    result.reserve(line.size() + size);
    std::size_t column = 0; // characters in result so far
    // The runs between tabs are copied whole; only their characters are counted.
    for (std::size_t from = 0; from < line.size();) {
        const std::size_t tab = std::min(line.find('\t', from), line.size());
        const std::string_view run = line.substr(from, tab - from);
        result.append(run);
        column += charSet.Unicode() ? static_cast<std::size_t>(Utf8::CountCharacters(run))
                                            : run.size();
        if (tab == line.size())
            break;
        const std::size_t blanks = size - column % size;
        result.append(blanks, ' ');
        column += blanks;
        from = tab + 1;
    }
    return result;
}

} // namespace TextColumns
