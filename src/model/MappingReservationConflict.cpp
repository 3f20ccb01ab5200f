// SPDX-License-Identifier: MIT
#include "model/MappingReservationConflict.h"

#include "model/Hashing.h"
#include "model/Profile.h"

#include <algorithm>

namespace lorvo {
namespace {

// Words a conflict for the user and hashes it. The conflict stores layer identifiers, not names,
// so message() looks both layers up in the profile it is given and shows their names there. An
// identifier without a layer gives null here, and the text falls back to the word "Layer". The
// pointer aims into the profile's own list and holds only while that list is unchanged.
const Layer* layerWithID(const Profile& profile, const UUID& id) {
    const auto found =
        std::find_if(profile.layers.begin(), profile.layers.end(), [&](const Layer& layer) { return layer.id == id; });
    return found == profile.layers.end() ? nullptr : &*found;
}

} // namespace

std::string MappingReservationConflict::message(const Profile& in) const {
    const std::string keyName = TriggerKey::fromCode(source).displayName();
    const Layer* triggerLayer = layerWithID(in, triggerLayerID);
    const Layer* mappingLayer = layerWithID(in, mappingLayerID);
    std::string application;
    if (applicationID && mappingLayer) {
        // If the layer no longer has this override, the application part stays empty and the
        // sentence still reads whole.
        if (const auto found = mappingLayer->applications.find(*applicationID);
            found != mappingLayer->applications.end()) {
            application = " for " + found->second.name;
        }
    }
    return keyName + " activates “" + (triggerLayer ? triggerLayer->name : "Layer") + "”. Clear its mapping in “" +
           (mappingLayer ? mappingLayer->name : "Layer") + "”" + application + ", or choose another trigger key.";
}

} // namespace lorvo

std::size_t std::hash<lorvo::MappingReservationConflict>::operator()(
    const lorvo::MappingReservationConflict& conflict) const noexcept {
    std::size_t seed = 0;
    lorvo::hashCombine(seed, conflict.source);
    lorvo::hashCombine(seed, conflict.mappingLayerID);
    lorvo::hashCombine(seed, conflict.triggerLayerID);
    // Presence is mixed in before the value, which keeps a missing application apart from an empty
    // identifier.
    lorvo::hashCombine(seed, conflict.applicationID.has_value());
    if (conflict.applicationID) lorvo::hashCombine(seed, *conflict.applicationID);
    lorvo::hashCombine(seed, conflict.mapping);
    return seed;
}
