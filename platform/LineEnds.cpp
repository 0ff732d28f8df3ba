// Line-end normalisation shared by loading, saving and the text setters of the edit control.
#include "platform/LineEnds.h"

#include <algorithm>
#include <cstring>

void TLineEndNormalizer::Feed(std::string_view block, std::string& output) {
    output.reserve(output.size() + block.size() + 16);
    std::size_t next = 0;
    if (PendingCarriageReturn && !block.empty()) {
        output += "\r\n";
        PendingCarriageReturn = false;
        if (block[0] == '\n')
            next = 1;
        (next == 1 ? SawCrLf : SawLoneCr) = true;
    }
    while (next < block.size()) {
        const auto* begin = block.data() + next;
        const auto* end = block.data() + block.size();
        const auto* lineBreak =
            std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        output.append(begin, lineBreak);
        if (lineBreak == end)
            break;
        next = static_cast<std::size_t>(lineBreak - block.data()) + 1;
        if (*lineBreak == '\n') {
            output += "\r\n";
            SawLoneLf = true;
        } else if (next == block.size()) {
            PendingCarriageReturn = true; // the LF may come with the next block
        } else {
            output += "\r\n";
            const bool pair = block[next] == '\n';
            (pair ? SawCrLf : SawLoneCr) = true;
            if (pair)
                ++next;
        }
    }
}

std::string_view TLineEndNormalizer::Normalize(std::string_view block, std::string& scratch) {
    if (!PendingCarriageReturn && !block.ends_with('\r') && !HasLoneLineBreak(block)) {
        // Every break here is a CR LF pair.
        SawCrLf = SawCrLf || block.find('\n') != std::string_view::npos;
        return block;
    }
    scratch.clear();
    Feed(block, scratch);
    return scratch;
}

void TLineEndNormalizer::Finish(std::string& output) {
    if (PendingCarriageReturn) {
        output += "\r\n";
        SawLoneCr = true;
    }
    PendingCarriageReturn = false;
}

TLineEndStyle TLineEndNormalizer::Style() const {
    if (SawLoneLf && !SawCrLf && !SawLoneCr)
        return TLineEndStyle::Lf;
    if (SawLoneCr && !SawCrLf && !SawLoneLf)
        return TLineEndStyle::Cr;
    return TLineEndStyle::CrLf;
}

bool HasLoneLineBreak(std::string_view text) {
    // Two memchr sweeps: every LF must follow a CR, every CR must precede an LF.
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* at = begin; at < end; ++at) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!at)
            break;
        if (at == begin || at[-1] != '\r')
            return true;
    }
    for (const char* at = begin; at < end; ++at) {
        at = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
        if (!at)
            break;
        if (at + 1 == end || at[1] != '\n')
            return true;
    }
    return false;
}

std::string NormalizeLineEnds(std::string_view text) {
    std::string output;
    TLineEndNormalizer normalizer;
    normalizer.Feed(text, output);
    normalizer.Finish(output);
    return output;
}

std::string WithLineEnds(std::string_view text, TLineEndStyle style) {
    if (style == TLineEndStyle::CrLf)
        return HasLoneLineBreak(text) ? NormalizeLineEnds(text) : std::string(text);
    const char lineEnd = style == TLineEndStyle::Lf ? '\n' : '\r';
    std::string output;
    output.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        if (character != '\r' && character != '\n') {
            output += character;
            continue;
        }
        output += lineEnd;
        if (character == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
    }
    return output;
}
