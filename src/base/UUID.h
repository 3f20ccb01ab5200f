// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// A 128-bit identifier, written in the canonical 8-4-4-4-12 form in upper case.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil identifier (all zero bits).
    constexpr UUID() = default;
    constexpr explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    // Parses the hyphenated 36-character form, hexadecimal digits in either case.
    static std::optional<UUID> parse(std::string_view text);
    // A random version-4 identifier from the system's secure random source.
    static UUID random();

    std::string uuidString() const;
    void writeTo(char (&out)[36]) const;
    const Bytes& bytes() const { return bytes_; }

    friend constexpr bool operator==(const UUID&, const UUID&) = default;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the 0 of the synthesised comparison for a pointer
    friend constexpr auto operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes bytes_{};
};

} // namespace lorvo

template <> struct std::hash<lorvo::UUID> {
    std::size_t operator()(const lorvo::UUID& id) const noexcept {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        for (int i = 0; i < 8; ++i) {
            a = (a << 8) | id.bytes()[i];
            b = (b << 8) | id.bytes()[i + 8];
        }
        return std::hash<std::uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ULL));
    }
};
