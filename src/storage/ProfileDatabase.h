#pragma once

#include "platform/Log.h"
#include "storage/ProfileSyncState.h"
#include "storage/SQLite.h"
#include "storage/StatePayloadEncoder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace lorvo {

// The one place where the stored profile data touches the disk: an SQLite
// file with a single row that holds the whole ProfileSyncState as one JSON
// document. It knows nothing of profiles or sync beyond validating the state
// it reads and writes. Every database failure is thrown as
// ProfileSyncError::storageUnavailable carrying SQLite's result code and
// message, which are also logged (category "storage") when there is a log.
// Main thread only.
class ProfileDatabase {
public:
    // Read-write, create, full-mutex (serialized): 0x10006.
    static const int openFlags;
    // How long a call waits for another process that holds the file.
    static constexpr int busyTimeoutMilliseconds = 3000;
    static constexpr std::string_view logCategory = "storage";

    // Opens or creates the database file at `file`, creating its missing
    // folders first (a failure there throws the file system's own error).
    // Sets WAL and synchronous FULL on every open and creates the table when
    // missing; a new file gets 64 KiB pages. Throws storageUnavailable when
    // the file cannot be opened or set up; no connection is left open then.
    //
    // A file that is neither absent nor empty must read as a sound database
    // first: whole pages, no fault found by SQLite's quick check, and, once it
    // has ever stored a state, the state's row. Otherwise (a file cut short, a
    // damaged disk) it is refused with storageUnavailable before anything is
    // written, and left byte for byte as it was, so that a damaged database is
    // never taken for a new one and replaced.
    explicit ProfileDatabase(const std::filesystem::path& file, std::shared_ptr<Log> log = nullptr);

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
    // Logs a failed database call and throws it as storageUnavailable.
    [[noreturn]] void fail(std::string_view operation, const SQLiteError& error) const;

    std::optional<Logger> log_;
    SQLiteConnection connection_;
    StatePayloadEncoder encoder_;
    // The file's header marks it as one that has stored a state (see ProfileDatabase.cpp).
    bool hasStoredAState_ = false;
};

} // namespace lorvo
