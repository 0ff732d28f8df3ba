// Columns of a line in either reading: how many bytes a character takes, and tab expansion.
#pragma once

#include "platform/Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace TextColumns {

// Bytes of the character that starts at the position: one in Windows-1252, the whole
// well-formed sequence in UTF-8 (a malformed byte stands alone).
std::size_t CharacterLength(std::string_view text, std::size_t position, TCharSet charSet);

// The line with every tab replaced by the blanks up to the next tab stop (every tabSize
// columns, counted from column 1 on the line as it stands after the earlier tabs); every other
// character takes one column. A tabSize below 1 counts as 1.
std::string ExpandTabs(std::string_view line, int tabSize, TCharSet charSet);

} // namespace TextColumns
