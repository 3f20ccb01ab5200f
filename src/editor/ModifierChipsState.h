// SPDX-License-Identifier: MIT
#pragma once

#include "model/LayerTrigger.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The four chips of a trigger's required modifiers, one per family (Shift,
// Control, Option, Command), each cycling off → any side → left → right. The
// Fn requirement has no chip and is kept as it is.
class ModifierChipsState {
public:
    enum class Family { shift, control, option, command };
    enum class State { off, any, left, right };

    struct Chip {
        Family family;
        std::string symbol;
        std::optional<std::string> detail; // "L" or "R"
        bool isOn = false;
        std::string tooltip;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    static constexpr std::array<Family, 4> families{Family::shift, Family::control, Family::option, Family::command};

    // Any side wins over left, left over right, whatever else the list holds.
    static State state(Family family, const std::vector<ModifierRequirement>& modifiers);
    static std::vector<Chip> chips(const LayerTrigger& trigger);
    // The family's any-side, left and right requirement.
    static ModifierRequirement requirement(Family family, State side);

    // A click on a chip: first writes the trigger without any of the family's
    // requirements, then, unless the next state is off, reads it again and
    // writes it with the next state's requirement at the end of the list.
    // Whoever binds the writes decides whether they are one undo step.
    static void cycle(Family family, const std::function<LayerTrigger()>& read,
                      const std::function<void(const LayerTrigger&)>& write);
    static State next(State state);
};

} // namespace lorvo
