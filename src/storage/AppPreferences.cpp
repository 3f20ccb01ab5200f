#include "storage/AppPreferences.h"

namespace lorvo {

AppPreferences::AppPreferences(std::shared_ptr<UserDefaults> defaults) : defaults_(std::move(defaults)) {
    defaults_->registerDefaults({
        {std::string(enabledKey), UserDefaultsValue::boolean(true)},
        {std::string(showsCheatSheetKey), UserDefaultsValue::boolean(true)},
    });
}

bool AppPreferences::isEnabled() const { return defaults_->boolean(enabledKey); }
void AppPreferences::setEnabled(bool enabled) { set(enabledKey, enabled); }
bool AppPreferences::showsCheatSheet() const { return defaults_->boolean(showsCheatSheetKey); }
void AppPreferences::setShowsCheatSheet(bool shows) { set(showsCheatSheetKey, shows); }
bool AppPreferences::checksForUpdates() const { return defaults_->boolean(checksForUpdatesKey); }
void AppPreferences::setChecksForUpdates(bool checks) { set(checksForUpdatesKey, checks); }

void AppPreferences::set(std::string_view key, bool value) {
    if (defaults_->boolean(key) == value) return;
    // A refused write changed nothing, so there is nothing to report.
    if (!defaults_->set(key, UserDefaultsValue::boolean(value))) return;
    if (onChange) onChange();
}

} // namespace lorvo
