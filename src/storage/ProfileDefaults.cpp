// SPDX-License-Identifier: MIT
#include "storage/ProfileDefaults.h"

#include "base/Json.h"

#include <algorithm>

namespace lorvo::ProfileDefaults {
namespace {

// Turns lists of profiles and history entries into JSON bytes and back, and resolves a stored
// selection against loaded profiles. Two private helpers convert between JSON and bytes, while the
// form of each element is left to Profile and ProfileHistoryEntry. The profiles must be decoded
// before a selection can be resolved, because it is looked up among them.
Bytes encoded(const Json& json) {
    const std::string text = JsonText::encode(json);
    return Bytes(text.begin(), text.end());
}

Json parsed(const Bytes& bytes) {
    return JsonText::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

Bytes encodeProfiles(const std::vector<Profile>& profiles) {
    Json list = Json::array();
    for (const Profile& profile : profiles) list.push_back(profile.toJson());
    return encoded(list);
}

Bytes encodeHistory(const std::vector<ProfileHistoryEntry>& entries) {
    return encoded(ProfileHistoryEntry::listToJson(entries));
}

std::vector<Profile> decodeProfiles(const Bytes& bytes) {
    const Json json = parsed(bytes);
    return JsonReader(json).array(Profile::fromJson);
}

std::vector<ProfileHistoryEntry> decodeHistory(const Bytes& bytes) {
    const Json json = parsed(bytes);
    return ProfileHistoryEntry::listFromJson(JsonReader(json));
}

std::optional<UUID> selectedProfileID(const std::optional<std::string>& text, const std::vector<Profile>& profiles) {
    if (!text) return std::nullopt;
    const std::optional<UUID> id = UUID::parse(*text);
    // Text that parses as a UUID but matches no profile counts as no selection, so a returned id
    // can be found in `profiles`.
    if (!id || std::ranges::find(profiles, *id, &Profile::id) == profiles.end()) return std::nullopt;
    return id;
}

} // namespace lorvo::ProfileDefaults
