// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/UUID.h"
#include "model/Profile.h"
#include "storage/ProfileSyncState.h"

#include "StorageTestSupport.h"
#include "StoreTestSupport.h"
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

// A state with something in every table: profiles with machine-local parts
// and gestures, history versions of two profiles, every kind of sync record.
inline ProfileSyncState fullState() {
    const Profile work = withKeyAction(profileNamed("Work"), fileAction(UUID::random(), "", "Report.pdf"));
    const Profile home = withGesture(profileNamed("Home"));
    ProfileSyncState state = ProfileSyncState::initial({{work, home, profileNamed("Spare")}, home.id});
    state.schema = 2;
    state.accountArchives["account-a"] = bytesOf("{\"archived\":true}");
    state.quarantined.put(UUID::random(), bytesOf("not json"));
    state.quarantined.put(UUID::random(), Bytes(3000, 'q'));
    state.targets[LocalActionTarget::key(work.id, UUID::random())] = {"Report.pdf", bytesOf("bookmark"), std::nullopt};
    state.history = std::vector<ProfileHistoryEntry>{{UUID::random(), renamed(work, "Work 1"), Date{700000002.5}},
                                                     {UUID::random(), renamed(home, "Home 1"), Date{700000001}},
                                                     {UUID::random(), renamed(work, "Work 0"), Date{700000000}}};
    state.accountID = "account-b";
    state.enabled = true;
    state.pending[work.id] = recordOf(work, 0);
    state.acknowledged[home.id] = recordOf(home, 1);
    const UUID gone = UUID::random();
    state.incoming[gone] = deletionOf(gone, 3);
    state.conflicts[work.id] = {recordOf(work, 0)};
    state.serverFields[home.id] = bytesOf("fields");
    state.engineState = bytesOf("engine");
    state.lastSyncedAt = Date{760000000.125};
    return state;
}

} // namespace lorvo::testing
