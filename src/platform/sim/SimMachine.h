// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hid/EmulatedHIDUtil.h"
#include "platform/hid/EmulatedToolRunner.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimTouchDevices.h"
#include "platform/sim/SimTrackpad.h"
#include "platform/sim/SimWindowServer.h"
#include "platform/sim/SimulatedHIDSystem.h"

#include <memory>
#include <string>

namespace lorvo {

// The simulated machine under the keyboard road: one clock for uptime and
// event times, the main loop, the HID system with its user key mapping and
// the emulated HID property tool that writes it, the window server, a built-in
// trackpad, and an in-memory log.
struct SimMachine {
    SimMachine() {
        tools->install(std::string(EmulatedHIDUtil::executablePath), std::make_shared<EmulatedHIDUtil>(keyMapping));
    }

    SimClock clock;
    ManualScheduler scheduler;
    std::shared_ptr<SimulatedHIDSystem> hid = std::make_shared<SimulatedHIDSystem>();
    std::shared_ptr<HIDUserKeyMapping> keyMapping = std::make_shared<HIDUserKeyMapping>();
    SimWindowServer server{clock, hid, keyMapping};
    SimTouchDevices touchDevices;
    SimTrackpad trackpad{touchDevices, server};
    std::shared_ptr<EmulatedToolRunner> tools = std::make_shared<EmulatedToolRunner>();
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>();
};

} // namespace lorvo
