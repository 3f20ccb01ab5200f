// SPDX-License-Identifier: MIT
#include "storage/ProfileList.h"

#include <algorithm>

namespace lorvo {

// Stores profiles behind shared pointers and compares them by value. Pointer identity is tested
// first, which spares a full comparison when two lists share a profile and makes two nulls equal;
// a null never equals a profile.
bool sameProfile(const SharedProfile& a, const SharedProfile& b) { return a == b || (a && b && *a == *b); }

ProfileList::ProfileList(std::vector<Profile> profiles) {
    profiles_.reserve(profiles.size());
    for (Profile& profile : profiles) profiles_.push_back(shareProfile(std::move(profile)));
}

ProfileList::ProfileList(std::initializer_list<Profile> profiles) {
    profiles_.reserve(profiles.size());
    // Elements of an initializer list are const, so they are copied here, whereas the vector
    // constructor moves them.
    for (const Profile& profile : profiles) profiles_.push_back(shareProfile(profile));
}

std::vector<Profile> ProfileList::copies() const {
    std::vector<Profile> result;
    result.reserve(profiles_.size());
    for (const SharedProfile& profile : profiles_) result.push_back(*profile);
    return result;
}

bool operator==(const ProfileList& a, const ProfileList& b) {
    return std::ranges::equal(a.profiles_, b.profiles_, sameProfile);
}

bool operator==(const ProfileList& a, const std::vector<Profile>& b) { return std::ranges::equal(a, b); }

} // namespace lorvo
