// SPDX-License-Identifier: MIT
#include "storage/ProfileHistoryChange.h"

#include "model/TriggerKey.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace lorvo {
namespace {

// Compares two versions of a profile and lists their differences as rows of display text.
// `changes` handles the profile-wide fields, pairs the layers by UUID and hands each pair to
// `compareLayer`, which goes on to application overrides, gestures and keys. Rows are built by
// `append`, whose ids stay unique only while aspects are distinct within a layer. Old texts are
// resolved against the old profile and new texts against the new one, so a target layer appears
// under the name that version gave it. The order of the calls is the order of the rows.
constexpr std::string_view arrow = " \u2192 ";
constexpr std::string_view dot = " \u00B7 ";
constexpr std::string_view notPresent = "Not present";

using Rows = std::vector<ProfileHistoryChange>;

// Which column a mapping text belongs to: a layer's own entries, or an
// application override's, whose missing entry falls back to the layer.
enum class MappingColumn { layer, override };

std::string joinedNames(const std::vector<Layer>& layers) {
    std::string text;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (i > 0) text += arrow;
        text += layers[i].name;
    }
    return text;
}

std::set<UUID> idsOf(const std::vector<Layer>& layers) {
    std::set<UUID> ids;
    for (const Layer& layer : layers) ids.insert(layer.id);
    return ids;
}

// Keeps the order of `layers`, not that of the set, because the caller compares two such results
// to detect a reordering.
std::vector<UUID> idsWithin(const std::vector<Layer>& layers, const std::set<UUID>& within) {
    std::vector<UUID> ids;
    for (const Layer& layer : layers) {
        if (within.contains(layer.id)) ids.push_back(layer.id);
    }
    return ids;
}

// The pointer refers into `layers`, so the vector must outlive it unchanged; null when no layer
// has the id.
const Layer* firstLayer(const std::vector<Layer>& layers, const UUID& id) {
    const auto found = std::ranges::find(layers, id, &Layer::id);
    return found == layers.end() ? nullptr : &*found;
}

// Null stands for a missing map as well as a missing key, so a layer or override that exists in
// one version only compares as if the other had no entries.
template <class Map> const typename Map::mapped_type* entry(const Map* map, const std::string& key) {
    if (!map) return nullptr;
    const auto found = map->find(key);
    return found == map->end() ? nullptr : &found->second;
}

// The keys of both maps, ascending in code-point order (std::string compares
// bytes unsigned, which orders UTF-8 by code point).
template <class Map> std::set<std::string> unionOfKeys(const Map* a, const Map* b) {
    std::set<std::string> keys;
    for (const Map* map : {a, b}) {
        if (!map) continue;
        for (const auto& [key, value] : *map) keys.insert(key);
    }
    return keys;
}

// A stored key name read as a trigger code: "capsLock" is "Caps Lock", a
// catalogue key shows its title, any other name itself.
std::string keyTitle(const std::string& name) { return TriggerKey::fromCode(name).displayName(); }

std::string mappingText(const LayerMapping* mapping, const Profile& profile, MappingColumn column) {
    if (!mapping) return column == MappingColumn::layer ? "No direct mapping" : "Use Default";
    switch (mapping->kind()) {
    case LayerMapping::Case::transparent: return "Pass through";
    case LayerMapping::Case::blocked: return "Block key";
    case LayerMapping::Case::action: return ProfileHistoryChange::describe(*mapping->asAction(), profile);
    }
    return "";
}

std::string outputModeText(LayerOutputMode mode) {
    return mode == LayerOutputMode::layer ? "Normal keys" : "Hyper shortcuts";
}

std::string triggerText(const std::optional<LayerTrigger>& trigger) {
    return trigger ? trigger->displayText() : "Base";
}

// The two versions of one layer and their profiles, as one comparison walks them.
struct LayerPair {
    // `changes` passes the layer of the `to` version when it exists there, otherwise the removed
    // layer of `from`, so rows carry the newest name.
    const Layer& row; // the layer every row refers to
    const Layer* before;
    const Layer* after;
    const Profile& from;
    const Profile& to;
};

