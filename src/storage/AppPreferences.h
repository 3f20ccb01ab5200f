// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"

#include <functional>
#include <memory>
#include <string_view>

namespace lorvo {

// The application-wide switches kept in user defaults. Main thread only.
class AppPreferences {
public:
    static constexpr std::string_view enabledKey = "LorvoEnabled";
    static constexpr std::string_view showsCheatSheetKey = "LorvoShowsCheatSheet";
    static constexpr std::string_view checksForUpdatesKey = "LorvoChecksForUpdates";

    // Registers remapping and the cheat sheet as on until the user sets them;
    // update checks are not registered, so they read off until stored.
    // A value of the wrong kind reads as the default.
    explicit AppPreferences(std::shared_ptr<UserDefaults> defaults);

    // Remapping is on.
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The cheat sheet is shown while a layer is active.
    bool showsCheatSheet() const;
    void setShowsCheatSheet(bool shows);
    // Updates are checked for automatically.
    bool checksForUpdates() const;
    void setChecksForUpdates(bool checks);

    // Called after a switch was changed through this object; not for a value
    // set to what it already was, nor for a write the defaults refused.
    std::function<void()> onChange;

private:
    // A stored value of the wrong kind ("garbage", bytes) reads as the switch's default.
    bool read(std::string_view key) const;
    void set(std::string_view key, bool value);

    std::shared_ptr<UserDefaults> defaults_;
};

} // namespace lorvo
