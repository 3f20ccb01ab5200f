// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"
#include "platform/EventSystem.h"
#include "platform/linux/InputGrabs.h"
#include "platform/linux/InputKernel.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace lorvo {

// Turns what the event system lets through into the virtual keyboard's key
// events and writes them in batches: one write call per batch, a SYN_REPORT
// after every key event. Applications on Linux take the modifiers from the
// keys held, not from an event's flags, so before a key goes down the
// keyboard's Shift, Control, Option and Command keys are brought in line with
// the key's flags; before a key goes up, and after a modifier goes up, those
// the flags do not name are released and none is pressed. It keeps the keys
// the keyboard holds down, so that a release is written only for a key that
// is down and everything can be released at once.
//
// The eight modifier keys down are kept apart as a set of their own, so that
// a key while no modifier is down or wanted costs one comparison, and the
// others only what changes.
class VirtualKeyboardOutput {
public:
    static constexpr std::size_t batchCapacity = 256;

    explicit VirtualKeyboardOutput(InputGrabs& grabs);

    // None: nothing is written and nothing is down.
    void setDevice(VirtualKeyboard* device);
    bool hasDevice() const { return device_ != nullptr; }
    // While set, only releases go out: nothing is typed into a session that is
    // not ours, and nothing is pressed by what a release of everything sets off.
    void setReleasesOnly(bool releasesOnly) { releasesOnly_ = releasesOnly; }
    bool isReleasesOnly() const { return releasesOnly_; }

    // An event of the stream: key down, key up or flags changed.
    void write(const Event& event);
    // A key by its kernel code: 1 press, 0 release, 2 repeat.
    void writeKey(std::uint16_t evdevCode, std::int32_t value);
    void releaseAll();
    // The watchdog released every key behind our back; they are written again
    // (the kernel ignores a release of a key that is up), so that a key pressed
    // since cannot stay down.
    void releaseAllAgain();

    // Writes what is waiting; false when the device failed (what was waiting is lost).
    bool flush();
    std::size_t pending() const { return count_; }

    bool isDown(std::uint16_t evdevCode) const { return evdevCode < KEY_CNT && down_[evdevCode]; }
    bool anyDown() const { return down_.any(); }

private:
    // A key event and its report, in one batch.
    void append(std::uint16_t code, std::int32_t value);
    void setDown(std::uint16_t evdevCode, bool down);
    void releaseModifiersOutside(EventFlags flags);
    void pressModifiersOf(EventFlags flags);

    InputGrabs& grabs_;
    VirtualKeyboard* device_ = nullptr;
    bool releasesOnly_ = false;
    bool failed_ = false;
    std::bitset<KEY_CNT> down_;
    // The sided modifier keys down, bit i for sidedModifierKeys[i], and their kernel codes.
    std::uint8_t modifiersDown_ = 0;
    std::array<std::uint16_t, 8> modifierCodes_{};
    // By kernel code below 128: the modifier's bit plus one, 0 for other keys.
    std::array<std::uint8_t, 128> modifierSlot_{};
    std::array<input_event, batchCapacity> batch_{};
    std::size_t count_ = 0;
};

// Releases only for as long as it lives.
class ReleasesOnly {
public:
    explicit ReleasesOnly(VirtualKeyboardOutput& output) : output_(output), was_(output.isReleasesOnly()) {
        output_.setReleasesOnly(true);
    }
    ~ReleasesOnly() { output_.setReleasesOnly(was_); }
    ReleasesOnly(const ReleasesOnly&) = delete;
    ReleasesOnly& operator=(const ReleasesOnly&) = delete;

private:
    VirtualKeyboardOutput& output_;
    bool was_;
};

} // namespace lorvo
