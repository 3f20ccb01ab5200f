// SPDX-License-Identifier: MIT
// Editing the mapping set: the selected layer's own key and gesture mappings,
// or those of its override for the selected application; the reservation of
// trigger keys; and what lower layers give the keys the set leaves empty.
#include "editing/AppModel.h"
#include "model/KeyCatalog.h"

#include <algorithm>

namespace lorvo {
namespace {

bool namesKnownKeys(const Mappings& mappings) {
    return std::ranges::all_of(mappings, [](const auto& entry) { return KeyCatalog::anyKey(entry.first) != nullptr; });
}

bool namesGestures(const Mappings& gestures) {
    return std::ranges::all_of(
        gestures, [](const auto& entry) { return fromRawValue<TrackpadGesture>(entry.first).has_value(); });
}

} // namespace

bool AppModel::hasLayer(const UUID& layerID) const {
    const Profile profile = profileStore().manualProfile();
    return std::ranges::find(profile.layers, layerID, &Layer::id) != profile.layers.end();
}

void AppModel::updateSelectedLayer(const Layer& layer) {
    Profile profile = profileStore().manualProfile();
    const std::size_t index = selectedLayerIndex();
    if (index >= profile.layers.size()) return;
    profile.layers[index] = layer;
    saveProfile(profile);
}

void AppModel::setCurrentEntries(Mappings entries, Mappings Layer::*ofLayer,
                                 Mappings ApplicationOverride::*ofOverride) {
    Layer layer = selectedLayer();
    if (!selectedApplicationID_) {
        layer.*ofLayer = std::move(entries);
    } else {
        const auto found = layer.applications.find(*selectedApplicationID_);
        // Overrides are made only by adding an application.
        if (found == layer.applications.end()) return;
        found->second.*ofOverride = std::move(entries);
    }
    updateSelectedLayer(layer);
}

void AppModel::setCurrentMappings(Mappings mappings) {
    // A name outside the key catalogue is no key of any profile.
    if (!namesKnownKeys(mappings)) return;
    setCurrentEntries(std::move(mappings), &Layer::mappings, &ApplicationOverride::mappings);
}

void AppModel::setCurrentGestures(Mappings gestures) {
    if (!namesGestures(gestures) || !selectedLayer().trigger) return;
    setCurrentEntries(std::move(gestures), &Layer::gestures, &ApplicationOverride::gestures);
}

bool AppModel::setMappings(const Mappings& mappings, std::string_view actionName) {
    if (mappings == currentMappings()) return false;
    if (!namesKnownKeys(mappings)) return false;
    Profile profile = profileStore().manualProfile();
    const std::size_t index = selectedLayerIndex();
    if (index >= profile.layers.size()) return false;
    Layer& layer = profile.layers[index];
    if (selectedApplicationID_) {
        const auto found = layer.applications.find(*selectedApplicationID_);
        if (found == layer.applications.end()) return false;
        found->second.mappings = mappings;
    } else {
        layer.mappings = mappings;
    }
    if (!checkReservations(profile)) return false;
    ProfileStore& store = profileStore();
    if (!edits_->perform(actionName, [&] { return store.save(profile); })) {
        setErrorMessage(std::string(mappingsSaveFailedMessage));
        return false;
    }
    announceChange();
    return true;
}

std::optional<std::string> AppModel::triggerReservationMessage(std::string_view key) const {
    const std::vector<Layer> layers = profileStore().manualProfile().layersActivated(key);
    if (layers.empty()) return std::nullopt;
    std::string message = "This key activates ";
    for (std::size_t index = 0; index < layers.size(); ++index) {
        if (index > 0) message += ", ";
        message += "“" + layers[index].name + "”";
    }
    message += ". Choose another trigger key to assign a mapping here.";
    return message;
}

std::vector<std::pair<std::string, LayerMapping>> AppModel::sortedCurrentMappings() const {
    // The map's own order compares the names' characters as unsigned codes:
    // "f10" before "f2", "leftArrow" after both.
    const Mappings mappings = currentMappings();
    return {mappings.begin(), mappings.end()};
}

Mappings AppModel::inheritedEntries(bool gestures) const {
    // One read of the store: the layer page asks on every redraw.
    const Profile profile = profileStore().manualProfile();
    if (profile.layers.empty()) return {};
    const std::size_t selected = selectedLayerIndexIn(profile);
    const Layer& selectedLayer = profile.layers[selected];
    const auto entriesOf = [gestures](const Layer& layer, const std::optional<std::string>& application) {
        return gestures ? layer.gesturesForApplication(application) : layer.mappingsForApplication(application);
    };
    Mappings result;
    for (std::size_t index = 0; index < selected; ++index) {
        const Layer& layer = profile.layers[index];
        // The base layer's swipes never run, so they never show through.
        if (gestures && !layer.trigger) continue;
        for (const auto& [name, mapping] : entriesOf(layer, selectedApplicationID_)) {
            if (!mapping.isTransparent()) result.insert_or_assign(name, mapping);
        }
    }
    if (selectedApplicationID_) {
        // While an override is edited, the layer's own entry is what shows through first.
        for (const auto& [name, mapping] : gestures ? selectedLayer.gestures : selectedLayer.mappings) {
            result.insert_or_assign(name, mapping);
        }
    }
    for (const auto& [name, mapping] : editedEntries(selectedLayer, gestures)) result.erase(name);
    return result;
}

Mappings AppModel::inheritedMappings() const { return inheritedEntries(false); }

Mappings AppModel::inheritedGestures() const { return inheritedEntries(true); }

} // namespace lorvo
