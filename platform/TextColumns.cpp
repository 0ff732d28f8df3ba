// Character lengths and tab expansion on the bytes of a line.
#include "platform/TextColumns.h"

#include <algorithm>

namespace TextColumns {

std::size_t CharacterLength(std::string_view text, std::size_t position, TCharSet charSet) {
    if (charSet == TCharSet::Windows1252)
        return 1;
    const int length = Utf8::SequenceLength(text, position);
    return length > 0 ? static_cast<std::size_t>(length) : 1;
}

std::string ExpandTabs(std::string_view line, int tabSize, TCharSet charSet) {
    const auto size = static_cast<std::size_t>(std::max(tabSize, 1));
    std::string result;
    result.reserve(line.size() + 16);
    std::size_t column = 0; // characters in result so far
    for (std::size_t position = 0; position < line.size();) {
        if (line[position] == '\t') {
            const std::size_t blanks = size - column % size;
            result.append(blanks, ' ');
            column += blanks;
            ++position;
            continue;
        }
        const std::size_t length = CharacterLength(line, position, charSet);
        result.append(line.substr(position, length));
        position += length;
        ++column;
    }
    return result;
}

} // namespace TextColumns
