// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"

#include <cstdint>

namespace lorvo {

// Every bit that held modifier keys can set: the four families with their
// device bits, and SecondaryFn.
inline constexpr EventFlags allModifierBits = EventFlags::shiftFamily | EventFlags::controlFamily |
                                              EventFlags::optionFamily | EventFlags::commandFamily |
                                              EventFlags::secondaryFn;

// Whether flags show this modifier key (a sided one or Fn) as down: its own
// device bit, or its family bit while no device bit of that family is set.
inline bool modifierShownDown(std::uint16_t virtualCode, EventFlags flags) {
    return flags.removingModifierKey(virtualCode) != flags;
}

// The eight sided modifier keys and Fn (Caps Lock is a lock key, not one of them).
inline bool isModifierKey(std::uint16_t virtualCode) { return modifierShownDown(virtualCode, allModifierBits); }

} // namespace lorvo
