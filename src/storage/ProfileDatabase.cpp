// SPDX-License-Identifier: MIT
#include "storage/ProfileDatabase.h"

#include "base/Digest.h"
#include "storage/ProfileSyncError.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace lorvo {
namespace {

// ---- The former form: the whole state as one JSON document in one row.
constexpr const char* formerTable = "profile_state";
constexpr const char* selectFormerPayload = "SELECT payload FROM profile_state WHERE id=1";
constexpr const char* countFormerRows = "SELECT count(*) FROM profile_state WHERE id=1";

// ---- Rows. `state_rows` holds everything but the history, one row a thing:
// its kind, its key within the kind, its position where the kind is ordered
// (profiles, quarantined payloads) and its content. `history_rows` holds one
// row a history version, ordered by `seq` (greater is newer), found by profile.
constexpr const char* createRowTables =
    "CREATE TABLE IF NOT EXISTS state_rows (kind TEXT NOT NULL, key TEXT NOT NULL, position INTEGER NOT NULL, "
    "value BLOB NOT NULL, digest INTEGER NOT NULL, PRIMARY KEY (kind, key));"
    "CREATE TABLE IF NOT EXISTS history_rows (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, "
    "profile_id TEXT NOT NULL, entry BLOB NOT NULL, digest INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS history_by_profile ON history_rows (profile_id, seq)";
constexpr const char* selectStateRows = "SELECT kind, key, position, value, digest FROM state_rows";
// A changed row is updated where it is: the table keeps its row id and the
// key's index is not touched.
constexpr const char* upsertStateRow =
    "INSERT INTO state_rows (kind, key, position, value, digest) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (kind, key) DO UPDATE SET position=excluded.position, value=excluded.value, digest=excluded.digest";
constexpr const char* deleteStateRow = "DELETE FROM state_rows WHERE kind=?1 AND key=?2";
constexpr const char* selectProfileHistory =
    "SELECT seq, id, profile_id, entry, digest FROM history_rows WHERE profile_id=?1 ORDER BY seq DESC";
constexpr const char* selectAllHistory =
    "SELECT seq, id, profile_id, entry, digest FROM history_rows ORDER BY seq DESC";
constexpr const char* selectLastOrder = "SELECT coalesce(max(seq), 0) FROM history_rows";
constexpr const char* upsertHistoryRow =
    "INSERT OR REPLACE INTO history_rows (seq, id, profile_id, entry, digest) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* deleteHistoryRow = "DELETE FROM history_rows WHERE id=?1";
constexpr const char* countStateRows =
    "SELECT count(*) FROM state_rows WHERE kind='setting' AND key IN ('schema', 'manualProfileID')";

// The header's user version, which nothing else uses, marks a file that has
// stored a state: 1 in the former form, 2 in rows. A file whose state is gone
// then reads as damaged, while one that never stored any (the first start
// failed before its first save) is still new. Set in the transaction of the
// first save, so both come together.
constexpr const char* readStoredMark = "PRAGMA user_version";
constexpr std::int64_t formerFormMark = 1;
constexpr std::int64_t rowsMark = 2;

// Kinds of state rows.
constexpr std::string_view settingKind = "setting";
constexpr std::string_view profileKind = "profile";
constexpr std::string_view pendingKind = "pending";
constexpr std::string_view acknowledgedKind = "acknowledged";
constexpr std::string_view incomingKind = "incoming";
constexpr std::string_view conflictKind = "conflict";
constexpr std::string_view quarantinedKind = "quarantined";
constexpr std::string_view serverFieldsKind = "serverFields";
constexpr std::string_view archiveKind = "accountArchive";
constexpr std::string_view targetKind = "target";

std::int64_t integerOf(const SQLiteConnection& connection, const char* sql) {
    SQLiteStatement statement(connection, sql);
    if (!statement.step()) throw SQLiteError(SQLITE_CORRUPT, std::string(sql) + " gave no row.");
    return statement.columnInteger(0);
}

bool hasTable(const SQLiteConnection& connection, std::string_view name) {
    SQLiteStatement statement(connection, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1");
    statement.bindText(1, name);
    return statement.step() && statement.columnInteger(0) > 0;
}

void quickCheck(const SQLiteConnection& connection, const char* sql) {
    SQLiteStatement check(connection, sql);
    const std::string verdict = check.step() ? check.columnText(0) : std::string();
    if (verdict != "ok") throw SQLiteError(SQLITE_CORRUPT, "The quick check found: " + verdict);
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::int64_t stateRowDigest(std::string_view kind, std::string_view key, std::int64_t position,
                            std::span<const std::uint8_t> value) {
    return std::bit_cast<std::int64_t>(Digest().add(kind).add(key).add(position).add(value).value());
}

std::int64_t historyRowDigest(std::int64_t seq, std::string_view id, std::string_view profileID,
                              std::span<const std::uint8_t> entry) {
    return std::bit_cast<std::int64_t>(Digest().add(seq).add(id).add(profileID).add(entry).value());
}

[[noreturn]] void damagedRow(std::string_view what) {
    throw SQLiteError(SQLITE_CORRUPT, "A stored " + std::string(what) + " row does not match its digest.");
}

UUID uuidKey(const std::string& key) {
    const std::optional<UUID> id = UUID::parse(key);
    if (!id) throw SQLiteError(SQLITE_CORRUPT, "A stored row has a key that is no identifier.");
    return *id;
}

std::string encoded(const Json& json) { return JsonText::encode(json); }

// Profile texts a save has written, so that a record that carries the same
// profile (the pending record of an edit) takes its text instead of encoding
// it again.
class ProfileTexts {
public:
    const std::string& text(const SharedProfile& profile) {
        return texts_.insert_or_assign(profile->id, Text{profile, encoded(profile->toJson())}).first->second.text;
    }
    // `record`'s text, its profile's part taken from a text written before
    // when the profiles are equal.
    template <class Record> std::string recordText(const Record& record, const std::optional<Profile>& profile) {
        const Text* known = nullptr;
        if (profile) {
            const auto found = texts_.find(profile->id);
            if (found != texts_.end() && *found->second.profile == *profile) known = &found->second;
        }
        if (!known) return encoded(record.toJson());
        const Json json = record.toJson([](const Profile&) { return Json::binary({}); });
        return JsonText::encode(json, [known](const Json::binary_t&, int depth, std::string& out) {
            // Every line break of the shared encoder's text is structural, so
            // indenting after each one places the text at its depth.
            const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
            out.reserve(out.size() + known->text.size() + known->text.size() / 8);
            for (const char c : known->text) {
                out += c;
                if (c == '\n') out += indent;
            }
        });
    }

private:
    struct Text {
        SharedProfile profile;
        std::string text;
    };
    std::unordered_map<UUID, Text> texts_;
};

Json parsed(std::span<const std::uint8_t> bytes) { return JsonText::parse(textOf(bytes)); }

// The rows of one save, worked out before its transaction begins.
struct RowChanges {
    struct StateRow {
        std::string_view kind;
        std::string key;
        std::int64_t position = 0;
        Bytes value;
    };
    struct HistoryRow {
        std::int64_t seq;
        std::string id;
        std::string profileID;
        std::string entry;
    };
    std::vector<StateRow> stateRows;
    std::vector<std::pair<std::string_view, std::string>> removedStateRows;
    std::vector<HistoryRow> historyRows;
    std::vector<std::string> removedHistoryRows;

    bool empty() const {
        return stateRows.empty() && removedStateRows.empty() && historyRows.empty() && removedHistoryRows.empty();
    }
    void put(std::string_view kind, std::string key, std::int64_t position, std::string_view value) {
        stateRows.push_back({kind, std::move(key), position, Bytes(value.begin(), value.end())});
    }
    void put(std::string_view kind, std::string key, std::int64_t position, Bytes value) {
        stateRows.push_back({kind, std::move(key), position, std::move(value)});
    }
    void remove(std::string_view kind, std::string key) { removedStateRows.emplace_back(kind, std::move(key)); }
};

template <class Key> std::string keyText(const Key& key) {
    if constexpr (std::is_same_v<Key, UUID>) {
        return key.uuidString();
    } else {
        return key;
    }
}

// The rows of a map whose entries differ between `next` and `stored`; each
// entry that enters is checked by `check` first.
template <class Map, class Encode, class Check>
void diffMap(RowChanges& changes, std::string_view kind, const Map& next, const Map& stored, Encode encode,
             Check check) {
    auto old = stored.begin();
    for (const auto& [key, value] : next) {
        while (old != stored.end() && old->first < key) changes.remove(kind, keyText((old++)->first));
        if (old != stored.end() && old->first == key) {
            const bool same = old->second == value;
            ++old;
            if (same) continue;
        }
        check(key, value);
        changes.put(kind, keyText(key), 0, encode(value));
    }
    for (; old != stored.end(); ++old) changes.remove(kind, keyText(old->first));
}

void checkRecord(const UUID& key, const SyncedProfile& record) {
    if (key != record.id) throw ProfileSyncError::invalidDocument();
    record.validate();
}

void checkConflict(const UUID& key, const ProfileSyncConflict& conflict) { checkRecord(key, conflict.remote); }

void validateSchema(std::int64_t schema) {
    if (schema != SyncedProfile::plainSchema && schema != SyncedProfile::gestureSchema) {
        throw ProfileSyncError::invalidDocument();
    }
}

// What differs between `next` and `stored`, checked: the changed profiles,
// the library-wide rules and the changed records and history versions (of the
// profiles in `changedHistory`). With `everything`, each setting is written
// even where it equals `stored`'s.
RowChanges changesBetween(const ProfileSyncState& next, const ProfileSyncState& stored,
                          const std::vector<UUID>& changedHistory, bool everything) {
    RowChanges changes;
    validateSchema(next.schema);
    if (everything) {
        next.snapshot.validate();
    } else {
        next.snapshot.validate(stored.snapshot);
    }

    const auto setting = [&](std::string_view key, bool differs, const std::optional<Json>& value) {
        if (!differs && !everything) return;
        if (value) {
            changes.put(settingKind, std::string(key), 0, encoded(*value));
        } else if (!everything) {
            changes.remove(settingKind, std::string(key));
        }
    };
    setting("schema", next.schema != stored.schema, Json(next.schema));
    setting("manualProfileID", next.snapshot.manualProfileID != stored.snapshot.manualProfileID,
            JsonValue::uuid(next.snapshot.manualProfileID));
    setting("enabled", next.enabled != stored.enabled, Json(next.enabled));
    setting("accountID", next.accountID != stored.accountID,
            next.accountID ? std::optional<Json>(*next.accountID) : std::nullopt);
    setting("engineState", next.engineState != stored.engineState,
            next.engineState ? std::optional<Json>(JsonValue::bytes(*next.engineState)) : std::nullopt);
    setting("lastSyncedAt", next.lastSyncedAt != stored.lastSyncedAt,
            next.lastSyncedAt ? std::optional<Json>(JsonValue::date(*next.lastSyncedAt)) : std::nullopt);

    ProfileTexts texts;
    // Profiles: shared ones at the same place are unchanged without a look inside.
    std::unordered_map<UUID, std::pair<std::size_t, const SharedProfile*>> before;
    before.reserve(stored.snapshot.profiles.size());
    for (std::size_t i = 0; i < stored.snapshot.profiles.size(); ++i) {
        before.emplace(stored.snapshot.profiles[i].id, std::pair(i, &stored.snapshot.profiles.shared(i)));
    }
    for (std::size_t i = 0; i < next.snapshot.profiles.size(); ++i) {
        const SharedProfile& profile = next.snapshot.profiles.shared(i);
        const auto old = before.find(profile->id);
        if (old != before.end()) {
            const bool same = old->second.first == i && sameProfile(*old->second.second, profile);
            before.erase(old);
            if (same) continue;
        }
        changes.put(profileKind, profile->id.uuidString(), static_cast<std::int64_t>(i), texts.text(profile));
    }
    for (const auto& [id, old] : before) changes.remove(profileKind, id.uuidString());

    const auto recordText = [&texts](const SyncedProfile& record) { return texts.recordText(record, record.profile); };
    diffMap(changes, pendingKind, next.pending, stored.pending, recordText, checkRecord);
    diffMap(changes, acknowledgedKind, next.acknowledged, stored.acknowledged, recordText, checkRecord);
    diffMap(changes, incomingKind, next.incoming, stored.incoming, recordText, checkRecord);
    diffMap(
        changes, conflictKind, next.conflicts, stored.conflicts,
        [&texts](const ProfileSyncConflict& conflict) { return texts.recordText(conflict, conflict.remote.profile); },
        checkConflict);
    const auto asIs = [](const Bytes& bytes) { return bytes; };
    const auto anything = [](const auto&, const auto&) {};
    diffMap(changes, serverFieldsKind, next.serverFields, stored.serverFields, asIs, anything);
    diffMap(changes, archiveKind, next.accountArchives, stored.accountArchives, asIs, anything);
    diffMap(
        changes, targetKind, next.targets, stored.targets,
        [](const LocalActionTarget& target) { return encoded(target.toJson()); }, anything);

    // Quarantined payloads keep their order of arrival in their positions.
    if (!next.quarantined.sameInOrder(stored.quarantined)) {
        std::set<UUID> kept;
        std::int64_t position = 0;
        for (const auto& [id, payload] : next.quarantined) {
            kept.insert(id);
            changes.put(quarantinedKind, id.uuidString(), position++, payload);
        }
        for (const auto& [id, payload] : stored.quarantined) {
            if (!kept.contains(id)) changes.remove(quarantinedKind, id.uuidString());
        }
    }

    // History: the profiles whose versions differ, and in them the versions
    // that entered or moved; a version is checked as it enters.
    for (const UUID& profileID : changedHistory) {
        std::unordered_map<UUID, HistoryItem> old;
        for (HistoryItem& item : stored.history.itemsOf(profileID)) old.emplace(item.entry->id, std::move(item));
        for (const HistoryItem& item : next.history.itemsOf(profileID)) {
            const auto found = old.find(item.entry->id);
            if (found != old.end()) {
                const bool same = found->second.order == item.order &&
                                  (found->second.entry == item.entry || *found->second.entry == *item.entry);
                old.erase(found);
                if (same) continue;
            }
            item.entry->profile.validate();
            changes.historyRows.push_back(
                {item.order, item.entry->id.uuidString(), profileID.uuidString(), encoded(item.entry->toJson())});
        }
        for (const auto& [id, item] : old) changes.removedHistoryRows.push_back(id.uuidString());
    }
    return changes;
}

// Runs one statement for each of `rows`, each bound by `bind`.
template <class Rows, class Bind>
void runFor(const SQLiteConnection& connection, const char* sql, const Rows& rows, Bind bind) {
    if (rows.empty()) return;
    SQLiteStatement statement(connection, sql);
    for (const auto& row : rows) {
        bind(statement, row);
        statement.step();
        statement.reset();
    }
}

void writeChanges(const SQLiteConnection& connection, const RowChanges& changes) {
    runFor(connection, deleteStateRow, changes.removedStateRows, [](SQLiteStatement& remove, const auto& row) {
        remove.bindText(1, row.first);
        remove.bindText(2, row.second);
    });
    runFor(connection, upsertStateRow, changes.stateRows, [](SQLiteStatement& put, const RowChanges::StateRow& row) {
        put.bindText(1, row.kind);
        put.bindText(2, row.key);
        put.bindInteger(3, row.position);
        put.bindBlob(4, row.value);
        put.bindInteger(5, stateRowDigest(row.kind, row.key, row.position, row.value));
    });
    runFor(connection, deleteHistoryRow, changes.removedHistoryRows,
           [](SQLiteStatement& remove, const std::string& id) { remove.bindText(1, id); });
    runFor(connection, upsertHistoryRow, changes.historyRows,
           [](SQLiteStatement& put, const RowChanges::HistoryRow& row) {
               put.bindInteger(1, row.seq);
               put.bindText(2, row.id);
               put.bindText(3, row.profileID);
               put.bindBlob(4, bytesOf(row.entry));
               put.bindInteger(5, historyRowDigest(row.seq, row.id, row.profileID, bytesOf(row.entry)));
           });
}

// Asks for the page size of a new file: taken while the file is empty, or by the next VACUUM.
void askForNewFilePageSize(SQLiteConnection& connection) {
    connection.execute(("PRAGMA page_size=" + std::to_string(ProfileDatabase::newFilePageSize)).c_str());
}

// The log is copied back into the file once it holds about 4 MiB.
void setAutoCheckpoint(SQLiteConnection& connection) {
    const std::int64_t pageSize = integerOf(connection, "PRAGMA page_size");
    connection.execute(
        ("PRAGMA wal_autocheckpoint=" + std::to_string(std::max<std::int64_t>(16, (4 << 20) / pageSize))).c_str());
}

// Flushes a file (or folder) to the disk; false when it cannot be opened or flushed.
bool flush(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

} // namespace

namespace {

// Logs what failed and throws it as the store being unavailable.
[[noreturn]] void failDatabase(const std::optional<Logger>& log, std::string_view operation, const SQLiteError& error) {
    if (log) {
        log->error("Could not %{public}s the profile database: %{public}s (SQLite result code %{public}s)", operation,
                   error.message(), std::to_string(error.code()));
    }
    throw ProfileSyncError::storageUnavailable(error.code(), error.message());
}

} // namespace

// The connection shared with the histories of the states read from it, which
// read their versions through it later.
class ProfileDatabase::Rows final : public HistorySource {
public:
    Rows(std::shared_ptr<SQLiteConnection> connection, std::optional<Logger> log)
        : connection_(std::move(connection)), log_(std::move(log)) {}

    [[noreturn]] void fail(std::string_view operation, const SQLiteError& error) const {
        failDatabase(log_, operation, error);
    }

    std::vector<HistoryItem> entries(const UUID& profileID) const override {
        std::vector<HistoryItem> items;
        try {
            SQLiteStatement statement(*connection_, selectProfileHistory);
            statement.bindText(1, profileID.uuidString());
            while (statement.step()) items.push_back(item(statement));
        } catch (const SQLiteError& error) {
            fail("read", error);
        }
        return items;
    }

    std::map<UUID, std::vector<HistoryItem>> all() const override {
        std::map<UUID, std::vector<HistoryItem>> result;
        try {
            SQLiteStatement statement(*connection_, selectAllHistory);
            while (statement.step()) {
                HistoryItem read = item(statement);
                const UUID id = read.entry->profile.id;
                result[id].push_back(std::move(read));
            }
        } catch (const SQLiteError& error) {
            fail("read", error);
        }
        return result;
    }

    const SQLiteConnection& connection() const { return *connection_; }

private:
    // One row of a history query: checked against its digest, read and validated.
    static HistoryItem item(const SQLiteStatement& row) {
        const std::int64_t seq = row.columnInteger(0);
        const std::string id = row.columnText(1);
        const std::string profileID = row.columnText(2);
        const std::span<const std::uint8_t> entry = row.columnBlob(3);
        if (historyRowDigest(seq, id, profileID, entry) != row.columnInteger(4)) damagedRow("history");
        // Reading an entry validates its profile.
        auto read =
            std::make_shared<const ProfileHistoryEntry>(ProfileHistoryEntry::fromJson(JsonReader(parsed(entry))));
        if (read->id.uuidString() != id || read->profile.id.uuidString() != profileID) damagedRow("history");
        return {seq, std::move(read)};
    }

    std::shared_ptr<SQLiteConnection> connection_;
    std::optional<Logger> log_;
};

namespace {

struct ExistingFile {
    bool hasFormerRow = false;
    bool hasRows = false;
    std::int64_t mark = 0;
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
    ExistingFile file;
    file.mark = integerOf(connection, readStoredMark);
    const bool formerTableExists = hasTable(connection, formerTable);
    const bool rowTablesExist = hasTable(connection, "state_rows") && hasTable(connection, "history_rows");
    if (rowTablesExist) {
        // The history is most of the file and is read a profile at a time,
        // each version against its digest; the rest is checked whole now.
        quickCheck(connection, "PRAGMA quick_check(state_rows)");
        if (formerTableExists) quickCheck(connection, "PRAGMA quick_check(profile_state)");
    } else {
        quickCheck(connection, "PRAGMA quick_check");
    }
    file.hasFormerRow = formerTableExists && integerOf(connection, countFormerRows) > 0;
    file.hasRows = rowTablesExist && integerOf(connection, countStateRows) == 2;
    if (file.mark == rowsMark && !file.hasRows) {
        throw SQLiteError(SQLITE_CORRUPT, "The database has stored profiles but holds no state rows.");
    }
    if (file.mark == formerFormMark && !file.hasFormerRow) {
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

ProfileDatabase::ProfileDatabase(const std::filesystem::path& file, std::shared_ptr<Log> log) : file_(file) {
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
        auto connection = std::make_shared<SQLiteConnection>(file.string(), openFlags);
        connection->setBusyTimeout(busyTimeoutMilliseconds);
        ExistingFile existing;
        if (isExisting) {
            // Closing would copy a log that a crash left into a file about to be refused.
            connection->setCheckpointOnClose(false);
            existing = inspect(*connection, size);
            connection->setCheckpointOnClose(true);
        }
        // SQLite takes the size only while the file is still empty, so an
        // existing file keeps its own.
        askForNewFilePageSize(*connection);
        connection->execute("PRAGMA journal_mode=WAL");
        connection->execute("PRAGMA synchronous=FULL");
        // SQLite may be built to zero every freed page (Debian's is), which
        // writes a replaced row's pages a second time. FAST zeroes only what
        // costs no extra writes: a replaced row's bytes may stay in free
        // pages until they are reused.
        connection->execute("PRAGMA secure_delete=FAST");
        setAutoCheckpoint(*connection);
        if (existing.hasRows) {
            form_ = Form::rows;
        } else if (existing.hasFormerRow) {
            form_ = Form::formerRow;
        } else {
            // The former form's file is rewritten in the transaction that drops its row.
            connection->execute(createRowTables);
        }
        connection_ = connection;
        rows_ = std::make_shared<Rows>(std::move(connection), log_);
    } catch (const SQLiteError& error) {
        fail("open", error);
    }
}

ProfileDatabase::~ProfileDatabase() = default;

void ProfileDatabase::fail(std::string_view operation, const SQLiteError& error) const {
    failDatabase(log_, operation, error);
}

std::int64_t ProfileDatabase::pageSize() const { return integerOf(*connection_, "PRAGMA page_size"); }

std::optional<ProfileSyncState> ProfileDatabase::load() {
    if (form_ == Form::empty) return std::nullopt;
    if (form_ == Form::formerRow) return rewriteFormerForm();
    ProfileSyncState state = readRows();
    // The copy of the former file has served its turn once a file in rows reads.
    if (!rewroteFormerForm_) {
        std::error_code ignored;
        std::filesystem::remove(file_.string() + std::string(formerFormBackupSuffix), ignored);
    }
    return state;
}

ProfileSyncState ProfileDatabase::readRows() {
    ProfileSyncState state;
    std::vector<std::pair<std::int64_t, SharedProfile>> profiles;
    std::vector<std::pair<std::int64_t, std::pair<UUID, Bytes>>> quarantined;
    std::set<std::string> settings;
    std::int64_t lastOrder = 0;
    try {
        SQLiteStatement statement(*connection_, selectStateRows);
        while (statement.step()) {
            const std::string kind = statement.columnText(0);
            const std::string key = statement.columnText(1);
            const std::int64_t position = statement.columnInteger(2);
            const std::span<const std::uint8_t> value = statement.columnBlob(3);
            if (stateRowDigest(kind, key, position, value) != statement.columnInteger(4)) damagedRow(kind);
            if (kind == settingKind) {
                const Json json = parsed(value);
                const JsonReader reader(json, key);
                if (key == "schema") {
                    state.schema = reader.int64();
                } else if (key == "manualProfileID") {
                    state.snapshot.manualProfileID = reader.uuid();
                } else if (key == "enabled") {
                    state.enabled = reader.boolean();
                } else if (key == "accountID") {
                    state.accountID = reader.string();
                } else if (key == "engineState") {
                    state.engineState = reader.bytes();
                } else if (key == "lastSyncedAt") {
                    state.lastSyncedAt = reader.date();
                }
                settings.insert(key);
            } else if (kind == profileKind) {
                SharedProfile profile = shareProfile(Profile::fromJson(JsonReader(parsed(value))));
                if (profile->id != uuidKey(key)) damagedRow(kind);
                profiles.emplace_back(position, std::move(profile));
            } else if (kind == pendingKind || kind == acknowledgedKind || kind == incomingKind) {
                auto& records = kind == pendingKind        ? state.pending
                                : kind == acknowledgedKind ? state.acknowledged
                                                           : state.incoming;
                records.insert_or_assign(uuidKey(key), SyncedProfile::fromJson(JsonReader(parsed(value))));
            } else if (kind == conflictKind) {
                state.conflicts.insert_or_assign(uuidKey(key),
                                                 ProfileSyncConflict::fromJson(JsonReader(parsed(value))));
            } else if (kind == quarantinedKind) {
                quarantined.emplace_back(position, std::pair(uuidKey(key), Bytes(value.begin(), value.end())));
            } else if (kind == serverFieldsKind) {
                state.serverFields.insert_or_assign(uuidKey(key), Bytes(value.begin(), value.end()));
            } else if (kind == archiveKind) {
                state.accountArchives.insert_or_assign(key, Bytes(value.begin(), value.end()));
            } else if (kind == targetKind) {
                state.targets.insert_or_assign(key, LocalActionTarget::fromJson(JsonReader(parsed(value))));
            }
            // Rows of kinds this build does not know are left alone.
        }
        if (!settings.contains("schema") || !settings.contains("manualProfileID") || !settings.contains("enabled")) {
            throw SQLiteError(SQLITE_CORRUPT, "The stored state lacks a required setting.");
        }
        lastOrder = integerOf(*connection_, selectLastOrder);
    } catch (const SQLiteError& error) {
        fail("read", error);
    }
    std::ranges::sort(profiles, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SharedProfile> list;
    list.reserve(profiles.size());
    for (auto& [position, profile] : profiles) list.push_back(std::move(profile));
    state.snapshot.profiles = ProfileList(std::move(list));
    std::ranges::sort(quarantined, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QuarantinedRecords::Entry> entries;
    entries.reserve(quarantined.size());
    for (auto& [position, entry] : quarantined) entries.push_back(std::move(entry));
    state.quarantined = QuarantinedRecords::inOrder(std::move(entries));

    validateSchema(state.schema);
    state.snapshot.validate();
    for (const auto& [id, record] : state.pending) checkRecord(id, record);
    for (const auto& [id, record] : state.acknowledged) checkRecord(id, record);
    for (const auto& [id, record] : state.incoming) checkRecord(id, record);
    for (const auto& [id, conflict] : state.conflicts) checkConflict(id, conflict);
    state.history = StoredHistory(rows_, lastOrder);
    return state;
}

std::optional<ProfileSyncState> ProfileDatabase::rewriteFormerForm() {
    std::optional<ProfileSyncState> state;
    try {
        SQLiteStatement statement(*connection_, selectFormerPayload);
        if (!statement.step()) throw SQLiteError(SQLITE_CORRUPT, "The stored state row is gone.");
        const std::span<const std::uint8_t> payload = statement.columnBlob(0);
        if (payload.empty()) throw SQLiteError(SQLITE_CORRUPT, "The stored state has no bytes.");
        // Read in place: the bytes stay valid until the statement is finalized.
        state = ProfileSyncState::decodeValidated(textOf(payload));
    } catch (const SQLiteError& error) {
        fail("read", error);
    }
    const RowChanges changes =
        changesBetween(*state, ProfileSyncState{}, StoredHistory::changedProfiles({}, state->history), true);
    try {
        // The copy first, complete and on the disk before the file changes.
        const std::string backup = file_.string() + std::string(formerFormBackupSuffix);
        const std::string unfinished = backup + ".partial";
        std::filesystem::remove(unfinished);
        {
            SQLiteStatement copy(*connection_, "VACUUM INTO ?1");
            copy.bindText(1, unfinished);
            copy.step();
        }
        if (!flush(unfinished)) throw SQLiteError(SQLITE_IOERR, "The copy of the former file could not be flushed.");
        std::filesystem::rename(unfinished, backup);
        flush(file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path());

        SQLiteTransaction transaction(*connection_);
        connection_->execute("DROP TABLE profile_state");
        connection_->execute(createRowTables);
        writeChanges(*connection_, changes);
        connection_->execute("PRAGMA user_version=2");
        transaction.commit();
    } catch (const SQLiteError& error) {
        fail("write", error);
    } catch (const std::filesystem::filesystem_error& error) {
        fail("write", SQLiteError(SQLITE_CANTOPEN, error.what()));
    }
    form_ = Form::rows;
    rewroteFormerForm_ = true;
    repage();
    // Read back in rows, so that the history is read when asked for, as after
    // every other start.
    return readRows();
}

void ProfileDatabase::repage() {
    if (pageSize() == newFilePageSize) return;
    // The page size of a file in WAL mode is fixed; VACUUM under a rollback
    // journal rewrites the file with the new size atomically. A failure
    // leaves the file as it is, in rows with its former pages.
    try {
        connection_->execute("PRAGMA journal_mode=DELETE");
        askForNewFilePageSize(*connection_);
        connection_->execute("VACUUM");
    } catch (const SQLiteError& error) {
        if (log_) {
            log_->error("Could not give the profile database pages of %{public}s bytes: %{public}s",
                        std::to_string(newFilePageSize), error.message());
        }
    }
    try {
        connection_->execute("PRAGMA journal_mode=WAL");
        setAutoCheckpoint(*connection_);
    } catch (const SQLiteError& error) {
        fail("open", error);
    }
}

void ProfileDatabase::save(const ProfileSyncState& state) {
    state.validate();
    const RowChanges changes =
        changesBetween(state, ProfileSyncState{}, StoredHistory::changedProfiles({}, state.history), true);
    try {
        SQLiteTransaction transaction(*connection_);
        connection_->execute("DELETE FROM state_rows; DELETE FROM history_rows");
        writeChanges(*connection_, changes);
        if (form_ != Form::rows) connection_->execute("PRAGMA user_version=2");
        transaction.commit();
        form_ = Form::rows;
    } catch (const SQLiteError& error) {
        fail("write", error);
    }
}

void ProfileDatabase::save(const ProfileSyncState& next, const ProfileSyncState& stored) {
    save(next, stored, StoredHistory::changedProfiles(stored.history, next.history));
}

void ProfileDatabase::save(const ProfileSyncState& next, const ProfileSyncState& stored,
                           const std::vector<UUID>& changedHistory) {
    const RowChanges changes = changesBetween(next, stored, changedHistory, false);
    if (changes.empty()) return;
    try {
        SQLiteTransaction transaction(*connection_);
        writeChanges(*connection_, changes);
        if (form_ != Form::rows) connection_->execute("PRAGMA user_version=2");
        transaction.commit();
        form_ = Form::rows;
    } catch (const SQLiteError& error) {
        fail("write", error);
    }
}

} // namespace lorvo
