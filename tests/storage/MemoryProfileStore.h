// SPDX-License-Identifier: MIT
#pragma once

#include "storage/HistoryCheckpointPolicy.h"
#include "storage/ProfileHistoryStore.h"
#include "storage/ProfileStore.h"

#include <vector>

namespace lorvo::testing {

// A history kept in memory, recording as the stores do: the checkpoint policy
// on a working copy, the duplicate rule, the trim, and sessions kept only when
// the write succeeds.
class MemoryProfileHistory final : public ProfileHistoryStore {
public:
    explicit MemoryProfileHistory(HistoryClock clock) : clock_(std::move(clock)) {}

    std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError> entries(const UUID& profileID) const override {
        if (unreadable) return std::unexpected(ProfileHistoryError::unreadable());
        return historyEntries(stored, profileID);
    }

    bool record(const Profile& version, bool forceCheckpoint) override {
        try {
            version.validate();
        } catch (const ProfileError&) {
            return false;
        }
        if (unreadable) return false;
        const Date time = clock_();
        HistoryCheckpointPolicy working = sessions;
        const ProfileHistoryEntry* newest = newestHistoryEntry(stored, version.id);
        if (!working.shouldCheckpoint(version.id, time, forceCheckpoint) || (newest && newest->profile == version)) {
            sessions = std::move(working);
            return true;
        }
        if (failWrites) return false;
        stored.push_back({UUID::random(), version, time});
        stored = trimHistory(std::move(stored));
        sessions = std::move(working);
        return true;
    }

    bool removeHistory(const UUID& profileID) override {
        if (unreadable) return false;
        const auto removed = std::erase_if(stored, [&](const auto& entry) { return entry.profile.id == profileID; });
        return removed == 0 || !failWrites;
    }

    void resetSessions() override { sessions = {}; }

    std::vector<ProfileHistoryEntry> stored;
    HistoryCheckpointPolicy sessions;
    bool unreadable = false;
    bool failWrites = false;

private:
    HistoryClock clock_;
};

// The smallest store over the shared requirements: the library in memory, its
// history recorded on every commit, and a switch that makes commits fail. It
// checks nothing itself, so the tests see what the shared requirements refuse.
class MemoryProfileStore final : public ProfileStore {
public:
    MemoryProfileStore(ProfileStoreSnapshot initial, HistoryClock clock)
        : state_(std::move(initial)), history_(std::move(clock)) {}

    ProfileStoreSnapshot snapshot() const override { return state_; }
    MemoryProfileHistory& history() override { return history_; }

    bool failCommits = false;
    int commits = 0;

protected:
    bool apply(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous,
               std::optional<UUID> restoring) override {
        if (failCommits) return false;
        for (const Profile& old : previous.profiles) {
            const Profile* now = next.profile(old.id);
            if (!now) {
                if (!history_.removeHistory(old.id)) return false;
            } else if (*now != old && !history_.record(old, restoring == old.id)) {
                return false;
            }
        }
        if (next.manualProfileID != previous.manualProfileID) history_.resetSessions();
        state_ = next;
        ++commits;
        notifyObservers({previous, next});
        return true;
    }

private:
    ProfileStoreSnapshot state_;
    MemoryProfileHistory history_;
};

} // namespace lorvo::testing
