// SPDX-License-Identifier: MIT
#pragma once

#include "platform/HIDSystem.h"

#include <mutex>
#include <set>

namespace lorvo {

// The HID system in the simulation: a Caps Lock lock state, the physical key
// state, and faults for every step of changing the lock state. Thread-safe.
class SimulatedHIDSystem final : public HIDSystem {
public:
    struct Faults {
        bool serviceMissing = false; // the HID system cannot be found
        bool openFails = false;      // a connection cannot be opened
        bool readFails = false;      // the lock state cannot be read
        bool writeFails = false;     // the lock state cannot be set
    };

    // A connection must not outlive the system that opened it.
    std::unique_ptr<HIDSystemConnection> openConnection() override;
    bool isKeyDown(std::uint16_t keyCode) const override;

    void setKeyDown(std::uint16_t keyCode, bool down);
    bool capsLockIsOn() const;
    void setCapsLockOn(bool on);
    void setFaults(Faults faults);
    // Connections opened and not yet closed.
    int openConnections() const;

private:
    class Connection;

    mutable std::mutex mutex_;
    Faults faults_;
    bool capsLockOn_ = false;
    std::set<std::uint16_t> keysDown_;
    int openConnections_ = 0;
};

} // namespace lorvo
