// SPDX-License-Identifier: MIT
#pragma once

#include "KeyUpWatch.h"
#include "MonitorOnEvdev.h"
#include "engine/TypingSession.h"

#include <array>
#include <bitset>
#include <memory>

namespace lorvo::testing {

// The keyboard monitor on the kernel's keyboards, driven as the application
// controller and the system-event observer drive it: two keyboards on the
// fake kernel, the Caps Lock remap installed and reverted through the
// emulated tool as the loaded profile needs, resynchronisation when a
// keyboard comes or goes and when the session switches. The virtual
// keyboard is the desktop.
class EvdevTypingTarget final : public TypingTarget, public TypingDevices {
public:
    EvdevTypingTarget() = default;
    // The monitor goes first: it reaches the event system through the watch.
    ~EvdevTypingTarget() override {
        if (machine_) machine_->monitor.reset();
    }

    // TypingTarget
    void load(const Profile& profile) override;
    void press(std::uint16_t physicalCode) override { press(physicalCode, 0); }
    void release(std::uint16_t physicalCode) override { release(physicalCode, 0); }
    void repeat(std::uint16_t physicalCode) override { repeat(physicalCode, 0); }
    void wait(std::uint64_t nanoseconds) override;
    void setApplication(const std::optional<std::string>& bundleIdentifier) override;
    void setEnabled(bool enabled) override;
    void focusChange() override;
    void reset() override;
    // The kernel's keyboards carry no scrolling: nothing happens.
    void swipe(std::string_view) override {}
    std::vector<std::uint16_t> keysDownAtApplication() override;
    std::optional<std::string> stillActive() override;
    // After every step: no key-up pressed a modifier, and with no key held on
    // any keyboard the virtual keyboard holds none.
    std::optional<std::string> brokenRule() override;
    TypingDevices* devices() override { return this; }

    // TypingDevices
    void press(std::uint16_t physicalCode, std::size_t keyboard) override { key(physicalCode, 1, keyboard); }
    void release(std::uint16_t physicalCode, std::size_t keyboard) override { key(physicalCode, 0, keyboard); }
    void repeat(std::uint16_t physicalCode, std::size_t keyboard) override { key(physicalCode, 2, keyboard); }
    void unplug(std::size_t keyboard) override;
    void plug(std::size_t keyboard) override;
    void setSessionActive(bool active) override;
    void watchdogRelease() override;
    void setRunning(bool running) override;
    void setWritesFail(bool fail) override;

private:
    void key(std::uint16_t physicalCode, std::int32_t value, std::size_t keyboard);
    // The controller's part: the remap is in place while the tap runs and the
    // profile needs it; a revert waits while Caps Lock (as F18) is held.
    void settleRemap();
    // What the system-event observer does when the keyboards change or the session comes back.
    void resetAndReapply();
    void finish();

    std::unique_ptr<MonitorOnEvdev> machine_;
    std::unique_ptr<KeyUpWatch> watch_;
    bool remapWanted_ = false;
    bool enabled_ = true;
    bool running_ = true;
    bool sessionActive_ = true;
    std::array<bool, keyboardCount> plugged_{true, true};
    std::array<std::bitset<KEY_CNT>, keyboardCount> held_{};
    std::optional<std::string> broken_;
};

} // namespace lorvo::testing
