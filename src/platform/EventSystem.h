// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SystemUptime.h"

#include <cstdint>
#include <optional>

namespace lorvo {

// Event types, numbered as the window server numbers them. The two "disabled"
// types are notices to a tap's callback, not events of the stream.
enum class EventType : std::uint32_t {
    null = 0,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// A set of stream event types, one bit per type number.
using EventMask = std::uint64_t;

constexpr EventMask eventMaskBit(EventType type) {
    const auto number = static_cast<std::uint32_t>(type);
    return number < 64 ? EventMask{1} << number : 0;
}

// Phase bits of a scroll gesture and of its momentum.
struct ScrollPhase {
    static constexpr std::uint32_t none = 0;
    static constexpr std::uint32_t began = 0x1;
    static constexpr std::uint32_t stationary = 0x2;
    static constexpr std::uint32_t changed = 0x4;
    static constexpr std::uint32_t ended = 0x8;
    static constexpr std::uint32_t cancelled = 0x10;
    static constexpr std::uint32_t mayBegin = 0x20;
};

// How the application framework reads a scroll-wheel event.
struct ScrollEventForm {
    bool hasPreciseScrollingDeltas = false;
    std::uint32_t phase = ScrollPhase::none;
    std::uint32_t momentumPhase = ScrollPhase::none;
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool isDirectionInvertedFromDevice = false;

    bool operator==(const ScrollEventForm&) const = default;
};

// One event of the window server's stream. A plain value: copying it copies
// the event, and a copy is independent of the original.
struct Event {
    EventType type = EventType::null;
    // The modifier flag set, bit for bit as the window server defines it.
    std::uint64_t flags = 0;
    // Nanoseconds of system uptime.
    std::uint64_t timestamp = 0;
    // Integer fields of keyboard events.
    std::uint16_t keyCode = 0;
    std::int64_t autorepeat = 0;
    std::int64_t keyboardType = 0;
    // Whatever the creator of the event put there; real devices leave it 0.
    std::int64_t sourceUserData = 0;
    // Scroll-wheel events only.
    ScrollEventForm scroll;

    bool operator==(const Event&) const = default;
};

// Where an event stands in the stream while a tap's callback runs. Posting
// through it puts an event into the stream right after that tap.
struct EventTapProxy {
    std::uint64_t value = 0;
};

// An installed tap, its run-loop source and an event source; 0 is none.
struct EventTapPort {
    std::uint64_t value = 0;
    bool operator==(const EventTapPort&) const = default;
};
struct RunLoopSource {
    std::uint64_t value = 0;
    bool operator==(const RunLoopSource&) const = default;
};
struct EventSourceRef {
    std::uint64_t value = 0;
    bool operator==(const EventSourceRef&) const = default;
};

enum class EventTapPlacement { headInsert, tailAppend };
// A default tap may change, replace and swallow events; a listen-only tap's answer is ignored.
enum class EventTapOptions { defaultTap, listenOnly };

// A tap's callback: returns the event to let through (the same one, changed in
// place, or another) or nothing to swallow it. For the two "disabled" notices
// the event is empty and the answer is ignored. `userInfo` is what the tap was
// created with.
using EventTapCallback = std::optional<Event> (*)(EventTapProxy proxy, EventType type, Event& event, void* userInfo);

// The window server's event stream as a session sees it: taps, event creation
// and posting, and the HID system's physical key state. One thread (the
// loop it delivers on), except `systemUptime`, `mayCreateTap` and what says otherwise.
class EventSystem : public SystemUptime {
public:
    // A session tap; nothing when the process may not watch input (Accessibility).
    // The tap receives events once its run-loop source is on the main run loop
    // and it is enabled.
    virtual std::optional<EventTapPort> tapCreate(EventTapPlacement placement, EventTapOptions options, EventMask mask,
                                                  EventTapCallback callback, void* userInfo) = 0;
    // Whether a tap could be created now, as far as can be told without the
    // event system's own thread: false only when tapCreate would fail. Any thread.
    virtual bool mayCreateTap() const { return true; }
    virtual std::optional<RunLoopSource> createRunLoopSource(EventTapPort tap) = 0;
    virtual void addToMainRunLoop(RunLoopSource source) = 0;
    virtual void removeFromMainRunLoop(RunLoopSource source) = 0;
    virtual void tapEnable(EventTapPort tap, bool enable) = 0;
    // The tap is gone for good; its callback is never called again.
    virtual void invalidate(EventTapPort tap) = 0;

    // Nothing when the application framework cannot read the event as a scroll.
    virtual std::optional<ScrollEventForm> scrollEventForm(const Event& event) const = 0;

    // An event source with state of its own, apart from the session's.
    virtual EventSourceRef createPrivateEventSource() = 0;
    // A key-down or key-up from `source` (a modifier key gives a flags-changed
    // event); nothing when the event cannot be made.
    virtual std::optional<Event> createKeyboardEvent(EventSourceRef source, std::uint16_t keyCode, bool keyDown) = 0;

    // Into the stream after the proxy's tap: that tap does not see it again.
    virtual void tapPostEvent(EventTapProxy proxy, const Event& event) = 0;
    // Into the session stream before every session tap, the poster's own included.
    virtual void postToSession(const Event& event) = 0;

    // The physical state of the keyboards, independent of the event stream.
    virtual bool hidKeyState(std::uint16_t keyCode) const = 0;
    virtual std::uint64_t hidFlagsState() const = 0;
};

} // namespace lorvo
