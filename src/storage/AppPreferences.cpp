// SPDX-License-Identifier: MIT
#include "storage/AppPreferences.h"

namespace lorvo {

AppPreferences::AppPreferences(std::shared_ptr<UserDefaults> defaults) : defaults_(std::move(defaults)) {
    defaults_->registerDefaults({
        {std::string(enabledKey), UserDefaultsValue::boolean(true)},
        {std::string(showsCheatSheetKey), UserDefaultsValue::boolean(true)},
    });
}

namespace {

// What each switch reads as while it holds nothing readable.
bool defaultOf(std::string_view key) { return key != AppPreferences::checksForUpdatesKey; }

} // namespace

bool AppPreferences::read(std::string_view key) const { return defaults_->flag(key).value_or(defaultOf(key)); }

bool AppPreferences::isEnabled() const { return read(enabledKey); }
void AppPreferences::setEnabled(bool enabled) { set(enabledKey, enabled); }
bool AppPreferences::showsCheatSheet() const { return read(showsCheatSheetKey); }
void AppPreferences::setShowsCheatSheet(bool shows) { set(showsCheatSheetKey, shows); }
bool AppPreferences::checksForUpdates() const { return read(checksForUpdatesKey); }
void AppPreferences::setChecksForUpdates(bool checks) { set(checksForUpdatesKey, checks); }

void AppPreferences::set(std::string_view key, bool value) {
    if (read(key) == value) return;
    // A refused write changed nothing, so there is nothing to report.
    if (!defaults_->set(key, UserDefaultsValue::boolean(value))) return;
    if (onChange) onChange();
}

} // namespace lorvo
