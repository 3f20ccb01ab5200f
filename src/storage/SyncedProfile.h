// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/Json.h"
#include "base/UUID.h"
#include "model/Profile.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace lorvo {

// One version of one profile as it travels through sync: a local change
// waiting to be sent, the version known to be on the server, or a received
// record. Its JSON is also the payload of the profile's server record.
struct SyncedProfile {
    // A record without trackpad gestures; builds that do not know gestures read it.
    static constexpr std::int64_t plainSchema = 1;
    // A record that may carry gesture mappings.
    static constexpr std::int64_t gestureSchema = 2;

    std::int64_t schema = plainSchema;
    UUID id;                        // the profile's id, also the server record's name
    UUID revision;                  // a fresh random UUID for every recorded local change
    std::optional<Profile> profile; // stripped form; absent for a deletion
    std::int64_t position = 0;      // the profile's index in the recording Mac's list

    bool isDeletion() const { return !profile; }

    // Throws ProfileSyncError::invalidDocument for a schema other than 1 or 2, a
    // schema-1 record whose profile has gestures, a negative position, a profile
    // whose id is not the record's, or a profile that still carries
    // machine-local data; the profile's own ProfileError for an invalid profile.
    void validate() const;

    // {"schema", "id", "revision", "profile" (left out for a deletion), "position"};
    // every key but "profile" is required.
    static SyncedProfile fromJson(const JsonReader& reader);
    Json toJson(const ProfileJsonWriter& writeProfile = &Profile::toJson) const;

    // The record's payload bytes, written by the shared encoder.
    Bytes encode() const;
    // One record from payload bytes; throws DecodingError. Does not validate.
    static SyncedProfile decode(std::string_view payload);
    static SyncedProfile decode(const Bytes& payload);

    friend bool operator==(const SyncedProfile&, const SyncedProfile&) = default;
};

// A received version that clashes with a local change (or deletes the selected
// profile) and waits for the user's decision. Identified by `remote.id`.
struct ProfileSyncConflict {
    SyncedProfile remote;

    const UUID& id() const { return remote.id; }

    // {"remote": SyncedProfile}, required.
    static ProfileSyncConflict fromJson(const JsonReader& reader) {
        return {SyncedProfile::fromJson(reader["remote"])};
    }
    Json toJson(const ProfileJsonWriter& writeProfile = &Profile::toJson) const {
        return Json{{"remote", remote.toJson(writeProfile)}};
    }

    friend bool operator==(const ProfileSyncConflict&, const ProfileSyncConflict&) = default;
};

} // namespace lorvo
