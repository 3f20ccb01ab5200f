// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Image.h"

#include <memory>
#include <string>

namespace lorvo {

// The image a desktop entry's "Icon=" value names: an icon of the current
// icon theme (its name, with or without a file extension), or an image file
// given by its absolute path. A relative path names nothing, so the value can
// never pick a file relative to wherever Lorvo runs. None when there is no such
// icon or the file is not an image Qt can read. Needs the GUI application.
std::shared_ptr<Image> loadThemeIcon(const std::string& icon);

} // namespace lorvo
