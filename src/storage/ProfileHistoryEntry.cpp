// SPDX-License-Identifier: MIT
#include "storage/ProfileHistoryEntry.h"

namespace lorvo {

// Converts history entries to and from JSON, singly or as an array whose elements go through the
// single-entry functions. Reading validates the profile while writing does not, so a list written
// with an invalid profile cannot be read back.
ProfileHistoryEntry ProfileHistoryEntry::fromJson(const JsonReader& reader) {
    ProfileHistoryEntry entry;
    entry.profile = Profile::fromJson(reader["profile"]);
    entry.profile.validate();
    entry.id = reader["id"].uuid();
    entry.savedAt = reader["savedAt"].date();
    return entry;
}

Json ProfileHistoryEntry::toJson() const {
    return Json{{"id", JsonValue::uuid(id)}, {"profile", profile.toJson()}, {"savedAt", JsonValue::date(savedAt)}};
}

std::vector<ProfileHistoryEntry> ProfileHistoryEntry::listFromJson(const JsonReader& reader) {
    return reader.array(fromJson);
}

Json ProfileHistoryEntry::listToJson(const std::vector<ProfileHistoryEntry>& entries) {
    Json list = Json::array();
    for (const ProfileHistoryEntry& entry : entries) list.push_back(entry.toJson());
    return list;
}

} // namespace lorvo
