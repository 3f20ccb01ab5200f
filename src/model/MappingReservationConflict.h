// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "model/LayerMapping.h"

#include <optional>
#include <string>

namespace lorvo {

struct Profile;

// A mapping on a key that a layer of the same profile uses as its trigger.
struct MappingReservationConflict {
    std::string source;                       // the mapped key's name as written
    UUID mappingLayerID;                      // the layer holding the mapping
    UUID triggerLayerID;                      // a layer triggered by that key
    std::optional<std::string> applicationID; // the override holding the mapping, if any
    LayerMapping mapping;

    // "Caps Lock activates “Navigation”. Clear its mapping in “Base”, or choose another trigger key."
    std::string message(const Profile& in) const;

    friend bool operator==(const MappingReservationConflict&, const MappingReservationConflict&) = default;
};

} // namespace lorvo

template <> struct std::hash<lorvo::MappingReservationConflict> {
    std::size_t operator()(const lorvo::MappingReservationConflict& conflict) const noexcept;
};
