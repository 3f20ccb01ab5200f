// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"
#include "storage/ProfileSyncState.h"
#include "storage/SQLite.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace lorvo {

// The one place where the stored profile data touches the disk: an SQLite
// file with a row for each thing that changes on its own: each scalar setting,
// each profile (its place in the list and its JSON), each record of each sync
// table, each machine-local target, each account archive and each history
// version. Every row carries a digest of its content, checked when the row is
// read. A save writes, in one transaction, only the rows whose content
// changed. History versions are read when the state's history is first asked
// for them. Every database failure is thrown as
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
    // A new file's pages: a profile row of a few KB spans one or two.
    static constexpr int newFilePageSize = 4096;
    // Beside a file that held the whole state in one row, the copy of that
    // file made before it was rewritten; removed at the next start.
    static constexpr std::string_view formerFormBackupSuffix = ".v1-backup";

    // Opens or creates the database file at `file`, creating its missing
    // folders first (a failure there throws the file system's own error).
    // Sets WAL and synchronous FULL on every open and creates the tables when
    // missing. Throws storageUnavailable when the file cannot be opened or set
    // up; no connection is left open then.
    //
    // A file that is neither absent nor empty must read as a sound database
    // first: whole pages, no fault found by SQLite's quick check, and, once it
    // has ever stored a state, the rows of that state. Otherwise (a file cut
    // short, a damaged disk) it is refused with storageUnavailable before
    // anything is written, and left byte for byte as it was, so that a damaged
    // database is never taken for a new one and replaced.
    explicit ProfileDatabase(const std::filesystem::path& file, std::shared_ptr<Log> log = nullptr);
    ~ProfileDatabase();
    ProfileDatabase(const ProfileDatabase&) = delete;
    ProfileDatabase& operator=(const ProfileDatabase&) = delete;

    // The stored state, validated; none for a new, empty database. A row
    // whose digest does not match its content, or that cannot be read, throws
    // storageUnavailable; a row that is not the JSON of its thing throws the
    // decoder's error, and an invalid state the validation's error. The
    // history is read later, when asked for, with the same checks.
    //
    // A file in the former form (the whole state as one JSON document in one
    // row) is read once, copied beside itself (`formerFormBackupSuffix`) and
    // rewritten in rows in one transaction that also drops the old row. The
    // copy of an earlier rewrite is removed once a file in rows was read. The
    // rewritten file then takes the page size of a new file (one more
    // rewrite, atomic under SQLite's rollback journal; should it fail, the
    // file keeps its pages).
    std::optional<ProfileSyncState> load();

    // Writes `next` over `stored`, the state this database holds now (the one
    // `load` or the previous save gave): only the rows that differ, in one
    // immediate transaction. The profiles that changed, the records that
    // changed and the history versions that entered are validated first; an
    // invalid state is never written and its error is thrown. Any failure of
    // the transaction rolls it back, so the stored rows stay, and throws
    // storageUnavailable. Durable when it returns.
    void save(const ProfileSyncState& next, const ProfileSyncState& stored);
    // The same with the profiles whose history differs between the two
    // (StoredHistory::changedProfiles), for a caller that has them already.
    void save(const ProfileSyncState& next, const ProfileSyncState& stored, const std::vector<UUID>& changedHistory);
    // Replaces every stored row with the rows of `state` (the first state of
    // a new database), validated whole first.
    void save(const ProfileSyncState& state);

    // The file's page size in bytes.
    std::int64_t pageSize() const;

private:
    class Rows;
    // Logs a failed database call and throws it as storageUnavailable.
    [[noreturn]] void fail(std::string_view operation, const SQLiteError& error) const;
    std::optional<ProfileSyncState> rewriteFormerForm();
    // Gives a rewritten file of other pages the pages of a new file.
    void repage();
    ProfileSyncState readRows();

    std::optional<Logger> log_;
    std::filesystem::path file_;
    std::shared_ptr<SQLiteConnection> connection_;
    std::shared_ptr<Rows> rows_;
    enum class Form { empty, formerRow, rows };
    Form form_ = Form::empty;
    // This run rewrote a file of the former form, whose copy stays until the next start.
    bool rewroteFormerForm_ = false;
};

} // namespace lorvo
