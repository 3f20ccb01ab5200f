// SPDX-License-Identifier: MIT
#include "editor/ModifierChipsState.h"

#include <algorithm>
#include <cctype>

namespace lorvo {

namespace {

// Gives the raw value of the family's any-side requirement, which is also the stem of the sided
// ones. Command is returned after the switch so that the function ends in a return on every path.
std::string_view familyName(ModifierChipsState::Family family) {
    using Family = ModifierChipsState::Family;
    switch (family) {
    case Family::shift: return "shift";
    case Family::control: return "control";
    case Family::option: return "option";
    case Family::command: break;
    }
    return "command";
}

bool contains(const std::vector<ModifierRequirement>& modifiers, ModifierRequirement requirement) {
    return std::ranges::find(modifiers, requirement) != modifiers.end();
}

constexpr std::string_view cycleHint = " \u00B7 click to cycle through any, left, and right";

} // namespace

// Builds the raw value by name: shift with left becomes "left" + "S" + "hift", so "leftShift",
// while shift with any stays "shift". Off gives the same result as any. The parsed value is
// dereferenced unchecked, so these spellings must match the raw values of `ModifierRequirement`.
ModifierRequirement ModifierChipsState::requirement(Family family, State side) {
    const std::string_view name = familyName(family);
    std::string raw(name);
    if (side == State::left || side == State::right) {
        raw = std::string(side == State::left ? "left" : "right") + char(std::toupper(name.front())) +
              std::string(name.substr(1));
    }
    return *fromRawValue<ModifierRequirement>(raw);
}

// The order of the tests decides mixed lists: one holding both "leftShift" and "shift" reads as
// any.
ModifierChipsState::State ModifierChipsState::state(Family family, const std::vector<ModifierRequirement>& modifiers) {
    if (contains(modifiers, requirement(family, State::any))) return State::any;
    if (contains(modifiers, requirement(family, State::left))) return State::left;
    if (contains(modifiers, requirement(family, State::right))) return State::right;
    return State::off;
}

ModifierChipsState::State ModifierChipsState::next(State state) {
    switch (state) {
    case State::off: return State::any;
    case State::any: return State::left;
    case State::left: return State::right;
    case State::right: break;
    }
    return State::off;
}

// Returns one chip per entry of `families`, in that order, including those that are off;
// `ModifierChips` matches its widgets to them by index. Off and any both have no detail and differ
// only in `isOn`. The tooltip names the any-side requirement whatever the state.
std::vector<ModifierChipsState::Chip> ModifierChipsState::chips(const LayerTrigger& trigger) {
    std::vector<Chip> chips;
    for (const Family family : families) {
        const State shown = state(family, trigger.modifiers);
        const ModifierRequirement any = requirement(family, State::any);
        std::optional<std::string> detail;
        if (shown == State::left) detail = "L";
        if (shown == State::right) detail = "R";
        chips.push_back({family, std::string(symbol(any)), std::move(detail), shown != State::off,
                         std::string(displayName(any)) + std::string(cycleHint)});
    }
    return chips;
}

// Example: with [leftShift, command], a click on Shift writes [command], then [command,
// rightShift].
void ModifierChipsState::cycle(Family family, const std::function<LayerTrigger()>& read,
                               const std::function<void(const LayerTrigger&)>& write) {
    LayerTrigger trigger = read();
    // Must be worked out before the erase: afterwards the family would read as off, and each click
    // would lead to any.
    const State following = next(state(family, trigger.modifiers));
    // Removes all three forms, not just the one shown, so duplicates and mixed entries go too. The
    // qualified calls are needed because the lambda's parameter hides the static method of the
    // same name.
    std::erase_if(trigger.modifiers, [&](ModifierRequirement requirement) {
        return requirement == ModifierChipsState::requirement(family, State::any) ||
               requirement == ModifierChipsState::requirement(family, State::left) ||
               requirement == ModifierChipsState::requirement(family, State::right);
    });
    write(trigger);
    if (following == State::off) return;
    LayerTrigger again = read();
    // The first write was refused (the owner reported why): adding the new
    // side to the old list would store a requirement nobody chose.
    if (again != trigger) return;
    // Appends to the trigger as read back, which at this point equals what was written first.
    again.modifiers.push_back(requirement(family, following));
    write(again);
}

} // namespace lorvo
