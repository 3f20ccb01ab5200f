// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the running program and the files installed with it are.
namespace lorvo::InstalledFiles {

// The absolute path of the running executable; none when it cannot be read.
std::optional<std::filesystem::path> executablePath();

// A file of the project's shared data, "share/lorvo/<relative>": installed
// beside the executable's prefix (<prefix>/bin/lorvo and <prefix>/share/lorvo),
// else, when the program runs from a build folder, in the source tree it was
// built from. None when neither has the file.
std::optional<std::filesystem::path> sharedFile(std::string_view relative,
                                                const std::optional<std::filesystem::path>& executable);

// A file URL for a local path, every byte outside the unreserved characters
// and "/" percent-encoded.
std::string fileURL(const std::filesystem::path& path);

} // namespace lorvo::InstalledFiles
