// SPDX-License-Identifier: MIT
#pragma once

#include "engine/LayerActivity.h"
#include "model/MacAction.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lorvo {

// What the keyboard monitor tells its owner; each is optional.
struct MonitorCallbacks {
    // Caps Lock, arriving as F18, was held before an event and is not after it.
    std::function<void()> onCapsLockReleased;
    // The tap has been removed.
    std::function<void()> onStopped;
    // The keyboard became idle.
    std::function<void()> onIdle;
    // A key-down of a real keyboard reported a keyboard type (1 to 32767) other than the last.
    std::function<void(std::uint32_t keyboardType)> onKeyboardTypeChanged;
    // Each Mac action the engine queued, in order.
    std::function<void(const MacAction&)> onAction;
    // The system disabled the tap because of user input; the monitor has
    // resynchronised and enabled it again.
    std::function<void()> onTapInvalidated;
    // The engine's active layers differ from the list published last.
    std::function<void(const std::vector<LayerActivity>&)> onActiveLayersChanged;
};

} // namespace lorvo
