// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lorvo::UTF8 {

// The length of the well-formed UTF-8 sequence at the start of `text` (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0 when there is none.
std::size_t sequenceLength(std::string_view text);
// Whether the whole text is well-formed UTF-8.
bool isValid(std::string_view text);
// The text with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string replacingInvalid(std::string_view text);

} // namespace lorvo::UTF8
