// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/ProfileDatabase.h"
#include "storage/ProfileStore.h"
#include "storage/ProfileSyncState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace lorvo {

class DatabaseProfileHistory;

// The profile store of normal operation. It keeps the whole persistent state
// in memory and in the profile database, and every change goes through one
// write path, `commit`, which writes the whole state in one transaction, swaps
// it in only after the write succeeded, and then tells the observers and the
// sync controller. Local edits reach it through `apply`, which also cuts
// history checkpoints, moves machine-local action targets out of the profiles
// and notes the change for sync.
//
// Inside `state()` every profile is in stripped form; everything handed out
// (snapshots, observer changes, history entries) has this Mac's targets put
// back. Main thread only.
class SQLiteProfileStore final : public ProfileStore {
public:
    // The database file's name inside the application's data folder.
    static constexpr std::string_view databaseFileName = "profiles.sqlite";

    // The system's current time.
    static Date systemNow();

    // Opens the database at `file`. An empty database gets its first state
    // from `defaults` (the legacy keys of the stores over user defaults, read
    // only while the database is empty and left in place), or the built-in
    // profiles. Throws the database's error, ProfileStoreError::invalidSnapshot
    // for a legacy key that holds no bytes or an empty profile list, the
    // decoding or validation error of legacy data, or
    // ProfileSyncError::storageUnavailable when the migrated state does not
    // read back as saved. The database logs its failures to `log`.
    SQLiteProfileStore(const std::filesystem::path& file, const UserDefaults& defaults,
                       HistoryClock now = &SQLiteProfileStore::systemNow, std::shared_ptr<Log> log = nullptr);
    ~SQLiteProfileStore() override;
    SQLiteProfileStore(const SQLiteProfileStore&) = delete;
    SQLiteProfileStore& operator=(const SQLiteProfileStore&) = delete;

    ProfileStoreSnapshot snapshot() const override;
    Profile manualProfile() const override;
    ProfileHistoryStore& history() override;
    // As every store saves; a profile equal to the stored one is refused
    // without building the whole public library first.
    bool save(const Profile& profile) override;

    // The state in force: always the one the database last stored.
    const ProfileSyncState& state() const { return state_; }
    // The database file's page size in bytes.
    std::int64_t pageSize() const { return database_.pageSize(); }
    // The checkpoint sessions of this run.
    const HistoryCheckpointPolicy& historySessions() const { return historySessions_; }

    // The single write path. An equal state writes nothing, calls nobody and
    // gives false. Otherwise the schema is raised to 2 when a profile uses
    // gestures, the state is saved (its error is thrown and nothing changes),
    // swapped in, the sessions become `sessions` (without them they are
    // forgotten when the public profile list changed), the observers are told
    // when the public library changed, and `onSyncChange` is called.
    bool commit(ProfileSyncState next, std::optional<HistoryCheckpointPolicy> sessions = std::nullopt);

    // Called after every commit that wrote a new state, also when only sync
    // bookkeeping or machine-local targets changed. Set by the sync controller.
    std::function<void()> onSyncChange;

protected:
    // The local edit path: `next` (valid, in public form), built from
    // `previous`. True exactly when a new state was committed.
    bool apply(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous,
               std::optional<UUID> restoring) override;

private:
    friend class DatabaseProfileHistory;

    static ProfileSyncState migratedState(const UserDefaults& defaults);
    ProfileStoreSnapshot publicSnapshot(const ProfileSyncState& state) const;
    // The public form of a stored profile of `state`, made once and shared.
    const SharedProfile& published(const SharedProfile& stored, const ProfileSyncState& state) const;
    // Forgets the public forms of the profiles of `before` that `state_` no longer holds.
    void forgetUnusedPublishedForms(const ProfileSyncState& before) const;

    // Commit's steps after the equality check: the schema raised and `next`
    // saved (its error thrown and nothing changed), then swapped in (`next`
    // holds the old state after), the sessions, the observers and sync told.
    void write(ProfileSyncState& next);
    void swapIn(ProfileSyncState& next, std::optional<HistoryCheckpointPolicy> sessions);

    ProfileDatabase database_;
    HistoryClock now_;
    HistoryCheckpointPolicy historySessions_;
    ProfileSyncState state_;
    std::unique_ptr<DatabaseProfileHistory> history_;
    // The public forms of stored profiles by the stored profile, and the
    // stored profiles by their public forms, so that an unchanged profile
    // handed back is recognised without a look inside. A profile without
    // machine-local parts is its own public form.
    struct Published {
        SharedProfile stored;
        SharedProfile published;
    };
    mutable std::unordered_map<const Profile*, Published> publishedForms_;
    mutable std::unordered_map<const Profile*, SharedProfile> storedForms_;
};

// The edit history of the SQLite store: the history list inside the store's
// state, changed only through the store's commit. It refers to the store,
// which owns it.
class DatabaseProfileHistory final : public ProfileHistoryStore {
public:
    explicit DatabaseProfileHistory(SQLiteProfileStore& store) : store_(store) {}

    // Never a failure: the history is part of the state the store read.
    std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError> entries(const UUID& profileID) const override;
    bool record(const Profile& version, bool forceCheckpoint) override;
    bool removeHistory(const UUID& profileID) override;
    void resetSessions() override { store_.historySessions_ = {}; }

private:
    SQLiteProfileStore& store_;
};

} // namespace lorvo
