// Byte-order marks, UTF-16 to and from the edit control's UTF-8, and the reading of a file's head.
#include "platform/Readings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Recognises a file's encoding from its head and converts between the file's bytes and the text
// the edit control holds. ReadingOfHead looks for a byte-order mark first, then for the zero bytes
// that UTF-16 leaves in mostly Latin text. On reading, TextBytes drops the mark and sends UTF-16
// through TUtf16Decoder, which carries a split unit or a waiting high surrogate from one Feed to
// the next until Finish. On writing, FileBytes puts the mark in front and encodes with
// AppendUtf16; other encodings pass through unchanged. Lone surrogates and an odd last byte get
// special forms in the text, which AppendUtf16 turns back into the bytes they came from.
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

// Enough of the head to tell the NUL pattern; more says nothing new.
constexpr std::size_t PatternHead = 1 << 16;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char16_t UnitAt(const unsigned char* p, bool bigEndian) {
    return bigEndian ? static_cast<char16_t>((p[0] << 8) | p[1])
                     : static_cast<char16_t>(p[0] | (p[1] << 8));
}

// Writes a code point (a surrogate too, in its three-byte form) and returns the end.
char* PutCodePoint(char* out, char32_t character) {
    // The usual UTF-8 lengths: U+20AC becomes E2 82 AC. Surrogates are not filtered out, so 0xD800
    // becomes ED A0 80, the form AppendUtf16 looks for.
    if (character < 0x80) {
        *out++ = static_cast<char>(character);
    } else if (character < 0x800) {
        *out++ = static_cast<char>(0xC0 | (character >> 6));
        *out++ = static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (character >> 12));
        *out++ = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (character & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (character >> 18));
        *out++ = static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (character & 0x3F));
    }
    return out;
}

// Writes the character of one unit, given the high surrogate before it (0 for none), and
// returns the end. A high surrogate waits for the next unit; one that gets no low half is
// written on its own, as is a low half without a high one.
char* PutUnitCharacter(char* out, char16_t unit, char16_t& highSurrogate) {
    if (highSurrogate == 0 && !IsHighSurrogate(unit) && !IsLowSurrogate(unit))
        return PutCodePoint(out, unit);
    if (highSurrogate != 0 && IsLowSurrogate(unit)) {
        // Each half carries ten bits, the high ones first: D83D and DE00 give 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        const char32_t character =
            0x10000 + ((char32_t(highSurrogate) - 0xD800) << 10) + (char32_t(unit) - 0xDC00);
        highSurrogate = 0;
        return PutCodePoint(out, character);
    }
    // The waiting surrogate got no low half and must go out before the current unit to keep the
    // order. One call can therefore write six bytes, three for each, and the caller's buffer needs
    // that room.
    if (highSurrogate != 0) {
        out = PutCodePoint(out, highSurrogate);
        highSurrogate = 0;
    }
    if (IsHighSurrogate(unit))
        highSurrogate = unit;
    else
        out = PutCodePoint(out, unit);
    return out;
}

void PutUnit(std::string& file, char32_t unit, bool bigEndian) {
    // The unit must be below 0x10000; higher bits would be lost, so callers split larger
    // characters into surrogates first.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    if (bigEndian) {
        file += high;
        file += low;
    } else {
        file += low;
        file += high;
    }
}

