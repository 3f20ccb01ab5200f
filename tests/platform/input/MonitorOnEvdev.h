// SPDX-License-Identifier: MIT
#pragma once

#include "EvdevMachine.h"

#include "engine/CapsLockRemapper.h"
#include "engine/KeyboardMonitor.h"
#include "engine/TrackpadContacts.h"
#include "model/Profile.h"
#include "platform/hid/EmulatedHIDUtil.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/sim/SimTouchDevices.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace lorvo::testing {

// The monitor and the remapper over the evdev machine, started as the controller starts them.
struct MonitorOnEvdev : EvdevMachine {
    explicit MonitorOnEvdev(const Profile& profile) {
        tools->install(std::string(EmulatedHIDUtil::executablePath), std::make_shared<EmulatedHIDUtil>(keyMapping));
        makeMonitor(profile, events);
    }
    // A monitor anew (not started) that reaches the event system through `tapEvents`.
    void makeMonitor(const Profile& profile, EventSystem& tapEvents) {
        monitor = std::make_unique<KeyboardMonitor>(tapEvents, trackpadContacts, remapper, log, profile, true);
        monitor->onTapInvalidated = [this] { ++invalidations; };
    }
    ~MonitorOnEvdev() { monitor.reset(); }

    void start() {
        if (!monitor->start()) throw std::runtime_error("The tap could not be created");
        if (!installRemap()) throw std::runtime_error("The remap was not installed");
    }
    // Installs or reverts the Caps Lock remap through the emulated tool and
    // tells the monitor, as the controller does.
    bool installRemap() {
        bool installed = false;
        remapper.install([&](bool succeeded) { installed = succeeded; });
        scheduler.drainBackground();
        if (installed) monitor->capsLockRemapInstalled();
        return installed;
    }
    bool revertRemap(bool deferIfHeld = true) {
        bool reverted = false;
        remapper.revert(false, deferIfHeld, [&](bool succeeded) { reverted = succeeded; });
        scheduler.drainBackground();
        if (reverted) monitor->capsLockRemapRemoved();
        return reverted;
    }
    void wait(std::chrono::nanoseconds time) { clock.advance(time); }

    std::shared_ptr<EmulatedToolRunner> tools = std::make_shared<EmulatedToolRunner>();
    SimTouchDevices touchDevices;
    TrackpadContacts trackpadContacts{touchDevices, clock};
    CapsLockRemapper remapper{scheduler, tools, events.hidSystem(), log};
    std::unique_ptr<KeyboardMonitor> monitor;
    int invalidations = 0;
};

} // namespace lorvo::testing
