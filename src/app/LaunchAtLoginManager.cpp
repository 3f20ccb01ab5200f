// SPDX-License-Identifier: MIT
#include "app/LaunchAtLoginManager.h"

namespace lorvo {

// Brings the login item into the wanted state, calling the service only when its status differs
// and logging a failed call.
LaunchAtLoginManager::LaunchAtLoginManager(std::shared_ptr<LoginItem> service, std::shared_ptr<Log> log)
    : log_(std::move(log), std::string(logCategory)), service_(std::move(service)) {}

bool LaunchAtLoginManager::isOn(LoginItemStatus status) {
    return status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
}

bool LaunchAtLoginManager::setEnabled(bool enabled) {
    // An item awaiting approval already counts as on, so asking for on again does not register it
    // twice.
    if (isOn(service_->status()) == enabled) return true;
    const auto result = enabled ? service_->registerItem() : service_->unregisterItem();
    if (result) return true;
    log_.error("Launch at login %{public}s failed: %{public}s", std::string(enabled ? "register" : "unregister"),
               result.error());
    return false;
}

} // namespace lorvo
