// Readers of the length-prefixed fields and plain numbers that the recovery files are made of.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace RecordFields {

// Reads "<digits>\n" at the front of the rest; advances past it.
inline std::optional<std::size_t> TakeLength(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos || end == 0 || end > 19)
        return std::nullopt;
    std::size_t length = 0;
    const auto [last, error] = std::from_chars(rest.data(), rest.data() + end, length);
    if (error != std::errc() || last != rest.data() + end)
        return std::nullopt;
    rest.remove_prefix(end + 1);
    return length;
}

// Reads "<length>\n<that many bytes>"; advances past it.
inline std::optional<std::string_view> TakeField(std::string_view& rest) {
    const auto length = TakeLength(rest);
    if (!length || *length > rest.size())
        return std::nullopt;
    const std::string_view field = rest.substr(0, *length);
    rest.remove_prefix(*length);
    return field;
}

// Takes "<value><end>" off the front of the rest into a number of the field's own type.
template <typename TNumber> bool TakeNumber(std::string_view& rest, TNumber& value, char end) {
    const auto [last, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || last == rest.data() || last == rest.data() + rest.size() ||
        *last != end)
        return false;
    rest.remove_prefix(static_cast<std::size_t>(last - rest.data()) + 1);
    return true;
}

inline bool TakeWord(std::string_view& rest, std::string_view word) {
    if (!rest.starts_with(word))
        return false;
    rest.remove_prefix(word.size());
    return true;
}

} // namespace RecordFields
