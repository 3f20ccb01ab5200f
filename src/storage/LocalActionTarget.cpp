// SPDX-License-Identifier: MIT
#include "storage/LocalActionTarget.h"

namespace lorvo {
namespace {

// Walks the Mac actions of a profile and converts the machine-local half of an action to and from
// JSON. hasMachineLocalData relies on forEachMacAction, which passes key and gesture maps alike to
// one helper, so a new place for actions in a layer must be added to that walk or the check will
// miss it.
void visitMappings(const Mappings& mappings, const std::function<void(const MacAction&)>& visit) {
    for (const auto& [name, mapping] : mappings) {
        if (const Action* action = mapping.asAction()) {
            if (const MacAction* macAction = action->asMacAction()) visit(*macAction);
        }
    }
}

} // namespace

std::string LocalActionTarget::key(const UUID& profileID, const UUID& localID) {
    std::string key = profileID.uuidString();
    key += '/';
    key += localID.uuidString();
    return key;
}

LocalActionTarget LocalActionTarget::fromJson(const JsonReader& reader) {
    reader.expectObject();
    LocalActionTarget target;
    target.name = reader["name"].string();
    if (const auto bookmark = reader.optional("bookmark")) target.bookmark = bookmark->bytes();
    if (const auto shortcutID = reader.optional("shortcutID")) target.shortcutID = shortcutID->string();
    return target;
}

Json LocalActionTarget::toJson() const {
    Json json{{"name", name}};
    if (bookmark) json["bookmark"] = JsonValue::bytes(*bookmark);
    if (shortcutID) json["shortcutID"] = *shortcutID;
    return json;
}

void forEachMacAction(const Profile& profile, const std::function<void(const MacAction&)>& visit) {
    for (const Layer& layer : profile.layers) {
        // The tap action is optional and sits outside the maps, so it needs its own check here.
        if (layer.tapAction) {
            if (const MacAction* macAction = layer.tapAction->asMacAction()) visit(*macAction);
        }
        visitMappings(layer.mappings, visit);
        visitMappings(layer.gestures, visit);
        for (const auto& [bundleID, override] : layer.applications) {
            visitMappings(override.mappings, visit);
            visitMappings(override.gestures, visit);
        }
    }
}

bool hasMachineLocalData(const Profile& profile) {
    // The walk has no early exit, so found is only ever raised to true; a profile without Mac
    // actions gives false.
    bool found = false;
    forEachMacAction(profile, [&found](const MacAction& action) {
        if (const FileActionTarget* file = action.asFile()) {
            // Either condition is enough: a file with a local id still counts while it carries 10
            // bookmark bytes.
            if (!file->bookmark.empty() || !file->localID) found = true;
        } else if (const NamedActionTarget* shortcut = action.asShortcut()) {
            if (!shortcut->localID) found = true;
        }
    });
    return found;
}

} // namespace lorvo
