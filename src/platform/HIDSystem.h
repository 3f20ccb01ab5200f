// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace lorvo {

// An open parameter connection to the HID system; closed when destroyed.
class HIDSystemConnection {
public:
    virtual ~HIDSystemConnection() = default;

    // The Caps Lock lock state; none when it cannot be read.
    virtual std::optional<bool> capsLockState() = 0;
    // Sets the Caps Lock lock state; false when the HID system refused.
    virtual bool setCapsLockState(bool on) = 0;
};

// The HID system below the window server: lock states and the physical key state.
class HIDSystem {
public:
    virtual ~HIDSystem() = default;

    // Finds the HID system and opens a parameter connection to it; none when
    // either step fails.
    virtual std::unique_ptr<HIDSystemConnection> openConnection() = 0;
    // Whether the key with this virtual key code is physically down. Safe to call from any thread.
    virtual bool isKeyDown(std::uint16_t keyCode) const = 0;
};

} // namespace lorvo
