// SPDX-License-Identifier: MIT
#include "platform/linux/InstalledFiles.h"

#include <array>
#include <vector>

namespace lorvo::InstalledFiles {

std::optional<std::filesystem::path> executablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> sharedFile(std::string_view relative,
                                                const std::optional<std::filesystem::path>& executable) {
    std::vector<std::filesystem::path> roots;
    if (executable) roots.push_back(executable->parent_path().parent_path() / "share" / "lorvo");
    roots.push_back(std::filesystem::path(LORVO_SOURCE_DIR) / "share" / "lorvo");
    for (const auto& root : roots) {
        const auto candidate = root / relative;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::string fileURL(const std::filesystem::path& path) {
    static constexpr std::array<char, 16> hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string url = "file://";
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
                           byte == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0x0f];
        }
    }
    return url;
}

} // namespace lorvo::InstalledFiles