void compareMappings(const LayerPair& pair, const Mappings* before, const Mappings* after, MappingColumn column,
                     const std::string& aspectPrefix, const std::string& titlePrefix,
                     const std::optional<std::string>& applicationID, Rows& rows) {
    // Walking the union of keys is what makes additions and removals show up, not only mappings
    // changed in place.
    for (const std::string& key : unionOfKeys(before, after)) {
        const LayerMapping* old = entry(before, key);
        const LayerMapping* now = entry(after, key);
        // The pointers are checked before the values because either may be null. A key present on
        // one side only passes both tests and gives a row, with the text for a missing entry on
        // the other side.
        if (old == now || (old && now && *old == *now)) continue;
        // For key "h" a layer's own row gets the aspect "key/h", and an override's row "app/", the
        // bundle identifier and "/h", so the same key in both places yields different ids.
        ProfileHistoryChange::append(aspectPrefix + key, titlePrefix + keyTitle(key),
                                     mappingText(old, pair.from, column), mappingText(now, pair.to, column), &pair.row,
                                     key, applicationID, std::nullopt, rows);
    }
}

void compareGestures(const LayerPair& pair, const Mappings* before, const Mappings* after, MappingColumn column,
                     const std::string& aspectPrefix, const std::string& titlePrefix,
                     const std::optional<std::string>& applicationID, Rows& rows) {
    // Goes through the gesture cases rather than the stored entries, so row order does not depend
    // on the maps. A gesture mapped in neither version gives two null pointers, which count as
    // equal.
    for (const TrackpadGesture gesture : allCases<TrackpadGesture>()) {
        const std::string direction(rawValue(gesture));
        const LayerMapping* old = entry(before, direction);
        const LayerMapping* now = entry(after, direction);
        if (old == now || (old && now && *old == *now)) continue;
        // The "gesture/" part keeps a swipe apart from a key of the same name within one override,
        // where key aspects have no "key/" part.
        ProfileHistoryChange::append(aspectPrefix + "gesture/" + direction, titlePrefix + "Swipe " + direction,
                                     mappingText(old, pair.from, column), mappingText(now, pair.to, column), &pair.row,
                                     std::nullopt, applicationID, gesture, rows);
    }
}

void compareApplications(const LayerPair& pair, Rows& rows) {
    const auto* beforeApps = pair.before ? &pair.before->applications : nullptr;
    const auto* afterApps = pair.after ? &pair.after->applications : nullptr;
    for (const std::string& bundleID : unionOfKeys(beforeApps, afterApps)) {
        const ApplicationOverride* old = entry(beforeApps, bundleID);
        const ApplicationOverride* now = entry(afterApps, bundleID);
        const std::string& name = now ? now->name : old ? old->name : bundleID;
        const std::string aspect = "app/" + bundleID;
        // One row covers an override that was added, removed or renamed. The comparisons below
        // still run, so adding an override with two key mappings gives three rows: this one and
        // one for each key.
        if (!old || !now || old->name != now->name) {
            ProfileHistoryChange::append(aspect, name + " overrides", old ? old->name : std::string(notPresent),
                                         now ? now->name : std::string(notPresent), &pair.row, std::nullopt, bundleID,
                                         std::nullopt, rows);
        }
        const std::string titlePrefix = name + std::string(dot);
        compareGestures(pair, old ? &old->gestures : nullptr, now ? &now->gestures : nullptr, MappingColumn::override,
                        aspect + "/", titlePrefix, bundleID, rows);
        compareMappings(pair, old ? &old->mappings : nullptr, now ? &now->mappings : nullptr, MappingColumn::override,
                        aspect + "/", titlePrefix, bundleID, rows);
    }
}

void compareLayer(const LayerPair& pair, Rows& rows) {
    const Layer* old = pair.before;
    const Layer* now = pair.after;
    // An added or removed layer gets this single row in place of separate name, trigger, output
    // and tap rows. Its overrides, gestures and keys are still listed below, against nothing on
    // the other side.
    if (!old || !now) {
        ProfileHistoryChange::append(
            "existence", old ? "Remove layer" : "Add layer", old ? old->name : std::string(notPresent),
            now ? now->name : std::string(notPresent), &pair.row, std::nullopt, std::nullopt, std::nullopt, rows);
    } else {
        if (old->name != now->name) {
            ProfileHistoryChange::append("name", "Layer name", old->name, now->name, now, std::nullopt, std::nullopt,
                                         std::nullopt, rows);
        }
        if (old->trigger != now->trigger) {
            ProfileHistoryChange::append("trigger", "Trigger", triggerText(old->trigger), triggerText(now->trigger),
                                         now, std::nullopt, std::nullopt, std::nullopt, rows);
        }
        if (old->outputMode != now->outputMode) {
            ProfileHistoryChange::append("output", "Unmapped keys", outputModeText(old->outputMode),
                                         outputModeText(now->outputMode), now, std::nullopt, std::nullopt, std::nullopt,
                                         rows);
        }
        // The stored actions are compared, not their texts, so renaming the target layer alone
        // gives no row here.
        if (old->tapAction != now->tapAction) {
            ProfileHistoryChange::append("tap", "Tap action", ProfileHistoryChange::describe(old->tapAction, pair.from),
                                         ProfileHistoryChange::describe(now->tapAction, pair.to), now, std::nullopt,
                                         std::nullopt, std::nullopt, rows);
        }
    }
    compareApplications(pair, rows);
    compareGestures(pair, old ? &old->gestures : nullptr, now ? &now->gestures : nullptr, MappingColumn::layer, "", "",
                    std::nullopt, rows);
    compareMappings(pair, old ? &old->mappings : nullptr, now ? &now->mappings : nullptr, MappingColumn::layer, "key/",
                    "", std::nullopt, rows);
}

} // namespace

