// Short style runs for very long lines, and the longest line of a text.
#include "platform/StyleRuns.h"

#include <algorithm>
#include <cstring>

namespace StyleRuns {

namespace {

bool IsBlank(char character) {
    return character == ' ' || character == '\t';
}

} // namespace

std::string Styles(std::string_view text, char before, TCharSet charSet) {
    std::string styles(text.size(), FirstStyle);
    char style = before;
    std::size_t run = 0;
    for (std::size_t index = 0; index < text.size();) {
        // A character's bytes stay in one run; a malformed byte is a character of its own.
        const auto length = static_cast<std::size_t>(
            charSet == TCharSet::Windows1252 ? 1 : std::max(1, Utf8::SequenceLength(text, index)));
        const bool wordStart = index > 0 && IsBlank(text[index - 1]) && !IsBlank(text[index]);
        if (index == 0 || wordStart || run + length > RunLimit) {
            style = style == FirstStyle ? SecondStyle : FirstStyle;
            run = 0;
        }
        const std::size_t stop = std::min(text.size(), index + length);
        for (; index < stop; ++index)
            styles[index] = style;
        run += length;
    }
    return styles;
}

bool KeepsPieces(std::string_view text, std::string_view styles, std::size_t editStart,
                 std::size_t editEnd, bool startsLine, bool endsLine, TCharSet charSet) {
    const std::size_t size = styles.size();
    const std::size_t first = editStart > 0 ? editStart - 1 : 0;
    const std::size_t last = std::min(editEnd + 1, size); // one past the bytes looked at
    for (std::size_t start = first; start < last;) {
        std::size_t end = start + 1;
        while (end < size && styles[end] == styles[start])
            ++end;
        std::size_t begin = start;
        while (begin > 0 && styles[begin - 1] == styles[start])
            --begin;
        if (end - begin > RunLimit || (begin == 0 && !startsLine) || (end == size && !endsLine))
            return false;
        if (charSet.Unicode() && end < size && Utf8::IsContinuationByte(text[end]))
            return false;
        start = end;
    }
    return true;
}

void TLineLengthMeter::Feed(std::string_view block) {
    const char* at = block.data();
    const char* const end = at + block.size();
    while (at < end) {
        const auto* lineBreak =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* const stop = lineBreak ? lineBreak : end;
        if (stop > at) {
            Current += static_cast<std::size_t>(stop - at);
            EndsWithCarriageReturn = stop[-1] == '\r';
        }
        if (!lineBreak)
            break;
        // A CR before the LF belongs to the line break.
        Longest_ = std::max(Longest_, EndsWithCarriageReturn ? Current - 1 : Current);
        Current = 0;
        EndsWithCarriageReturn = false;
        at = lineBreak + 1;
    }
    // A CR at the end of the block may be the first half of a line break.
    Longest_ = std::max(Longest_, EndsWithCarriageReturn ? Current - 1 : Current);
}

} // namespace StyleRuns
