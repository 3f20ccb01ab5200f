#pragma once

#include "engine/PropertyList.h"

#include <optional>
#include <string_view>

namespace lorvo::PropertyListReader {

// Lists and dictionaries nested deeper than this are refused.
inline constexpr int maximumDepth = 256;

// Reads one property list from UTF-8 text, in the XML form (text beginning
// with "<?", "<!" or "<plist") or else the old text form. Binary property
// lists are not read. Malformed text, or anything but white space and
// comments after the value, gives none.
std::optional<PropertyList> read(std::string_view text);

// The old text form: "( … , … )" lists, "{ key = value; … }" dictionaries,
// "<0a1b…>" data, quoted and bare texts (every scalar is text), // and /* */
// comments.
std::optional<PropertyList> readOpenStep(std::string_view text);

// The XML form: a <plist> element holding one <array>, <dict>, <string>,
// <integer>, <real>, <true/>, <false/>, <date> or <data> value. Document type
// declarations with an internal subset are refused, and only the predefined
// and numeric character references are read.
std::optional<PropertyList> readXML(std::string_view text);

} // namespace lorvo::PropertyListReader
