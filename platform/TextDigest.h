// TTextDigest: a fast digest of bytes that tells one text from another, cheap enough to run
// over gigabytes in the time of a copy and free of allocations, so that a forked child may use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 32 hex digits (128 bits). Fed in any pieces, it gives the same digest as the bytes fed at once.
// It guards against damage and mix-ups, not against someone making two texts collide.
class TTextDigest {
public:
    TTextDigest();
    void Add(std::string_view bytes);
    std::string Result() const;

private:
    static constexpr std::size_t StripeBytes = 32;
    void AddStripe(const unsigned char* stripe);

    std::array<std::uint64_t, 4> Lanes;
    std::array<unsigned char, StripeBytes> Held{}; // the bytes of a stripe not complete yet
    std::size_t HeldBytes = 0;
    std::uint64_t Total = 0;
};
std::string DigestOf(std::string_view bytes);
