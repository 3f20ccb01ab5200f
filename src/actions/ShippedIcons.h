#pragma once

#include "app/ApplicationIcon.h"

#include <filesystem>
#include <optional>

namespace lorvo {

// The application icons Lorvo ships, for the icon cache: the Shortcuts'
// ("com.apple.shortcuts"), which are Lorvo's own here, from
// share/lorvo/icons/shortcuts.svg beside the executable (given by its
// absolute path) or in the source tree of a build folder. Needs the GUI
// application when an icon is first drawn.
ApplicationIconCache::ShippedIcons shippedApplicationIcons(const std::optional<std::filesystem::path>& executable);

} // namespace lorvo
