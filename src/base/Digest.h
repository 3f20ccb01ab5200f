// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lorvo {

// A fast 64-bit digest of bytes, to find damage in stored data (not a
// cryptographic hash). Any change within one aligned 8-byte word of the input,
// and any change of its length, always changes the digest. Pieces are added
// in order; each piece's length is part of the digest, so ("ab", "c") and
// ("a", "bc") differ.
class Digest {
public:
    Digest& add(std::span<const std::uint8_t> bytes);
    Digest& add(std::string_view text);
    Digest& add(std::int64_t number);
    std::uint64_t value() const;

private:
    void mix(std::uint64_t word);

    std::uint64_t state_ = 0x6C6F72766F2D6462ULL;
};

} // namespace lorvo
