// SPDX-License-Identifier: MIT
#include "base/Digest.h"

#include <cstring>

namespace lorvo {
namespace {

// The finalizer of splitmix64: every input bit reaches every output bit.
std::uint64_t avalanche(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

} // namespace

// Each step maps the state one to one for a fixed word, and maps the word one
// to one for a fixed state, so a changed word gives a changed state that no
// later step can bring back.
void Digest::mix(std::uint64_t word) {
    state_ ^= word;
    state_ *= 0x9E3779B97F4A7C15ULL;
    state_ ^= state_ >> 29;
}

Digest& Digest::add(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    if (at < bytes.size()) std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    mix(tail);
    mix(static_cast<std::uint64_t>(bytes.size()));
    return *this;
}

Digest& Digest::add(std::string_view text) {
    return add(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Digest& Digest::add(std::int64_t number) {
    mix(static_cast<std::uint64_t>(number));
    mix(8);
    return *this;
}

std::uint64_t Digest::value() const { return avalanche(state_); }

} // namespace lorvo
