// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "base/UUID.h"

#include <variant>

namespace lorvo {

// The layer a toggle or one-shot action switches: a layer by identifier, or
// the layer in which the mapping was found.
class LayerTarget {
public:
    static LayerTarget layer(UUID id) { return LayerTarget(id); }
    static LayerTarget current() { return LayerTarget(); }

    bool isCurrent() const { return std::holds_alternative<Current>(value_); }
    // The identifier of a `layer` target; null for `current`.
    const UUID* layerID() const { return std::get_if<UUID>(&value_); }

    // One string: "current" or the upper-case UUID text.
    static LayerTarget fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const LayerTarget&, const LayerTarget&) = default;

private:
    struct Current {
        friend bool operator==(Current, Current) = default;
    };

    LayerTarget() = default;
    explicit LayerTarget(UUID id) : value_(id) {}

    std::variant<Current, UUID> value_;
};

} // namespace lorvo

template <> struct std::hash<lorvo::LayerTarget> {
    std::size_t operator()(const lorvo::LayerTarget& target) const noexcept;
};
