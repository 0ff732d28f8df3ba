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

namespace {

// True when, at some place before the last byte, "a CR here" differs from "an LF next": a
// branch-free comparison in runs of fixed length, which the compiler turns into vector code.
// Built twice, the wider vectors chosen where the processor has them: every switch from a
// modified text looks at all of it.
__attribute__((target_clones("avx2", "default"))) bool AnyUnpairedBreak(const unsigned char* bytes,
                                                                        std::size_t size) {
    constexpr std::size_t Run = 64;
    std::size_t at = 0;
    for (; at + Run < size; at += Run) {
        unsigned char differ = 0;
        for (std::size_t next = 0; next < Run; ++next)
            differ |= static_cast<unsigned char>((bytes[at + next] == '\r') ^
                                                 (bytes[at + next + 1] == '\n'));
        if (differ)
            return true;
    }
    for (; at + 1 < size; ++at)
        if ((bytes[at] == '\r') != (bytes[at + 1] == '\n'))
            return true;
    return false;
}

} // namespace

bool HasLoneLineBreak(std::string_view text) {
    // None when every CR is followed by an LF and every LF follows a CR: the text neither starts
    // with an LF nor ends with a CR, and no place differs. A twentieth of a millisecond per
    // megabyte, a sixth of what a search for each break costs in a text of short lines.
    const std::size_t size = text.size();
    if (size == 0)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    return bytes[0] == '\n' || bytes[size - 1] == '\r' || AnyUnpairedBreak(bytes, size);
}

bool HasLoneLineBreak(std::string_view first, std::string_view second) {
    if (first.ends_with('\r') && second.starts_with('\n'))
        return HasLoneLineBreak(first.substr(0, first.size() - 1)) ||
               HasLoneLineBreak(second.substr(1));
    return HasLoneLineBreak(first) || HasLoneLineBreak(second);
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
    std::string output;
    output.reserve(static_cast<std::size_t>(SizeWithLineEnds(text, style)));
    ForEachBlockWithLineEnds(text, style, [&output](std::string_view block) {
        output.append(block);
        return true;
    });
    return output;
}

std::uint64_t SizeWithLineEnds(std::string_view text, TLineEndStyle style) {
    if (style == TLineEndStyle::CrLf)
        return HasLoneLineBreak(text) ? NormalizeLineEnds(text).size() : text.size();
    // Every break becomes one byte: each CR LF pair loses one.
    std::uint64_t pairs = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end; ++at) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!at)
            break;
        if (at > begin && at[-1] == '\r')
            ++pairs;
    }
    return text.size() - pairs;
}

bool ForEachBlockWithLineEnds(std::string_view text, TLineEndStyle style,
                              const std::function<bool(std::string_view)>& block) {
    if (text.empty())
        return true;
    if (style == TLineEndStyle::CrLf) {
        if (!HasLoneLineBreak(text))
            return block(text);
        return block(NormalizeLineEnds(text));
    }
    constexpr std::size_t BlockSize = 1 << 20;
    const char lineEnd = style == TLineEndStyle::Lf ? '\n' : '\r';
    // One pass, a line at a time: the runs between breaks go into a buffer that is handed on
    // whenever it fills (a run longer than the buffer goes on as it lies in the text).
    std::string buffer;
    buffer.reserve(BlockSize);
    bool going = true;
    const auto flush = [&] {
        if (going && !buffer.empty())
            going = block(buffer);
        buffer.clear();
    };
    const auto put = [&](const char* from, const char* to) {
        const auto length = static_cast<std::size_t>(to - from);
        if (buffer.size() + length > BlockSize)
            flush();
        if (length >= BlockSize) {
            going = going && block(std::string_view(from, length));
            return;
        }
        buffer.append(from, length);
    };
    // One sweep for the one byte that can need a change: in Lf, every CR (a pair's CR is
    // dropped, the LF then starts the next run; a lone CR becomes an LF) with lone LFs kept as
    // they are; in Cr, every LF the same way round.
    const char other = style == TLineEndStyle::Lf ? '\r' : '\n';
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end && going;) {
        const auto* found =
            static_cast<const char*>(std::memchr(at, other, static_cast<std::size_t>(end - at)));
        if (!found) {
            put(at, end);
            break;
        }
        put(at, found);
        const bool pair = style == TLineEndStyle::Lf ? found + 1 < end && found[1] == '\n'
                                                     : found > begin && found[-1] == '\r';
        if (!pair)
            put(&lineEnd, &lineEnd + 1);
        at = found + 1;
    }
    flush();
    return going;
}
