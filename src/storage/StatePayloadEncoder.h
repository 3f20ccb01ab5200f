#pragma once

#include "base/UUID.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileSyncState.h"

#include <string>
#include <unordered_map>

namespace lorvo {

// Writes a state's payload exactly as the shared encoder writes
// `state.toJson()`, but keeps the text of every history entry it wrote and
// reuses it while the entry stays equal. The history is most of the payload
// and rarely changes between two commits, so a commit encodes little more
// than what it changed.
class StatePayloadEncoder {
public:
    // Throws EncodingError like the shared encoder; the kept texts are then
    // those of the previous call.
    std::string encode(const ProfileSyncState& state);

private:
    struct EncodedEntry {
        ProfileHistoryEntry entry;
        std::string text; // the entry as an element of the payload's history array
    };

    // Puts the history's text into `payload`, whose history is still "[]".
    void encodeHistory(const ProfileSyncState& state, std::string& payload);

    std::unordered_map<UUID, EncodedEntry> entries_;
};

} // namespace lorvo
