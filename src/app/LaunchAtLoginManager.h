// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"
#include "platform/LoginItem.h"

#include <memory>

namespace lorvo {

// Registers or unregisters the application as a login item, and logs a
// failure. Its status is read by others directly through `service()`. Main thread.
class LaunchAtLoginManager {
public:
    static constexpr std::string_view logCategory = "login";

    LaunchAtLoginManager(std::shared_ptr<LoginItem> service, std::shared_ptr<Log> log);

    // True when the item is in (or was brought into) the wanted state.
    bool setEnabled(bool enabled);

    LoginItem& service() const { return *service_; }
    LoginItemStatus status() const { return service_->status(); }
    // Enabled and requires approval count as on.
    static bool isOn(LoginItemStatus status);

private:
    Logger log_;
    std::shared_ptr<LoginItem> service_;
};

} // namespace lorvo
