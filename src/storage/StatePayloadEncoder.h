#pragma once

#include "base/UUID.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileSyncState.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace lorvo {

// Writes a state's payload exactly as the shared encoder writes
// `state.toJson()`, but keeps the text of every profile and history entry it
// wrote and reuses it while the profile or entry stays equal. The profiles
// are most of the payload and an edit changes one or two of them, so a commit
// encodes little more than what it changed.
class StatePayloadEncoder {
public:
    // Throws EncodingError like the shared encoder; nothing is kept then.
    std::string encode(const ProfileSyncState& state);

private:
    struct EncodedEntry {
        ProfileHistoryEntry entry;
        std::string text; // the entry as an element of the payload's history array
    };
    struct EncodedProfile {
        Profile profile;
        int depth = 0;    // how deeply it is nested in the payload
        std::string text; // the profile's text at that depth
    };
    // By profile id: the snapshot and the sync records often hold one profile
    // in several places, and sometimes different versions of it.
    using EncodedProfiles = std::unordered_map<UUID, std::vector<EncodedProfile>>;

    // The payload with an empty history.
    std::string encodeExceptHistory(const ProfileSyncState& state);
    // The text of `profile` nested `depth` deep, moved into `kept`.
    const std::string& profileText(const Profile& profile, int depth, EncodedProfiles& kept);
    // Puts the history's text into `payload`, whose history is still "[]".
    void encodeHistory(const ProfileSyncState& state, std::string& payload);

    EncodedProfiles profiles_;
    std::unordered_map<UUID, EncodedEntry> entries_;
};

} // namespace lorvo
