// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

using Bytes = std::vector<std::uint8_t>;

// Standard Base64 (RFC 4648 alphabet) with padding and no line breaks.
namespace Base64 {
std::string encode(std::span<const std::uint8_t> bytes);
// Strict: the length must be a multiple of four, padding only at the end,
// no whitespace, unused bits zero. Anything else gives no value.
std::optional<Bytes> decode(std::string_view text);
} // namespace Base64

} // namespace lorvo
