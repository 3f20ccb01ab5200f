// SPDX-License-Identifier: MIT
#pragma once

#include "platform/EventSystem.h"
#include "platform/hid/HIDUserKeyMapping.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimulatedHIDSystem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

// A deterministic window server. Physical keys pass the HID user key mapping,
// become key-down, key-up and flags-changed events with the flags the window
// server sets, go through the session taps in order and reach a log of what
// applications receive. Posts through a tap's proxy continue after that tap;
// posts to the session pass every tap again, later: after the event in
// progress, before the next physical event, or at `deliverPostedEvents`.
class SimWindowServer final : public EventSystem {
public:
    static constexpr std::int64_t defaultKeyboardType = 40;

    // The HID system holds the physical key state and the Caps Lock lock; the
    // user key mapping is the one the emulated HID property tool writes.
    explicit SimWindowServer(SimClock& clock,
                             std::shared_ptr<SimulatedHIDSystem> hidSystem = std::make_shared<SimulatedHIDSystem>(),
                             std::shared_ptr<HIDUserKeyMapping> userKeyMapping = std::make_shared<HIDUserKeyMapping>());

    const std::shared_ptr<SimulatedHIDSystem>& hidSystem() const { return hidSystem_; }
    const std::shared_ptr<HIDUserKeyMapping>& userKeyMapping() const { return userKeyMapping_; }

    // Whether the process may watch input; taps are refused without it.
    void setAccessibilityGranted(bool granted) { accessibilityGranted_ = granted; }
    bool isAccessibilityGranted() const { return accessibilityGranted_; }

    // The user key mapping applies to presses; a held key is released as the
    // key it was pressed as, whatever the mapping says by then.

    // Keyboard 0 exists from the start with the default type; returns the new keyboard's index.
    int addKeyboard(std::int64_t keyboardType);

    // Physical keys by the virtual key code they have without any mapping.
    void press(std::uint16_t physicalCode, int keyboard = 0);
    void release(std::uint16_t physicalCode, int keyboard = 0);
    // An autorepeat key-down of a held non-modifier key.
    void repeat(std::uint16_t physicalCode, int keyboard = 0);
    // A scroll-wheel event from a pointing device, carrying the modifier flags held now.
    void scroll(const ScrollEventForm& form);
    // What a key with this physical code is delivered as under the current mapping.
    std::uint16_t mappedCode(std::uint16_t physicalCode) const;

    // The system turns a tap off (`tapDisabledByTimeout` or `tapDisabledByUserInput`):
    // events pass it by until it is enabled again; its callback gets the notice
    // at `deliverTapNotices`.
    void disableTap(EventTapPort port, EventType reason);
    void deliverTapNotices();
    bool isTapReceiving(EventTapPort port) const;
    // The proxy the tap's callback is given, for calling the callback as the
    // window server would; nothing for a tap that does not exist.
    std::optional<EventTapProxy> proxyOf(EventTapPort port) const;
    // Taps that exist and are not invalidated.
    std::size_t tapCount() const;

    // Delivers the events posted to the session that are still waiting.
    void deliverPostedEvents();

    // Event creation fails while set; so does making a tap's run-loop source.
    void setEventCreationFails(bool fails) { eventCreationFails_ = fails; }
    void setRunLoopSourceCreationFails(bool fails) { runLoopSourceCreationFails_ = fails; }

    // Everything that reached applications, in order.
    const std::vector<Event>& delivered() const { return delivered_; }
    // Forgets the log, keeping what applications hold down.
    void clearDelivered() { delivered_.clear(); }
    // Key codes that applications see as down: keys after their key-down, modifier
    // keys after a flags-changed that holds their bit.
    std::vector<std::uint16_t> keysDownAtApplication() const;

    // EventSystem
    double systemUptime() const override { return clock_.systemUptime(); }
    std::optional<EventTapPort> tapCreate(EventTapPlacement placement, EventTapOptions options, EventMask mask,
                                          EventTapCallback callback, void* userInfo) override;
    std::optional<RunLoopSource> createRunLoopSource(EventTapPort port) override;
    void addToMainRunLoop(RunLoopSource source) override;
    void removeFromMainRunLoop(RunLoopSource source) override;
    void tapEnable(EventTapPort port, bool enable) override;
    void invalidate(EventTapPort port) override;
    std::optional<ScrollEventForm> scrollEventForm(const Event& event) const override;
    EventSourceRef createPrivateEventSource() override;
    std::optional<Event> createKeyboardEvent(EventSourceRef source, std::uint16_t keyCode, bool keyDown) override;
    void tapPostEvent(EventTapProxy proxy, const Event& event) override;
    void postToSession(const Event& event) override;
    bool hidKeyState(std::uint16_t keyCode) const override;
    std::uint64_t hidFlagsState() const override;

private:
    struct Tap {
        std::uint64_t port = 0;
        // Position in the stream; lower comes first.
        std::int64_t order = 0;
        EventMask mask = 0;
        EventTapOptions options = EventTapOptions::defaultTap;
        EventTapCallback callback = nullptr;
        void* userInfo = nullptr;
        std::uint64_t source = 0;
        bool onRunLoop = false;
        bool enabled = true;
        bool invalid = false;
        std::optional<EventType> pendingNotice;
    };
    struct HeldKey {
        int keyboard = 0;
        std::uint16_t physicalCode = 0;
        std::uint16_t deliveredCode = 0;
    };

    Tap* findTap(std::uint64_t port);
    const Tap* findTap(std::uint64_t port) const;
    Tap* findTapBySource(std::uint64_t source);
    static bool receives(const Tap& tap, EventType type);
    const HeldKey* findHeld(std::uint16_t physicalCode, int keyboard) const;
    bool isHeld(std::uint16_t deliveredCode) const;
    std::uint64_t modifierFlags() const;
    Event keyEvent(EventType type, std::uint16_t code, int keyboard) const;
    // A physical event: straight in when the stream is free, else after the
    // event in progress.
    void inject(const Event& event);
    void runThroughTaps(Event event, std::int64_t after);
    void drainSessionQueue();
    void reachApplications(const Event& event);
    void removeInvalidTaps();

    SimClock& clock_;
    std::shared_ptr<SimulatedHIDSystem> hidSystem_;
    std::shared_ptr<HIDUserKeyMapping> userKeyMapping_;
    bool accessibilityGranted_ = true;
    bool eventCreationFails_ = false;
    bool runLoopSourceCreationFails_ = false;
    std::vector<std::int64_t> keyboardTypes_{defaultKeyboardType};
    std::vector<HeldKey> held_;

    std::vector<Tap> taps_;
    std::uint64_t nextPort_ = 1;
    std::uint64_t nextSource_ = 1;
    std::int64_t headOrder_ = 0;
    std::int64_t tailOrder_ = 0;
    int depth_ = 0;
    std::vector<Event> sessionQueue_;
    std::size_t sessionQueueHead_ = 0;

    std::vector<Event> delivered_;
    std::array<bool, 128> applicationDown_{};
};

} // namespace lorvo
