// SPDX-License-Identifier: MIT
#include "storage/ProfileStoreSnapshot.h"

#include "storage/ProfileStoreError.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace lorvo {

namespace {

// Checks, searches and serialises a library snapshot. The full validate tests the list first and
// then each profile, while the other overload leaves out profiles whose pointers it shares with a
// snapshot that passed before. The selection is stored as an id, so profile() resolves it by a
// linear search. A snapshot returned by fromJson has passed the same checks as the full validate.
bool haveDistinctIDs(const ProfileList& profiles) {
    std::vector<UUID> ids;
    ids.reserve(profiles.size());
    for (const Profile& profile : profiles) ids.push_back(profile.id);
    // Sorting puts equal ids side by side, so comparing neighbours finds a duplicate: B, A, B
    // becomes A, B, B. The ids are copies, so the list keeps its order.
    std::ranges::sort(ids);
    return std::ranges::adjacent_find(ids) == ids.end();
}

} // namespace

void ProfileStoreSnapshot::validate() const {
    if (profiles.empty()) throw ProfileStoreError::invalidSnapshot();
    if (!haveDistinctIDs(profiles)) throw ProfileStoreError::invalidSnapshot();
    if (!profile(manualProfileID)) throw ProfileStoreError::invalidSnapshot();
    for (const Profile& profile : profiles) profile.validate();
}

void ProfileStoreSnapshot::validate(const ProfileStoreSnapshot& valid) const {
    // The same ids in the same order (an edit): only the replaced profiles
    // are new here.
    const bool sameIDs = profiles.size() == valid.profiles.size() &&
                         std::ranges::equal(profiles, valid.profiles, {}, &Profile::id, &Profile::id);
    if (sameIDs) {
        // An equal id sequence already rules out an empty list and duplicate ids, because `valid`
        // has neither. The selection is separate and may have changed.
        if (!profile(manualProfileID)) throw ProfileStoreError::invalidSnapshot();
        for (std::size_t i = 0; i < profiles.size(); ++i) {
            // Pointers are compared, not contents, so an equal profile in a new object is
            // validated again.
            if (profiles.shared(i) != valid.profiles.shared(i)) profiles[i].validate();
        }
        return;
    }
    if (profiles.empty()) throw ProfileStoreError::invalidSnapshot();
    if (!haveDistinctIDs(profiles)) throw ProfileStoreError::invalidSnapshot();
    if (!profile(manualProfileID)) throw ProfileStoreError::invalidSnapshot();
    // Positions no longer match once ids were added, removed or moved, so shared profiles are
    // recognised by address. A list that was only reordered validates no profile again.
    std::unordered_set<const Profile*> checked;
    checked.reserve(valid.profiles.size());
    for (const SharedProfile& profile : valid.profiles.shared()) checked.insert(profile.get());
    for (const SharedProfile& profile : profiles.shared()) {
        if (!checked.contains(profile.get())) profile->validate();
    }
}

const Profile* ProfileStoreSnapshot::profile(const UUID& id) const {
    const auto found = std::ranges::find(profiles, id, &Profile::id);
    // The pointer leads into the shared profile and stays usable only while some list or shared
    // pointer still holds that profile.
    return found == profiles.end() ? nullptr : &*found;
}

const Profile& ProfileStoreSnapshot::manualProfile() const {
    if (const Profile* selected = profile(manualProfileID)) return *selected;
    throw std::logic_error("The snapshot has no profile with its selected id.");
}

ProfileStoreSnapshot ProfileStoreSnapshot::fromJson(const JsonReader& reader) {
    ProfileStoreSnapshot snapshot;
    snapshot.profiles = ProfileList(reader["profiles"].array(Profile::fromJson));
    snapshot.manualProfileID = reader["manualProfileID"].uuid();
    if (snapshot.profiles.empty() || !snapshot.profile(snapshot.manualProfileID)) {
        throw ProfileStoreError::invalidSnapshot();
    }
    for (const Profile& profile : snapshot.profiles) profile.validate();
    // All that the whole snapshot's validation adds to the checks above.
    if (!haveDistinctIDs(snapshot.profiles)) throw ProfileStoreError::invalidSnapshot();
    return snapshot;
}

Json ProfileStoreSnapshot::toJson(const ProfileJsonWriter& writeProfile) const {
    Json list = Json::array();
    for (const Profile& profile : profiles) list.push_back(writeProfile(profile));
    return Json{{"manualProfileID", JsonValue::uuid(manualProfileID)}, {"profiles", std::move(list)}};
}

} // namespace lorvo
