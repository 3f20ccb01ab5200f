// SPDX-License-Identifier: MIT
#pragma once

#include <expected>
#include <string>

namespace lorvo {

// The state of the application's login item. Enabled and requiresApproval
// count as on; notRegistered and notFound as off.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

// The application started at login (on Linux, its XDG autostart entry). Main thread.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    // Read afresh on every call.
    virtual LoginItemStatus status() const = 0;
    // The error's description when the system refused.
    virtual std::expected<void, std::string> registerItem() = 0;
    virtual std::expected<void, std::string> unregisterItem() = 0;
};

} // namespace lorvo
