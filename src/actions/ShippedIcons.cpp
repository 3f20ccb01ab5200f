#include "actions/ShippedIcons.h"

#include "platform/linux/InstalledFiles.h"
#include "platform/qt/ThemeIcons.h"
#include "ui/kit/ControlLooks.h"

namespace lorvo {

ApplicationIconCache::ShippedIcons shippedApplicationIcons(const std::optional<std::filesystem::path>& executable) {
    ApplicationIconCache::ShippedIcons icons;
    icons.emplace(std::string(MappingRowMetrics::shortcutsBundleID), [executable]() -> std::shared_ptr<Image> {
        const auto file = InstalledFiles::sharedFile("icons/shortcuts.svg", executable);
        if (!file) return nullptr;
        return loadThemeIcon(file->string());
    });
    return icons;
}

} // namespace lorvo
