// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace lorvo {

// The file name an export suggests: the profile's name followed by ".json",
// made safe to be one file name in a folder. "/" becomes "-", NUL and other
// control characters become blanks, and leading dots (a hidden file, "..")
// and white space at either end go; a name with nothing left is "Profile".
std::string profileExportFileName(std::string_view profileName);

} // namespace lorvo
