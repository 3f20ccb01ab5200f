// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "model/ModifierRequirement.h"
#include "model/TriggerKey.h"

#include <string>
#include <vector>

namespace lorvo {

// What activates a layer: a trigger key held together with the required modifiers.
struct LayerTrigger {
    TriggerKey key;
    std::vector<ModifierRequirement> modifiers; // in the order entered; counts for equality

    // The requirements' symbols in stored order, then the key's symbol: "⇧L⌘⇪".
    std::string displayText() const;
    // Whether the engine takes the two for one trigger: they are equal, or
    // they differ only in that one key is Caps Lock and the other a key
    // trigger on F18, which is what Caps Lock reaches the engine as.
    bool activatesLike(const LayerTrigger& other) const;

    static LayerTrigger fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const LayerTrigger&, const LayerTrigger&) = default;
};

} // namespace lorvo

template <> struct std::hash<lorvo::LayerTrigger> {
    std::size_t operator()(const lorvo::LayerTrigger& trigger) const noexcept;
};
