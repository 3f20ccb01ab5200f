// SPDX-License-Identifier: MIT
#include "base/UUID.h"

#include "base/HexDigit.h"

#include <fstream>
#include <stdexcept>
#include <sys/random.h>

namespace lorvo {
namespace {

// Converts between sixteen raw bytes and the hyphenated text, and makes random identifiers.
// Reading and writing agree on the layout: hyphens at text positions 8, 13, 18 and 23 are the ones
// written before bytes 4, 6, 8 and 10.
constexpr bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

} // namespace

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t out = 0;
    for (std::size_t i = 0; i < 36;) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        // In range without a check: the groups have even lengths, so the last pair starts at 34.
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1)) return std::nullopt;
        bytes[out++] = static_cast<std::uint8_t>((high << 4) | low);
        i += 2;
    }
    return UUID(bytes);
}

UUID UUID::random() {
    Bytes bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // asks for the rest until all 16 are filled.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("The system's random source is unavailable.");
        }
        filled += static_cast<std::size_t>(got);
    }
    // The high half of byte 6 becomes 4, the version, and the top two bits of byte 8 become 10,
    // the variant: F3 turns into 43, and FF into BF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return UUID(bytes);
}

void UUID::writeTo(char (&out)[36]) const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::size_t o = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[o++] = '-';
        out[o++] = digits[bytes_[i] >> 4];
        out[o++] = digits[bytes_[i] & 0x0F];
    }
}

std::string UUID::uuidString() const {
    char text[36];
    writeTo(text);
    // writeTo() adds no terminating zero, so the length must be given.
    return std::string(text, 36);
}

} // namespace lorvo
