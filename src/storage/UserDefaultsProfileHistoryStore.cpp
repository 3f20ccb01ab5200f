// SPDX-License-Identifier: MIT
#include "storage/UserDefaultsProfileHistoryStore.h"

#include "storage/ProfileDefaults.h"
#include "storage/ProfileStore.h"

#include <algorithm>

namespace lorvo {
// Keeps the edit history as one encoded list under a single user defaults key: each change loads
// the list, alters it in memory and writes it back whole. `record` and `recordChanges` work on a
// copy of the checkpoint sessions and take it over only once no step has failed. New versions go
// to the end of the list. `saved` and `restore` let a caller undo a history step together with its
// sessions.
UserDefaultsProfileHistoryStore::UserDefaultsProfileHistoryStore(std::shared_ptr<UserDefaults> defaults,
                                                                 HistoryClock now)
    : defaults_(std::move(defaults)), now_(std::move(now)) {}

std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError>
UserDefaultsProfileHistoryStore::loadEntries() const {
    const std::optional<UserDefaultsValue> value = defaults_->object(ProfileDefaults::historyKey);
    if (!value) return std::vector<ProfileHistoryEntry>{};
    const Bytes* bytes = value->asBytes();
    // A missing key is an empty history, but a value of another type is an error. The changing
    // methods give up on that error, so a list that cannot be read is not overwritten by a new
    // one.
    if (!bytes) return std::unexpected(ProfileHistoryError::unreadable());
    try {
        return ProfileDefaults::decodeHistory(*bytes);
    } catch (const DecodingError&) {
        return std::unexpected(ProfileHistoryError::unreadable());
    } catch (const ProfileError&) {
        return std::unexpected(ProfileHistoryError::unreadable());
    }
}

bool UserDefaultsProfileHistoryStore::saveEntries(const std::vector<ProfileHistoryEntry>& entries) {
    Bytes bytes;
    try {
        bytes = ProfileDefaults::encodeHistory(entries);
    } catch (const EncodingError&) {
        return false;
    }
    if (!defaults_->set(ProfileDefaults::historyKey, UserDefaultsValue::bytes(bytes))) return false;
    return defaults_->data(ProfileDefaults::historyKey) == bytes;
}

std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError>
UserDefaultsProfileHistoryStore::entries(const UUID& profileID) const {
    auto loaded = loadEntries();
    if (!loaded) return std::unexpected(loaded.error());
    return historyEntries(*loaded, profileID);
}

bool UserDefaultsProfileHistoryStore::keepVersion(std::vector<ProfileHistoryEntry>& entries,
                                                  HistoryCheckpointPolicy& sessions, const Profile& version, Date time,
                                                  bool force) {
    // This pointer leads into `entries`, so it may only be used before the `push_back` below,
    // which can move the elements.
    const ProfileHistoryEntry* newest = newestHistoryEntry(entries, version.id);
    if (!sessions.shouldCheckpoint(version.id, time, force)) return false;
    // Applies to forced checkpoints as well: a version equal to the newest kept one is not stored
    // twice.
    if (newest && newest->profile == version) return false;
    entries.push_back(ProfileHistoryEntry{UUID::random(), version, time});
    return true;
}

bool UserDefaultsProfileHistoryStore::record(const Profile& version, bool forceCheckpoint) {
    if (!passesValidation(version)) return false;
    auto entries = loadEntries();
    if (!entries) return false;
    HistoryCheckpointPolicy working = sessions_;
    // Trimming and writing happen only when a version was added. When none was needed, the call
    // still succeeds and the sessions are still taken over.
    if (keepVersion(*entries, working, version, now_(), forceCheckpoint) && !saveEntries(trimHistory(*entries))) {
        return false;
    }
    sessions_ = std::move(working);
    return true;
}

bool UserDefaultsProfileHistoryStore::removeHistory(const UUID& profileID) {
    auto entries = loadEntries();
    if (!entries) return false;
    // Having nothing to remove counts as success and skips the write.
    if (std::erase_if(*entries, [&](const ProfileHistoryEntry& entry) { return entry.profile.id == profileID; }) == 0) {
        return true;
    }
    return saveEntries(*entries);
}

UserDefaultsProfileHistoryStore::Saved UserDefaultsProfileHistoryStore::saved() const {
    return {defaults_->object(ProfileDefaults::historyKey), sessions_};
}

bool UserDefaultsProfileHistoryStore::restore(const Saved& saved) {
    // The sessions come back even if the defaults then refuse the stored value.
    sessions_ = saved.sessions;
    if (defaults_->object(ProfileDefaults::historyKey) == saved.stored) return true;
    // If the key was absent when saved, undoing means removing it, not writing an empty list.
    return saved.stored ? defaults_->set(ProfileDefaults::historyKey, *saved.stored)
                        : defaults_->remove(ProfileDefaults::historyKey);
}

bool UserDefaultsProfileHistoryStore::recordChanges(const std::vector<Profile>& previous,
                                                    const std::vector<Profile>& current,
                                                    std::optional<UUID> restoring) {
    // Additions, a new order or a new selection alone touch no history.
    const bool touchesHistory = std::ranges::any_of(previous, [&](const Profile& old) {
        const auto replacement = std::ranges::find(current, old.id, &Profile::id);
        return replacement == current.end() || *replacement != old;
    });
    // Returns before loading, so a commit that only adds, reorders or selects profiles succeeds
    // even when the stored history is unreadable.
    if (!touchesHistory) return true;
    auto entries = loadEntries();
    if (!entries) return false;
    HistoryCheckpointPolicy working = sessions_;
    // Read once, so all versions kept by this commit carry the same time.
    const Date time = now_();
    bool removed = false;
    bool kept = false;
    for (const Profile& old : previous) {
        const auto replacement = std::ranges::find(current, old.id, &Profile::id);
        if (replacement == current.end()) {
            removed |= std::erase_if(*entries,
                                     [&](const ProfileHistoryEntry& entry) { return entry.profile.id == old.id; }) > 0;
        } else if (*replacement != old) {
            // One invalid earlier version stops the whole step. The removals and additions made so
            // far exist only in the local list and are dropped with it.
            if (!passesValidation(old)) return false;
            // `|=` runs `keepVersion` for each changed profile, where a short-circuiting `||`
            // would skip it after the first one kept. With no profile being restored, the
            // comparison is false and nothing is forced.
            kept |= keepVersion(*entries, working, old, time, restoring == old.id);
        }
    }
    if (kept) *entries = trimHistory(std::move(*entries));
    // Without a removal or a kept version the list is unchanged and needs no write, but the
    // sessions below still move on.
    if ((removed || kept) && !saveEntries(*entries)) return false;
    sessions_ = std::move(working);
    return true;
}

} // namespace lorvo
