// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "base/UUID.h"
#include "model/Profile.h"
#include "storage/ProfileList.h"

#include <vector>

namespace lorvo {

// The profile library at one moment: the profiles in the user's list order
// and the selected one, which the keyboard runs. Every snapshot a store hands
// out is valid. Its profiles are shared: copying a snapshot copies pointers.
struct ProfileStoreSnapshot {
    ProfileList profiles;
    UUID manualProfileID;

    // Throws ProfileStoreError::invalidSnapshot when there is no profile, two
    // profiles share an id or no profile is the selected one; then the first
    // ProfileError of the profiles in list order, unchanged.
    void validate() const;
    // The same checks when `valid` passed them already: the profiles it shares
    // with this snapshot are not validated again.
    void validate(const ProfileStoreSnapshot& valid) const;

    // The first profile with that id; null when there is none.
    const Profile* profile(const UUID& id) const;
    // The selected profile. A valid snapshot always has it; a snapshot without
    // it is a programming error (std::logic_error).
    const Profile& manualProfile() const;

    // {"manualProfileID": UUID text, "profiles": [Profile…]}. Reading decodes
    // both keys, then refuses an empty list or a missing selection with
    // invalidSnapshot, validates each profile and finally the whole snapshot.
    static ProfileStoreSnapshot fromJson(const JsonReader& reader);
    Json toJson(const ProfileJsonWriter& writeProfile = &Profile::toJson) const;

    friend bool operator==(const ProfileStoreSnapshot&, const ProfileStoreSnapshot&) = default;
};

} // namespace lorvo
