// SPDX-License-Identifier: MIT
#pragma once

#include "engine/KeyboardMonitor.h"

#include <string>

namespace lorvo::testing {

// What the monitor and its engine still hold or have active, with every
// physical key up: empty when at rest.
inline std::string monitorStillActive(const KeyboardMonitor& monitor) {
    const LayerEngine& engine = monitor.engine();
    std::string what;
    if (!engine.held().empty()) what += " " + std::to_string(engine.held().size()) + " held keys;";
    if (!engine.suppressedUntilRelease().empty()) what += " keys suppressed until released;";
    if (!engine.activeLayerStates().empty()) what += " triggered layers active;";
    if (!monitor.pressedKeys().empty()) what += " the monitor counts keys as pressed;";
    if (!monitor.modifierPresses().isEmpty()) what += " modifier presses outstanding;";
    if (!monitor.isIdle()) what += " the monitor is not idle;";
    return what;
}

} // namespace lorvo::testing
