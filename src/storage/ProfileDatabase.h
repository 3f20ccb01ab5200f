#pragma once

#include "storage/ProfileSyncState.h"
#include "storage/SQLite.h"
#include "storage/StatePayloadEncoder.h"

#include <filesystem>
#include <optional>

namespace lorvo {

// The one place where the stored profile data touches the disk: an SQLite
// file with a single row that holds the whole ProfileSyncState as one JSON
// document. It knows nothing of profiles or sync beyond validating the state
// it reads and writes. Main thread only.
class ProfileDatabase {
public:
    // Read-write, create, full-mutex (serialized): 0x10006.
    static const int openFlags;
    // How long a call waits for another process that holds the file.
    static constexpr int busyTimeoutMilliseconds = 3000;

    // Opens or creates the database file at `file`, creating its missing
    // folders first (a failure there throws the file system's own error).
    // Sets WAL and synchronous FULL on every open and creates the table when
    // missing; a new file gets 64 KiB pages. Throws ProfileSyncError::storageUnavailable when the file cannot
    // be opened or set up; no connection is left open then.
    explicit ProfileDatabase(const std::filesystem::path& file);

    // The stored state, validated; none for a new, empty database. Throws
    // storageUnavailable when the row cannot be read or its payload has no
    // bytes, the decoder's error for a payload that is not the state's JSON,
    // and the validation's error for an invalid state.
    std::optional<ProfileSyncState> load();

    // Validates `state` (an invalid state is never written and its error is
    // thrown), encodes it as the shared encoder does and replaces the row in one
    // immediate transaction. Any failure of the transaction rolls it back, so
    // the previous row stays, and throws storageUnavailable. Durable when it
    // returns.
    void save(const ProfileSyncState& state);

private:
    SQLiteConnection connection_;
    StatePayloadEncoder encoder_;
};

} // namespace lorvo
