// Fuzz target for the hand-over message that a later start sends the running editor: whatever
// bytes arrive, the decoder takes exactly the messages a reading of the format written here
// takes, with the same names, and what it takes encodes back to the same bytes.
#include "platform/InstanceChannel.h"
#include "tests/fuzz/FuzzCheck.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- the format as read here -----------------------------------------------------------------

bool WellFormedUtf8(std::string_view text) {
    // Each pass takes one whole character and leaves the index on the next lead byte. A stray
    // continuation byte such as 0x80 matches none of the lead patterns and is refused.
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        int length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            // The smallest value for each length is kept so that overlong forms can be told apart:
            // C0 AF decodes to 0x2F, which is below 0x80 and so fails the range test further down.
            length = 2, value = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // Must come before the inner loop, which reads the continuation bytes without a bounds
        // check of its own.
        if (at + length > text.size())
            return false;
        for (int index = 1; index < length; ++index) {
            const auto next = static_cast<unsigned char>(text[at + index]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Besides overlong forms this refuses surrogates and values past the last code point; F4
        // 90 80 80 gives 0x110000 and is refused.
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// Only absolute paths pass. Bytes from 0x80 up get through the control character loop because of
// the unsigned cast, and are left to the UTF-8 check.
bool NameAllowed(std::string_view name) {
    if (name.empty() || name[0] != '/')
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return WellFormedUtf8(name);
}

// An empty token is allowed. Bytes above 0x7F are refused whether char is signed (they are
// negative, so below the blank) or unsigned (they are above "~").
bool TokenAllowed(std::string_view token) {
    if (token.size() > 4096)
        return false;
    for (const char c : token)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

std::optional<THandOver> Reference(std::string_view message) {
    if (message.size() > InstanceChannel::MaxMessageBytes() || message.empty() ||
        message.back() != '\n')
        return std::nullopt;
    std::vector<std::string_view> lines;
    // The final line break was checked above, so find succeeds for each line and end is never
    // npos.
    for (std::size_t start = 0; start < message.size();) {
        const std::size_t end = message.find('\n', start);
        lines.push_back(message.substr(start, end - start));
        start = end + 1;
    }
    // The count is tested first because lines[1] is read here. The shortest message taken has
    // three lines, the second being "token " with nothing behind it; it gives an empty token and
    // no names.
    if (lines.size() < 3 || lines.front() != "quillet-hand-over 1" || lines.back() != "end" ||
        !lines[1].starts_with("token ") || !TokenAllowed(lines[1].substr(6)))
        return std::nullopt;
    THandOver handOver;
    handOver.ActivationToken = lines[1].substr(6);
    // Stops before the closing "end" line; one bad line in between refuses the whole message.
    for (std::size_t index = 2; index + 1 < lines.size(); ++index) {
        if (!lines[index].starts_with("name ") || !NameAllowed(lines[index].substr(5)))
            return std::nullopt;
        handOver.Names.emplace_back(lines[index].substr(5));
    }
    return handOver;
}

std::string Shown(const std::optional<THandOver>& handOver) {
    if (!handOver)
        return "refused";
    return "token " + FuzzCheck::Printable(handOver->ActivationToken) + ", names " +
           FuzzCheck::Listed(handOver->Names, " ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string message(reinterpret_cast<const char*>(data), size);
    const InstanceChannel::TDecoded decoded = InstanceChannel::DecodeHandOver(message);
    const std::optional<THandOver> expected = Reference(message);
    FuzzCheck::Expect(decoded.HandOver == expected, "the decoder takes what the format allows",
                      "input:    " + FuzzCheck::Printable(message) + "\ngot:      " +
                          Shown(decoded.HandOver) + "\nexpected: " + Shown(expected));
    FuzzCheck::Expect(decoded.HandOver.has_value() == decoded.Refusal.empty(),
                      "a refusal says why, a hand-over has no refusal", message);
    // Expect aborts when its condition fails, so the encoded text is only dereferenced when there
    // is one.
    if (decoded.HandOver) {
        const std::optional<std::string> again = InstanceChannel::EncodeHandOver(*decoded.HandOver);
        FuzzCheck::Expect(again.has_value(), "what was taken can be sent", message);
        FuzzCheck::ExpectSame(*again, message, "what was taken encodes back to its bytes", message);
    }
    return 0;
}
