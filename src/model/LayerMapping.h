// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "model/Action.h"

#include <map>
#include <string>
#include <variant>

namespace lorvo {

// What a key or gesture does inside a layer: perform an action, fall through
// to the next lower active layer (transparent), or swallow the key (blocked).
class LayerMapping {
public:
    enum class Case { action, transparent, blocked };

    // Transparent, the mapping that changes nothing (so that maps can be filled by key).
    LayerMapping() : value_(Transparent{}) {}

    static LayerMapping action(Action action) { return LayerMapping(std::move(action)); }
    static LayerMapping transparent() { return LayerMapping(Transparent{}); }
    static LayerMapping blocked() { return LayerMapping(Blocked{}); }

    Case kind() const { return static_cast<Case>(value_.index()); }
    // The action of an `action` mapping; null otherwise.
    const Action* asAction() const { return std::get_if<Action>(&value_); }
    bool isTransparent() const { return std::holds_alternative<Transparent>(value_); }
    bool isBlocked() const { return std::holds_alternative<Blocked>(value_); }

    // The mapping with its action's layer targets replaced (Action::replacingLayerTargets).
    LayerMapping replacingLayerTargets(const std::map<UUID, UUID>& replacements) const;

    // An action mapping is the action's own object; the others {"type": "transparent" | "blocked"}.
    static LayerMapping fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const LayerMapping&, const LayerMapping&) = default;

private:
    struct Transparent {
        friend bool operator==(Transparent, Transparent) = default;
    };
    struct Blocked {
        friend bool operator==(Blocked, Blocked) = default;
    };
    using Value = std::variant<Action, Transparent, Blocked>;

    explicit LayerMapping(Value value) : value_(std::move(value)) {}

    Value value_;
};

// Mappings of keys or gestures, by name as written.
using Mappings = std::map<std::string, LayerMapping>;

Mappings mappingsFromJson(const JsonReader& reader);
Json toJson(const Mappings& mappings);

} // namespace lorvo

template <> struct std::hash<lorvo::LayerMapping> {
    std::size_t operator()(const lorvo::LayerMapping& mapping) const noexcept;
};
