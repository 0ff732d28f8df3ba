// Well-formed UTF-8 as the Unicode standard defines it, the reading of a text, and case.
#include "platform/Utf8.h"

#include "platform/CharTables.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUILLET_WIDE_UTF8_CHECK 1
#endif

namespace {

constexpr int Malformed = 0;
constexpr int CutOff = -1;

// The length of the complete sequence at p, Malformed, or CutOff when the bytes that are there
// begin a well-formed sequence that would need more.
int Inspect(const unsigned char* p, std::size_t left) {
    const unsigned lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms are overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return Malformed;
    }
    const auto available = static_cast<int>(std::min<std::size_t>(left, 4));
    if (available >= 2 && (p[1] < low || p[1] > high))
        return Malformed;
    for (int index = 2; index < std::min(length, available); ++index)
        if ((p[index] & 0xC0) != 0x80)
            return Malformed;
    return available < length ? CutOff : length;
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Skips ASCII eight bytes at a time.
std::size_t SkipAscii(const unsigned char* p, std::size_t position, std::size_t size) {
    while (position + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, p + position, 8);
        if (word & 0x8080808080808080ULL)
            break;
        position += 8;
    }
    while (position < size && p[position] < 0x80)
        ++position;
    return position;
}

#ifdef QUILLET_WIDE_UTF8_CHECK

// How far the wide check got: the bytes before Checked end on a character's boundary and hold
// no malformed sequence (unless Malformed), and MultiByte tells whether they hold a byte
// above 0x7F.
struct TWideCheck {
    std::size_t Checked = 0;
    bool Malformed = false;
    bool MultiByte = false;
};

// Error bits of the pairs of a byte and the one before it, as three tables of 16 read by the
// high and low half of the byte before and the high half of the byte: a pair is malformed where
// a bit is set in all three. TwoContinuations marks a continuation byte after another one,
// which is right only where a lead byte two or three bytes back wants it.
constexpr char TooShort = 1 << 0;  // a lead byte not followed by a continuation byte
constexpr char TooLong = 1 << 1;   // a continuation byte after ASCII
constexpr char Overlong3 = 1 << 2; // E0 80..9F
constexpr char TooLarge = 1 << 3;  // above U+10FFFF
constexpr char Surrogate = 1 << 4; // ED A0..BF
constexpr char Overlong2 = 1 << 5; // C0, C1
constexpr char TooLarge1000 = 1 << 6;
constexpr char Overlong4 = 1 << 6; // F0 80..8F
constexpr char TwoContinuations = static_cast<char>(1 << 7);
constexpr char Carry = TooShort | TooLong | TwoContinuations;

