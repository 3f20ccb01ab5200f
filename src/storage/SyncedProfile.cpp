// SPDX-License-Identifier: MIT
#include "storage/SyncedProfile.h"

#include "storage/LocalActionTarget.h"
#include "storage/ProfileSyncError.h"

namespace lorvo {

// Checks one sync record and converts it to and from JSON and payload bytes. `encode` writes the
// text of `toJson`, and both `decode` forms end in `fromJson`. None of these conversions calls
// `validate`, so code that needs a checked record has to call it separately.
void SyncedProfile::validate() const {
    if (schema != plainSchema && schema != gestureSchema) throw ProfileSyncError::invalidDocument();
    // A build that reads only schema 1 would drop the gestures silently.
    if (schema == plainSchema && profile && profile->hasGestures()) throw ProfileSyncError::invalidDocument();
    if (position < 0) throw ProfileSyncError::invalidDocument();
    // A deletion carries no profile, so only its schema and position are checked.
    if (!profile) return;
    if (profile->id != id) throw ProfileSyncError::invalidDocument();
    profile->validate();
    if (hasMachineLocalData(*profile)) throw ProfileSyncError::invalidDocument();
}

SyncedProfile SyncedProfile::fromJson(const JsonReader& reader) {
    reader.expectObject();
    SyncedProfile record;
    record.schema = reader["schema"].int64();
    record.id = reader["id"].uuid();
    record.revision = reader["revision"].uuid();
    // A record without this key is read as a deletion.
    if (const auto profile = reader.optional("profile")) record.profile = Profile::fromJson(*profile);
    record.position = reader["position"].int64();
    return record;
}

Json SyncedProfile::toJson(const ProfileJsonWriter& writeProfile) const {
    Json json{{"schema", schema},
              {"id", JsonValue::uuid(id)},
              {"revision", JsonValue::uuid(revision)},
              {"position", position}};
    // Leaving the key out, rather than writing a null, is what marks a deletion.
    if (profile) json["profile"] = writeProfile(*profile);
    return json;
}

Bytes SyncedProfile::encode() const {
    const std::string text = JsonText::encode(toJson());
    return Bytes(text.begin(), text.end());
}

SyncedProfile SyncedProfile::decode(std::string_view payload) {
    const Json json = JsonText::parse(payload);
    return fromJson(JsonReader(json));
}

SyncedProfile SyncedProfile::decode(const Bytes& payload) {
    // The view copies nothing, so `payload` only has to stay alive during this call.
    return decode(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
}

} // namespace lorvo
