// SPDX-License-Identifier: MIT
#include "shell/HelpPages.h"

#include "platform/linux/InstalledFiles.h"

#include <filesystem>

namespace lorvo {

std::string HelpPages::address(std::string_view page, std::string_view section) {
    const auto found = InstalledFiles::sharedFile(page, InstalledFiles::executablePath());
    // With the prefix /usr, "help/sync.html" falls back to /usr/share/lorvo/help/sync.html.
    const std::filesystem::path path =
        found.value_or(std::filesystem::path(LORVO_INSTALL_PREFIX) / "share" / "lorvo" / std::string(page));
    std::string url = InstalledFiles::fileURL(path);
    // Added after the path has become a URL, so that "#" separates the section instead of counting
    // as part of the file name.
    if (!section.empty()) url += "#" + std::string(section);
    return url;
}

const std::string& HelpPages::inputAccessAddress() {
    static const std::string url = address(inputAccess);
    return url;
}

} // namespace lorvo
