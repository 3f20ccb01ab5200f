// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"
#include "base/Json.h"
#include "base/UUID.h"
#include "model/Profile.h"

#include <vector>

namespace lorvo {

// One earlier version of a profile, kept by the edit history. `profile.id` is
// the id of the profile it belongs to; `id` is the entry's own.
struct ProfileHistoryEntry {
    UUID id;
    Profile profile;
    Date savedAt;

    // {"id": UUID text, "profile": Profile, "savedAt": seconds since 2001}, all
    // required. The profile is read and validated first, so an entry holding an
    // invalid profile fails with its ProfileError.
    static ProfileHistoryEntry fromJson(const JsonReader& reader);
    Json toJson() const;

    // A history list: a JSON array of entries in list order. One bad entry
    // fails the whole list.
    static std::vector<ProfileHistoryEntry> listFromJson(const JsonReader& reader);
    static Json listToJson(const std::vector<ProfileHistoryEntry>& entries);

    friend bool operator==(const ProfileHistoryEntry&, const ProfileHistoryEntry&) = default;
};

} // namespace lorvo
