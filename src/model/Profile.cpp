// SPDX-License-Identifier: MIT
#include "model/Profile.h"

#include "model/KeyCatalog.h"

#include <algorithm>

namespace lorvo {
namespace {

// Answers questions about a profile's layers, copies a profile under fresh identifiers, and
// converts it to and from JSON. The gesture and Caps Lock queries look at each layer's own entries
// and at those of its application overrides, and stop at the first match. In this helper,
// transparent mappings and key names unknown to the catalog do not count.
bool mapsCapsLock(const Mappings& mappings) {
    return std::ranges::any_of(mappings, [](const auto& entry) {
        if (entry.second.isTransparent()) return false;
        const auto* key = KeyCatalog::anyKey(entry.first);
        return key && key->code == KeyCatalog::capsLockCode;
    });
}

} // namespace

std::vector<Layer> Profile::triggeredLayers() const {
    std::vector<Layer> result;
    for (const Layer& layer : layers) {
        // Layers are copied into the result, so it does not depend on the profile afterwards.
        if (layer.trigger) result.push_back(layer);
    }
    return result;
}

bool Profile::hasGestures() const {
    for (const Layer& layer : layers) {
        if (!layer.gestures.empty()) return true;
        for (const auto& [bundleID, override] : layer.applications) {
            if (!override.gestures.empty()) return true;
        }
    }
    return false;
}

bool Profile::requiresCapsLockRemap() const {
    for (const Layer& layer : layers) {
        if (layer.trigger && layer.trigger->key.kind() == TriggerKey::Case::capsLock) return true;
        if (mapsCapsLock(layer.mappings)) return true;
        for (const auto& [bundleID, override] : layer.applications) {
            if (mapsCapsLock(override.mappings)) return true;
        }
    }
    return false;
}

Profile Profile::duplicated(std::string newName) const {
    std::map<UUID, UUID> replacements;
    // Every new identifier is drawn before a layer is copied, because a layer may target one that
    // comes later in the list.
    for (const Layer& layer : layers) replacements.insert_or_assign(layer.id, UUID::random());
    Profile copy;
    copy.id = UUID::random();
    copy.name = std::move(newName);
    copy.tapThresholdMilliseconds = tapThresholdMilliseconds;
    copy.layers.reserve(layers.size());
    for (const Layer& layer : layers) copy.layers.push_back(layer.remappingLayerTargets(replacements));
    return copy;
}

Profile Profile::fromJson(const JsonReader& reader) {
    Profile profile;
    profile.id = reader["id"].uuid();
    profile.name = reader["name"].string();
    profile.layers = reader["layers"].array(Layer::fromJson);
    // Taken as read: the range of 80 to 500 is not checked here, and validate() is a separate call
    // for the caller to make.
    profile.tapThresholdMilliseconds = reader["tapThresholdMilliseconds"].int64();
    return profile;
}

Json Profile::toJson() const {
    // Layers are written in list order, which has to survive storage because a layer's index
    // decides its precedence.
    Json list = Json::array();
    for (const Layer& layer : layers) list.push_back(layer.toJson());
    return Json{{"id", JsonValue::uuid(id)},
                {"name", name},
                {"layers", std::move(list)},
                {"tapThresholdMilliseconds", tapThresholdMilliseconds}};
}

} // namespace lorvo