// Key bindings and Mac actions are dealt with first; what remains is treated as a layer action,
// and any kind other than `toggleLayer` is worded as one-shot.
std::string ProfileHistoryChange::describe(const std::optional<Action>& action, const Profile& profile) {
    if (!action) return "None";
    if (const KeyBinding* binding = action->asSendKey()) return binding->displayText();
    if (const MacAction* macAction = action->asMacAction()) return macAction->title();
    const LayerTarget* target = action->layerTarget();
    std::string text = action->kind() == Action::Case::toggleLayer ? "Toggle layer" : "One-shot layer";
    text += dot;
    // Must come before the lookup below, which dereferences the target and its layer id.
    if (!target || target->isCurrent()) return text + "this layer";
    const Layer* layer = firstLayer(profile.layers, *target->layerID());
    return text + (layer ? layer->name : "Missing layer");
}

void ProfileHistoryChange::append(std::string_view aspect, std::string title, std::string before, std::string after,
                                  const Layer* layer, std::optional<std::string> key,
                                  std::optional<std::string> applicationID, std::optional<TrackpadGesture> gesture,
                                  std::vector<ProfileHistoryChange>& list) {
    ProfileHistoryChange change;
    // The scope keeps equal aspects apart: the profile's name row is "profile/name", while a
    // layer's is its UUID text followed by "/name".
    change.id = (layer ? layer->id.uuidString() : std::string("profile")) + "/" + std::string(aspect);
    if (layer) {
        change.layerID = layer->id;
        change.layerName = layer->name;
    }
    change.key = std::move(key);
    change.title = std::move(title);
    change.before = std::move(before);
    change.after = std::move(after);
    change.applicationID = std::move(applicationID);
    change.gesture = gesture;
    list.push_back(std::move(change));
}

std::vector<ProfileHistoryChange> ProfileHistoryChange::changes(const Profile& from, const Profile& to) {
    Rows rows;
    if (from.name != to.name) {
        append("name", "Profile name", from.name, to.name, nullptr, std::nullopt, std::nullopt, std::nullopt, rows);
    }
    if (from.tapThresholdMilliseconds != to.tapThresholdMilliseconds) {
        append("timing", "Tap window", std::to_string(from.tapThresholdMilliseconds) + " ms",
               std::to_string(to.tapThresholdMilliseconds) + " ms", nullptr, std::nullopt, std::nullopt, std::nullopt,
               rows);
    }

    // Ordered sets, since `set_intersection` needs both inputs sorted.
    const std::set<UUID> fromIDs = idsOf(from.layers);
    const std::set<UUID> toIDs = idsOf(to.layers);
    std::set<UUID> shared;
    std::ranges::set_intersection(fromIDs, toIDs, std::inserter(shared, shared.end()));
    // Only layers in both versions count, so adding or removing one is no reordering. From A, B, C
    // to A, X, C both sides reduce to A, C and give no row; from A, B, C to C, A they reduce to A,
    // C and C, A and give one. The row's texts name all layers of each version.
    if (idsWithin(from.layers, shared) != idsWithin(to.layers, shared)) {
        append("order", "Layer priority", joinedNames(from.layers), joinedNames(to.layers), nullptr, std::nullopt,
               std::nullopt, std::nullopt, rows);
    }

    // Layers of `to` come first, then those only `from` has: from A, B to B, D the order is B, D,
    // A. The pointers refer into the two profiles, which outlive this list.
    std::vector<const Layer*> working;
    for (const Layer& layer : to.layers) working.push_back(&layer);
    for (const Layer& layer : from.layers) {
        if (!toIDs.contains(layer.id)) working.push_back(&layer);
    }
    for (const Layer* layer : working) {
        // `firstLayer` gives null for the version that lacks the layer, which `compareLayer` reads
        // as added or removed.
        compareLayer(LayerPair{*layer, firstLayer(from.layers, layer->id), firstLayer(to.layers, layer->id), from, to},
                     rows);
    }
    return rows;
}

} // namespace lorvo