// Checks the text 32 bytes at a time, from a character's boundary at its start, as far as whole
// blocks reach; a sequence that the last block cuts off is left to the byte-wise check.
__attribute__((target("avx2"))) TWideCheck CheckWide(const unsigned char* p, std::size_t size) {
    TWideCheck check;
    constexpr std::size_t Block = 32;
    const std::size_t blocks = size / Block * Block;
    if (blocks == 0)
        return check;
#define QUILLET_TWICE(...) __VA_ARGS__, __VA_ARGS__
    const __m256i firstHigh = _mm256_setr_epi8(QUILLET_TWICE(
        TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TwoContinuations,
        TwoContinuations, TwoContinuations, TwoContinuations, TooShort | Overlong2, TooShort,
        TooShort | Overlong3 | Surrogate, TooShort | TooLarge | TooLarge1000 | Overlong4));
    const __m256i firstLow = _mm256_setr_epi8(
        QUILLET_TWICE(Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry,
                      Carry | TooLarge, Carry | TooLarge | TooLarge1000,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000 | Surrogate,
                      Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000));
    const __m256i secondHigh = _mm256_setr_epi8(QUILLET_TWICE(
        TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
        TooLong | Overlong2 | TwoContinuations | Overlong3 | TooLarge1000 | Overlong4,
        TooLong | Overlong2 | TwoContinuations | Overlong3 | TooLarge,
        TooLong | Overlong2 | TwoContinuations | Surrogate | TooLarge,
        TooLong | Overlong2 | TwoContinuations | Surrogate | TooLarge, TooShort, TooShort, TooShort,
        TooShort));
#undef QUILLET_TWICE
    const __m256i lowHalf = _mm256_set1_epi8(0x0F);
    const __m256i thirdByte = _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80));
    const __m256i fourthByte = _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80));
    const __m256i topBit = _mm256_set1_epi8(static_cast<char>(0x80));
    __m256i previous = _mm256_setzero_si256();
    __m256i high = _mm256_setzero_si256();
    for (std::size_t at = 0; at < blocks; at += Block) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
        // The bytes one, two and three places before each byte of the block.
        const __m256i joined = _mm256_permute2x128_si256(previous, input, 0x21);
        const __m256i before1 = _mm256_alignr_epi8(input, joined, 15);
        const __m256i before2 = _mm256_alignr_epi8(input, joined, 14);
        const __m256i before3 = _mm256_alignr_epi8(input, joined, 13);
        const __m256i pairs = _mm256_and_si256(
            _mm256_and_si256(
                _mm256_shuffle_epi8(firstHigh,
                                    _mm256_and_si256(_mm256_srli_epi16(before1, 4), lowHalf)),
                _mm256_shuffle_epi8(firstLow, _mm256_and_si256(before1, lowHalf))),
            _mm256_shuffle_epi8(secondHigh,
                                _mm256_and_si256(_mm256_srli_epi16(input, 4), lowHalf)));
        const __m256i wanted =
            _mm256_and_si256(_mm256_or_si256(_mm256_subs_epu8(before2, thirdByte),
                                             _mm256_subs_epu8(before3, fourthByte)),
                             topBit);
        const __m256i error = _mm256_xor_si256(pairs, wanted);
        if (!_mm256_testz_si256(error, error)) {
            check.Malformed = true;
            return check;
        }
        if (at + Block < blocks)
            high = _mm256_or_si256(high, input);
        previous = input;
    }
    // Back to the start of a sequence that the last block cuts off.
    check.Checked = blocks;
    for (std::size_t back = 1; back <= 3; ++back) {
        const unsigned byte = p[blocks - back];
        if (byte < 0x80)
            break;
        if (byte >= 0xC0) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (back < length)
                check.Checked = blocks - back;
            break;
        }
    }
    check.MultiByte = _mm256_movemask_epi8(high) != 0;
    for (std::size_t at = blocks - Block; at < check.Checked && !check.MultiByte; ++at)
        check.MultiByte = p[at] >= 0x80;
    return check;
}

#endif

// Runs of well-formed text go through a Unicode mapping; other bytes stay.
template <typename TMap> std::string MapCharacters(std::string_view text, TMap&& map) {
    std::string result;
    result.reserve(text.size());
    std::size_t runStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > runStart) {
            const QByteArray mapped =
                map(QString::fromUtf8(text.data() + runStart, qsizetype(end - runStart))).toUtf8();
            result.append(mapped.constData(), static_cast<std::size_t>(mapped.size()));
        }
    };
    std::size_t position = 0;
    while (position < text.size()) {
        const int length = Utf8::SequenceLength(text, position);
        if (length > 0) {
            position += static_cast<std::size_t>(length);
            continue;
        }
        flush(position);
        result += text[position];
        runStart = ++position;
    }
    flush(position);
    return result;
}

} // namespace

