// UTF-8 on bytes: which reading a text gets, its characters, their Unicode case, and text to and
// from the clipboard's Unicode in either reading.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

// How a file's bytes are read: one byte one Windows-1252 character, UTF-8 sequences (bytes
// outside well-formed sequences stay single bytes), or UTF-16 of either byte order.
enum class TEncoding : std::uint8_t { Windows1252, Utf8, Utf16Le, Utf16Be };
// Whether the file starts with a byte-order mark. The mark is no character of the text: it is
// taken off when the file is read and written back first when the text is saved.
enum class TByteOrderMark : std::uint8_t { Absent, Present };

// The reading of a text. The edit control holds a Windows-1252 text as its bytes and every other
// text as UTF-8 (a UTF-16 text is converted when it is read and when it is written).
struct TCharSet {
    TEncoding Encoding = TEncoding::Windows1252;
    TByteOrderMark Mark = TByteOrderMark::Absent;

    static const TCharSet Windows1252, Utf8, Utf16Le, Utf16Be;

    constexpr bool operator==(const TCharSet&) const = default;
    // The text's bytes in the edit control are UTF-8.
    constexpr bool Unicode() const { return Encoding != TEncoding::Windows1252; }
    constexpr bool Utf16() const {
        return Encoding == TEncoding::Utf16Le || Encoding == TEncoding::Utf16Be;
    }
    constexpr bool HasMark() const { return Mark == TByteOrderMark::Present; }
    constexpr TCharSet WithMark(TByteOrderMark mark) const { return {Encoding, mark}; }
};
inline constexpr TCharSet TCharSet::Windows1252{TEncoding::Windows1252, TByteOrderMark::Absent};
inline constexpr TCharSet TCharSet::Utf8{TEncoding::Utf8, TByteOrderMark::Absent};
inline constexpr TCharSet TCharSet::Utf16Le{TEncoding::Utf16Le, TByteOrderMark::Absent};
inline constexpr TCharSet TCharSet::Utf16Be{TEncoding::Utf16Be, TByteOrderMark::Absent};

namespace Utf8 {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Whether the byte can only continue a sequence: the reading starts afresh at every other byte.
constexpr bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length (1 to 4) of the well-formed sequence that starts at text[position], or 0 when the
// bytes there form none: a stray continuation byte, an overlong form, a surrogate, a value
// above U+10FFFF, a sequence cut off by the end of the text.
int SequenceLength(std::string_view text, std::size_t position);
// The character of a well-formed sequence of that length at the position.
char32_t CodePointAt(std::string_view text, std::size_t position, int length);
void AppendCodePoint(std::string& text, char32_t character);

// Decides the reading of a text that arrives in blocks, in order, without keeping them: UTF-8
// when it starts with the byte-order mark, or when it is well-formed and holds at least one
// multi-byte sequence. A sequence cut off by the end of the text does not count against it
// (a file truncated in the middle of a character still reads as UTF-8; the cut bytes stay).
class TCharSetDetector {
public:
    void Feed(std::string_view block);
    TCharSet Result() const;

private:
    void Scan(std::string_view text);

    std::string Head;     // the first bytes, until the byte-order mark can be told
    std::string Pending;  // the start of a sequence that the next block completes
    bool Decided = false; // a byte-order mark or a malformed byte settles it
    bool HasBom = false;
    bool Malformed = false;
    bool MultiByte = false;
};
TCharSet DetectCharSet(std::string_view text);

// Characters in the text: a well-formed sequence counts one, every other byte counts one.
std::int64_t CountCharacters(std::string_view text);
// The byte offset at which the character with that index starts (or the end of the text).
std::size_t OffsetOfCharacter(std::string_view text, std::int64_t index);

// Unicode upper and lower case of every well-formed character (a character may change its
// length: "ß" becomes "SS"); other bytes stay as they are.
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// A text's bytes as Unicode and back, in its reading. For UTF-8 a malformed byte becomes
// U+FFFD; Windows-1252 goes through the 256-entry table.
QString UnicodeFromBytes(std::string_view bytes, TCharSet charSet);
std::string BytesFromUnicode(const QString& text, TCharSet charSet);

// Calls piece(bytes, character) for each character of the text in turn; character is the code
// point of a well-formed sequence, or nothing (-1) for a byte outside one.
template <typename TPiece> void ForEachCharacter(std::string_view text, TPiece&& piece) {
    std::size_t position = 0;
    while (position < text.size()) {
        const int length = SequenceLength(text, position);
        if (length == 0) {
            piece(text.substr(position, 1), char32_t(-1));
            ++position;
        } else {
            piece(text.substr(position, static_cast<std::size_t>(length)),
                  CodePointAt(text, position, length));
            position += static_cast<std::size_t>(length);
        }
    }
}

} // namespace Utf8
