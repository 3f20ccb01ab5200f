// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"
#include "storage/ProfileStore.h"
#include "storage/UserDefaultsProfileHistoryStore.h"

#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

// The profile store of the preview mode, over one user-defaults suite. It
// keeps no copy of the library: every operation reads the defaults anew, so
// what another process or an earlier run left there is what it sees. There is
// no sync here and machine-local action targets stay inside the profiles.
// Main thread only.
class UserDefaultsProfileStore final : public ProfileStore {
public:
    // `history` is normally over the same suite.
    UserDefaultsProfileStore(std::shared_ptr<UserDefaults> defaults,
                             std::shared_ptr<UserDefaultsProfileHistoryStore> history);

    ProfileStoreSnapshot snapshot() const override;
    ProfileHistoryStore& history() override { return *history_; }

    // The stored library when it reads as a non-empty list of valid profiles
    // with distinct ids, else the built-in profiles; never empty. Reading
    // writes nothing.
    std::vector<Profile> storedProfiles() const;
    // The stored selection when it names a profile of `profiles`, else the
    // first of them.
    UUID storedManualProfileID(const std::vector<Profile>& profiles) const;

    // The single write path: writes the history step, then the library, then
    // the selection, and tells the observers. False, with nothing of the
    // library written, when `next` equals `previous`, repeats a profile id,
    // cannot be encoded, or a step fails; a failure after the history step
    // puts the history and its sessions back.
    bool commit(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous, std::optional<UUID> restoring);
    // The history step of a commit (UserDefaultsProfileHistoryStore::recordChanges).
    bool recordHistory(const ProfileStoreSnapshot& previous, const ProfileStoreSnapshot& current,
                       std::optional<UUID> restoring);

protected:
    bool apply(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous,
               std::optional<UUID> restoring) override {
        return commit(next, previous, restoring);
    }

private:
    // Whether the stored selection key must be written for `next` to read back as selected.
    bool selectionNeedsWriting(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous) const;

    std::shared_ptr<UserDefaults> defaults_;
    std::shared_ptr<UserDefaultsProfileHistoryStore> history_;
};

} // namespace lorvo
