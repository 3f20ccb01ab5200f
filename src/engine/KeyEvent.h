// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"

#include <cstdint>
#include <optional>

namespace lorvo {

enum class KeyEventKind : std::uint8_t { keyDown, keyUp, flagsChanged };

// One key-down, key-up or flags-changed event as the keyboard monitor hands it
// to the layer engine.
struct KeyEvent {
    KeyEventKind kind = KeyEventKind::keyDown;
    std::uint16_t keyCode = 0;
    EventFlags flags;
    bool isAutorepeat = false;
    // The event carries the program's own marker.
    bool isSynthetic = false;
    // The event's own time stamp, in nanoseconds.
    std::uint64_t timestamp = 0;
    // For a flags-changed event of a modifier key: whether that key went down; absent when unknown.
    std::optional<bool> modifierIsDown;
    // Whether the Fn key is physically down; absent when unknown.
    std::optional<bool> fnIsDown;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

} // namespace lorvo
