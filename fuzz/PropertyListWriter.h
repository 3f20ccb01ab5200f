#pragma once

// Writes property-list values back as text, so that the fuzz targets can check
// that reading what was written gives the value again.

#include "engine/PropertyList.h"

#include <optional>
#include <string>

namespace lorvo::fuzz {

// The XML form of any value.
std::string writeXML(const PropertyList& value);
// The old text form, which holds only texts, data, lists and dictionaries;
// none for a value with anything else in it.
std::optional<std::string> writeOpenStep(const PropertyList& value);

} // namespace lorvo::fuzz
