// SPDX-License-Identifier: MIT
// Adding, duplicating and removing the triggered layers of the current
// profile, each new layer on a trigger that no layer uses and no layer maps.
#include "editing/AppModel.h"
#include "model/KeyCatalog.h"

#include <algorithm>
#include <vector>

namespace lorvo {
namespace {

// The code a candidate trigger key is compared with the mapped keys by:
// Caps Lock as F18, the modifier keys' own codes, a key by its catalogue code.
std::optional<std::uint16_t> candidateCode(const TriggerKey& key) {
    // A named key missing from the catalogue has no code, and availableTrigger passes over a
    // candidate without one.
    if (const std::string* name = key.keyName()) {
        const KeyCatalog::Key* found = KeyCatalog::key(*name);
        if (!found) return std::nullopt;
        return found->code;
    }
    if (key.kind() == TriggerKey::Case::capsLock) return KeyCatalog::f18Code;
    return TriggerKey::physicalKeyCode(key.kind());
}

// The order is the order of preference, since availableTrigger returns the first free trigger. The
// preferred key may turn up again further down; that repeat costs only a second look, because its
// tries have already failed by then.
std::vector<TriggerKey> candidateKeys(const TriggerKey& preferring) {
    std::vector<TriggerKey> keys{preferring,
                                 TriggerKey::capsLock(),
                                 TriggerKey::function(),
                                 TriggerKey::rightCommand(),
                                 TriggerKey::rightOption(),
                                 TriggerKey::rightControl(),
                                 TriggerKey::rightShift(),
                                 TriggerKey::leftCommand(),
                                 TriggerKey::leftOption(),
                                 TriggerKey::leftControl(),
                                 TriggerKey::leftShift()};
    // The catalogue's function group comes last, so its keys are reached only when the preferred
    // key and the ten fixed ones offer nothing.
    for (const KeyCatalog::Key& key : KeyCatalog::keys(KeyCatalog::Group::function)) {
        keys.push_back(TriggerKey::key(std::string(key.name)));
    }
    return keys;
}

// These are tried in this order, one at a time, after a key has failed with the wanted modifiers
// and alone. The size is written out: an entry added without raising it does not compile, and one
// removed without lowering it leaves a zero-valued requirement at the end.
constexpr std::array<ModifierRequirement, 13> singleRequirements{
    ModifierRequirement::shift,    ModifierRequirement::leftShift,   ModifierRequirement::rightShift,
    ModifierRequirement::control,  ModifierRequirement::leftControl, ModifierRequirement::rightControl,
    ModifierRequirement::option,   ModifierRequirement::leftOption,  ModifierRequirement::rightOption,
    ModifierRequirement::command,  ModifierRequirement::leftCommand, ModifierRequirement::rightCommand,
    ModifierRequirement::function,
};

} // namespace

// Walks the candidate keys and returns the first trigger that activatesLike matches to no existing
// one, or nullopt when every candidate fails. The codes in excluding count as mapped in addition
// to those the stored layers map, which lets a caller reserve the keys of a layer that is not in
// the profile yet.
std::optional<LayerTrigger> AppModel::availableTrigger(const TriggerKey& preferring,
                                                       const std::vector<ModifierRequirement>& modifiers,
                                                       const std::set<std::uint16_t>& excluding) const {
    const Profile profile = profileStore().manualProfile();
    std::vector<LayerTrigger> taken;
    for (const Layer& layer : profile.triggeredLayers()) taken.push_back(*layer.trigger);
    const auto isTaken = [&taken](const LayerTrigger& trigger) {
        return std::ranges::any_of(taken, [&](const LayerTrigger& other) { return trigger.activatesLike(other); });
    };
    std::set<std::uint16_t> used = excluding;
    for (const Layer& layer : profile.layers) used.merge(layer.mappedKeyCodes());

    for (const TriggerKey& key : candidateKeys(preferring)) {
        const auto code = candidateCode(key);
        // A mapped key is ruled out altogether, not just without modifiers: if some layer maps
        // F18, Caps Lock is skipped with all its tries.
        if (!code || used.contains(*code)) continue;
        // Each key gets fifteen tries: with the wanted modifiers, alone, then with each single
        // requirement. With no wanted modifiers the first two are equal. If Caps Lock alone is
        // taken, Caps Lock with shift is the next different try.
        std::vector<LayerTrigger> tries{LayerTrigger{key, modifiers}, LayerTrigger{key, {}}};
        for (const ModifierRequirement requirement : singleRequirements)
            tries.push_back(LayerTrigger{key, {requirement}});
        for (const LayerTrigger& trigger : tries) {
            if (!isTaken(trigger)) return trigger;
        }
    }
    return std::nullopt;
}

void AppModel::addLayer() {
    const Profile profile = profileStore().manualProfile();
    // The limit counts triggered layers only, so a base layer does not use up a place.
    if (profile.triggeredLayers().size() >= maximumTriggeredLayers) return;
    // The number handed over is the count of layers before the addition: a base layer and one
    // triggered layer give 2.
    Layer layer = Layer::make(static_cast<int>(profile.layers.size()));
    // The search starts from Caps Lock alone, so that a first layer gets it.
    const auto trigger = availableTrigger(TriggerKey::capsLock(), {}, {});
    if (!trigger) return;
    layer.trigger = *trigger;
    Profile next = profileStore().manualProfile();
    next.layers.push_back(layer);
    saveProfile(next);
    // saveProfile returns nothing and may refuse, over a reservation conflict or a failed write.
    // Looking the layer up in the store again tells whether it arrived, so the selection never
    // moves to a layer that was not saved.
    if (hasLayer(layer.id)) setSelectedLayerID(layer.id);
}

void AppModel::duplicateLayer(const Layer& original) {
    const Profile profile = profileStore().manualProfile();
    if (profile.triggeredLayers().size() >= maximumTriggeredLayers) return;
    // Only the id is checked against the store; the contents copied below are those of the layer
    // the caller passed.
    if (!hasLayer(original.id)) return;
    // The id is drawn before the copy is made because the retargeting of its actions needs it.
    const UUID copyID = UUID::random();
    // Actions that switched the original now switch the copy; those naming
    // any other layer stay.
    Layer copy = original.remappingLayerTargets({{original.id, copyID}});
    copy.id = copyID;
    copy.name = "Copy of " + original.name;
    // A layer without a trigger gives no preference, so its copy starts the search from Caps Lock
    // alone.
    const LayerTrigger preferred = original.trigger.value_or(LayerTrigger{TriggerKey::capsLock(), {}});
    // The copy's own mapped keys are excluded as well, since the copy is not in the profile that
    // availableTrigger reads. When the original's trigger is still in use, the first try fails and
    // the search goes on with the same key alone, then with single modifiers.
    const auto trigger = availableTrigger(preferred.key, preferred.modifiers, copy.mappedKeyCodes());
    if (!trigger) return;
    copy.trigger = *trigger;
    Profile next = profileStore().manualProfile();
    next.layers.push_back(copy);
    saveProfile(next);
    if (hasLayer(copy.id)) setSelectedLayerID(copy.id);
}

// Does nothing unless the given layer is the selected one; then the last layer of the profile is
// selected, or none if it has no layers. The profile is read from the store afresh, so a removal
// must be saved before this is called.
void AppModel::selectLayerAfterRemoving(const UUID& removedID) {
    if (selectedLayerID_ != removedID) return;
    const Profile profile = profileStore().manualProfile();
    setSelectedLayerID(profile.layers.empty() ? std::nullopt : std::optional(profile.layers.back().id));
}

// Returns the message for the first action found that targets the layer, or nullopt when there is
// none or the layer is not in the profile. Within each layer the search goes through key mappings,
// those of the application overrides, the tap action, swipes, and the overrides' swipes. A new
// place that can hold an action has to be searched here too, or removal would leave it pointing at
// a layer that is gone.
std::optional<std::string> AppModel::layerRemovalBlocker(const Profile& profile, const UUID& layerID) {
    const auto removed = std::ranges::find(profile.layers, layerID, &Layer::id);
    if (removed == profile.layers.end()) return std::nullopt;
    // Each step may yield null: no action, an action without a layer target, or a target that
    // names no layer id. None of these blocks the removal.
    const auto targets = [&layerID](const Action* action) {
        const LayerTarget* target = action ? action->layerTarget() : nullptr;
        const UUID* id = target ? target->layerID() : nullptr;
        return id && *id == layerID;
    };
    const auto refusal = [&](const Layer& layer, const std::string& what, const ApplicationOverride* override,
                             std::string_view change) {
        // For a key mapping this reads: Lorvo can’t remove “Nav”: the Escape key in “Symbols”
        // turns it on. Change that mapping first, then remove the layer.
        return "Lorvo can’t remove “" + removed->name + "”: " + what + " in “" + layer.name + "”" +
               (override ? " for " + override->name : std::string()) + " turns it on. Change that " +
               std::string(change) + " first, then remove the layer.";
    };
    // In words only: "the Escape key", not the list title's "Escape  ⎋".
    const auto keyText = [](const std::string& key) {
        // A title without a double space is kept whole, because find then returns npos and substr
        // takes everything.
        const std::string title = TriggerKey::fromCode(key).displayName();
        return "the " + title.substr(0, title.find("  ")) + " key";
    };
    for (const Layer& layer : profile.layers) {
        // The layer's own actions disappear with it, so one that targets itself does not stand in
        // the way.
        if (layer.id == layerID) continue;
        for (const auto& [key, mapping] : layer.mappings)
            if (targets(mapping.asAction())) return refusal(layer, keyText(key), nullptr, "mapping");
        for (const auto& [bundleID, override] : layer.applications)
            for (const auto& [key, mapping] : override.mappings)
                if (targets(mapping.asAction())) return refusal(layer, keyText(key), &override, "mapping");
        if (layer.tapAction && targets(&*layer.tapAction)) return refusal(layer, "the tap action", nullptr, "action");
        for (const auto& [direction, mapping] : layer.gestures)
            if (targets(mapping.asAction())) return refusal(layer, "the swipe " + direction, nullptr, "swipe");
        for (const auto& [bundleID, override] : layer.applications)
            for (const auto& [direction, mapping] : override.gestures)
                if (targets(mapping.asAction())) return refusal(layer, "the swipe " + direction, &override, "swipe");
    }
    return std::nullopt;
}

void AppModel::removeLayer(const Layer& layer) {
    if (!layer.trigger) return;
    Profile profile = profileStore().manualProfile();
    const auto found = std::ranges::find(profile.layers, layer.id, &Layer::id);
    if (found == profile.layers.end()) return;
    // The stored layer decides: a base layer passed with a trigger is not removed.
    if (!found->trigger) return;
    if (const auto blocker = layerRemovalBlocker(profile, layer.id)) {
        setErrorMessage(*blocker);
    } else {
        // The erase touches only the local copy that found points into; the store changes when
        // saveProfile accepts the result.
        profile.layers.erase(found);
        saveProfile(profile);
    }
    selectLayerAfterRemoving(layer.id);
}

void AppModel::removeSelectedLayer() {
    const Profile profile = profileStore().manualProfile();
    const std::size_t index = selectedLayerIndex();
    // The index can lie past the end, as in a profile without layers, so it is checked before the
    // element is read.
    if (index >= profile.layers.size() || !profile.layers[index].trigger) return;
    removeLayer(profile.layers[index]);
}

} // namespace lorvo
