// SPDX-License-Identifier: MIT
#include "EvdevTypingTarget.h"

#include "engine/MonitorAtRest.h"
#include "platform/linux/EvdevKeyCodes.h"

#include <algorithm>

namespace lorvo::testing {
namespace {

// Turns each typing step into calls on a machine made of the fake kernel, the evdev layer and the
// keyboard monitor. Steps that change something end in finish(), so that queued work and the Caps
// Lock remap have settled before the rules are checked. The fields held_, plugged_, running_ and
// sessionActive_ record what the test asked for, and stillActive() and brokenRule() compare that
// record with what the machine reports. load() must come first, since it builds the machine that
// the other methods dereference.
constexpr std::array<const char*, TypingDevices::keyboardCount> devnodes{EvdevMachine::first, EvdevMachine::second};

// Each code gets a space in front, so the text joins straight onto a sentence: codes 30 and 42
// give " 30 42".
std::string codes(const std::bitset<KEY_CNT>& keys) {
    std::string text;
    for (std::uint16_t code = 0; code < KEY_CNT; ++code)
        if (keys[code]) text += " " + std::to_string(code);
    return text;
}

} // namespace

// The first call builds the machine and plugs both keyboards in; later calls only swap the
// profile, so held keys and the monitor's state carry over.
void EvdevTypingTarget::load(const Profile& profile) {
    remapWanted_ = profile.requiresCapsLockRemap();
    if (!machine_) {
        machine_ = std::make_unique<MonitorOnEvdev>(profile);
        watch_ = std::make_unique<KeyUpWatch>(machine_->events);
        machine_->makeMonitor(profile, *watch_);
        machine_->plug(devnodes[0]);
        machine_->plug(devnodes[1], "Other Keyboard");
        // load() returns nothing, so a failed start is kept for the next brokenRule().
        if (!machine_->monitor->start()) broken_ = "the tap could not be created";
    } else {
        machine_->monitor->setProfile(profile);
    }
    finish();
}

void EvdevTypingTarget::key(std::uint16_t physicalCode, std::int32_t value, std::size_t keyboard) {
    const auto code = EvdevKeyCodes::evdevCode(physicalCode);
    // An event dropped here must not reach held_: a bit set for a key that was never sent could
    // stay set and keep brokenRule() from checking the virtual keyboard.
    if (!code || !plugged_[keyboard]) return;
    // A repeat (value 2) counts as held, like a press.
    held_[keyboard][*code] = value != 0;
    machine_->key(*code, value, devnodes[keyboard]);
    finish();
}

void EvdevTypingTarget::wait(std::uint64_t nanoseconds) { machine_->wait(std::chrono::nanoseconds(nanoseconds)); }

void EvdevTypingTarget::setApplication(const std::optional<std::string>& bundleIdentifier) {
    machine_->monitor->setApplication(bundleIdentifier);
    finish();
}

void EvdevTypingTarget::setEnabled(bool enabled) {
    enabled_ = enabled;
    machine_->monitor->setEnabled(enabled);
    finish();
}

void EvdevTypingTarget::focusChange() {
    machine_->monitor->handleFocusChange();
    finish();
}

void EvdevTypingTarget::reset() {
    machine_->monitor->resynchronize();
    finish();
}

void EvdevTypingTarget::unplug(std::size_t keyboard) {
    const std::string devnode = devnodes[keyboard];
    // Marked gone before anything is told, so that a read prompted by the next two calls gets the
    // unplug and not a key still queued.
    machine_->kernel.device(devnode)->gone = true;
    machine_->readable(devnode);
    machine_->keyboards.remove(devnode);
    plugged_[keyboard] = false;
    // No release can follow from this keyboard, as key() drops its events while it is unplugged.
    held_[keyboard].reset();
    resetAndReapply();
}

void EvdevTypingTarget::plug(std::size_t keyboard) {
    machine_->hotplug(devnodes[keyboard], keyboard == 0 ? "USB Keyboard" : "Other Keyboard");
    plugged_[keyboard] = true;
    resetAndReapply();
}

void EvdevTypingTarget::setSessionActive(bool active) {
    sessionActive_ = active;
    if (!active) {
        // Keystrokes of another session must not pass through here.
        machine_->events.setSessionActive(false);
        machine_->monitor->resynchronize();
        finish();
        return;
    }
    // The reverse of the order above: the monitor is resynchronised while events are still off,
    // and once more after they are on.
    machine_->monitor->resynchronize();
    machine_->events.setSessionActive(true);
    resetAndReapply();
}

void EvdevTypingTarget::watchdogRelease() {
    // As the watchdog's thread does it, and the main loop then learns of it.
    InputGrabs& grabs = machine_->events.grabs();
    grabs.releaseEverything();
    // Taking the release also clears it, so one release leads to one recovery.
    if (grabs.takeWatchdogRelease()) machine_->events.recoverFromWatchdogRelease();
    finish();
}

void EvdevTypingTarget::setRunning(bool running) {
    running_ = running;
    KeyboardMonitor& monitor = *machine_->monitor;
    if (!running) {
        monitor.stop(false, true);
    } else {
        // The last setEnabled() is applied again before the start.
        monitor.setEnabled(enabled_);
        if (!monitor.start()) broken_ = "the tap could not be started again";
    }
    finish();
}

void EvdevTypingTarget::setWritesFail(bool fail) {
    // A failing write leaves kernelDown as it was, so keys already down on the virtual keyboard
    // stay down there.
    machine_->kernel.virtualKeyboard().writesFail = fail;
    finish();
}

void EvdevTypingTarget::resetAndReapply() {
    machine_->monitor->resynchronize();
    machine_->monitor->resetGestures();
    finish();
}

// Acts only where the wanted and the installed state differ, so it can run after every step. If
// the remap is still installed after a revert, the next finish() asks again.
void EvdevTypingTarget::settleRemap() {
    KeyboardMonitor& monitor = *machine_->monitor;
    const bool wanted = remapWanted_ && running_ && monitor.isRunning();
    if (wanted && !monitor.capsLockRemapIsInstalled()) {
        machine_->installRemap();
    } else if (!wanted && monitor.capsLockRemapIsInstalled()) {
        machine_->revertRemap(true);
    }
}

void EvdevTypingTarget::finish() {
    // What the step queued runs first, so that settleRemap() sees its result; the second run is
    // for work that the remap change itself queues.
    machine_->scheduler.runUntilIdle();
    settleRemap();
    machine_->scheduler.runUntilIdle();
}

// These are evdev codes in ascending order, not the physical codes that key() takes.
std::vector<std::uint16_t> EvdevTypingTarget::keysDownAtApplication() {
    const auto& down = machine_->kernel.virtualKeyboard().kernelDown;
    std::vector<std::uint16_t> result;
    for (std::uint16_t code = 0; code < KEY_CNT; ++code)
        if (down[code]) result.push_back(code);
    return result;
}

std::optional<std::string> EvdevTypingTarget::stillActive() {
    const KeyboardMonitor& monitor = *machine_->monitor;
    std::string what = monitorStillActive(monitor);
    if (running_ && !monitor.isRunning()) what += " the tap is gone;";
    // The count is compared only while the tap should run in an active session. With both
    // keyboards plugged and one held, the text gains " 1 of 2 keyboards held;".
    if (running_ && sessionActive_) {
        const auto plugged = static_cast<std::size_t>(std::count(plugged_.begin(), plugged_.end(), true));
        if (machine_->events.heldKeyboardCount() != plugged)
            what += " " + std::to_string(machine_->events.heldKeyboardCount()) + " of " + std::to_string(plugged) +
                    " keyboards held;";
    }
    if (what.empty()) return std::nullopt;
    return what;
}

std::optional<std::string> EvdevTypingTarget::brokenRule() {
    // Reported once: the exchange empties broken_, so one failed start does not fail every later
    // step.
    if (broken_) return std::exchange(broken_, std::nullopt);
    if (auto violation = watch_->takeViolation()) return violation;
    const bool anyHeld = std::any_of(held_.begin(), held_.end(), [](const auto& keys) { return keys.any(); });
    const auto& down = machine_->kernel.virtualKeyboard().kernelDown;
    // One key held on either keyboard suspends this check, since the virtual keyboard may then
    // hold keys too.
    if (!anyHeld && down.any()) return "no key is held, yet the virtual keyboard holds" + codes(down);
    return std::nullopt;
}

} // namespace lorvo::testing
