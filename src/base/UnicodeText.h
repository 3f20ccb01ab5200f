// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Scalars and white space of UTF-8 text; base/UTF8.h checks that text is well formed.
namespace lorvo::UnicodeText {

// The scalar starting at `index`, with its length in bytes; a byte that starts no
// letter within the text stands alone as U+FFFD.
struct Scalar {
    char32_t value;
    std::size_t length;
};
Scalar scalarAt(std::string_view text, std::size_t index);

// Unicode white space, line breaks included.
bool isWhitespace(char32_t c);
// The length in bytes of the white-space scalar at `index`, or 0 when there is none.
std::size_t whitespaceLengthAt(std::string_view text, std::size_t index);
// `text` without white space and line breaks at either end.
std::string_view trimmingWhitespace(std::string_view text);

// Appends the scalar `c` in UTF-8; false (nothing appended) for a surrogate or a value past U+10FFFF.
bool appendUTF8(std::string& out, char32_t c);

// How many scalars of a value a message shows of it.
inline constexpr std::size_t echoedLength = 200;
// `text` as a message shows a value it echoes: whole when it has at most
// `maximum` scalars, else its first `maximum` - 1 scalars and "…".
std::string shortened(std::string_view text, std::size_t maximum = echoedLength);

} // namespace lorvo::UnicodeText
