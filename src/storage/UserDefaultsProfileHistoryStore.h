// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/ProfileHistoryStore.h"

#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

// The edit history of the preview mode, kept under "LorvoProfileHistory" in
// user defaults and read anew by every operation; only the checkpoint
// sessions live in memory. Main thread only.
class UserDefaultsProfileHistoryStore final : public ProfileHistoryStore {
public:
    UserDefaultsProfileHistoryStore(std::shared_ptr<UserDefaults> defaults, HistoryClock now);

    std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError> entries(const UUID& profileID) const override;
    bool record(const Profile& version, bool forceCheckpoint) override;
    bool removeHistory(const UUID& profileID) override;
    void resetSessions() override { sessions_ = {}; }

    // The history step of a library commit that replaces the profiles
    // `previous` by `current`, done as one write: every removed profile's
    // entries are dropped and every changed profile's version before the
    // change is kept when its checkpoint starts (forced for the profile being
    // restored), all on one copy of the stored list, which is written once at
    // the end. When any step fails nothing is written and the sessions stay
    // as they were, so a failed commit never loses history while the library
    // keeps its profiles.
    bool recordChanges(const std::vector<Profile>& previous, const std::vector<Profile>& current,
                       std::optional<UUID> restoring);

    // The whole stored list in stored order; empty when the key is absent;
    // `unreadable` when it holds something other than bytes or bytes that are
    // no valid history list.
    std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError> loadEntries() const;
    // Writes the list and reads it back; true exactly when the same bytes come back.
    bool saveEntries(const std::vector<ProfileHistoryEntry>& entries);

    const HistoryCheckpointPolicy& sessions() const { return sessions_; }

    // The stored history value and the sessions as they stand, so that a
    // library commit whose later step fails can undo its history step.
    struct Saved {
        std::optional<UserDefaultsValue> stored;
        HistoryCheckpointPolicy sessions;
    };
    Saved saved() const;
    // Puts back what `saved()` gave; writes only when the stored value has
    // changed since. False when the defaults refused the write.
    bool restore(const Saved& saved);

private:
    // Keeps `version` at the end of `entries` when the policy starts a
    // checkpoint and the profile's newest entry differs; true when it was kept.
    static bool keepVersion(std::vector<ProfileHistoryEntry>& entries, HistoryCheckpointPolicy& sessions,
                            const Profile& version, Date time, bool force);

    HistoryCheckpointPolicy sessions_;
    std::shared_ptr<UserDefaults> defaults_;
    HistoryClock now_;
};

} // namespace lorvo
