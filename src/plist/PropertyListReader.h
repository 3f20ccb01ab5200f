// SPDX-License-Identifier: MIT
#pragma once

#include "plist/PropertyList.h"

#include <optional>
#include <string_view>

namespace lorvo::PropertyListReader {

// Lists and dictionaries nested deeper than this are refused.
inline constexpr int maximumDepth = 256;

// Reads one property list in any of its three forms: binary (bytes that
// begin with "bplist00"), XML (text beginning with "<?", "<!" or "<plist")
// or else the old text form. Malformed input gives none.
std::optional<PropertyList> read(std::string_view bytes);

// The old text form, read by our own reader: "( … , … )" lists,
// "{ key = value; … }" dictionaries, "<0a1b…>" data, quoted and bare texts
// (every scalar is text), // and /* */ comments. Anything but white space and
// comments after the value gives none.
std::optional<PropertyList> readOpenStep(std::string_view text);

// The XML form, read by libplist: a <plist> element holding one <array>,
// <dict>, <string>, <integer>, <real>, <true/>, <false/>, <date> or <data>
// value. libplist reads what it can of a malformed number or date as it
// sees fit; a document it refuses, invalid UTF-8, a real that is not finite
// and a text or key that is not UTF-8 give none.
std::optional<PropertyList> readXML(std::string_view text);

// The binary form, read by libplist; the same values as the XML form, and
// none for an object list whose layout is unsound or that holds itself.
std::optional<PropertyList> readBinary(std::string_view bytes);

} // namespace lorvo::PropertyListReader
