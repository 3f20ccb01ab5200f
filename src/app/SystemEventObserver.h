// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "platform/FrontmostApplicationSource.h"
#include "platform/KeyboardHotplugSource.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/SystemEventSource.h"

#include <functional>
#include <memory>

namespace lorvo {

// Turns the system events around which the key state and the Caps Lock
// mapping must be renewed into plain callbacks:
//
//   sleep, screens asleep                 reset
//   session inactive                      let go of input, reset
//   wake, screens awake                   recover: reset, reapply in 0.5 s
//   session active                        reset, take input back, reapply in 0.5 s
//   screen locked, screen unlocked        reset
//   desktop (space) or frontmost changed  focus
//   keyboards attached or removed         keyboard set changed, reset, reapply in 0.5 s
//
// The reapply is debounced: a burst of events reapplies once, 0.5 s after the
// last. A source that cannot be set up is logged and the others go on.
// Everything is let go when the observer is destroyed. Main thread.
class SystemEventObserver {
public:
    static constexpr std::string_view logCategory = "system";
    static constexpr Duration reapplyDelay = std::chrono::milliseconds(500);

    struct Sources {
        // Sleep, wake, the session's activity and its lock (the login manager).
        std::shared_ptr<SystemEventSource> session;
        // Changes of the current desktop.
        std::shared_ptr<SystemEventSource> desktop;
        std::shared_ptr<FrontmostApplicationSource> frontmost;
        std::shared_ptr<KeyboardHotplugSource> keyboards;
    };

    SystemEventObserver(Scheduler& scheduler, std::shared_ptr<Log> log, Sources sources);
    ~SystemEventObserver();
    SystemEventObserver(const SystemEventObserver&) = delete;
    SystemEventObserver& operator=(const SystemEventObserver&) = delete;

    // Each is called once, after the callbacks are set, in this order.
    // Sleep, wake, the session's activity, desktop and frontmost changes.
    void observeWorkspace();
    // The session's lock and unlock.
    void observeScreenLock();
    void observeKeyboards();

    // Forget held keys and modifiers, resynchronise.
    std::function<void()> onShouldResetState;
    // The frontmost application or the desktop changed.
    std::function<void()> onFocusChanged;
    // Install the Caps Lock mapping again if it is needed.
    std::function<void()> onShouldReapplyRemap;
    // The set of keyboards changed: the keyboard type seen so far is stale and
    // the keyboard shape is to be detected again. Runs as a task of its own.
    std::function<void()> onKeyboardSetChanged;
    // The session became inactive (another user or a text console is in
    // front: the keyboards are let go at once) or active again (they are
    // taken back).
    std::function<void(bool active)> onSessionActiveChanged;

private:
    void startSession();
    void handle(const SystemEvent& event);
    void reset(const SystemEvent& event);
    void recover(const SystemEvent& event);
    void keyboardsChanged();
    void scheduleReapply();
    static void call(const std::function<void()>& callback) {
        if (callback) callback();
    }

    Scheduler& scheduler_;
    Logger log_;
    Sources sources_;
    bool sessionStarted_ = false;
    bool observesWorkspace_ = false;
    bool observesScreenLock_ = false;
    Subscription frontmostSubscription_;
    TimerHandle reapplyWorkItem_;
    LivenessToken<SystemEventObserver> self_{this};
};

} // namespace lorvo
