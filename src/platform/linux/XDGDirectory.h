// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lorvo {

// The application's folder ("app.lorvo") under an XDG base directory:
// under $<variable> when it holds an absolute path, else under
// $HOME/<homeRelative> (the base directory's default); none when neither
// variable gives an absolute path.
std::optional<std::filesystem::path> xdgApplicationDirectory(const char* variable, std::string_view homeRelative);

// The XDG base directory itself: $<variable> when it holds an absolute path,
// else $HOME/<homeRelative>; none when neither gives an absolute path.
std::optional<std::filesystem::path> xdgBaseDirectory(const char* variable, std::string_view homeRelative);

} // namespace lorvo
