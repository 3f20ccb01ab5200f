// SPDX-License-Identifier: MIT
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lorvo {

// What reading a device or the virtual keyboard gave.
enum class InputReadStatus {
    event, // one event; the device's state already includes it
    again, // nothing more to read now
    gone,  // the device vanished or can no longer be read
};

// One opened evdev device. Main thread only.
class InputDevice {
public:
    virtual ~InputDevice() = default;

    // The descriptor to watch for readability.
    virtual int fd() const = 0;
    virtual std::string_view name() const = 0;
    // Relative or absolute axes: a pointer, touchpad or tablet rides on this node.
    virtual bool hasPointerAxes() const = 0;

    // The next event, with the state it leaves behind; events that bring the
    // state up to date after the kernel dropped some come as ordinary events.
    virtual InputReadStatus next(input_event& event) = 0;
    virtual bool isKeyDown(std::uint16_t code) const = 0;
    virtual bool anyKeyDown() const = 0;
    // The lock light; none when the device has no such light.
    virtual std::optional<bool> led(std::uint16_t code) const = 0;
    virtual void setLED(std::uint16_t code, bool on) = 0;

    // Exclusive access: while grabbed, only this reader gets the device's events.
    virtual bool grab() = 0;
    virtual void ungrab() = 0;
    // The grab was taken away behind the device's back (by the watchdog): the
    // next `grab` must take it anew.
    virtual void forgetGrab() = 0;
};

// The uinput keyboard that everything the event system lets through is written to.
class VirtualKeyboard {
public:
    virtual ~VirtualKeyboard() = default;

    virtual int fd() const = 0;
    // The device node the kernel made for it; empty when unknown.
    virtual std::string_view devnode() const = 0;
    // Writes the events in one call; false when the device no longer takes them.
    virtual bool write(std::span<const input_event> events) = 0;
    // What the desktop sent to the keyboard (its lock lights).
    virtual InputReadStatus readFeedback(input_event& event) = 0;
};

// The kernel's input devices: opening keyboards and making the virtual one.
class InputKernel {
public:
    // The virtual keyboard's name, by which it is told apart from real keyboards.
    static constexpr std::string_view virtualKeyboardName = "Lorvo virtual keyboard";

    virtual ~InputKernel() = default;

    // The error is the system's description of why the device could not be opened.
    virtual std::expected<std::unique_ptr<InputDevice>, std::string> open(const std::string& devnode) = 0;
    virtual std::expected<std::unique_ptr<VirtualKeyboard>, std::string> createVirtualKeyboard() = 0;
    // False when createVirtualKeyboard would certainly fail for want of
    // access; asked without opening anything, from any thread.
    virtual bool mayCreateVirtualKeyboard() const { return true; }
    // The clock that stamps input events (CLOCK_MONOTONIC), in nanoseconds.
    virtual std::uint64_t eventClockNow() const = 0;
};

// Nanoseconds of an event's time stamp.
inline std::uint64_t eventTime(const input_event& event) {
    return static_cast<std::uint64_t>(event.input_event_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(event.input_event_usec) * 1'000u;
}

// An event as the kernel reports it, stamped `time` nanoseconds.
inline input_event stampedEvent(std::uint64_t time, std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event event{};
    event.input_event_sec = static_cast<decltype(event.input_event_sec)>(time / 1'000'000'000u);
    event.input_event_usec = static_cast<decltype(event.input_event_usec)>((time % 1'000'000'000u) / 1000u);
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}

} // namespace lorvo
