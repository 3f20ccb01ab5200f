// SPDX-License-Identifier: MIT
#pragma once

// Writes property-list values back as text, so that the fuzz targets can check
// that reading what was written gives the value again.

#include "plist/PropertyList.h"

#include <optional>
#include <string>

namespace lorvo::fuzz {

// The XML form; none for a value with a text or key that holds U+0000 or a
// date that is not a whole second within 32-bit seconds.
std::optional<std::string> writeXML(const PropertyList& value);
// The old text form, which holds only texts, data, lists and dictionaries;
// none for a value with anything else in it.
std::optional<std::string> writeOpenStep(const PropertyList& value);

} // namespace lorvo::fuzz
