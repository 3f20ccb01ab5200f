// SPDX-License-Identifier: MIT
#include "platform/linux/XDGDirectory.h"

#include "platform/Log.h"

#include <cstdlib>

namespace lorvo {
namespace {

// A relative path counts as unset, as the XDG base directory rules ask. So does an empty value,
// whose first character is the terminating zero.
std::optional<std::filesystem::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

} // namespace

std::optional<std::filesystem::path> xdgApplicationDirectory(const char* variable, std::string_view homeRelative) {
    if (auto base = xdgBaseDirectory(variable, homeRelative)) return *base / lorvoLogSubsystem;
    return std::nullopt;
}

std::optional<std::filesystem::path> xdgBaseDirectory(const char* variable, std::string_view homeRelative) {
    if (auto base = absoluteVariable(variable)) return base;
    // With HOME=/home/me, ".config" gives /home/me/.config. `homeRelative` must not start with a
    // slash, or it would replace the home path.
    if (auto home = absoluteVariable("HOME")) return *home / homeRelative;
    return std::nullopt;
}

} // namespace lorvo
