// The forms a text takes in its file: byte-order marks, UTF-16, and telling them from the head.
#pragma once

#include "platform/Utf8.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Readings {

// The head of a file that a load judges its reading by: its first block of this many bytes.
constexpr std::size_t HeadSize = 1 << 20;

// The mark a reading writes before the text; empty when it has none.
std::string_view MarkOf(TCharSet charSet);

// The reading that the head of a file (its first block, or all of it) settles on its own: a
// byte-order mark of UTF-8, UTF-16 LE or UTF-16 BE, or UTF-16 without a mark when the NUL pattern
// leaves no doubt: at least 90% of the odd (LE) or even (BE) bytes are NUL and the head read that
// way is plain text (no NUL character, no control character but tab, line ends and form feed,
// no unpaired surrogate). Nothing when the head settles neither; the UTF-8 rules decide then.
std::optional<TCharSet> ReadingOfHead(std::string_view head);

// UTF-16 bytes as the edit control's UTF-8, block by block. Every byte is kept: an unpaired
// surrogate becomes its three-byte form (ED A0..BF xx, which reads as three stray bytes), an odd
// byte at the end becomes that byte when it is above 0x7F, else its two-byte overlong form
// (C0 or C1 and one more), so that AppendUtf16 gives back exactly what was read.
class TUtf16Decoder {
public:
    explicit TUtf16Decoder(TEncoding encoding) : BigEndian(encoding == TEncoding::Utf16Be) {}
    // Appends the characters of the block to text; a unit or pair cut by the block's end waits
    // for the next one.
    void Feed(std::string_view block, std::string& text);
    // Appends what the last block left open: an unpaired high surrogate, an odd byte.
    void Finish(std::string& text);

private:
    bool BigEndian;
    std::string Open;           // the first byte of a unit cut by the end of a block
    char16_t HighSurrogate = 0; // a high surrogate waiting for its low half
};

// Appends the UTF-16 form of the edit control's bytes (the inverse of TUtf16Decoder; a byte
// outside a well-formed sequence, its overlong form or a surrogate's form is written as it is).
void AppendUtf16(std::string& file, std::string_view text, TEncoding encoding);

// The bytes a file of that reading holds for the edit control's text: the mark, then the text,
// converted to UTF-16 where the reading says so.
std::string FileBytes(std::string_view text, TCharSet charSet);
// The edit control's bytes for a whole file read that way; a mark of the reading is taken off.
std::string TextBytes(std::string_view file, TCharSet charSet);

// What the status line calls the reading: "UTF-8", "UTF-16 LE", "UTF-16 BE"; nothing for
// Windows-1252.
const char* StatusName(TCharSet charSet);

} // namespace Readings
