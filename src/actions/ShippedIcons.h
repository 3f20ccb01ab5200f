// SPDX-License-Identifier: MIT
#pragma once

#include "app/ApplicationIcon.h"

#include <filesystem>
#include <optional>

namespace lorvo {

// The application icons Lorvo ships, for the icon cache: the Shortcuts'
// ("com.apple.shortcuts"), which are Lorvo's own here, drawn from
// `shortcutsIcon` (share/lorvo/icons/shortcuts.svg where Lorvo is installed,
// found by the shell); none when it is not given. Needs the GUI application
// when an icon is first drawn.
ApplicationIconCache::ShippedIcons shippedApplicationIcons(const std::optional<std::filesystem::path>& shortcutsIcon);

} // namespace lorvo
