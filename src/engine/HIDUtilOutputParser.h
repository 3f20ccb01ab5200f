// SPDX-License-Identifier: MIT
#pragma once

#include "plist/PropertyList.h"

#include <optional>
#include <string_view>
#include <vector>

namespace lorvo {

// One entry of the HID user key mapping: a dictionary from text keys to values.
using HIDKeyMappingEntry = PropertyList::Dictionary;

// Reads what the HID property tool prints for "property --get UserKeyMapping":
// either one property-list value ("(null)" when nothing is set) or a table
// whose header begins "RegistryID", one row per HID service, of which the
// mapping shown by most rows wins (the first shown on a tie). The value must
// be a list of dictionaries. Output in neither form gives none; no mapping
// gives the empty list. A value may be in any of the three property-list
// forms; output that is not UTF-8 gives none, so a binary list is read only
// when its bytes happen to be UTF-8.
std::optional<std::vector<HIDKeyMappingEntry>> parseHIDUtilOutput(std::string_view output);

} // namespace lorvo
