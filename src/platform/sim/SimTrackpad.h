// SPDX-License-Identifier: MIT
#pragma once

#include "platform/sim/SimTouchDevices.h"
#include "platform/sim/SimWindowServer.h"

#include <cstdint>

namespace lorvo {

// A simulated trackpad: plugged into the multitouch devices, it reports contact
// frames there and scrolls with precise deltas and phases through the window server.
class SimTrackpad {
public:
    SimTrackpad(SimTouchDevices& devices, SimWindowServer& server, std::uint64_t registryID = 1,
                bool invertsDirection = false)
        : devices_(devices), server_(server), device_(devices.plugIn(SimTouchDevices::trackpad(registryID))),
          invertsDirection_(invertsDirection) {}

    TouchDeviceRef device() const { return device_; }
    void touch(std::int32_t fingers) { devices_.deliverFrame(device_, fingers); }
    // One scroll event of the fingers' own phase (began, changed, ended, cancelled …).
    void scroll(std::uint32_t phase, double deltaX = 0, double deltaY = 0) {
        server_.scroll({true, phase, ScrollPhase::none, deltaX, deltaY, invertsDirection_});
    }
    // One scroll event of the momentum after the fingers lifted.
    void momentum(std::uint32_t momentumPhase, double deltaX = 0, double deltaY = 0) {
        server_.scroll({true, ScrollPhase::none, momentumPhase, deltaX, deltaY, invertsDirection_});
    }

private:
    SimTouchDevices& devices_;
    SimWindowServer& server_;
    TouchDeviceRef device_;
    bool invertsDirection_;
};

} // namespace lorvo
