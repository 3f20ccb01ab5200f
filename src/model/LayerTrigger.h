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

    static LayerTrigger fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const LayerTrigger&, const LayerTrigger&) = default;
};

} // namespace lorvo

template <> struct std::hash<lorvo::LayerTrigger> {
    std::size_t operator()(const lorvo::LayerTrigger& trigger) const noexcept;
};
