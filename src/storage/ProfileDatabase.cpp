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
        connection.execute("PRAGMA journal_mode=WAL");
        connection.execute("PRAGMA synchronous=FULL");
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
