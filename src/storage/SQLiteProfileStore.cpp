#include "storage/SQLiteProfileStore.h"

#include "storage/ProfileDefaults.h"
#include "storage/ProfileStoreError.h"
#include "storage/ProfileSyncError.h"

#include <algorithm>
#include <chrono>

namespace lorvo {
namespace {

bool anyUsesGestures(const ProfileSyncState& state) {
    return std::ranges::any_of(state.snapshot.profiles, &Profile::hasGestures) ||
           std::ranges::any_of(state.history,
                               [](const ProfileHistoryEntry& entry) { return entry.profile.hasGestures(); });
}

// The bytes stored under a legacy key, or none when it is absent; anything
// but bytes there is no data this store can take over.
std::optional<Bytes> legacyBytes(const UserDefaults& defaults, std::string_view key) {
    const std::optional<UserDefaultsValue> value = defaults.object(key);
    if (!value) return std::nullopt;
    if (!value->asBytes()) throw ProfileStoreError::invalidSnapshot();
    return *value->asBytes();
}

} // namespace

Date SQLiteProfileStore::systemNow() { return Date::fromSystemClock(std::chrono::system_clock::now()); }

SQLiteProfileStore::SQLiteProfileStore(const std::filesystem::path& file, const UserDefaults& defaults,
                                       HistoryClock now, std::shared_ptr<Log> log)
    : database_(file, std::move(log)), now_(std::move(now)) {
    if (std::optional<ProfileSyncState> stored = database_.load()) {
        state_ = std::move(*stored);
        return;
    }
    const ProfileSyncState migrated = migratedState(defaults);
    database_.save(migrated);
    std::optional<ProfileSyncState> readBack = database_.load();
    if (!readBack || *readBack != migrated) throw ProfileSyncError::storageUnavailable();
    state_ = std::move(*readBack);
}

SQLiteProfileStore::~SQLiteProfileStore() = default;

ProfileSyncState SQLiteProfileStore::migratedState(const UserDefaults& defaults) {
    std::vector<Profile> profiles = Profile::defaultProfiles();
    if (const auto bytes = legacyBytes(defaults, ProfileDefaults::profilesKey)) {
        profiles = ProfileDefaults::decodeProfiles(*bytes);
    }
    if (profiles.empty()) throw ProfileStoreError::invalidSnapshot();
    const UUID selected =
        ProfileDefaults::selectedProfileID(defaults.string(ProfileDefaults::activeProfileKey), profiles)
            .value_or(profiles.front().id);
    ProfileStoreSnapshot snapshot{std::move(profiles), selected};
    snapshot.validate();

    ProfileSyncState state = ProfileSyncState::initial(std::move(snapshot));
    std::vector<ProfileHistoryEntry> history;
    if (const auto bytes = legacyBytes(defaults, ProfileDefaults::historyKey)) {
        history = ProfileDefaults::decodeHistory(*bytes);
    }

    std::vector<Profile> stripped;
    for (const Profile& profile : state.snapshot.profiles) stripped.push_back(state.detachLocalTargets(profile));
    state.snapshot.profiles = std::move(stripped);
    // Old versions share their actions' local ids with the current ones; their
    // targets fill only what is missing, so this Mac's current choice (and a
    // newer version's over an older one's, the list being newest first) is
    // what the targets keep.
    for (ProfileHistoryEntry& entry : history) {
        const std::map<std::string, LocalActionTarget> current = state.targets;
        entry.profile = state.detachLocalTargets(entry.profile);
        for (const auto& [key, target] : current) state.targets.insert_or_assign(key, target);
    }
    state.history = std::move(history);
    if (anyUsesGestures(state)) state.schema = SyncedProfile::gestureSchema;
    return state;
}

ProfileStoreSnapshot SQLiteProfileStore::publicSnapshot(const ProfileSyncState& state) const {
    ProfileStoreSnapshot result{{}, state.snapshot.manualProfileID};
    result.profiles.reserve(state.snapshot.profiles.size());
    for (const Profile& profile : state.snapshot.profiles) result.profiles.push_back(state.attachLocalTargets(profile));
    return result;
}

ProfileStoreSnapshot SQLiteProfileStore::snapshot() const { return publicSnapshot(state_); }

bool SQLiteProfileStore::save(const Profile& profile) {
    // Editors save after every change they might have made; most of those
    // saves change nothing.
    const Profile* stored = state_.snapshot.profile(profile.id);
    if (stored && state_.attachLocalTargets(*stored) == profile) return false;
    return ProfileStore::save(profile);
}

ProfileHistoryStore& SQLiteProfileStore::history() {
    if (!history_) history_ = std::make_unique<DatabaseProfileHistory>(*this);
    return *history_;
}

bool SQLiteProfileStore::apply(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous,
                               std::optional<UUID> restoring) {
    if (next == previous) return false;
    HistoryCheckpointPolicy sessions = historySessions_;
    // Changing the selected profile ends every profile's checkpoint session.
    if (next.manualProfileID != previous.manualProfileID) sessions = {};

    // The history is most of the state, and an edit inside a running
    // checkpoint session leaves it alone: the working state starts without it
    // and gets a copy only when a version goes into it.
    ProfileSyncState working = stateWithoutHistory();
    // `state_` stays as it is until the commit.
    const ProfileStoreSnapshot& old = state_.snapshot;
    std::vector<Profile> stripped;
    stripped.reserve(next.profiles.size());
    for (const Profile& profile : next.profiles) stripped.push_back(working.detachLocalTargets(profile));

    const Date time = now_();
    std::vector<const Profile*> checkpoints;
    for (const Profile& version : old.profiles) {
        const auto replacement = std::ranges::find(stripped, version.id, &Profile::id);
        if (replacement != stripped.end() && *replacement == version) continue;
        if (sessions.shouldCheckpoint(version.id, time, restoring == version.id)) checkpoints.push_back(&version);
    }
    if (!checkpoints.empty()) {
        working.history = state_.history;
        for (const Profile* version : checkpoints) working.appendHistory(*version, time);
    }
    working.snapshot = ProfileStoreSnapshot{std::move(stripped), next.manualProfileID};
    working.recordLocalChanges(old);
    try {
        if (checkpoints.empty()) return commitKeepingHistory(std::move(working), std::move(sessions));
        return commit(std::move(working), std::move(sessions));
    } catch (const Error&) {
        return false;
    }
}

ProfileSyncState SQLiteProfileStore::stateWithoutHistory() {
    std::vector<ProfileHistoryEntry> history = std::exchange(state_.history, {});
    try {
        ProfileSyncState copy = state_;
        state_.history = std::move(history);
        return copy;
    } catch (...) {
        state_.history = std::move(history);
        throw;
    }
}

bool SQLiteProfileStore::commit(ProfileSyncState next, std::optional<HistoryCheckpointPolicy> sessions) {
    if (next == state_) return false;
    write(next);
    swapIn(next, std::move(sessions));
    return true;
}

bool SQLiteProfileStore::commitKeepingHistory(ProfileSyncState next, std::optional<HistoryCheckpointPolicy> sessions) {
    // The current history is lent to `next` rather than copied, and taken
    // back unless `next` was saved. The two are compared while neither holds
    // it: it is the same for both.
    std::vector<ProfileHistoryEntry> history = std::exchange(state_.history, {});
    const bool unchanged = next == state_;
    next.history = std::move(history);
    if (unchanged) {
        state_.history = std::move(next.history);
        return false;
    }
    try {
        write(next);
    } catch (...) {
        state_.history = std::move(next.history);
        throw;
    }
    swapIn(next, std::move(sessions));
    return true;
}

void SQLiteProfileStore::write(ProfileSyncState& next) {
    if (next.schema < SyncedProfile::gestureSchema && anyUsesGestures(next)) next.schema = SyncedProfile::gestureSchema;
    database_.save(next);
}

void SQLiteProfileStore::swapIn(ProfileSyncState& next, std::optional<HistoryCheckpointPolicy> sessions) {
    // Swapped first, so that nothing can fail between the save and the swap;
    // `next` then holds the state before.
    std::swap(state_, next);
    ProfileStoreSnapshot before = publicSnapshot(next);
    ProfileStoreSnapshot after = publicSnapshot(state_);
    if (sessions) {
        historySessions_ = std::move(*sessions);
    } else if (before.profiles != after.profiles) {
        historySessions_ = {};
    }
    if (before != after) notifyObservers(ProfileStoreChange{std::move(before), std::move(after)});
    if (const std::function<void()> tell = onSyncChange) tell();
}

std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError>
DatabaseProfileHistory::entries(const UUID& profileID) const {
    std::vector<ProfileHistoryEntry> result = historyEntries(store_.state_.history, profileID);
    for (ProfileHistoryEntry& entry : result) entry.profile = store_.state_.attachLocalTargets(entry.profile);
    return result;
}

bool DatabaseProfileHistory::record(const Profile& version, bool forceCheckpoint) {
    const Date time = store_.now_();
    HistoryCheckpointPolicy sessions = store_.historySessions_;
    if (sessions.shouldCheckpoint(version.id, time, forceCheckpoint)) {
        ProfileSyncState working = store_.state_;
        const Profile stripped = working.detachLocalTargets(version);
        working.appendHistory(stripped, time);
        try {
            store_.commit(std::move(working));
        } catch (const Error&) {
            return false;
        }
    }
    store_.historySessions_ = std::move(sessions);
    return true;
}

bool DatabaseProfileHistory::removeHistory(const UUID& profileID) {
    ProfileSyncState working = store_.state_;
    std::erase_if(working.history, [&](const ProfileHistoryEntry& entry) { return entry.profile.id == profileID; });
    try {
        store_.commit(std::move(working));
    } catch (const Error&) {
        return false;
    }
    return true;
}

} // namespace lorvo
