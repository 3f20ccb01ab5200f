// SPDX-License-Identifier: MIT
#include "KeyUpWatch.h"

#include <array>
#include <utility>

namespace lorvo::testing {
namespace {

// Compares the modifiers held on the virtual keyboard before and after a key-up is written. A
// posted key-up is checked at once, but one the tap lets through is written only after the
// callback returns, so it stays pending until the next callback, post or takeViolation settles it.
constexpr std::array<std::uint16_t, 8> sidedModifiers{KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL,
                                                      KEY_LEFTALT,   KEY_RIGHTALT,   KEY_LEFTMETA, KEY_RIGHTMETA};

} // namespace

std::optional<EventTapPort> KeyUpWatch::tapCreate(EventTapPlacement placement, EventTapOptions options, EventMask mask,
                                                  EventTapCallback tapCallback, void* userInfo) {
    callback_ = tapCallback;
    userInfo_ = userInfo;
    // The tap gets this object as its user info, so it must outlive the tap's callbacks.
    return events_.tapCreate(placement, options, mask, &KeyUpWatch::callback, this);
}

std::optional<Event> KeyUpWatch::callback(EventTapProxy proxy, EventType type, Event& event, void* self) {
    KeyUpWatch& watch = *static_cast<KeyUpWatch*>(self);
    // Whatever the tap let through before this has been written.
    watch.settle();
    std::optional<Event> result = watch.callback_(proxy, type, event, watch.userInfo_);
    // Read after the wrapped callback, so modifiers pressed by its own posts are not blamed on
    // this key-up.
    if (result && result->type == EventType::keyUp) watch.pending_ = Pending{result->keyCode, watch.modifiersDown()};
    return result;
}

void KeyUpWatch::tapPostEvent(EventTapProxy proxy, const Event& event) {
    // Must precede the post, or modifiers this event presses would count against the pending
    // key-up.
    settle();
    const Modifiers before = modifiersDown();
    events_.tapPostEvent(proxy, event);
    if (event.type == EventType::keyUp) check(event.keyCode, before);
}

KeyUpWatch::Modifiers KeyUpWatch::modifiersDown() const {
    Modifiers down;
    for (std::size_t i = 0; i < sidedModifiers.size(); ++i) down[i] = events_.output().isDown(sidedModifiers[i]);
    return down;
}

void KeyUpWatch::check(std::uint16_t keyCode, Modifiers before) {
    // With left Shift down before, and left Shift and left Meta after, only bit 6 remains;
    // released modifiers leave no bit.
    const Modifiers pressed = modifiersDown() & ~before;
    if (pressed.none() || violation_) return;
    std::string text = "the key-up of key code " + std::to_string(keyCode) + " pressed";
    for (std::size_t i = 0; i < sidedModifiers.size(); ++i)
        if (pressed[i]) text += " " + std::to_string(sidedModifiers[i]);
    violation_ = text;
}

void KeyUpWatch::settle() {
    if (!pending_) return;
    const Pending pending = *pending_;
    pending_.reset();
    check(pending.keyCode, pending.before);
}

std::optional<std::string> KeyUpWatch::takeViolation() {
    // Checks a last key-up that no later event has settled.
    settle();
    return std::exchange(violation_, std::nullopt);
}

} // namespace lorvo::testing
