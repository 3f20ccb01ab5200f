// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "platform/Accessibility.h"
#include "platform/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace lorvo {

// Watches whether the process may read the keyboards and post input, which no
// notification announces: once a second while polling, and reports every
// change of the answer. Main thread.
class AccessibilityManager {
public:
    static constexpr Duration pollInterval = std::chrono::seconds(1);

    AccessibilityManager(Scheduler& scheduler, std::shared_ptr<Accessibility> accessibility);
    ~AccessibilityManager();
    AccessibilityManager(const AccessibilityManager&) = delete;
    AccessibilityManager& operator=(const AccessibilityManager&) = delete;

    // Starts the 1.0 s poll unless it runs; the first poll is one interval later.
    void startPolling();
    // Asks once and reports a changed answer.
    void poll();
    void stopPolling();

    bool isPolling() const { return pollTimer_.isActive(); }
    bool lastKnownState() const { return lastKnownState_; }

    // Told the new state on every change.
    std::function<void(bool trusted)> onChange;

private:
    Scheduler& scheduler_;
    std::shared_ptr<Accessibility> accessibility_;
    TimerHandle pollTimer_;
    bool lastKnownState_;
    LivenessToken<AccessibilityManager> self_{this};
};

} // namespace lorvo