// Whether the head read as UTF-16 of that byte order is plain text.
bool PlainUtf16(std::string_view head, bool bigEndian) {
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    const std::size_t units = head.size() / 2;
    // A single unit is too little to judge by.
    if (units < 2)
        return false;
    std::size_t nulHalves = 0;
    for (std::size_t index = 0; index < units; ++index)
        if (p[2 * index + (bigEndian ? 0 : 1)] == 0)
            ++nulHalves;
    // At least nine units in ten must have a zero high half, that is, hold a character below
    // 0x100. Of 10 units, 9 are enough (90 against 90) and 8 are not (80 against 90).
    if (nulHalves * 10 < units * 9)
        return false;
    for (std::size_t index = 0; index < units; ++index) {
        const char16_t unit = UnitAt(p + 2 * index, bigEndian);
        // This also refuses unit 0. A run of zero bytes passes the count above, as its high halves
        // are all zero, and is turned away here.
        if (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r' && unit != '\f')
            return false;
        // Neither value is a character; 0xFFFE is also what a byte-order mark looks like when read
        // in the wrong order.
        if (unit == 0xFFFE || unit == 0xFFFF)
            return false;
        if (IsHighSurrogate(unit)) {
            // A pair cut by the end of the head still counts as one.
            if (index + 1 == units)
                break;
            if (!IsLowSurrogate(UnitAt(p + 2 * (index + 1), bigEndian)))
                return false;
            // Steps over the low half, which the next round would otherwise refuse as a lone one.
            ++index;
        } else if (IsLowSurrogate(unit)) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace Readings {

std::string_view MarkOf(TCharSet charSet) {
    if (!charSet.HasMark())
        return {};
    switch (charSet.Encoding) {
    case TEncoding::Utf16Le:
        return Utf16LeMark;
    case TEncoding::Utf16Be:
        return Utf16BeMark;
    case TEncoding::Windows1252:
    case TEncoding::Utf8:
        break;
    }
    return Utf8::ByteOrderMark;
}

std::optional<TCharSet> ReadingOfHead(std::string_view head) {
    if (head.starts_with(Utf8::ByteOrderMark))
        return TCharSet::Utf8.WithMark(TByteOrderMark::Present);
    if (head.starts_with(Utf16LeMark))
        return TCharSet::Utf16Le.WithMark(TByteOrderMark::Present);
    if (head.starts_with(Utf16BeMark))
        return TCharSet::Utf16Be.WithMark(TByteOrderMark::Present);
    head = head.substr(0, PatternHead);
    // The order of the two tests does not matter: a head that passes the count both ways must
    // contain units that are 0, and both readings refuse those.
    if (PlainUtf16(head, false))
        return TCharSet::Utf16Le;
    if (PlainUtf16(head, true))
        return TCharSet::Utf16Be;
    return std::nullopt;
}

void TUtf16Decoder::Feed(std::string_view block, std::string& text) {
    // The last block ended in the middle of a unit. Its first byte waited in Open and is joined
    // here with the first byte of this block; an empty block leaves it waiting.
    if (!Open.empty() && !block.empty()) {
        Open += block.front();
        block.remove_prefix(1);
        char buffer[8];
        const char16_t unit =
            UnitAt(reinterpret_cast<const unsigned char*>(Open.data()), BigEndian);
        text.append(buffer, PutUnitCharacter(buffer, unit, HighSurrogate));
        Open.clear();
    }
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t units = block.size() / 2;
    // Room for the worst case: three bytes a unit, and a waiting high surrogate.
    const std::size_t base = text.size();
    text.resize(base + units * 3 + 4);
    // Taken after the resize, which may move the string's storage.
    char* const start = text.data();
    char* out = start + base;
    // Most texts are mostly ASCII: eight units at a time while all eight are, and no high
    // surrogate waits, each one byte as it is.
    const std::uint64_t notAscii = BigEndian ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
    const std::size_t low = BigEndian ? 1 : 0;
    std::size_t index = 0;
    while (index < units) {
        if (HighSurrogate == 0) {
            while (index + 8 <= units) {
                std::uint64_t halves[2];
                // Copied because the block may start at any address, while a 64-bit read through a
                // pointer needs an aligned one.
                std::memcpy(halves, p + 2 * index, sizeof halves);
                // On a little-endian machine the mask covers the high half and the top bit of the
                // low half of each unit. Little-endian 'A' loads as 0x0041 and big-endian 'A' as
                // 0x4100, and both give 0; 0x00E9 leaves 0x0080 and stops the fast path.
                if (((halves[0] | halves[1]) & notAscii) != 0)
                    break;
                for (std::size_t unit = 0; unit < 8; ++unit)
                    out[unit] = static_cast<char>(p[2 * (index + unit) + low]);
                out += 8;
                index += 8;
            }
            // The fast loop may have used up the last unit; going on would read past the block.
            if (index == units)
                break;
        }
        // Takes one unit the slow way, after which the fast loop is tried again unless a high
        // surrogate now waits.
        out = PutUnitCharacter(out, UnitAt(p + 2 * index, BigEndian), HighSurrogate);
        ++index;
    }
    // Cuts off the part of the worst-case room that was not filled.
    text.resize(static_cast<std::size_t>(out - start));
    if (block.size() % 2 != 0)
        Open.assign(1, block.back());
}

void TUtf16Decoder::Finish(std::string& text) {
    // No further unit can complete the pair, so the half is written alone. It goes before the odd
    // byte, which came after it in the file.
    if (HighSurrogate != 0) {
        char buffer[4];
        text.append(buffer, PutCodePoint(buffer, HighSurrogate));
        HighSurrogate = 0;
    }
    if (Open.empty())
        return;
    const auto byte = static_cast<unsigned char>(Open.front());
    // An odd byte of 0x80 or more can stand as it is, but a lower one would read as an ordinary
    // character. It gets a two-byte form that proper UTF-8 never uses: 0x41 becomes C1 81.
    if (byte >= 0x80) {
        text += static_cast<char>(byte);
    } else {
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
    Open.clear();
}

void AppendUtf16(std::string& file, std::string_view text, TEncoding encoding) {
    const bool bigEndian = encoding == TEncoding::Utf16Be;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    // Two bytes for each byte of text are enough: ASCII doubles, and longer sequences take no more
    // room than before.
    file.reserve(file.size() + size * 2);
    std::size_t position = 0;
    while (position < size) {
        const unsigned lead = p[position];
        if (lead < 0x80) {
            PutUnit(file, lead, bigEndian);
            ++position;
            continue;
        }
        const int length = Utf8::SequenceLength(text, position);
        if (length > 0) {
            const char32_t character = Utf8::CodePointAt(text, position, length);
            if (character >= 0x10000) {
                // The reverse of joining a pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits
                // give D83D and whose lower ten give DE00.
                PutUnit(file, 0xD800 + ((character - 0x10000) >> 10), bigEndian);
                PutUnit(file, 0xDC00 + ((character - 0x10000) & 0x3FF), bigEndian);
            } else {
                PutUnit(file, character, bigEndian);
            }
            position += static_cast<std::size_t>(length);
            continue;
        }
        const bool continues = position + 1 < size && (p[position + 1] & 0xC0) == 0x80;
        // ED followed by A0 to BF is a surrogate's three-byte form, which is not valid UTF-8 and
        // so is handled apart from the sequences above. ED A0 80 gives back the unit D800.
        if (lead == 0xED && continues && p[position + 1] >= 0xA0 && position + 2 < size &&
            (p[position + 2] & 0xC0) == 0x80) {
            // An unpaired surrogate as it was read.
            PutUnit(file, 0xD000 | ((p[position + 1] & 0x3F) << 6) | (p[position + 2] & 0x3F),
                    bigEndian);
            position += 3;
        } else if ((lead == 0xC0 || lead == 0xC1) && continues) {
            // An odd byte below 0x80 as it was read.
            file += static_cast<char>(((lead & 1) << 6) | (p[position + 1] & 0x3F));
            // Two bytes of text became a single byte of the file, not a whole unit: C1 81 gives
            // 0x41 again.
            position += 2;
        } else {
            // A byte that fits none of the forms goes out alone and unchanged, which is how an odd
            // last byte of 0x80 or more returns.
            file += static_cast<char>(lead);
            ++position;
        }
    }
}

std::string FileBytes(std::string_view text, TCharSet charSet) {
    std::string file(MarkOf(charSet));
    if (charSet.Utf16())
        AppendUtf16(file, text, charSet.Encoding);
    else
        file.append(text);
    return file;
}

std::string TextBytes(std::string_view file, TCharSet charSet) {
    const std::string_view mark = MarkOf(charSet);
    // The mark is removed only if the character set calls for one and the file really starts with
    // it.
    if (!mark.empty() && file.starts_with(mark))
        file.remove_prefix(mark.size());
    if (!charSet.Utf16())
        return std::string(file);
    std::string text;
    TUtf16Decoder decoder(charSet.Encoding);
    decoder.Feed(file, text);
    // Needed even though the file came in one piece: a high surrogate or an odd byte at its end is
    // still held in the decoder.
    decoder.Finish(text);
    return text;
}

const char* StatusName(TCharSet charSet) {
    switch (charSet.Encoding) {
    case TEncoding::Utf8:
        return "UTF-8";
    case TEncoding::Utf16Le:
        return "UTF-16 LE";
    case TEncoding::Utf16Be:
        return "UTF-16 BE";
    case TEncoding::Windows1252:
        break;
    }
    // Windows-1252 ends here with an empty name, so callers must expect one.
    return "";
}

} // namespace Readings
