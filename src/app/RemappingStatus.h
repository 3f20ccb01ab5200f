// SPDX-License-Identifier: MIT
#pragma once

#include "app/LorvoProblem.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <optional>

namespace lorvo {

// The facts the status queries decide on, so that every reader (the
// controller, the probe) answers by the same rules.
struct RemappingFacts {
    bool enabled = true;
    bool hasTap = false;
    bool processTrusted = false;
    bool secureInput = false;
    bool profileNeedsCapsLock = false;
    bool capsLockReady = true;
    // How long installing the Caps Lock mapping has been failing.
    std::optional<Duration> capsLockFailingFor;
};

namespace RemappingStatus {
inline constexpr Duration capsLockUnavailableAfter = std::chrono::seconds(5);
// A running tap proves the permission.
bool isAccessibilityTrusted(const RemappingFacts& facts);
bool isRemappingActive(const RemappingFacts& facts);
std::optional<LorvoProblem> problem(const RemappingFacts& facts);
} // namespace RemappingStatus

} // namespace lorvo
