#pragma once

#include "base/Base64.h"
#include "base/UUID.h"
#include "model/Profile.h"
#include "storage/ProfileSyncState.h"

#include "StorageTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lorvo::testing {

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline MacAction fileAction(std::optional<UUID> localID, std::string_view bookmark, std::string name) {
    return MacAction::file(FileActionTarget{localID, bytesOf(bookmark), std::move(name)});
}

inline MacAction shortcutAction(std::optional<UUID> localID, const UUID& shortcut, std::string name) {
    return MacAction::shortcut(NamedActionTarget{localID, shortcut.uuidString(), std::move(name)});
}

inline LayerMapping mappingOf(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }

// The triggered layer of a profile made by profileNamed().
inline Layer& triggeredLayer(Profile& profile) { return profile.layers.at(1); }

// `profile` with `action` as the key mapping of "k" in its triggered layer.
inline Profile withKeyAction(Profile profile, MacAction action) {
    triggeredLayer(profile).mappings["k"] = mappingOf(std::move(action));
    return profile;
}

// `profile` with a swipe-up gesture that sends a key, which needs schema 2.
inline Profile withGesture(Profile profile) {
    triggeredLayer(profile).gestures["up"] = LayerMapping::action(Action::sendKey(KeyBinding{"a", {}}));
    return profile;
}

// A record of `profile` (or a deletion of `id` when `profile` is none).
inline SyncedProfile recordOf(const Profile& profile, std::int64_t position, UUID revision = UUID::random()) {
    return SyncedProfile{profile.hasGestures() ? SyncedProfile::gestureSchema : SyncedProfile::plainSchema, profile.id,
                         revision, profile, position};
}

inline SyncedProfile deletionOf(const UUID& id, std::int64_t position, UUID revision = UUID::random()) {
    return SyncedProfile{SyncedProfile::plainSchema, id, revision, std::nullopt, position};
}

} // namespace lorvo::testing
