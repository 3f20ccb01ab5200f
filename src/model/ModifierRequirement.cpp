// SPDX-License-Identifier: MIT
#include "model/ModifierRequirement.h"

#include <algorithm>
#include <array>

namespace lorvo {
namespace {

// Tells whether required modifiers are held and how they are written, all from one table row per
// requirement. The enumerator's value is the row index, so the rows must follow the declaration
// order of ModifierRequirement. The isMet() for a list asks the single one about each element,
// while symbol() and displayName() read their text straight from the row.
struct Row {
    EventFlags family;
    EventFlags device; // empty for a generic case
    std::string_view symbol;
    std::string_view displayName;
};

// Indexed by ModifierRequirement, in declaration order.
constexpr std::array<Row, 13> rows{{
    {EventFlags::shift, {}, "⇧", "Shift"},
    {EventFlags::shift, EventFlags::leftShift, "⇧L", "Left Shift"},
    {EventFlags::shift, EventFlags::rightShift, "⇧R", "Right Shift"},
    {EventFlags::control, {}, "⌃", "Ctrl"},
    {EventFlags::control, EventFlags::leftControl, "⌃L", "Left Ctrl"},
    {EventFlags::control, EventFlags::rightControl, "⌃R", "Right Ctrl"},
    {EventFlags::option, {}, "⌥", "Alt"},
    {EventFlags::option, EventFlags::leftOption, "⌥L", "Left Alt"},
    {EventFlags::option, EventFlags::rightOption, "⌥R", "Right Alt"},
    {EventFlags::command, {}, "⌘", "Super"},
    {EventFlags::command, EventFlags::leftCommand, "⌘L", "Left Super"},
    {EventFlags::command, EventFlags::rightCommand, "⌘R", "Right Super"},
    {EventFlags::secondaryFn, {}, "fn", "Fn"},
}};

// The index is not checked, so the value must be one of the declared enumerators.
const Row& rowOf(ModifierRequirement requirement) { return rows[static_cast<std::size_t>(requirement)]; }

} // namespace

bool isMet(ModifierRequirement requirement, EventFlags flags) {
    const Row& row = rowOf(requirement);
    // A generic case has an empty device, which leaves the family flag to decide. With the flags
    // shift and rightShift set, the requirement shift is met and leftShift is not.
    return flags.contains(row.family) && flags.contains(row.device);
}

bool isMet(std::span<const ModifierRequirement> requirements, EventFlags flags) {
    return std::ranges::all_of(requirements,
                               [flags](const ModifierRequirement requirement) { return isMet(requirement, flags); });
}

std::string_view symbol(ModifierRequirement requirement) { return rowOf(requirement).symbol; }

std::string_view displayName(ModifierRequirement requirement) { return rowOf(requirement).displayName; }

} // namespace lorvo
