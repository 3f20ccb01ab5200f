// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LoginItem.h"

#include <optional>
#include <vector>

namespace lorvo {

// A login item in memory: its status is what the test sets or what the last
// successful call made it; calls can be made to fail, and every call is recorded.
class InMemoryLoginItem final : public LoginItem {
public:
    explicit InMemoryLoginItem(LoginItemStatus status = LoginItemStatus::notRegistered) : status_(status) {}

    LoginItemStatus status() const override { return status_; }
    std::expected<void, std::string> registerItem() override;
    std::expected<void, std::string> unregisterItem() override;

    void setStatus(LoginItemStatus status) { status_ = status; }
    // The status a successful registration leaves (enabled unless set).
    void setStatusAfterRegistering(LoginItemStatus status) { afterRegistering_ = status; }
    // Makes the next calls fail with this description (none: succeed).
    void setFailure(std::optional<std::string> description) { failure_ = std::move(description); }
    // "register" and "unregister", in call order.
    const std::vector<std::string>& calls() const { return calls_; }

private:
    LoginItemStatus status_;
    LoginItemStatus afterRegistering_ = LoginItemStatus::enabled;
    std::optional<std::string> failure_;
    std::vector<std::string> calls_;
};

} // namespace lorvo
