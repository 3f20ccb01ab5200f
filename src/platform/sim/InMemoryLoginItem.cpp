// SPDX-License-Identifier: MIT
#include "platform/sim/InMemoryLoginItem.h"

namespace lorvo {

// Both calls are recorded before the failure check, so calls() lists failed attempts too, and a
// failure leaves the status as it was.
std::expected<void, std::string> InMemoryLoginItem::registerItem() {
    calls_.push_back("register");
    if (failure_) return std::unexpected(*failure_);
    status_ = afterRegistering_;
    return {};
}

std::expected<void, std::string> InMemoryLoginItem::unregisterItem() {
    calls_.push_back("unregister");
    if (failure_) return std::unexpected(*failure_);
    status_ = LoginItemStatus::notRegistered;
    return {};
}

} // namespace lorvo
