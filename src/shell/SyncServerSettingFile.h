// SPDX-License-Identifier: MIT
#pragma once

#include "sync/PostgresRecordServer.h"

#include <expected>
#include <optional>
#include <string>

namespace lorvo::SyncServerSetting {

// The setting kept in a file (see `settingOfText`); none when the file is
// missing or holds none. Read as the other user files are: a regular file
// only, opened without waiting (a pipe there never blocks), at most
// `maximumFileSize` bytes; anything else is refused with one of the texts in
// sync/PostgresRecordServer.h.
std::expected<std::optional<std::string>, std::string> readFile(const std::string& path);

// Where the user keeps it: sync-server.conf in the application's folder under
// $XDG_CONFIG_HOME (~/.config); none when neither variable gives a folder.
std::optional<std::string> defaultPath();

// The user's setting, read anew from `defaultPath()` each time; none when no
// folder is known.
std::expected<std::optional<std::string>, std::string> readInstallationSetting();

} // namespace lorvo::SyncServerSetting
