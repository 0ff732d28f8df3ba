// Well-formed UTF-8 as the Unicode standard defines it, the reading of a text, and case.
#include "platform/Utf8.h"

#include "platform/CharTables.h"

#include <algorithm>
#include <cstring>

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
