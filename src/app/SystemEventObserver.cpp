// SPDX-License-Identifier: MIT
#include "app/SystemEventObserver.h"

namespace lorvo {

SystemEventObserver::SystemEventObserver(Scheduler& scheduler, std::shared_ptr<Log> log, Sources sources)
    : scheduler_(scheduler), log_(std::move(log), std::string(logCategory)), sources_(std::move(sources)) {}

SystemEventObserver::~SystemEventObserver() = default;

void SystemEventObserver::startSession() {
    // Workspace and screen lock observation share one session source, and both come through here;
    // the flag keeps the second call from starting it again.
    if (sessionStarted_ || !sources_.session) return;
    sessionStarted_ = true;
    sources_.session->start(SystemEventSource::Handlers{
        self_.guard([](SystemEventObserver& observer, const SystemEvent& event) { observer.handle(event); }),
        self_.guard([](SystemEventObserver& observer, const std::string& reason) {
            observer.log_.error("Could not connect to the login manager: %{public}s", reason);
        }),
    });
}

void SystemEventObserver::observeWorkspace() {
    // Set before the sources start, because `handle` drops workspace events while the flag is
    // false, including one delivered from within `start`.
    observesWorkspace_ = true;
    startSession();
    if (sources_.desktop) {
        sources_.desktop->start(SystemEventSource::Handlers{
            self_.guard([](SystemEventObserver& observer, const SystemEvent& event) { observer.handle(event); }),
            self_.guard([](SystemEventObserver& observer, const std::string& reason) {
                observer.log_.error("Could not connect to the X display: %{public}s", reason);
            }),
        });
    }
    if (sources_.frontmost) {
        frontmostSubscription_ = sources_.frontmost->observe(
            self_.guard([](SystemEventObserver& observer) { call(observer.onFocusChanged); }));
    }
}

void SystemEventObserver::observeScreenLock() {
    observesScreenLock_ = true;
    startSession();
}

void SystemEventObserver::observeKeyboards() {
    if (!sources_.keyboards) return;
    // One callable fills both keyboard slots, so attaching and removing a keyboard are treated
    // alike.
    const auto changed = self_.guard([](SystemEventObserver& observer) { observer.keyboardsChanged(); });
    sources_.keyboards->start(KeyboardHotplugSource::Handlers{
        changed,
        changed,
        self_.guard([](SystemEventObserver& observer, const std::string& reason) {
            observer.log_.error("Could not create the udev monitor: %{public}s", reason);
        }),
    });
}

// The session source reports sleep, activity and lock events together, whichever observation
// started it. Each case therefore checks the flag of the observation it belongs to and drops the
// event if that was not asked for.
void SystemEventObserver::handle(const SystemEvent& event) {
    switch (event.kind) {
    case SystemEventKind::willSleep:
    case SystemEventKind::screensDidSleep:
        if (observesWorkspace_) reset(event);
        return;
    case SystemEventKind::sessionDidResignActive:
        if (!observesWorkspace_) return;
        log_.info("Reset on %{public}s", event.name);
        // Keystrokes of another session must not pass through here.
        if (onSessionActiveChanged) onSessionActiveChanged(false);
        // The reset follows the release of input, so the state is cleared after the keyboards were
        // let go. Becoming active runs the other way round: the reset comes first, and input is
        // taken back with the old state already forgotten.
        call(onShouldResetState);
        return;
    case SystemEventKind::didWake:
    case SystemEventKind::screensDidWake:
        if (observesWorkspace_) recover(event);
        return;
    case SystemEventKind::sessionDidBecomeActive:
        if (!observesWorkspace_) return;
        log_.info("Recover on %{public}s", event.name);
        call(onShouldResetState);
        if (onSessionActiveChanged) onSessionActiveChanged(true);
        scheduleReapply();
        return;
    case SystemEventKind::activeSpaceDidChange:
        if (observesWorkspace_) call(onFocusChanged);
        return;
    case SystemEventKind::screenIsLocked:
    case SystemEventKind::screenIsUnlocked:
        if (observesScreenLock_) reset(event);
        return;
    }
}

// A reapply that is already pending stays in place: going to sleep 0.2 s after a wake resets again
// but does not call off the reapply of that wake.
void SystemEventObserver::reset(const SystemEvent& event) {
    log_.info("Reset on %{public}s", event.name);
    call(onShouldResetState);
}

void SystemEventObserver::recover(const SystemEvent& event) {
    log_.info("Recover on %{public}s", event.name);
    call(onShouldResetState);
    scheduleReapply();
}

void SystemEventObserver::keyboardsChanged() {
    // Posted instead of called, so that detecting the keyboards anew is no part of handling this
    // event; the reset below is called directly.
    scheduler_.post(self_.guard([](SystemEventObserver& observer) { call(observer.onKeyboardSetChanged); }));
    log_.info("Keyboard set changed");
    call(onShouldResetState);
    scheduleReapply();
}

// Events at 0, 0.3 and 0.4 s that each ask for a reapply lead to a single one at about 0.9 s. The
// resets are not held back: each event has made its own by then.
void SystemEventObserver::scheduleReapply() {
    // Replacing the handle cancels the pending reapply.
    reapplyWorkItem_ = scheduler_.schedule(
        reapplyDelay, self_.guard([](SystemEventObserver& observer) { call(observer.onShouldReapplyRemap); }));
}

} // namespace lorvo
