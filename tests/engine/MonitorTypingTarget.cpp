// SPDX-License-Identifier: MIT
#include "MonitorTypingTarget.h"

#include "MonitorAtRest.h"

#include "model/KeyCatalog.h"

namespace lorvo::testing {

void MonitorTypingTarget::load(const Profile& profile) {
    remapWanted_ = profile.requiresCapsLockRemap();
    // Only the first load creates and starts a monitor, and run() installs the remap then. Later
    // loads hand the profile to the running monitor, so keys held across the change stay part of
    // the session.
    if (!machine_.monitor) {
        machine_.run(profile);
        return;
    }
    machine_.monitor->setProfile(profile);
    settleRemap();
}

void MonitorTypingTarget::settleRemap() {
    KeyboardMonitor& monitor = *machine_.monitor;
    // Compares what the profile wants with what the monitor was last told, and does nothing when
    // they agree. That makes it cheap to call after each press and release, and a change that did
    // not succeed is tried again at the next one.
    if (remapWanted_ && !monitor.capsLockRemapIsInstalled()) {
        machine_.installRemap();
    } else if (!remapWanted_ && monitor.capsLockRemapIsInstalled()) {
        machine_.revertRemap(true);
    }
}

void MonitorTypingTarget::press(std::uint16_t physicalCode) {
    machine_.press(physicalCode);
    settleRemap();
}

void MonitorTypingTarget::release(std::uint16_t physicalCode) {
    machine_.release(physicalCode);
    settleRemap();
}

void MonitorTypingTarget::repeat(std::uint16_t physicalCode) { machine_.server.repeat(physicalCode); }

void MonitorTypingTarget::wait(std::uint64_t nanoseconds) { machine_.wait(std::chrono::nanoseconds(nanoseconds)); }

void MonitorTypingTarget::setApplication(const std::optional<std::string>& bundleIdentifier) {
    machine_.monitor->setApplication(bundleIdentifier);
}

void MonitorTypingTarget::setEnabled(bool enabled) { machine_.monitor->setEnabled(enabled); }

void MonitorTypingTarget::focusChange() { machine_.monitor->handleFocusChange(); }

void MonitorTypingTarget::reset() { machine_.monitor->resynchronize(); }

void MonitorTypingTarget::swipe(std::string_view direction) {
    // Scrolling deltas run against the fingers: a swipe up scrolls down.
    double dx = 0, dy = 0;
    // An unknown direction leaves both deltas at zero; the touch and scroll phases are still sent,
    // but without movement.
    if (direction == "up") dy = 40;
    if (direction == "down") dy = -40;
    if (direction == "left") dx = 40;
    if (direction == "right") dx = -40;
    SimTrackpad& trackpad = machine_.trackpad;
    // Two fingers rest on the pad before the scroll begins and lift only after it ended, so the
    // contact count covers the whole gesture.
    trackpad.touch(2);
    trackpad.scroll(ScrollPhase::began);
    trackpad.scroll(ScrollPhase::changed, dx, dy);
    trackpad.scroll(ScrollPhase::ended);
    trackpad.touch(0);
}

std::vector<std::uint16_t> MonitorTypingTarget::keysDownAtApplication() { return machine_.keysDownAtApplication(); }

std::optional<std::string> MonitorTypingTarget::stillActive() {
    // Nothing on this road may fail: no tap recovery, no failed toggle or post.
    const auto entries = machine_.log->all();
    // The index is a member and survives between calls, so entries that passed once are not looked
    // at again. The first error or fault ends the check before the state of the monitor is
    // examined.
    for (; checkedLogEntries_ < entries.size(); ++checkedLogEntries_) {
        const LogEntry& entry = entries[checkedLogEntries_];
        if (entry.level == LogLevel::error || entry.level == LogLevel::fault) return " logged: " + entry.message;
    }
    std::string what = monitorStillActive(*machine_.monitor);
    if (!machine_.monitor->isRunning()) what += " the tap is gone;";
    if (what.empty()) return std::nullopt;
    return what;
}

// There is no separate rule to check on this target; its failures come out through stillActive().
std::optional<std::string> MonitorTypingTarget::brokenRule() { return std::nullopt; }

} // namespace lorvo::testing
