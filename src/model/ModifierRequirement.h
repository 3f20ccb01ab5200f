// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"
#include "model/RawEnum.h"

#include <span>
#include <string_view>

namespace lorvo {

// A modifier that must be held with a trigger key. A generic case is met by
// either side; a sided case only by its side.
enum class ModifierRequirement {
    shift,
    leftShift,
    rightShift,
    control,
    leftControl,
    rightControl,
    option,
    leftOption,
    rightOption,
    command,
    leftCommand,
    rightCommand,
    function
};

template <> struct RawEnumTraits<ModifierRequirement> {
    static constexpr std::string_view typeName = "ModifierRequirement";
    static constexpr std::array<std::string_view, 13> rawValues{
        "shift",      "leftShift",   "rightShift", "control",     "leftControl",  "rightControl", "option",
        "leftOption", "rightOption", "command",    "leftCommand", "rightCommand", "function"};
};

// The family flag of the modifier is set and, for a sided case, that side's device flag.
bool isMet(ModifierRequirement requirement, EventFlags flags);
// Every requirement is met; the empty list always is.
bool isMet(std::span<const ModifierRequirement> requirements, EventFlags flags);

// "⇧", "⇧L", "⇧R", "⌃" … "fn".
std::string_view symbol(ModifierRequirement requirement);
// "Shift", "Left Shift" … "Fn".
std::string_view displayName(ModifierRequirement requirement);

} // namespace lorvo
