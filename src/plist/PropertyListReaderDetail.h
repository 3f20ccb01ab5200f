#pragma once

// Pieces of the reader of the old text form.

#include "base/Error.h"
#include "base/UTF8.h"
#include "base/UnicodeText.h"
#include "plist/PropertyList.h"

#include <optional>
#include <string_view>

namespace lorvo::PropertyListReader::detail {

// Thrown inside a reader when the text is malformed; the reader turns it into no value.
struct Malformed : Error {
    Malformed() : Error("The property list is malformed.") {}
};

inline int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Runs a parser whose `document()` reads the whole text or throws Malformed.
template <class Parser> std::optional<PropertyList> readWith(std::string_view text) {
    if (!UTF8::isValid(text)) return std::nullopt;
    try {
        return Parser(text).document();
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

} // namespace lorvo::PropertyListReader::detail
