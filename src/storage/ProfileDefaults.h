// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "base/UUID.h"
#include "model/Profile.h"
#include "storage/ProfileHistoryEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user-defaults keys under which the preview stores keep their data, and
// which the database store migrates once into an empty database, with the
// forms of their values.
namespace lorvo::ProfileDefaults {

// Bytes: the JSON array of the library's profiles, in list order.
inline constexpr std::string_view profilesKey = "LorvoProfiles";
// Text: the selected profile's UUID, upper case.
inline constexpr std::string_view activeProfileKey = "LorvoActiveProfile";
// Bytes: the JSON array of the history entries of all profiles.
inline constexpr std::string_view historyKey = "LorvoProfileHistory";

// Written with the shared encoder; throw EncodingError for text that is not UTF-8.
Bytes encodeProfiles(const std::vector<Profile>& profiles);
Bytes encodeHistory(const std::vector<ProfileHistoryEntry>& entries);

// Read without validating the profiles (a history entry validates its own);
// throw DecodingError, or the ProfileError of a history entry's profile.
std::vector<Profile> decodeProfiles(const Bytes& bytes);
std::vector<ProfileHistoryEntry> decodeHistory(const Bytes& bytes);

// The profile of `profiles` that the stored selection text names (a UUID in
// either letter case); none when the text is absent, no UUID, or names none
// of them.
std::optional<UUID> selectedProfileID(const std::optional<std::string>& text, const std::vector<Profile>& profiles);

} // namespace lorvo::ProfileDefaults