namespace Utf8 {

int SequenceLength(std::string_view text, std::size_t position) {
    const int length = Inspect(Bytes(text) + position, text.size() - position);
    return length == CutOff ? 0 : length;
}

char32_t CodePointAt(std::string_view text, std::size_t position, int length) {
    const unsigned char* p = Bytes(text) + position;
    if (length == 1)
        return p[0];
    char32_t value = p[0] & (0x7F >> length);
    for (int index = 1; index < length; ++index)
        value = (value << 6) | (p[index] & 0x3F);
    return value;
}

void AppendCodePoint(std::string& text, char32_t character) {
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (character >> 18));
        text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

void TCharSetDetector::Feed(std::string_view block) {
    if (Head.size() < ByteOrderMark.size()) {
        Head.append(block.substr(0, ByteOrderMark.size() - Head.size()));
        if (Head == ByteOrderMark)
            HasBom = Decided = true;
    }
    if (Decided || block.empty())
        return;
    if (!Pending.empty()) {
        // The sequence that the last block left open is finished with this one's first bytes.
        const std::size_t wanted = std::min<std::size_t>(block.size(), 4 - Pending.size());
        const std::string joined = Pending + std::string(block.substr(0, wanted));
        const int length = Inspect(Bytes(joined), joined.size());
        if (length == Malformed) {
            Malformed = Decided = true;
            return;
        }
        if (length == CutOff) {
            Pending = joined;
            return;
        }
        MultiByte = true;
        block.remove_prefix(static_cast<std::size_t>(length) - Pending.size());
        Pending.clear();
    }
    Scan(block);
}

void TCharSetDetector::Scan(std::string_view text) {
    const unsigned char* p = Bytes(text);
    const std::size_t size = text.size();
    std::size_t position = 0;
#ifdef QUILLET_WIDE_UTF8_CHECK
    // Most of a block is checked 32 bytes at a time where the processor can; the rest byte by
    // byte, which tells the same.
    if (size >= 64 && __builtin_cpu_supports("avx2")) {
        const TWideCheck wide = CheckWide(p, size);
        if (wide.Malformed) {
            Malformed = Decided = true;
            return;
        }
        MultiByte = MultiByte || wide.MultiByte;
        position = wide.Checked;
    }
#endif
    for (;;) {
        position = SkipAscii(p, position, size);
        if (position >= size)
            return;
        // The common forms first, without the general checks: two bytes, and three bytes with
        // a lead byte that allows every continuation byte (most of the BMP, CJK included).
        const unsigned lead = p[position];
        if (lead >= 0xC2 && lead <= 0xDF && position + 1 < size &&
            (p[position + 1] & 0xC0) == 0x80) {
            MultiByte = true;
            position += 2;
            continue;
        }
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && position + 2 < size &&
            (p[position + 1] & 0xC0) == 0x80 && (p[position + 2] & 0xC0) == 0x80) {
            MultiByte = true;
            position += 3;
            continue;
        }
        const int length = Inspect(p + position, size - position);
        if (length == Malformed) {
            Malformed = Decided = true;
            return;
        }
        if (length == CutOff) {
            Pending.assign(text.substr(position));
            return;
        }
        MultiByte = true;
        position += static_cast<std::size_t>(length);
    }
}

TCharSet TCharSetDetector::Result() const {
    return HasBom || (!Malformed && MultiByte) ? TCharSet::Utf8 : TCharSet::Windows1252;
}

TCharSet DetectCharSet(std::string_view text) {
    TCharSetDetector detector;
    detector.Feed(text);
    return detector.Result();
}

std::int64_t CountCharacters(std::string_view text) {
    const unsigned char* p = Bytes(text);
    std::int64_t count = 0;
    std::size_t position = 0;
    for (;;) {
        const std::size_t asciiEnd = SkipAscii(p, position, text.size());
        count += static_cast<std::int64_t>(asciiEnd - position);
        position = asciiEnd;
        if (position >= text.size())
            return count;
        const int length = SequenceLength(text, position);
        position += length > 0 ? static_cast<std::size_t>(length) : 1;
        ++count;
    }
}

std::size_t OffsetOfCharacter(std::string_view text, std::int64_t index) {
    std::size_t position = 0;
    for (std::int64_t counted = 0; counted < index && position < text.size(); ++counted) {
        const int length = SequenceLength(text, position);
        position += length > 0 ? static_cast<std::size_t>(length) : 1;
    }
    return position;
}

std::string ToUpper(std::string_view text) {
    return MapCharacters(text, [](const QString& piece) { return piece.toUpper(); });
}

std::string ToLower(std::string_view text) {
    return MapCharacters(text, [](const QString& piece) { return piece.toLower(); });
}

QString UnicodeFromBytes(std::string_view bytes, TCharSet charSet) {
    if (!charSet.Unicode())
        return CharTables::UnicodeFromBytes(bytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string BytesFromUnicode(const QString& text, TCharSet charSet) {
    if (!charSet.Unicode())
        return CharTables::BytesFromUnicode(text);
    return text.toStdString();
}

} // namespace Utf8
