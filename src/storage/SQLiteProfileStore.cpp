// SPDX-License-Identifier: MIT
#include "storage/SQLiteProfileStore.h"

#include "storage/LocalActionTarget.h"
#include "storage/ProfileDefaults.h"
#include "storage/ProfileStoreError.h"
#include "storage/ProfileSyncError.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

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
    if (!readBack) throw ProfileSyncError::storageUnavailable();
    // The comparison reads every stored version, into a copy of its own: the
    // state kept reads them when asked for, as after every other start.
    ProfileSyncState checked = *readBack;
    checked.history = readBack->history.detached();
    if (checked != migrated) throw ProfileSyncError::storageUnavailable();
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
    state.history = StoredHistory(std::move(history));
    if (anyUsesGestures(state)) state.schema = SyncedProfile::gestureSchema;
    return state;
}

namespace {

bool hasMachineLocalParts(const Profile& profile) {
    bool found = false;
    forEachMacAction(profile,
                     [&found](const MacAction& action) { found = found || action.asFile() || action.asShortcut(); });
    return found;
}

} // namespace

const SharedProfile& SQLiteProfileStore::published(const SharedProfile& stored, const ProfileSyncState& state) const {
    if (const auto found = publishedForms_.find(stored.get()); found != publishedForms_.end()) {
        return found->second.published;
    }
    SharedProfile form = hasMachineLocalParts(*stored) ? shareProfile(state.attachLocalTargets(*stored)) : stored;
    storedForms_.insert_or_assign(form.get(), stored);
    return publishedForms_.emplace(stored.get(), Published{stored, std::move(form)}).first->second.published;
}

void SQLiteProfileStore::forgetUnusedPublishedForms(const ProfileSyncState& before) const {
    // Usually one profile was replaced, at its place: only those are looked for.
    const ProfileList& now = state_.snapshot.profiles;
    const ProfileList& old = before.snapshot.profiles;
    for (std::size_t i = 0; i < old.size(); ++i) {
        const SharedProfile& stored = old.shared(i);
        if (i < now.size() && now.shared(i) == stored) continue;
        if (std::ranges::find(now.shared(), stored) != now.shared().end()) continue;
        if (const auto found = publishedForms_.find(stored.get()); found != publishedForms_.end()) {
            storedForms_.erase(found->second.published.get());
            publishedForms_.erase(found);
        }
    }
}

ProfileStoreSnapshot SQLiteProfileStore::publicSnapshot(const ProfileSyncState& state) const {
    std::vector<SharedProfile> profiles;
    profiles.reserve(state.snapshot.profiles.size());
    for (const SharedProfile& stored : state.snapshot.profiles.shared()) profiles.push_back(published(stored, state));
    return ProfileStoreSnapshot{ProfileList(std::move(profiles)), state.snapshot.manualProfileID};
}

ProfileStoreSnapshot SQLiteProfileStore::snapshot() const { return publicSnapshot(state_); }

Profile SQLiteProfileStore::manualProfile() const {
    // The same profile the snapshot holds, without the others.
    const ProfileList& profiles = state_.snapshot.profiles;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].id == state_.snapshot.manualProfileID) return *published(profiles.shared(i), state_);
    }
    return state_.snapshot.manualProfile();
}

bool SQLiteProfileStore::save(const Profile& profile) {
    // Editors save after every change they might have made; most of those
    // saves change nothing.
    const ProfileList& profiles = state_.snapshot.profiles;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].id == profile.id && *published(profiles.shared(i), state_) == profile) return false;
    }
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

    // Profiles and history versions are shared, so the working copy costs
    // the bookkeeping maps; `state_` stays as it is until the commit.
    ProfileSyncState working = state_;
    const ProfileStoreSnapshot& old = state_.snapshot;
    // A profile handed back as it was published is the stored one; only the
    // others are stripped.
    std::vector<SharedProfile> stripped;
    stripped.reserve(next.profiles.size());
    std::unordered_map<UUID, const SharedProfile*> strippedByID;
    for (const SharedProfile& profile : next.profiles.shared()) {
        const auto known = storedForms_.find(profile.get());
        stripped.push_back(known != storedForms_.end() ? known->second
                                                       : shareProfile(working.detachLocalTargets(*profile)));
    }
    for (const SharedProfile& profile : stripped) strippedByID.emplace(profile->id, &profile);

    const Date time = now_();
    std::vector<const Profile*> checkpoints;
    for (const SharedProfile& version : old.profiles.shared()) {
        const auto replacement = strippedByID.find(version->id);
        if (replacement != strippedByID.end() && sameProfile(*replacement->second, version)) continue;
        if (sessions.shouldCheckpoint(version->id, time, restoring == version->id))
            checkpoints.push_back(version.get());
    }
    try {
        // A checkpoint reads that profile's stored versions, which can turn out damaged.
        for (const Profile* version : checkpoints) working.appendHistory(*version, time);
        working.snapshot = ProfileStoreSnapshot{ProfileList(std::move(stripped)), next.manualProfileID};
        working.recordLocalChanges(old);
        return commit(std::move(working), std::move(sessions));
    } catch (const Error&) {
        return false;
    }
}

