// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LoginItem.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lorvo {

// The login item as an XDG autostart entry, "<config>/autostart/app.lorvo.desktop",
// whose Exec= starts the application's executable with no arguments.
//   - the executable's path unknown: not found;
//   - no entry, an entry without its [Desktop Entry] group, or one that is
//     Hidden=true: not registered;
//   - otherwise: enabled. The desktop never asks the user for approval.
class AutostartLoginItem final : public LoginItem {
public:
    static constexpr std::string_view entryFileName = "app.lorvo.desktop";

    // `configHome` is the XDG config folder ($XDG_CONFIG_HOME or ~/.config);
    // none, like an unknown executable, leaves the item not found.
    AutostartLoginItem(std::optional<std::filesystem::path> configHome, std::optional<std::filesystem::path> executable,
                       std::string displayName);

    LoginItemStatus status() const override;
    // Writes the entry atomically, replacing a hidden or damaged one.
    std::expected<void, std::string> registerItem() override;
    // Removes the entry; an entry that is not there is fine.
    std::expected<void, std::string> unregisterItem() override;

    std::optional<std::filesystem::path> entryFile() const;
    // The entry's text for an executable.
    static std::string entryText(const std::filesystem::path& executable, std::string_view displayName);
    // An Exec= value that runs exactly `program` with no arguments: quoted by the
    // desktop-file rules when it holds a reserved character,
    // with "%" doubled, and escaped as every string value is.
    static std::string execValue(std::string_view program);

private:
    std::optional<std::filesystem::path> configHome_;
    std::optional<std::filesystem::path> executable_;
    std::string displayName_;
};

} // namespace lorvo
