#include "storage/ProfileDatabase.h"

#include "storage/ProfileSyncError.h"

#include <sqlite3.h>

#include <string_view>

namespace lorvo {
namespace {

constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS profile_state (id INTEGER PRIMARY KEY CHECK(id=1), payload BLOB NOT NULL)";
constexpr const char* selectPayload = "SELECT payload FROM profile_state WHERE id=1";
constexpr const char* replacePayload = "INSERT OR REPLACE INTO profile_state (id,payload) VALUES (1,?)";

} // namespace

const int ProfileDatabase::openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
static_assert((SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX) == 0x10006);

ProfileDatabase::ProfileDatabase(const std::filesystem::path& file) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    try {
        SQLiteConnection connection(file.string(), openFlags);
        connection.setBusyTimeout(busyTimeoutMilliseconds);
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
        connection_ = std::move(connection);
    } catch (const SQLiteError&) {
        throw ProfileSyncError::storageUnavailable();
    }
}

std::optional<ProfileSyncState> ProfileDatabase::load() {
    std::optional<ProfileSyncState> state;
    try {
        SQLiteStatement statement(connection_, selectPayload);
        if (!statement.step()) return std::nullopt;
        const std::span<const std::uint8_t> payload = statement.columnBlob(0);
        if (payload.empty()) throw ProfileSyncError::storageUnavailable();
        // Read in place: the bytes stay valid until the statement is finalized.
        state = ProfileSyncState::decodeValidated(
            std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
    } catch (const SQLiteError&) {
        throw ProfileSyncError::storageUnavailable();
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
        transaction.commit();
    } catch (const SQLiteError&) {
        throw ProfileSyncError::storageUnavailable();
    }
}

} // namespace lorvo
