// SPDX-License-Identifier: MIT
// The rules a profile must keep, and the checks the editor uses to refuse an
// edit that puts a mapping on another layer's trigger key.
#include "model/KeyCatalog.h"
#include "model/Profile.h"
#include "model/ProfileNames.h"
#include "model/SourceKeyCode.h"
#include "model/TrackpadGesture.h"

#include <algorithm>
#include <set>

namespace lorvo {
namespace {

// Checks a profile against its rules and finds mappings that sit on a trigger key. `validate`
// tests the rules for the whole profile first, then goes through each layer's trigger, actions,
// gestures and key mappings, and throws a `ProfileError` at the first fault. Name rules are
// separate: `validate` does not call `validateNames`. Collisions with trigger keys are not thrown
// but returned as a list, which lets `firstNewReservationConflict` compare two states of a
// profile.
constexpr std::int64_t minimumTapThreshold = 80;
constexpr std::int64_t maximumTapThreshold = 500;

bool hasLayer(const Profile& profile, const UUID& id) {
    return std::any_of(profile.layers.begin(), profile.layers.end(),
                       [&](const Layer& layer) { return layer.id == id; });
}

// Each kind of action has its own test, and an action of none of these kinds passes. Destination
// keys are looked up with `KeyCatalog::code` and source keys with `KeyCatalog::anyKey`, so the two
// sides need not accept the same names.
void checkAction(const Profile& profile, const Layer& layer, const Action& action) {
    if (const KeyBinding* binding = action.asSendKey()) {
        if (!KeyCatalog::code(binding->key)) throw ProfileError::unknownDestinationKey(layer.name, binding->key);
        return;
    }
    if (const LayerTarget* target = action.layerTarget()) {
        // A target that names no particular layer gives null and passes. Otherwise the layer only
        // has to exist in the profile; it may be the base layer or the layer that holds the
        // action.
        const UUID* id = target->layerID();
        if (id && !hasLayer(profile, *id)) throw ProfileError::invalidActionTarget(layer.name);
        return;
    }
    if (const MacAction* macAction = action.asMacAction()) {
        if (!macAction->isComplete()) throw ProfileError::invalidActionTarget(layer.name);
    }
}

void checkMapping(const Profile& profile, const Layer& layer, const LayerMapping& mapping) {
    if (const Action* action = mapping.asAction()) checkAction(profile, layer, *action);
}

// The base layer test is inside the loop, so a base layer with an empty gesture table passes.
void checkGestures(const Profile& profile, const Layer& layer, const Mappings& gestures) {
    for (const auto& [name, mapping] : gestures) {
        // The base layer is always on: its swipes would capture every two-finger scroll.
        if (!layer.trigger) throw ProfileError::invalidActionTarget(layer.name);
        // Gesture names must match exactly: "up" passes, "Up" does not.
        if (!fromRawValue<TrackpadGesture>(name)) throw ProfileError::invalidActionTarget(layer.name);
        checkMapping(profile, layer, mapping);
    }
}

void checkKeyMappings(const Profile& profile, const Layer& layer, const Mappings& mappings) {
    for (const auto& [key, mapping] : mappings) {
        if (!KeyCatalog::anyKey(key)) throw ProfileError::unknownSourceKey(layer.name, key);
        checkMapping(profile, layer, mapping);
    }
}

// The order decides which fault is reported. A bad gesture in an application's override is thrown
// before a bad source key in the layer's own mappings.
void checkLayer(const Profile& profile, const Layer& layer) {
    // Only a trigger given by key name can lack a code; the fixed trigger keys always have one.
    if (layer.trigger && !layer.trigger->key.keyCode()) throw ProfileError::unknownTriggerKey(layer.name);
    if (layer.tapAction) checkAction(profile, layer, *layer.tapAction);
    checkGestures(profile, layer, layer.gestures);
    for (const auto& [bundleID, override] : layer.applications) checkGestures(profile, layer, override.gestures);
    checkKeyMappings(profile, layer, layer.mappings);
    for (const auto& [bundleID, override] : layer.applications) checkKeyMappings(profile, layer, override.mappings);
}

// Adds an entry for each trigger layer whose key has the same code as a mapped source key. Caps
// Lock counts as F18 on both sides, so a mapping on it meets a Caps Lock trigger. The search
// covers the mapping's own layer too, and one mapping can give several entries: on Caps Lock in
// the stacked preset it gives two.
void addConflicts(const Profile& profile, const Layer& mappingLayer, const std::optional<std::string>& applicationID,
                  const Mappings& mappings, std::vector<MappingReservationConflict>& conflicts) {
    // std::map keeps the keys in ascending byte order.
    for (const auto& [key, mapping] : mappings) {
        if (mapping.isTransparent()) continue;
        const auto code = sourceKeyCode(key);
        // Needed for the comparison below: two empty optionals are equal, so an unknown source key
        // would otherwise match a trigger with an unknown key.
        if (!code) continue;
        for (const Layer& triggerLayer : profile.layers) {
            if (triggerLayer.trigger && triggerLayer.trigger->key.keyCode() == code) {
                conflicts.push_back({key, mappingLayer.id, triggerLayer.id, applicationID, mapping});
            }
        }
    }
}

} // namespace

void Profile::validate() const {
    const auto baseLayers =
        std::count_if(layers.begin(), layers.end(), [](const Layer& layer) { return !layer.trigger; });
    if (baseLayers != 1) throw ProfileError::invalidBaseLayerCount(baseLayers);

    std::set<UUID> ids;
    for (const Layer& layer : layers) {
        // `insert` reports false when the identifier is already in the set. Action targets refer
        // to layers by identifier, so each must be unique.
        if (!ids.insert(layer.id).second) throw ProfileError::duplicateLayerIDs();
    }

    // Exactly one base layer is certain by now, so 8 layers mean 7 triggered ones, which is one
    // too many.
    const auto triggered = static_cast<std::int64_t>(layers.size()) - baseLayers;
    if (triggered > ProfileError::maximumTriggeredLayers) throw ProfileError::tooManyLayers(triggered);

    // Both limits are allowed values: 80 and 500 pass, 79 and 501 throw.
    if (tapThresholdMilliseconds < minimumTapThreshold || tapThresholdMilliseconds > maximumTapThreshold) {
        throw ProfileError::invalidTapThreshold(tapThresholdMilliseconds);
    }

    for (const Layer& layer : layers) checkLayer(*this, layer);
}

void Profile::validateNames() const {
    const auto check = [](std::string_view text, std::int64_t layerNumber) {
        const auto problem = ProfileNames::problem(text);
        if (problem == ProfileNames::Problem::tooLong) throw ProfileError::nameTooLong(layerNumber);
        if (problem == ProfileNames::Problem::controlCharacter)
            throw ProfileError::nameHasControlCharacter(layerNumber);
    };
    // The profile's own name is checked first, as number 0. Layers follow by position plus one,
    // base layer included, so in the presets the base layer is 1 and the first triggered layer is
    // 2.
    check(name, 0);
    for (std::size_t index = 0; index < layers.size(); ++index)
        check(layers[index].name, static_cast<std::int64_t>(index) + 1);
}

// Matches by key code and ignores modifier requirements, so Caps Lock in the stacked preset gives
// both of its triggered layers. An unknown key gives an empty list. The layers are copies.
std::vector<Layer> Profile::layersActivated(std::string_view byKey) const {
    std::vector<Layer> result;
    const auto code = sourceKeyCode(byKey);
    if (!code) return result;
    for (const Layer& layer : layers) {
        if (layer.trigger && layer.trigger->key.keyCode() == code) result.push_back(layer);
    }
    return result;
}

// Goes layer by layer, each layer's general mappings before those of its applications. This order
// decides which conflict counts as first below.
std::vector<MappingReservationConflict> Profile::mappingReservationConflicts() const {
    std::vector<MappingReservationConflict> conflicts;
    for (const Layer& layer : layers) {
        addConflicts(*this, layer, std::nullopt, layer.mappings, conflicts);
        // std::map keeps the bundle identifiers in ascending byte order.
        for (const auto& [bundleID, override] : layer.applications) {
            addConflicts(*this, layer, bundleID, override.mappings, conflicts);
        }
    }
    return conflicts;
}

// Conflicts already present in `since` are passed over, so an older collision does not hide or
// stand in for one that an edit has just added.
std::optional<MappingReservationConflict> Profile::firstNewReservationConflict(const Profile& since) const {
    const auto earlier = since.mappingReservationConflicts();
    for (auto& conflict : mappingReservationConflicts()) {
        if (std::find(earlier.begin(), earlier.end(), conflict) == earlier.end()) return conflict;
    }
    return std::nullopt;
}

std::vector<std::pair<Layer, Layer>> Profile::layerPairsSharingTrigger() const {
    std::vector<std::pair<Layer, Layer>> pairs;
    const auto triggered = triggeredLayers();
    for (std::size_t i = 0; i < triggered.size(); ++i) {
        // Starting after `i` gives each pair once and never pairs a layer with itself: three
        // layers that all share a trigger give (0,1), (0,2) and (1,2).
        for (std::size_t j = i + 1; j < triggered.size(); ++j) {
            if (triggered[i].trigger->activatesLike(*triggered[j].trigger))
                pairs.emplace_back(triggered[i], triggered[j]);
        }
    }
    return pairs;
}

} // namespace lorvo