bool SQLiteProfileStore::commit(ProfileSyncState next, std::optional<HistoryCheckpointPolicy> sessions) {
    if (next == state_) return false;
    write(next);
    swapIn(next, std::move(sessions));
    return true;
}

void SQLiteProfileStore::write(ProfileSyncState& next) {
    const std::vector<UUID> changedHistory = StoredHistory::changedProfiles(state_.history, next.history);
    if (next.schema < SyncedProfile::gestureSchema) {
        // What the stored state held was looked at when it came in; only
        // what enters now can raise the schema.
        bool gestures = state_.schema >= SyncedProfile::gestureSchema && anyUsesGestures(next);
        std::unordered_set<const Profile*> stored;
        stored.reserve(state_.snapshot.profiles.size());
        for (const SharedProfile& profile : state_.snapshot.profiles.shared()) stored.insert(profile.get());
        for (const SharedProfile& profile : next.snapshot.profiles.shared()) {
            gestures = gestures || (!stored.contains(profile.get()) && profile->hasGestures());
        }
        for (const UUID& id : changedHistory) {
            for (const HistoryItem& item : next.history.itemsOf(id))
                gestures = gestures || item.entry->profile.hasGestures();
        }
        if (gestures) next.schema = SyncedProfile::gestureSchema;
    }
    database_.save(next, state_, changedHistory);
}

void SQLiteProfileStore::swapIn(ProfileSyncState& next, std::optional<HistoryCheckpointPolicy> sessions) {
    // Swapped first, so that nothing can fail between the save and the swap;
    // `next` then holds the state before.
    std::swap(state_, next);
    ProfileStoreSnapshot before = publicSnapshot(next);
    if (next.targets != state_.targets) {
        // Public forms are made with the targets of their time.
        publishedForms_.clear();
        storedForms_.clear();
    }
    ProfileStoreSnapshot after = publicSnapshot(state_);
    forgetUnusedPublishedForms(next);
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
    std::vector<HistoryItem> items;
    try {
        items = store_.state_.history.itemsOf(profileID);
    } catch (const Error&) {
        // A version that does not read as it was stored.
        return std::unexpected(ProfileHistoryError::unreadable());
    }
    std::vector<ProfileHistoryEntry> result;
    result.reserve(items.size());
    for (const HistoryItem& item : items) {
        result.push_back({item.entry->id, store_.state_.attachLocalTargets(item.entry->profile), item.entry->savedAt});
    }
    std::ranges::stable_sort(
        result, [](const ProfileHistoryEntry& a, const ProfileHistoryEntry& b) { return a.savedAt > b.savedAt; });
    return result;
}

bool DatabaseProfileHistory::record(const Profile& version, bool forceCheckpoint) {
    const Date time = store_.now_();
    HistoryCheckpointPolicy sessions = store_.historySessions_;
    if (sessions.shouldCheckpoint(version.id, time, forceCheckpoint)) {
        try {
            ProfileSyncState working = store_.state_;
            const Profile stripped = working.detachLocalTargets(version);
            working.appendHistory(stripped, time);
            store_.commit(std::move(working));
        } catch (const Error&) {
            return false;
        }
    }
    store_.historySessions_ = std::move(sessions);
    return true;
}

bool DatabaseProfileHistory::removeHistory(const UUID& profileID) {
    try {
        ProfileSyncState working = store_.state_;
        working.history.remove(profileID);
        store_.commit(std::move(working));
    } catch (const Error&) {
        return false;
    }
    return true;
}

} // namespace lorvo
