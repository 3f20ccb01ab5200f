// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopApplicationBundles.h"

#include "platform/DesktopApplications.h"

#include <cstdlib>
#include <system_error>

namespace lorvo {

DesktopApplicationBundles::DesktopApplicationBundles(std::vector<std::filesystem::path> folders, std::string locale)
    : folders_(std::move(folders)), locale_(std::move(locale)) {}

DesktopApplicationBundles::DesktopApplicationBundles()
    : DesktopApplicationBundles(applicationFolders(), messagesLocale()) {}

std::string DesktopApplicationBundles::messagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

std::optional<ApplicationBundle> DesktopApplicationBundles::bundle(const std::filesystem::path& location) const {
    // The id must be the one the workspace and the frontmost window give, so
    // only an entry installed in an applications folder can have an override.
    std::optional<std::string> id;
    for (const std::filesystem::path& folder : folders_) {
        if ((id = desktopFileID(folder, location))) break;
    }
    if (!id || id->empty()) return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(location, error)) return std::nullopt;

    ApplicationBundle bundle{*id, std::nullopt, std::nullopt};
    const auto entry = readDesktopFile(location);
    if (!entry) return bundle;
    if (!entry->isApplication()) return std::nullopt;
    bundle.displayName = entry->localized("Name", locale_);
    bundle.bundleName = entry->string("Name");
    return bundle;
}

} // namespace lorvo
