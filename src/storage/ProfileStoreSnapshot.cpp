#include "storage/ProfileStoreSnapshot.h"

#include "storage/ProfileStoreError.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace lorvo {

void ProfileStoreSnapshot::validate() const {
    if (profiles.empty()) throw ProfileStoreError::invalidSnapshot();
    std::set<UUID> ids;
    for (const Profile& profile : profiles) ids.insert(profile.id);
    if (ids.size() != profiles.size()) throw ProfileStoreError::invalidSnapshot();
    if (!profile(manualProfileID)) throw ProfileStoreError::invalidSnapshot();
    for (const Profile& profile : profiles) profile.validate();
}

const Profile* ProfileStoreSnapshot::profile(const UUID& id) const {
    const auto found = std::ranges::find(profiles, id, &Profile::id);
    return found == profiles.end() ? nullptr : &*found;
}

const Profile& ProfileStoreSnapshot::manualProfile() const {
    if (const Profile* selected = profile(manualProfileID)) return *selected;
    throw std::logic_error("The snapshot has no profile with its selected id.");
}

ProfileStoreSnapshot ProfileStoreSnapshot::fromJson(const JsonReader& reader) {
    ProfileStoreSnapshot snapshot;
    snapshot.profiles = reader["profiles"].array(Profile::fromJson);
    snapshot.manualProfileID = reader["manualProfileID"].uuid();
    if (snapshot.profiles.empty() || !snapshot.profile(snapshot.manualProfileID)) {
        throw ProfileStoreError::invalidSnapshot();
    }
    for (const Profile& profile : snapshot.profiles) profile.validate();
    snapshot.validate();
    return snapshot;
}

Json ProfileStoreSnapshot::toJson() const {
    Json list = Json::array();
    for (const Profile& profile : profiles) list.push_back(profile.toJson());
    return Json{{"manualProfileID", JsonValue::uuid(manualProfileID)}, {"profiles", std::move(list)}};
}

} // namespace lorvo
