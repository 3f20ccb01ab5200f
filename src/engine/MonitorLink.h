// SPDX-License-Identifier: MIT
#pragma once

#include "engine/KeyboardMonitor.h"
#include "engine/LayerActivity.h"
#include "engine/MonitorCallbacks.h"
#include "model/MacAction.h"
#include "model/Profile.h"
#include "platform/EventSystem.h"
#include "platform/Log.h"
#include "platform/LoopThread.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {

class CapsLockRemapper;
class TrackpadContacts;

// The keyboard monitor as its owner on the main thread reaches it.
//
// Without an input thread the monitor lives on the main thread itself: every
// operation reaches it at once and every callback comes back inside the
// operation, as the simulated machine, the preview and the tests run it. With
// one, the monitor lives on the input thread, where its event system
// delivers: operations go there in order through the thread's queue (a new
// profile compiled here first), and what the monitor reports comes back in
// order through a queue of notices and a doorbell, so that the key path never
// waits for the main thread, takes a lock or allocates to report. The status
// queries read what the monitor publishes after every event. `start` and
// `stop` wait for the input thread, which never waits for the main thread;
// every other operation returns at once.
//
// Main thread only; the callbacks are called there.
class MonitorLink : public MonitorCallbacks {
public:
    static constexpr std::string_view logCategory = "tap";
    // How long `start` and `stop` wait for the input thread.
    static constexpr Duration callTimeout = std::chrono::seconds(2);

    // The monitor over `events` and `trackpad`, which live on `inputThread`'s
    // loop, or on the main thread when there is no input thread.
    MonitorLink(Scheduler& main, LoopThread* inputThread, EventSystem& events, TrackpadContacts& trackpad,
                CapsLockRemapper& remapper, std::shared_ptr<Log> log, const Profile& profile, bool isEnabled);
    // Stops the monitor at once and destroys it where it lives; calls back nobody.
    ~MonitorLink();
    MonitorLink(const MonitorLink&) = delete;
    MonitorLink& operator=(const MonitorLink&) = delete;

    // The owner operations of KeyboardMonitor.
    bool start();
    void stop(bool waitingForRemapRemoval, bool immediately);
    void setEnabled(bool enabled);
    void setProfile(const Profile& profile);
    void setApplication(const std::optional<std::string>& bundleID);
    void resetGestures();
    void handleFocusChange();
    void resynchronize();
    void capsLockRemapInstalled();
    void capsLockRemapRemoved();

    bool isIdle() const;
    bool isF18Held() const { return status().isF18Held(); }
    bool isRunning() const { return status().isRunning(); }
    bool isEnabled() const { return status().isEnabled(); }
    bool capsLockRemapIsInstalled() const { return status().capsLockRemapIsInstalled(); }
    bool runsOnInputThread() const { return thread_ != nullptr; }

private:
    struct Notices;

    const KeyboardMonitor::Status& status() const { return monitor_->status(); }
    // Runs `operation` on the monitor where it lives, after every operation before it.
    template <class Operation> void send(Operation operation);
    void connectDirectly();
    void connectThroughNotices();
    // Main thread: everything the monitor reported since the last time.
    void takeNotices();

    Scheduler& main_;
    LoopThread* thread_;
    EventSystem& events_;
    Logger log_;
    std::unique_ptr<KeyboardMonitor> monitor_;
    std::unique_ptr<Notices> notices_;
    // The frontmost application as last handed over, for compiling profiles here.
    std::optional<std::string> application_;
    // Remapping on or off as last handed over, unless a stop may have turned it off since.
    std::optional<bool> enabledSent_;
};

} // namespace lorvo
