// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace lorvo {

// The system events around which the key state and the Caps Lock mapping are
// renewed.
enum class SystemEventKind {
    willSleep,
    screensDidSleep,
    sessionDidResignActive,
    didWake,
    screensDidWake,
    sessionDidBecomeActive,
    activeSpaceDidChange,
    screenIsLocked,
    screenIsUnlocked,
};

struct SystemEvent {
    SystemEventKind kind;
    // The system's own name of what happened ("PrepareForSleep"), for the log.
    std::string name;

    friend bool operator==(const SystemEvent&, const SystemEvent&) = default;
};

// A source of system events: the login manager's sleep, wake, session and
// lock signals; the desktop's workspace changes. Main thread.
class SystemEventSource {
public:
    struct Handlers {
        // Each event, on the main thread.
        std::function<void(const SystemEvent&)> onEvent;
        // Why the source could not be set up, or part of it; may come during
        // `start` or later. The source goes on with what works.
        std::function<void(const std::string& reason)> onFailure;
    };

    virtual ~SystemEventSource() = default;

    // Starts delivering; called once. Nothing is delivered after the source is destroyed.
    virtual void start(Handlers handlers) = 0;
};

} // namespace lorvo
