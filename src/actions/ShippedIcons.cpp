// SPDX-License-Identifier: MIT
#include "actions/ShippedIcons.h"

#include "platform/qt/ThemeIcons.h"
#include "ui/kit/ControlLooks.h"

namespace lorvo {

ApplicationIconCache::ShippedIcons shippedApplicationIcons(const std::optional<std::filesystem::path>& shortcutsIcon) {
    ApplicationIconCache::ShippedIcons icons;
    icons.emplace(std::string(MappingRowMetrics::shortcutsBundleID), [shortcutsIcon]() -> std::shared_ptr<Image> {
        if (!shortcutsIcon) return nullptr;
        return loadThemeIcon(shortcutsIcon->string());
    });
    return icons;
}

} // namespace lorvo
