// SPDX-License-Identifier: MIT
#include "shell/SyncServerSettingFile.h"

#include "platform/linux/ChosenFiles.h"
#include "platform/linux/XDGDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace lorvo::SyncServerSetting {

// Turns the user's setting file into a setting and keeps three outcomes apart: a value, an empty
// optional when there is no file or no folder, and an error text. readInstallationSetting passes
// the path from defaultPath to readFile and keeps no copy, so an edited file is seen at the next
// call.
std::expected<std::optional<std::string>, std::string> readFile(const std::string& path) {
    // Its type first, by the name: a pipe or a device is never opened.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either. Other failures, such as EACCES, are reported with the system's text.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        return std::unexpected(std::string(unreadablePrefix) + std::strerror(errno) + ".");
    }
    if (!S_ISREG(status.st_mode)) return std::unexpected(std::string(notRegularRefusal));
    const auto bytes = readChosenFile(path, maximumFileSize);
    if (!bytes) {
        if (bytes.error().kind == FileAccessError::Case::tooLarge) return std::unexpected(std::string(tooLargeRefusal));
        return std::unexpected(std::string(unreadablePrefix) + bytes.error().description + ".");
    }
    return settingOfText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<std::string> defaultPath() {
    const auto folder = xdgApplicationDirectory("XDG_CONFIG_HOME", ".config");
    if (!folder) return std::nullopt;
    return (*folder / "sync-server.conf").string();
}

std::expected<std::optional<std::string>, std::string> readInstallationSetting() {
    const auto path = defaultPath();
    if (!path) return std::nullopt;
    return readFile(*path);
}

} // namespace lorvo::SyncServerSetting
