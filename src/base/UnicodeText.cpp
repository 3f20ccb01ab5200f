// SPDX-License-Identifier: MIT
#include "base/UnicodeText.h"

namespace lorvo::UnicodeText {
namespace {

// Steps through UTF-8 text scalar by scalar to trim white space, shorten messages and encode
// single scalars. scalarAt() does the decoding for the others and always reports a length of at
// least 1, so loops that advance by it come to an end. It checks the lead byte and the remaining
// length but not the continuation bytes, so its values are reliable only for well-formed text.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

// index must be below text.size(); whitespaceLengthAt() makes that check for its callers.
Scalar scalarAt(std::string_view text, std::size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80) return {lead, 1};
    // Inside a letter, or at a sequence cut short: one byte that stands for no letter.
    constexpr Scalar replacement{0xFFFD, 1};
    if (isContinuation(lead) || lead >= 0xF8) return replacement;
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    if (index + length > text.size()) return replacement;
    char32_t value = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        // For C3 A9 the lead leaves 3, and 3 shifted by six bits with 0x29 added gives U+00E9.
        value = (value << 6) | (static_cast<unsigned char>(text[index + k]) & 0x3F);
    }
    return {value, length};
}

bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::size_t whitespaceLengthAt(std::string_view text, std::size_t index) {
    if (index >= text.size()) return 0;
    const Scalar scalar = scalarAt(text, index);
    return isWhitespace(scalar.value) ? scalar.length : 0;
}

std::string_view trimmingWhitespace(std::string_view text) {
    // The loop below stops at the end of the text too, as whitespaceLengthAt() returns 0 there. A
    // text of nothing but white space thus leaves begin at its size and gives an empty view.
    std::size_t begin = 0;
    while (const std::size_t length = whitespaceLengthAt(text, begin)) begin += length;
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last scalar.
        std::size_t start = end - 1;
        while (start > begin && isContinuation(static_cast<unsigned char>(text[start]))) --start;
        if (!isWhitespace(scalarAt(text, start).value)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool appendUTF8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Four bits go in the lead byte and six in each of the others: U+2026 becomes E2 80 A6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

std::string shortened(std::string_view text, std::size_t maximum) {
    // Only texts with more bytes than `maximum` can have more scalars.
    if (text.size() <= maximum) return std::string(text);
    std::size_t end = 0;
    std::size_t scalars = 0;
    std::size_t kept = 0;
    while (end < text.size()) {
        // Remembers where the first maximum - 1 scalars end, in case the text proves too long.
        // With "abcd" and a maximum of 3, kept is 2, the fourth scalar exceeds the limit, and the
        // result is "ab…".
        if (scalars == maximum - 1) kept = end;
        end += scalarAt(text, end).length;
        if (++scalars > maximum) return std::string(text.substr(0, kept)) + "…";
    }
    // More bytes than the maximum but not more scalars, as with three two-byte letters and a
    // maximum of 3.
    return std::string(text);
}

} // namespace lorvo::UnicodeText
