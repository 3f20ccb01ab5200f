// SPDX-License-Identifier: MIT
#include "storage/UserDefaultsProfileStore.h"

#include "storage/ProfileDefaults.h"

#include <set>

namespace lorvo {
namespace {

bool hasDistinctIDs(const std::vector<Profile>& profiles) {
    std::set<UUID> ids;
    for (const Profile& profile : profiles) {
        if (!ids.insert(profile.id).second) return false;
    }
    return true;
}

} // namespace

UserDefaultsProfileStore::UserDefaultsProfileStore(std::shared_ptr<UserDefaults> defaults,
                                                   std::shared_ptr<UserDefaultsProfileHistoryStore> history)
    : defaults_(std::move(defaults)), history_(std::move(history)) {}

std::vector<Profile> UserDefaultsProfileStore::storedProfiles() const {
    const std::optional<Bytes> bytes = defaults_->data(ProfileDefaults::profilesKey);
    if (!bytes) return Profile::defaultProfiles();
    try {
        std::vector<Profile> profiles = ProfileDefaults::decodeProfiles(*bytes);
        if (profiles.empty() || !hasDistinctIDs(profiles)) return Profile::defaultProfiles();
        for (const Profile& profile : profiles) profile.validate();
        return profiles;
    } catch (const DecodingError&) {
    } catch (const ProfileError&) {
    }
    return Profile::defaultProfiles();
}

UUID UserDefaultsProfileStore::storedManualProfileID(const std::vector<Profile>& profiles) const {
    const auto selected =
        ProfileDefaults::selectedProfileID(defaults_->string(ProfileDefaults::activeProfileKey), profiles);
    return selected ? *selected : profiles.front().id;
}

ProfileStoreSnapshot UserDefaultsProfileStore::snapshot() const {
    std::vector<Profile> profiles = storedProfiles();
    const UUID selected = storedManualProfileID(profiles);
    return ProfileStoreSnapshot{std::move(profiles), selected};
}

bool UserDefaultsProfileStore::recordHistory(const ProfileStoreSnapshot& previous, const ProfileStoreSnapshot& current,
                                             std::optional<UUID> restoring) {
    return history_->recordChanges(previous.profiles, current.profiles, restoring);
}

bool UserDefaultsProfileStore::selectionNeedsWriting(const ProfileStoreSnapshot& next,
                                                     const ProfileStoreSnapshot& previous) const {
    // While the stored key is absent or names no profile, the first profile
    // counts as selected; a new order would then silently select another one.
    return next.manualProfileID != previous.manualProfileID ||
           storedManualProfileID(next.profiles) != next.manualProfileID;
}

bool UserDefaultsProfileStore::commit(const ProfileStoreSnapshot& next, const ProfileStoreSnapshot& previous,
                                      std::optional<UUID> restoring) {
    if (next == previous || next.profiles.empty() || !hasDistinctIDs(next.profiles)) return false;
    Bytes library;
    try {
        library = ProfileDefaults::encodeProfiles(next.profiles);
    } catch (const EncodingError&) {
        return false;
    }
    const bool writesSelection = selectionNeedsWriting(next, previous);
    // A commit that fails after its history step must not leave that step
    // written: a removed profile's history would be gone while it stays.
    const UserDefaultsProfileHistoryStore::Saved historyBefore = history_->saved();
    if (!recordHistory(previous, next, restoring)) return false;

    const std::optional<UserDefaultsValue> storedLibrary = defaults_->object(ProfileDefaults::profilesKey);
    if (!defaults_->set(ProfileDefaults::profilesKey, UserDefaultsValue::bytes(std::move(library)))) {
        history_->restore(historyBefore);
        return false;
    }
    if (writesSelection && !defaults_->set(ProfileDefaults::activeProfileKey,
                                           UserDefaultsValue::text(next.manualProfileID.uuidString()))) {
        // Without its selection the new library would read back with another
        // profile selected than the one reported; put the old one back.
        storedLibrary ? defaults_->set(ProfileDefaults::profilesKey, *storedLibrary)
                      : defaults_->remove(ProfileDefaults::profilesKey);
        history_->restore(historyBefore);
        return false;
    }
    // A new selection ends every profile's edit session.
    if (next.manualProfileID != previous.manualProfileID) history_->resetSessions();
    notifyObservers(ProfileStoreChange{previous, next});
    return true;
}

} // namespace lorvo
