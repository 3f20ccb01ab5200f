// SPDX-License-Identifier: MIT
#pragma once

#include "platform/EventSystem.h"
#include "platform/linux/EvdevEventSystem.h"

#include <bitset>
#include <optional>
#include <string>

namespace lorvo::testing {

// Between the keyboard monitor and the evdev event system: passes everything
// on and watches every key-up that reaches the virtual keyboard, let through
// by the tap or posted after it. A key-up may release modifiers of the
// virtual keyboard, never press one.
class KeyUpWatch final : public EventSystem {
public:
    explicit KeyUpWatch(EvdevEventSystem& events) : events_(events) {}

    // The first key-up since the last call that pressed a modifier, or nothing.
    std::optional<std::string> takeViolation();

    double systemUptime() const override { return events_.systemUptime(); }
    std::optional<EventTapPort> tapCreate(EventTapPlacement placement, EventTapOptions options, EventMask mask,
                                          EventTapCallback tapCallback, void* userInfo) override;
    std::optional<RunLoopSource> createRunLoopSource(EventTapPort tap) override {
        return events_.createRunLoopSource(tap);
    }
    void addToMainRunLoop(RunLoopSource source) override { events_.addToMainRunLoop(source); }
    void removeFromMainRunLoop(RunLoopSource source) override { events_.removeFromMainRunLoop(source); }
    void tapEnable(EventTapPort tap, bool enable) override { events_.tapEnable(tap, enable); }
    void invalidate(EventTapPort tap) override { events_.invalidate(tap); }
    std::optional<ScrollEventForm> scrollEventForm(const Event& event) const override {
        return events_.scrollEventForm(event);
    }
    EventSourceRef createPrivateEventSource() override { return events_.createPrivateEventSource(); }
    std::optional<Event> createKeyboardEvent(EventSourceRef source, std::uint16_t keyCode, bool keyDown) override {
        return events_.createKeyboardEvent(source, keyCode, keyDown);
    }
    void tapPostEvent(EventTapProxy proxy, const Event& event) override;
    void postToSession(const Event& event) override { events_.postToSession(event); }
    bool hidKeyState(std::uint16_t keyCode) const override { return events_.hidKeyState(keyCode); }
    std::uint64_t hidFlagsState() const override { return events_.hidFlagsState(); }

private:
    using Modifiers = std::bitset<8>;

    static std::optional<Event> callback(EventTapProxy proxy, EventType type, Event& event, void* watch);
    Modifiers modifiersDown() const;
    void check(std::uint16_t keyCode, Modifiers before);
    // The key-up the tap let through has been written by now.
    void settle();

    struct Pending {
        std::uint16_t keyCode;
        Modifiers before;
    };

    EvdevEventSystem& events_;
    EventTapCallback callback_ = nullptr;
    void* userInfo_ = nullptr;
    std::optional<Pending> pending_;
    std::optional<std::string> violation_;
};

} // namespace lorvo::testing
