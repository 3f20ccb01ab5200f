// SPDX-License-Identifier: MIT
#include "editing/ProfileExportName.h"

#include "base/UnicodeText.h"

namespace lorvo {

namespace {

// Builds an export file name by walking the profile name one Unicode scalar at a time into a
// cleaned copy, then stripping its ends and adding the extension.
bool isControl(char32_t scalar) { return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F); }

} // namespace

std::string profileExportFileName(std::string_view profileName) {
    std::string safe;
    safe.reserve(profileName.size());
    for (std::size_t index = 0; index < profileName.size();) {
        const auto scalar = UnicodeText::scalarAt(profileName, index);
        if (scalar.value == U'/') {
            safe += '-';
        } else if (isControl(scalar.value)) {
            safe += ' ';
        } else {
            UnicodeText::appendUTF8(safe, scalar.value);
        }
        index += scalar.length;
    }
    std::string_view name = UnicodeText::trimmingWhitespace(safe);
    // Trimming after each dot uncovers dots that stood behind blanks: ". . a" becomes ". a", then
    // "a", and the result is "a.json".
    while (!name.empty() && name.front() == '.') {
        name.remove_prefix(1);
        name = UnicodeText::trimmingWhitespace(name);
    }
    return std::string(name.empty() ? std::string_view("Profile") : name) + ".json";
}

} // namespace lorvo
