#include "storage/ProfileDatabase.h"

#include "storage/ProfileSyncError.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace lorvo {
namespace {

constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS profile_state (id INTEGER PRIMARY KEY CHECK(id=1), payload BLOB NOT NULL)";
constexpr const char* selectPayload = "SELECT payload FROM profile_state WHERE id=1";
constexpr const char* replacePayload = "INSERT OR REPLACE INTO profile_state (id,payload) VALUES (1,?)";

// The header's user version, which nothing else uses, marks a file that has
// stored a state: a file whose row is gone then reads as damaged, while one
// that never stored any (the first start failed before its first save) is
// still new. Set in the transaction of the first save, so both come together.
constexpr const char* readStoredMark = "PRAGMA user_version";
constexpr const char* setStoredMark = "PRAGMA user_version=1";

constexpr const char* countTables = "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='profile_state'";
// Counting reads the row's place, not its payload.
constexpr const char* countStateRows = "SELECT count(*) FROM profile_state WHERE id=1";

std::int64_t integerOf(const SQLiteConnection& connection, const char* sql) {
    SQLiteStatement statement(connection, sql);
    if (!statement.step()) throw SQLiteError(SQLITE_CORRUPT, std::string(sql) + " gave no row.");
    return statement.columnInteger(0);
}

struct ExistingFile {
    bool holdsState = false;
    bool hasStoredAState = false;
};

// Throws SQLiteError unless a file of `size` bytes reads as a sound database
// that, once it has stored a state, still holds it. Reads only.
ExistingFile inspect(const SQLiteConnection& connection, std::uintmax_t size) {
    // SQLite reads a file cut off inside a page as if the rest were zeros,
    // which can look like an empty table; whole pages are all it ever writes.
    const std::int64_t pageSize = integerOf(connection, "PRAGMA page_size");
    if (pageSize <= 0 || size % static_cast<std::uintmax_t>(pageSize) != 0) {
        throw SQLiteError(SQLITE_CORRUPT, "The file ends inside a page of " + std::to_string(pageSize) + " bytes.");
    }
    {
        SQLiteStatement check(connection, "PRAGMA quick_check");
        const std::string verdict = check.step() ? check.columnText(0) : std::string();
        if (verdict != "ok") throw SQLiteError(SQLITE_CORRUPT, "The quick check found: " + verdict);
    }
    ExistingFile file;
    file.hasStoredAState = integerOf(connection, readStoredMark) != 0;
    file.holdsState = integerOf(connection, countTables) > 0 && integerOf(connection, countStateRows) > 0;
    if (file.hasStoredAState && !file.holdsState) {
        throw SQLiteError(SQLITE_CORRUPT, "The database has stored profiles but holds no state row.");
    }
    return file;
}

// After a read-only spell SQLite leaves the shared-memory file (and the log)
// as it made them then, without write permission; once the database is
// writable again every save would fail. Before the open, when the database
// can be written, each of them that cannot is made writable when it is the
// user's own. Gives the refusal, naming the file, when one cannot be.
std::optional<std::string> companionRefusal(const std::filesystem::path& file) {
    struct stat database {};
    if (::stat(file.c_str(), &database) != 0 || ::access(file.c_str(), W_OK) != 0) return std::nullopt;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = file.string() + suffix;
        struct stat status {};
        if (::lstat(companion.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        const bool own = status.st_uid == ::geteuid();
        if (own ? (status.st_mode & S_IWUSR) != 0 : ::access(companion.c_str(), W_OK) == 0) continue;
        if (!own) {
            return "Lorvo cannot write the file “" + companion +
                   "”, which belongs to another user. Make it yours again, then open Lorvo again.";
        }
        if (::chmod(companion.c_str(), (status.st_mode & 07777) | S_IWUSR) != 0) {
            return "Lorvo cannot make the file “" + companion + "” writable: " + std::strerror(errno) + ".";
        }
    }
    return std::nullopt;
}
} // namespace

const int ProfileDatabase::openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
static_assert((SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX) == 0x10006);

ProfileDatabase::ProfileDatabase(const std::filesystem::path& file, std::shared_ptr<Log> log) {
    if (log) log_.emplace(std::move(log), std::string(logCategory));
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    // Only an absent or empty file is new; anything else holds what SQLite
    // wrote, and is looked at before a byte is written.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    const bool isExisting = !sizeError && size > 0;
    if (const auto refusal = isExisting ? companionRefusal(file) : std::nullopt) {
        if (log_) log_->error("Could not open the profile database: %{public}s", *refusal);
        throw ProfileSyncError::storageUnavailable(SQLITE_READONLY, *refusal, *refusal);
    }
    try {
        SQLiteConnection connection(file.string(), openFlags);
        connection.setBusyTimeout(busyTimeoutMilliseconds);
        ExistingFile existing;
        if (isExisting) {
            // Closing would copy a log that a crash left into a file about to be refused.
            connection.setCheckpointOnClose(false);
            existing = inspect(connection, size);
            connection.setCheckpointOnClose(true);
        }
        // The payload is one large blob that every save rewrites whole. With
        // large pages it is a short chain of overflow pages, written with few
        // calls. SQLite takes the size only while the file is still empty, so
        // an existing file keeps its own.
        connection.execute("PRAGMA page_size=65536");
        connection.execute("PRAGMA journal_mode=WAL");
        connection.execute("PRAGMA synchronous=FULL");
        // SQLite may be built to zero every freed page (Debian's is), which
        // writes the previous payload's pages a second time on every save. FAST zeroes
        // only what costs no extra writes: the previous payload's bytes may
        // stay in free pages until they are reused.
        connection.execute("PRAGMA secure_delete=FAST");
        // The log holds several saves before they are copied back into the
        // file; the threshold counts pages, so 256 large pages keep the log
        // file (which is reused from its start, not shrunk) near 16 MB plus
        // one payload instead of the 64 MB the default of 1000 would reach.
        connection.execute("PRAGMA wal_autocheckpoint=256");
        connection.execute(createTable);
        // A file that stored its state before files were marked gets the mark now.
        if (existing.holdsState && !existing.hasStoredAState) connection.execute(setStoredMark);
        hasStoredAState_ = existing.holdsState || existing.hasStoredAState;
        connection_ = std::move(connection);
    } catch (const SQLiteError& error) {
        fail("open", error);
    }
}

void ProfileDatabase::fail(std::string_view operation, const SQLiteError& error) const {
    if (log_) {
        log_->error("Could not %{public}s the profile database: %{public}s (SQLite result code %{public}s)", operation,
                    error.message(), std::to_string(error.code()));
    }
    throw ProfileSyncError::storageUnavailable(error.code(), error.message());
}

std::optional<ProfileSyncState> ProfileDatabase::load() {
    std::optional<ProfileSyncState> state;
    try {
        SQLiteStatement statement(connection_, selectPayload);
        if (!statement.step()) return std::nullopt;
        const std::span<const std::uint8_t> payload = statement.columnBlob(0);
        if (payload.empty()) throw SQLiteError(SQLITE_CORRUPT, "The stored state has no bytes.");
        // Read in place: the bytes stay valid until the statement is finalized.
        state = ProfileSyncState::decodeValidated(
            std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
    } catch (const SQLiteError& error) {
        fail("read", error);
    }
    return state;
}

void ProfileDatabase::save(const ProfileSyncState& state) {
    state.validate();
    const std::string payload = encoder_.encode(state);
    try {
        SQLiteTransaction transaction(connection_);
        {
            SQLiteStatement statement(connection_, replacePayload);
            statement.bindBlob(1, {reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()});
            if (statement.step()) throw SQLiteError(SQLITE_MISUSE, "The replacement returned a row.");
        }
        if (!hasStoredAState_) connection_.execute(setStoredMark);
        transaction.commit();
        hasStoredAState_ = true;
    } catch (const SQLiteError& error) {
        fail("write", error);
    }
}

} // namespace lorvo
