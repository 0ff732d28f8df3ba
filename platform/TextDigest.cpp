// The text digest: four lanes of multiply-rotate rounds over 32-byte stripes, mixed at the end.
#include "platform/TextDigest.h"

#include <bit>
#include <cstring>

namespace {

// Digests bytes fed in pieces of varying size, with a result that depends only on their sequence.
// Add passes whole stripes to AddStripe and keeps an incomplete tail in Held, so the lanes always
// stand at a multiple of 32 bytes. Result folds that tail and the total length into a copy of the
// lanes and writes two 64-bit halves as hex. DigestOf does it all for bytes that are at hand at
// once.
constexpr std::uint64_t Prime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t Prime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t Prime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t Prime4 = 0x85EBCA77C2B2AE63ull;

// `bits` must lie in 1..63: a shift by 64 is undefined.
constexpr std::uint64_t RotateLeft(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

// The eight bytes as a little-endian number on every machine.
std::uint64_t Word(const unsigned char* bytes) {
    std::uint64_t word;
    // Copied because a stripe may start at any address, aligned or not.
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

constexpr std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
    return RotateLeft(lane + word * Prime2, 31) * Prime1;
}

// Each step can be undone (the multipliers are odd), so different values stay different.
constexpr std::uint64_t Avalanche(std::uint64_t value) {
    value ^= value >> 33;
    value *= Prime2;
    value ^= value >> 29;
    value *= Prime3;
    value ^= value >> 32;
    return value;
}

} // namespace

TTextDigest::TTextDigest() : Lanes{Prime1 + Prime2, Prime2, 0, 0 - Prime1} {}

void TTextDigest::AddStripe(const unsigned char* stripe) {
    for (std::size_t lane = 0; lane < Lanes.size(); ++lane)
        Lanes[lane] = Round(Lanes[lane], Word(stripe + 8 * lane));
}

void TTextDigest::Add(std::string_view bytes) {
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    Total += left;
    // With 20 bytes held and 50 fed, 12 complete the stripe, 32 go straight to the lanes and 6 are
    // held.
    if (HeldBytes > 0) {
        const std::size_t taken = std::min(left, StripeBytes - HeldBytes);
        std::memcpy(Held.data() + HeldBytes, data, taken);
        HeldBytes += taken;
        data += taken;
        left -= taken;
        // Going on would reset HeldBytes to 0 and lose the bytes gathered so far.
        if (HeldBytes < StripeBytes)
            return;
        AddStripe(Held.data());
        HeldBytes = 0;
    }
    for (; left >= StripeBytes; data += StripeBytes, left -= StripeBytes)
        AddStripe(data);
    std::memcpy(Held.data(), data, left);
    HeldBytes = left;
}

std::string TTextDigest::Result() const {
    // Working on a copy lets more bytes be added after a result was taken.
    std::array<std::uint64_t, 4> lanes = Lanes;
    // The held bytes, zero-padded, and the length tell apart texts that differ only there.
    std::array<unsigned char, StripeBytes> last{};
    // Beyond HeldBytes, Held may still contain bytes of an earlier stripe, so they are left out.
    std::memcpy(last.data(), Held.data(), HeldBytes);
    for (std::size_t lane = 0; lane < lanes.size(); ++lane)
        lanes[lane] = Round(lanes[lane] ^ Prime4, Word(last.data() + 8 * lane));
    const std::uint64_t high =
        Avalanche(RotateLeft(lanes[0], 1) + RotateLeft(lanes[1], 7) + lanes[2] * Prime3 + Total);
    const std::uint64_t low = Avalanche(lanes[3] + RotateLeft(lanes[2], 12) + lanes[1] * Prime4 +
                                        (Total ^ Prime1) + RotateLeft(lanes[0], 18));
    static constexpr char Hex[] = "0123456789abcdef";
    std::string digits(32, '0');
    // Filled from the lowest four bits backwards; leading zeros stay, so the length is always 32.
    for (int index = 0; index < 16; ++index) {
        digits[15 - index] = Hex[(high >> (4 * index)) & 15];
        digits[31 - index] = Hex[(low >> (4 * index)) & 15];
    }
    return digits;
}

std::string DigestOf(std::string_view bytes) {
    TTextDigest digest;
    digest.Add(bytes);
    return digest.Result();
}
