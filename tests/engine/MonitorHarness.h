// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CapsLockRemapper.h"
#include "engine/KeyboardMonitor.h"
#include "engine/TrackpadContacts.h"
#include "model/Profile.h"
#include "platform/sim/SimMachine.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lorvo::testing {

// Key codes the tests press.
namespace keys {
inline constexpr std::uint16_t a = 0, s = 1, d = 2, e = 14, h = 4, j = 38, k = 40, l = 37, o = 31;
inline constexpr std::uint16_t escape = 53, leftBracket = 33, rightBracket = 30;
inline constexpr std::uint16_t leftArrow = 123, rightArrow = 124, downArrow = 125, upArrow = 126;
inline constexpr std::uint16_t capsLock = 57, f18 = 79, function = 63;
inline constexpr std::uint16_t leftCommand = 55, rightCommand = 54, leftShift = 56, rightShift = 60;
inline constexpr std::uint16_t leftOption = 58, rightOption = 61, leftControl = 59;
} // namespace keys

// One event as an application received it.
struct Seen {
    EventType type = EventType::null;
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;
    bool own = false;

    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen);
};

inline Seen keyDown(std::uint16_t code, std::uint64_t flags = 0, bool own = false) {
    return {EventType::keyDown, code, flags, own};
}
inline Seen keyUp(std::uint16_t code, std::uint64_t flags = 0, bool own = false) {
    return {EventType::keyUp, code, flags, own};
}
inline Seen flagsChanged(std::uint16_t code, std::uint64_t flags, bool own = false) {
    return {EventType::flagsChanged, code, flags, own};
}
inline Seen scrolled(std::uint64_t flags = 0) { return {EventType::scrollWheel, 0, flags, false}; }

// A profile from its JSON form.
Profile profileFromJson(const Json& json);
// One base layer and a Caps Lock layer with these mappings, gestures and tap action.
Profile capsLockProfile(const Json& mappings, const Json& gestures = Json::object(), const Json& tapAction = nullptr);

// The whole road on the simulated machine: physical keys pass the HID key
// mapping the remapper writes through the emulated tool, the window server's
// taps and the monitor, and reach the application log.
class MonitorHarness : public SimMachine {
public:
    MonitorHarness();
    ~MonitorHarness();

    // Creates the monitor for a profile (not started).
    KeyboardMonitor& make(const Profile& profile, bool enabled = true);
    // Creates and starts it, with the Caps Lock remap installed when the profile needs it.
    KeyboardMonitor& run(const Profile& profile);
    // Installs or reverts the remap through the emulated tool and tells the monitor, as the controller does.
    bool installRemap();
    bool revertRemap(bool deferIfHeld = true);

    void press(std::uint16_t code) { server.press(code); }
    void release(std::uint16_t code) { server.release(code); }
    void tap(std::uint16_t code) {
        server.press(code);
        server.release(code);
    }
    void wait(std::chrono::nanoseconds time) { clock.advance(time); }

    // What applications received, posted events delivered first.
    std::vector<Seen> seen();
    // Keys applications still see as down (posted events delivered first).
    std::vector<std::uint16_t> keysDownAtApplication();
    // The monitor's own log entries.
    std::vector<std::string> logged() const;

    TrackpadContacts trackpadContacts{touchDevices, clock};
    CapsLockRemapper remapper{scheduler, tools, hid, log};
    std::unique_ptr<KeyboardMonitor> monitor;

    // What the monitor reported, in order: "idle", "stopped", "capsLockReleased",
    // "tapInvalidated", "keyboardType 40", "layers [1H]", "action …".
    std::vector<std::string> reports;
};

} // namespace lorvo::testing
