#include "sync/PostgresRecordServer.h"

#include "platform/linux/XDGDirectory.h"
#include "storage/ProfileSyncError.h"
#include "sync/PostgresClientLibrary.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>

namespace lorvo {

// ---- The setting

namespace SyncServerSetting {
namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

std::expected<std::vector<std::pair<std::string, std::string>>, std::string>
connectionParameters(std::string_view setting, int connectTimeoutSeconds) {
    const std::string text = trimmed(setting);
    if (text.empty()) return std::unexpected(std::string(malformedRefusal));
    // A bare word names a service of the service file.
    const bool isConnectionString =
        text.find('=') != std::string::npos || text.starts_with("postgresql://") || text.starts_with("postgres://");
    if (!isConnectionString && text.find_first_of(" \t'\\") != std::string::npos) {
        return std::unexpected(std::string(malformedRefusal));
    }
    const std::string conninfo = isConnectionString ? text : "service=" + text;
    if (!libpq::open()) return std::unexpected(std::string(libpq::missingText));
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
    // libpq's own complaint quotes the setting, so it is not repeated.
    if (parseError) PQfreemem(parseError);
    if (!options) return std::unexpected(std::string(malformedRefusal));

    std::vector<std::pair<std::string, std::string>> parameters;
    bool holdsPassword = false;
    bool hasTimeout = false;
    bool hasName = false;
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val) continue;
        const std::string keyword = option->keyword;
        if (keyword == "password") {
            holdsPassword = true;
            continue;
        }
        // TLS is ours to choose: verified, always (see below).
        if (keyword == "sslmode" || keyword == "requiressl") continue;
        if (keyword == "connect_timeout") hasTimeout = true;
        if (keyword == "application_name") hasName = true;
        parameters.emplace_back(keyword, option->val);
    }
    PQconninfoFree(options);
    if (holdsPassword) return std::unexpected(std::string(passwordRefusal));
    // The strongest mode: the server's certificate must chain to the user's
    // root certificates and name the host. libpq uses no TLS over a Unix socket.
    parameters.emplace_back("sslmode", "verify-full");
    if (!hasTimeout) parameters.emplace_back("connect_timeout", std::to_string(std::max(1, connectTimeoutSeconds)));
    if (!hasName) parameters.emplace_back("application_name", "Lorvo");
    // A server that goes silent is noticed instead of waited for forever.
    parameters.emplace_back("keepalives", "1");
    parameters.emplace_back("keepalives_idle", "30");
    parameters.emplace_back("keepalives_interval", "10");
    parameters.emplace_back("keepalives_count", "3");
    return parameters;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::string line;
    while (std::getline(file, line)) {
        std::string value = trimmed(line);
        if (value.empty() || value.starts_with('#')) continue;
        return value;
    }
    return std::nullopt;
}

std::optional<std::string> defaultPath() {
    const auto folder = xdgApplicationDirectory("XDG_CONFIG_HOME", ".config");
    if (!folder) return std::nullopt;
    return (*folder / "sync-server.conf").string();
}

} // namespace SyncServerSetting

std::function<std::shared_ptr<RecordServer>(const std::string& containerIdentifier)>
postgresRecordContainer(Scheduler& scheduler, std::shared_ptr<Log> log) {
    return [&scheduler, log](const std::string& containerIdentifier) -> std::shared_ptr<RecordServer> {
        PostgresRecordServerOptions options;
        if (const auto path = SyncServerSetting::defaultPath()) options.setting = SyncServerSetting::readFile(*path);
        options.space = containerIdentifier;
        return PostgresRecordServer::make(scheduler, log, std::move(options));
    };
}

// ---- The worker: everything that touches libpq, on the queue

namespace {

const char* const serverName = "postgresql";

// The tables of one library namespace. Made once, in one transaction, by the
// first client that finds them missing; row-level security (forced, so that
// the role that made them is held to it too) gives each role its own rows.
// A deleted record row comes back as a deletion mark with a new sequence, so
// that clients learn of deletions made outside Lorvo; the rows of a deleted
// zone go with it, and the zone made again is a new incarnation. Both
// deletions are announced to the library's listeners.
const char* const schemaDefinition = R"sql(
CREATE TABLE IF NOT EXISTS lorvo_schema (version integer NOT NULL);
CREATE TABLE IF NOT EXISTS owners (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    role name NOT NULL UNIQUE DEFAULT current_user);
CREATE TABLE IF NOT EXISTS zones (
    owner uuid NOT NULL REFERENCES owners (id) ON DELETE CASCADE,
    name text NOT NULL,
    incarnation uuid NOT NULL DEFAULT gen_random_uuid(),
    last_sequence bigint NOT NULL DEFAULT 0,
    PRIMARY KEY (owner, name));
CREATE TABLE IF NOT EXISTS records (
    owner uuid NOT NULL,
    zone text NOT NULL,
    name text NOT NULL,
    type text NOT NULL,
    change_tag text NOT NULL,
    payload bytea,
    change_sequence bigint NOT NULL,
    deleted boolean NOT NULL DEFAULT false,
    PRIMARY KEY (owner, zone, name),
    FOREIGN KEY (owner, zone) REFERENCES zones (owner, name) ON DELETE CASCADE);
CREATE INDEX IF NOT EXISTS records_by_sequence ON records (owner, zone, change_sequence);
ALTER TABLE owners ENABLE ROW LEVEL SECURITY;
ALTER TABLE owners FORCE ROW LEVEL SECURITY;
ALTER TABLE zones ENABLE ROW LEVEL SECURITY;
ALTER TABLE zones FORCE ROW LEVEL SECURITY;
ALTER TABLE records ENABLE ROW LEVEL SECURITY;
ALTER TABLE records FORCE ROW LEVEL SECURITY;
CREATE POLICY own_rows ON owners USING (role = current_user) WITH CHECK (role = current_user);
CREATE POLICY own_rows ON zones
    USING (owner IN (SELECT id FROM owners WHERE role = current_user))
    WITH CHECK (owner IN (SELECT id FROM owners WHERE role = current_user));
CREATE POLICY own_rows ON records
    USING (owner IN (SELECT id FROM owners WHERE role = current_user))
    WITH CHECK (owner IN (SELECT id FROM owners WHERE role = current_user));
GRANT SELECT ON lorvo_schema TO PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON owners, zones, records TO PUBLIC;
CREATE OR REPLACE FUNCTION leave_deletion_mark() RETURNS trigger LANGUAGE plpgsql
SET search_path FROM CURRENT AS $body$
DECLARE
    next_sequence bigint;
BEGIN
    UPDATE zones SET last_sequence = last_sequence + 1
        WHERE owner = OLD.owner AND name = OLD.zone
        RETURNING last_sequence INTO next_sequence;
    -- The zone itself is going: its records go with it.
    IF next_sequence IS NULL THEN
        RETURN NULL;
    END IF;
    INSERT INTO records (owner, zone, name, type, change_tag, payload, change_sequence, deleted)
        VALUES (OLD.owner, OLD.zone, OLD.name, OLD.type, gen_random_uuid()::text, NULL, next_sequence, true);
    PERFORM pg_notify('lorvo_' || replace(OLD.owner::text, '-', ''), '');
    RETURN NULL;
END
$body$;
CREATE TRIGGER records_leave_deletion_marks AFTER DELETE ON records
    FOR EACH ROW EXECUTE FUNCTION leave_deletion_mark();
CREATE OR REPLACE FUNCTION announce_zone_removal() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    PERFORM pg_notify('lorvo_' || replace(OLD.owner::text, '-', ''), '');
    RETURN NULL;
END
$body$;
CREATE TRIGGER zones_announce_removal AFTER DELETE ON zones
    FOR EACH ROW EXECUTE FUNCTION announce_zone_removal();
)sql";

// The statements a connection prepares, by name.
const std::map<std::string, std::pair<std::string, int>>& preparedStatements() {
    static const std::map<std::string, std::pair<std::string, int>> statements = {
        {"zones", {"SELECT name, incarnation::text, last_sequence FROM zones WHERE owner = $1::uuid ORDER BY name", 1}},
        {"makeZone", {"INSERT INTO zones (owner, name) VALUES ($1::uuid, $2) ON CONFLICT DO NOTHING", 2}},
        {"zone", {"SELECT name, incarnation::text, last_sequence FROM zones WHERE owner = $1::uuid AND name = $2", 2}},
        {"lockZone",
         {"SELECT name, incarnation::text, last_sequence FROM zones WHERE owner = $1::uuid AND name = $2 "
          "FOR UPDATE",
          2}},
        {"readRecord",
         {"SELECT type, change_tag, deleted, coalesce(length(payload), 0)::bigint, "
          "substring(payload FROM 1 FOR $4::integer) FROM records "
          "WHERE owner = $1::uuid AND zone = $2 AND name = $3 FOR UPDATE",
          4}},
        {"writeRecord",
         {"INSERT INTO records (owner, zone, name, type, change_tag, payload, change_sequence, deleted) "
          "VALUES ($1::uuid, $2, $3, $4, gen_random_uuid()::text, $5, $6::bigint, false) "
          "ON CONFLICT (owner, zone, name) DO UPDATE SET type = EXCLUDED.type, change_tag = EXCLUDED.change_tag, "
          "payload = EXCLUDED.payload, change_sequence = EXCLUDED.change_sequence, deleted = false "
          "RETURNING change_tag",
          6}},
        {"setLastSequence", {"UPDATE zones SET last_sequence = $3::bigint WHERE owner = $1::uuid AND name = $2", 3}},
        {"notify", {"SELECT pg_notify($1, '')", 1}},
        {"changeLengths",
         {"SELECT change_sequence, coalesce(length(payload), 0)::bigint FROM records "
          "WHERE owner = $1::uuid AND zone = $2 AND change_sequence > $3::bigint "
          "ORDER BY change_sequence LIMIT $4::bigint",
          4}},
        {"changes",
         {"SELECT change_sequence, name, type, change_tag, deleted, coalesce(length(payload), 0)::bigint, "
          "substring(payload FROM 1 FOR $5::integer), payload IS NOT NULL FROM records "
          "WHERE owner = $1::uuid AND zone = $2 AND change_sequence > $3::bigint "
          "AND change_sequence <= $4::bigint ORDER BY change_sequence",
          5}},
    };
    return statements;
}

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// One parameter: text, or binary bytes, or SQL null.
struct Parameter {
    std::optional<std::string_view> value;
    bool binary = false;

    static Parameter text(std::string_view value) { return Parameter{value, false}; }
    static Parameter bytes(const std::optional<Bytes>& value) {
        if (!value) return Parameter{std::nullopt, true};
        return Parameter{std::string_view(reinterpret_cast<const char*>(value->data()), value->size()), true};
    }
};

// Results are read in the binary form: integers big-endian, text and bytea as they are.
std::int64_t readInteger(const PGresult* result, int row, int column) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column));
    const int length = PQgetlength(result, row, column);
    std::uint64_t value = 0;
    for (int i = 0; i < length; ++i) value = (value << 8) | bytes[i];
    if (length == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(value);
}

std::string readText(const PGresult* result, int row, int column) {
    return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

bool readBool(const PGresult* result, int row, int column) {
    return PQgetlength(result, row, column) == 1 && PQgetvalue(result, row, column)[0] != 0;
}

Bytes readBytes(const PGresult* result, int row, int column) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result, row, column));
    return Bytes(bytes, bytes + PQgetlength(result, row, column));
}

std::string withoutTrailingSpace(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// PostgreSQL keeps 63 bytes of a name: a longer identifier keeps its start and
// ends in a digest of the whole, so that two long identifiers with one start
// still name two schemas.
std::string schemaNameFor(const std::string& space) {
    constexpr std::size_t longest = 63;
    if (space.size() <= longest) return space;
    std::uint64_t digest = 14695981039346656037ull;
    for (const char c : space) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    static const char hex[] = "0123456789abcdef";
    std::string tail = "~";
    for (int shift = 60; shift >= 0; shift -= 4) tail += hex[(digest >> shift) & 0xf];
    return space.substr(0, longest - tail.size()) + tail;
}

bool contains(const std::string& text, std::initializer_list<const char*> needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [&](const char* needle) { return text.find(needle) != std::string::npos; });
}

} // namespace

class PostgresRecordServer::Worker {
public:
    Worker(Scheduler& scheduler, std::shared_ptr<Log> log, const PostgresRecordServerOptions& options)
        : scheduler_(&scheduler), logger_(std::move(log), "sync"), setting_(options.setting), space_(options.space),
          connectTimeoutSeconds_(options.connectTimeoutSeconds), lockTimeout_(options.lockTimeout) {}
    ~Worker() { finish(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::weak_ptr<PostgresRecordServer> server;
    // Set on the main thread while someone watches for changes.
    std::atomic<bool> listening = false;

    void finish() {
        if (connection_) PQfinish(connection_);
        connection_ = nullptr;
        prepared_ = false;
    }

    void stop() {
        stopped_ = true;
        finish();
    }

    // A usable connection, made (schema, owner, statements, LISTEN) when there
    // is none or it broke.
    void ensureConnected() {
        if (stopped_)
            throw RecordServerError(RecordErrorCode::networkUnavailable, "Sync with this server has stopped.");
        if (!setting_) throw RecordServerError(RecordErrorCode::notAuthenticated, "No sync server is chosen.");
        if (connection_ && PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) == PQTRANS_IDLE) {
            if (listening && !listened_) listen();
            return;
        }
        finish();
        connect();
        try {
            setUp();
        } catch (...) {
            finish();
            throw;
        }
        if (everConnected_) reconnected_ = true;
        everConnected_ = true;
    }

    const std::string& owner() const { return owner_; }

    std::vector<RecordZoneState> zones() {
        ensureConnected();
        const Result result = execute("zones", {Parameter::text(owner_)});
        std::vector<RecordZoneState> zones;
        for (int row = 0; row < PQntuples(result.get()); ++row) zones.push_back(zoneState(result.get(), row));
        return zones;
    }

    RecordZoneState saveZone(const std::string& zoneName) {
        ensureConnected();
        execute("makeZone", {Parameter::text(owner_), Parameter::text(zoneName)});
        const Result result = execute("zone", {Parameter::text(owner_), Parameter::text(zoneName)});
        if (PQntuples(result.get()) != 1) {
            throw RecordServerError(RecordErrorCode::internalError, "The sync server did not keep the zone.");
        }
        return zoneState(result.get(), 0);
    }

    ChangePage fetchChanges(const std::string& zoneName, const std::string& incarnation, std::int64_t afterSequence,
                            const FetchLimits& limits) {
        ensureConnected();
        // One snapshot for the zone and both reads.
        command("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        try {
            ChangePage page = readChanges(zoneName, incarnation, afterSequence, limits);
            command("COMMIT");
            return page;
        } catch (...) {
            rollBack();
            throw;
        }
    }

    SaveAnswer saveRecords(const std::string& zoneName, std::vector<RecordSave>& saves, std::size_t readLimit) {
        ensureConnected();
        command("BEGIN");
        try {
            SaveAnswer answer = writeRecords(zoneName, saves, readLimit);
            command("COMMIT");
            return answer;
        } catch (...) {
            rollBack();
            throw;
        }
    }

    // Reads what the socket holds; notifications are counted by `report`.
    void consume() {
        if (!connection_ || PQstatus(connection_) != CONNECTION_OK) return;
        PQconsumeInput(connection_);
    }

    // Tells the main thread how the connection stands and what arrived.
    void report() {
        WorkReport report;
        if (connection_ && PQstatus(connection_) != CONNECTION_OK) {
            logger_.error("The connection to the sync server was lost: %{public}s",
                          withoutTrailingSpace(PQerrorMessage(connection_)));
            finish();
        }
        if (connection_) {
            report.connected = true;
            report.socket = PQsocket(connection_);
            report.owner = owner_;
            const int self = PQbackendPID(connection_);
            while (PGnotify* notice = PQnotifies(connection_)) {
                if (notice->be_pid != self) ++report.notices;
                PQfreemem(notice);
            }
        }
        report.reconnected = std::exchange(reconnected_, false);
        scheduler_->post([weak = server, report]() {
            if (const auto held = weak.lock()) held->received(report);
        });
    }

private:
    void connect() {
        if (!libpq::open()) {
            logger_.error("Could not open the PostgreSQL client library.");
            throw RecordServerError(RecordErrorCode::internalError, libpq::missingText);
        }
        auto parameters = SyncServerSetting::connectionParameters(*setting_, connectTimeoutSeconds_);
        if (!parameters) {
            logger_.error("The sync server setting was refused: %{public}s", parameters.error());
            throw RecordServerError(RecordErrorCode::internalError, parameters.error());
        }
        std::vector<const char*> keywords;
        std::vector<const char*> values;
        for (const auto& [keyword, value] : *parameters) {
            keywords.push_back(keyword.c_str());
            values.push_back(value.c_str());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        connection_ = PQconnectdbParams(keywords.data(), values.data(), 0);
        if (!connection_) throw RecordServerError(RecordErrorCode::internalError, "Out of memory.");
        // The server's notices would go to the standard error; its errors reach us as results.
        PQsetNoticeProcessor(
            connection_, [](void*, const char*) {}, nullptr);
        if (PQstatus(connection_) != CONNECTION_OK) {
            // libpq's message names the server and the reason, never the setting.
            const std::string message = withoutTrailingSpace(PQerrorMessage(connection_));
            finish();
            logger_.error("Could not connect to the sync server: %{public}s", message);
            if (contains(message, {"does not support SSL"})) {
                throw RecordServerError(RecordErrorCode::internalError, std::string(unencryptedRefusal));
            }
            if (contains(message, {"the database system is starting up", "the database system is shutting down",
                                   "the database system is in recovery mode", "the database system is not"})) {
                throw RecordServerError(RecordErrorCode::serviceUnavailable, message);
            }
            if (contains(message, {"Connection refused", "timeout expired", "No such file or directory",
                                   "could not translate host name", "Network is unreachable", "No route to host",
                                   "Connection timed out", "server closed the connection unexpectedly",
                                   "Connection reset by peer"})) {
                throw RecordServerError(RecordErrorCode::networkUnavailable, message);
            }
            throw RecordServerError(RecordErrorCode::internalError, message);
        }
        // Over TCP the line must be encrypted; a Unix socket needs no TLS.
        const char* host = PQhost(connection_);
        const bool overSocket = host && (host[0] == '/' || host[0] == '@');
        if (!overSocket && !PQsslInUse(connection_)) {
            finish();
            logger_.error("The sync server was refused: it does not use an encrypted connection.");
            throw RecordServerError(RecordErrorCode::internalError, std::string(unencryptedRefusal));
        }
    }

    void setUp() {
        const std::string name = schemaNameFor(space_);
        char* escaped = PQescapeIdentifier(connection_, name.c_str(), name.size());
        if (!escaped) fail(nullptr);
        const std::string schema = escaped;
        PQfreemem(escaped);
        const std::string lockTimeout = std::to_string(lockTimeout_.count()) + "ms";
        plain("SELECT set_config('search_path', $1, false), set_config('lock_timeout', $2, false)",
              {Parameter::text(schema), Parameter::text(lockTimeout)});

        command("BEGIN");
        try {
            // Two first clients at once: one makes the tables, the other finds them.
            plain("SELECT pg_advisory_xact_lock(hashtext($1))", {Parameter::text(space_)});
            const Result spaceExists = plain("SELECT to_regnamespace($1) IS NOT NULL", {Parameter::text(schema)});
            if (!readBool(spaceExists.get(), 0, 0)) {
                // Identifiers cannot be parameters: the name is quoted by libpq.
                command(("CREATE SCHEMA IF NOT EXISTS " + schema).c_str());
                command(("GRANT USAGE ON SCHEMA " + schema + " TO PUBLIC").c_str());
            }
            const Result tablesExist = plain("SELECT to_regclass('lorvo_schema') IS NOT NULL", {});
            if (!readBool(tablesExist.get(), 0, 0)) {
                command(schemaDefinition);
                plain("INSERT INTO lorvo_schema (version) VALUES ($1::integer)",
                      {Parameter::text(std::to_string(schemaVersion))});
            } else {
                const Result version = plain("SELECT coalesce(max(version), 0) FROM lorvo_schema", {});
                if (readInteger(version.get(), 0, 0) > schemaVersion) {
                    logger_.error("The sync server's tables are of a newer version of Lorvo.");
                    throw ProfileSyncError::invalidDocument(std::string(newerSchemaRefusal));
                }
            }
            plain("INSERT INTO owners DEFAULT VALUES ON CONFLICT (role) DO NOTHING", {});
            const Result owner = plain("SELECT id::text FROM owners WHERE role = current_user", {});
            if (PQntuples(owner.get()) != 1) {
                throw RecordServerError(RecordErrorCode::internalError,
                                        "The sync server has no library for this role.");
            }
            owner_ = readText(owner.get(), 0, 0);
            command("COMMIT");
        } catch (...) {
            rollBack();
            throw;
        }
        channel_ = "lorvo_" + owner_;
        std::erase(channel_, '-');
        for (const auto& [name, statement] : preparedStatements()) {
            const Result result(
                PQprepare(connection_, name.c_str(), statement.first.c_str(), statement.second, nullptr));
            check(result.get());
        }
        listened_ = false;
        if (listening) listen();
    }

    void listen() {
        char* escaped = PQescapeIdentifier(connection_, channel_.c_str(), channel_.size());
        if (!escaped) fail(nullptr);
        const std::string statement = std::string("LISTEN ") + escaped;
        PQfreemem(escaped);
        command(statement.c_str());
        listened_ = true;
    }

    static RecordZoneState zoneState(const PGresult* result, int row) {
        return RecordZoneState{readText(result, row, 0), readText(result, row, 1), readInteger(result, row, 2)};
    }

    ChangePage readChanges(const std::string& zoneName, const std::string& incarnation, std::int64_t afterSequence,
                           const FetchLimits& limits) {
        const Result zone = execute("zone", {Parameter::text(owner_), Parameter::text(zoneName)});
        if (PQntuples(zone.get()) != 1 || readText(zone.get(), 0, 1) != incarnation) {
            throw RecordServerError(RecordErrorCode::zoneNotFound, "The zone does not exist on the sync server.");
        }
        const std::string after = std::to_string(afterSequence);
        const std::size_t maximumChanges = std::max<std::size_t>(1, limits.maximumChanges);
        // The lengths first: the page ends before the payload that would not fit.
        const Result lengths =
            execute("changeLengths", {Parameter::text(owner_), Parameter::text(zoneName), Parameter::text(after),
                                      Parameter::text(std::to_string(maximumChanges + 1))});
        const int rows = PQntuples(lengths.get());
        ChangePage page;
        page.lastSequence = afterSequence;
        std::size_t bytes = 0;
        int included = 0;
        for (; included < rows; ++included) {
            const auto length = static_cast<std::size_t>(readInteger(lengths.get(), included, 1));
            const std::size_t held = std::min(length, limits.payloadReadLimit);
            if (static_cast<std::size_t>(included) == maximumChanges ||
                (included > 0 && bytes + held > limits.maximumBytes)) {
                break;
            }
            bytes += held;
        }
        page.moreComing = included < rows;
        if (included == 0) return page;
        const std::string last = std::to_string(readInteger(lengths.get(), included - 1, 0));
        const std::string readLimit = std::to_string(std::min<std::size_t>(limits.payloadReadLimit, 0x7fffffff));
        const Result changes =
            execute("changes", {Parameter::text(owner_), Parameter::text(zoneName), Parameter::text(after),
                                Parameter::text(last), Parameter::text(readLimit)});
        for (int row = 0; row < PQntuples(changes.get()); ++row) {
            RecordChange change{readInteger(changes.get(), row, 0), readText(changes.get(), row, 1), std::nullopt};
            if (!readBool(changes.get(), row, 4)) {
                StoredRecord record{change.recordName, readText(changes.get(), row, 2), readText(changes.get(), row, 3),
                                    std::nullopt, 0};
                if (readBool(changes.get(), row, 7)) {
                    record.payload = readBytes(changes.get(), row, 6);
                    record.payloadLength = static_cast<std::size_t>(readInteger(changes.get(), row, 5));
                }
                change.record = std::move(record);
            }
            page.changes.push_back(std::move(change));
        }
        if (!page.changes.empty()) page.lastSequence = page.changes.back().sequence;
        return page;
    }

    SaveAnswer writeRecords(const std::string& zoneName, std::vector<RecordSave>& saves, std::size_t readLimit) {
        // The zone's row is the lock: savers of one zone take turns, so each
        // batch's sequences follow the last committed one and sequence order
        // is commit order.
        const Result zone = execute("lockZone", {Parameter::text(owner_), Parameter::text(zoneName)});
        if (PQntuples(zone.get()) != 1) {
            throw RecordServerError(RecordErrorCode::zoneNotFound, "The zone does not exist on the sync server.");
        }
        SaveAnswer answer{readText(zone.get(), 0, 1), {}};
        std::int64_t sequence = readInteger(zone.get(), 0, 2);
        const std::string limit = std::to_string(std::min<std::size_t>(readLimit, 0x7fffffff));
        bool wrote = false;
        for (RecordSave& save : saves) {
            RecordSaveOutcome outcome{save.recordName, "", std::nullopt};
            const Result existing = execute("readRecord", {Parameter::text(owner_), Parameter::text(zoneName),
                                                           Parameter::text(save.recordName), Parameter::text(limit)});
            const bool live = PQntuples(existing.get()) == 1 && !readBool(existing.get(), 0, 2);
            if (save.expectedChangeTag && !live) {
                outcome.failure = RecordSaveFailure{RecordErrorCode::unknownItem,
                                                    "The record does not exist on the sync server.", std::nullopt};
            } else if (live && save.expectedChangeTag != readText(existing.get(), 0, 1)) {
                // A stale tag, or none for a record that exists: the server's version wins.
                StoredRecord record{save.recordName, readText(existing.get(), 0, 0), readText(existing.get(), 0, 1),
                                    std::nullopt, 0};
                if (!PQgetisnull(existing.get(), 0, 4)) {
                    record.payload = readBytes(existing.get(), 0, 4);
                    record.payloadLength = static_cast<std::size_t>(readInteger(existing.get(), 0, 3));
                }
                outcome.failure = RecordSaveFailure{RecordErrorCode::serverRecordChanged,
                                                    "The record was changed on the sync server.", std::move(record)};
            } else {
                ++sequence;
                const Result written =
                    execute("writeRecord", {Parameter::text(owner_), Parameter::text(zoneName),
                                            Parameter::text(save.recordName), Parameter::text(save.recordType),
                                            Parameter::bytes(save.payload), Parameter::text(std::to_string(sequence))});
                outcome.changeTag = readText(written.get(), 0, 0);
                wrote = true;
            }
            answer.outcomes.push_back(std::move(outcome));
        }
        if (wrote) {
            execute("setLastSequence",
                    {Parameter::text(owner_), Parameter::text(zoneName), Parameter::text(std::to_string(sequence))});
            // Delivered to the listeners when the transaction commits.
            execute("notify", {Parameter::text(channel_)});
        }
        return answer;
    }

    Result execute(const char* statement, std::initializer_list<Parameter> parameters) {
        return run(statement, parameters, true);
    }
    Result plain(const char* statement, std::initializer_list<Parameter> parameters) {
        return run(statement, parameters, false);
    }

    Result run(const char* statement, std::initializer_list<Parameter> parameters, bool prepared) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const Parameter& parameter : parameters) {
            // A null pointer is SQL null: an empty value needs one that is not.
            values.push_back(parameter.value ? (parameter.value->empty() ? "" : parameter.value->data()) : nullptr);
            lengths.push_back(parameter.value ? static_cast<int>(parameter.value->size()) : 0);
            formats.push_back(parameter.binary ? 1 : 0);
        }
        const int count = static_cast<int>(values.size());
        // Text parameters need their terminating zero: copies that have one.
        std::vector<std::string> texts;
        texts.reserve(parameters.size());
        std::size_t index = 0;
        for (const Parameter& parameter : parameters) {
            if (parameter.value && !parameter.binary) {
                texts.emplace_back(*parameter.value);
                values[index] = texts.back().c_str();
            }
            ++index;
        }
        Result result(
            prepared ? PQexecPrepared(connection_, statement, count, values.data(), lengths.data(), formats.data(), 1)
                     : PQexecParams(connection_, statement, count, nullptr, values.data(), lengths.data(),
                                    formats.data(), 1));
        check(result.get());
        return result;
    }

    void command(const char* statement) {
        const Result result(PQexec(connection_, statement));
        check(result.get());
    }

    void rollBack() {
        if (!connection_ || PQstatus(connection_) != CONNECTION_OK) return;
        if (PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
        const Result result(PQexec(connection_, "ROLLBACK"));
    }

    void check(const PGresult* result) {
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        fail(result);
    }

    // The server's condition as a record-server failure; the text is the
    // server's, which never holds the setting.
    [[noreturn]] void fail(const PGresult* result) {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const std::string code = state ? state : "";
        const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const std::string message = primary ? std::string(primary) : withoutTrailingSpace(PQerrorMessage(connection_));
        logger_.error("The sync server refused a request (%{public}s): %{public}s", code, message);
        if (code == "57P01" || code == "57P02" || code == "57P03") {
            throw RecordServerError(RecordErrorCode::serviceUnavailable, message);
        }
        if (code == "40001" || code == "40P01" || code == "55P03") {
            throw RecordServerError(RecordErrorCode::zoneBusy, message);
        }
        if (PQstatus(connection_) != CONNECTION_OK || code.empty() || code.starts_with("08")) {
            throw RecordServerError(RecordErrorCode::networkFailure, "The connection to the sync server was lost.");
        }
        throw RecordServerError(RecordErrorCode::internalError, message);
    }

    Scheduler* scheduler_;
    Logger logger_;
    const std::optional<std::string> setting_;
    const std::string space_;
    const int connectTimeoutSeconds_;
    const std::chrono::milliseconds lockTimeout_;
    PGconn* connection_ = nullptr;
    bool prepared_ = false;
    bool stopped_ = false;
    bool listened_ = false;
    bool everConnected_ = false;
    bool reconnected_ = false;
    std::string owner_;
    std::string channel_;
};

// ---- The server, on the main thread

std::shared_ptr<PostgresRecordServer> PostgresRecordServer::make(Scheduler& scheduler, std::shared_ptr<Log> log,
                                                                 PostgresRecordServerOptions options) {
    auto server = std::make_shared<PostgresRecordServer>(Passkey{}, scheduler, std::move(log), std::move(options));
    server->worker_->server = server;
    return server;
}

PostgresRecordServer::PostgresRecordServer(Passkey, Scheduler& scheduler, std::shared_ptr<Log> log,
                                           PostgresRecordServerOptions options)
    : scheduler_(&scheduler), logger_(log, "sync"), options_(std::move(options)),
      queue_(scheduler.makeSerialQueue("app.lorvo.sync.postgres")),
      worker_(std::make_shared<Worker>(scheduler, std::move(log), options_)) {}

PostgresRecordServer::~PostgresRecordServer() { stop(); }

void PostgresRecordServer::stop() {
    if (stopped_) return;
    stopped_ = true;
    watchers_.clear();
    socketWatch_.cancel();
    armedSocket_ = -1;
    reconnectTimer_.cancel();
    // The worker goes with the last piece of work that holds it, on the queue.
    queue_->async([worker = std::move(worker_)]() { worker->stop(); });
}

void PostgresRecordServer::queueWork(std::function<void(Worker&)> work) {
    if (stopped_) return;
    queue_->async([worker = worker_, work = std::move(work)]() {
        try {
            work(*worker);
        } catch (...) {
            // Logged by the worker; the report tells how the connection stands.
        }
        worker->report();
    });
}

namespace {

// Runs `work` with the worker on the queue and settles the future with its
// result on the main thread; the worker reports how the connection stands
// first, whatever happened. A plain function: the coroutines only await the
// future it answers.
template <class Work>
auto onQueue(Scheduler& scheduler, SerialQueue& queue, std::shared_ptr<PostgresRecordServer::Worker> worker,
             Work work) {
    return inBackground(scheduler, queue, [worker = std::move(worker), work = std::move(work)]() mutable {
        struct ReportOnExit {
            PostgresRecordServer::Worker& worker;
            ~ReportOnExit() { worker.report(); }
        } reportOnExit{*worker};
        return work(*worker);
    });
}

RecordServerError stoppedError() {
    return RecordServerError(RecordErrorCode::networkUnavailable, "Sync with this server has stopped.");
}

} // namespace

Task<ServerAccount> PostgresRecordServer::account() { return accountTask(shared_from_this()); }

Task<ServerAccount> PostgresRecordServer::accountTask(std::shared_ptr<PostgresRecordServer> self) {
    if (!self->options_.setting) co_return ServerAccount{AccountStatus::noAccount, "", ""};
    if (self->stopped_) throw stoppedError();
    // The identity read when the connection was made: no round trip, so the
    // answer comes at once even while a fetch keeps the queue busy.
    if (self->owner_) co_return ServerAccount{AccountStatus::available, *self->owner_, serverName};
    try {
        std::string owner = co_await onQueue(*self->scheduler_, *self->queue_, self->worker_, [](Worker& w) {
            w.ensureConnected();
            return w.owner();
        });
        co_return ServerAccount{AccountStatus::available, std::move(owner), serverName};
    } catch (const RecordServerError& error) {
        if (error.code() != RecordErrorCode::networkUnavailable &&
            error.code() != RecordErrorCode::serviceUnavailable) {
            throw;
        }
    }
    co_return ServerAccount{AccountStatus::temporarilyUnavailable, "", ""};
}

// The calls' work is made here, outside any coroutine: the coroutine only
// hands it on and awaits its result.
template <class T>
Task<T> PostgresRecordServer::perform(std::shared_ptr<PostgresRecordServer> self, std::function<T(Worker&)> work) {
    if (self->stopped_) throw stoppedError();
    co_return co_await onQueue(*self->scheduler_, *self->queue_, self->worker_, std::move(work));
}

Task<std::vector<RecordZoneState>> PostgresRecordServer::zones() {
    return perform<std::vector<RecordZoneState>>(shared_from_this(), [](Worker& w) { return w.zones(); });
}

Task<RecordZoneState> PostgresRecordServer::saveZone(std::string zoneName) {
    return perform<RecordZoneState>(shared_from_this(),
                                    [zoneName = std::move(zoneName)](Worker& w) { return w.saveZone(zoneName); });
}

Task<ChangePage> PostgresRecordServer::fetchChanges(std::string zoneName, std::string incarnation,
                                                    std::int64_t afterSequence, FetchLimits limits) {
    return perform<ChangePage>(
        shared_from_this(),
        [zoneName = std::move(zoneName), incarnation = std::move(incarnation), afterSequence, limits](Worker& w) {
            return w.fetchChanges(zoneName, incarnation, afterSequence, limits);
        });
}

Task<SaveAnswer> PostgresRecordServer::saveRecords(std::string zoneName, std::vector<RecordSave> saves,
                                                   std::size_t payloadReadLimit) {
    return perform<SaveAnswer>(shared_from_this(),
                               [zoneName = std::move(zoneName), saves = std::move(saves), payloadReadLimit](
                                   Worker& w) mutable { return w.saveRecords(zoneName, saves, payloadReadLimit); });
}

TimerHandle PostgresRecordServer::watchChanges(std::function<void()> onNotice) {
    auto state = std::make_shared<TimerHandle::State>();
    if (stopped_) return TimerHandle(state);
    std::erase_if(watchers_, [](const Watcher& watcher) { return watcher.state->cancelled; });
    watchers_.push_back(Watcher{state, std::move(onNotice)});
    worker_->listening = true;
    // Connects and listens; the report arms the socket.
    queueWork([](Worker& w) { w.ensureConnected(); });
    return TimerHandle(state);
}

bool PostgresRecordServer::hasWatchers() {
    std::erase_if(watchers_, [](const Watcher& watcher) { return watcher.state->cancelled; });
    return !watchers_.empty();
}

void PostgresRecordServer::received(const WorkReport& report) {
    if (stopped_) return;
    if (report.connected) {
        owner_ = report.owner;
        reconnectDelay_ = Duration::zero();
        reconnectTimer_.cancel();
    }
    const bool watching = hasWatchers();
    if (!watching) {
        socketWatch_.cancel();
        armedSocket_ = -1;
        return;
    }
    if (report.connected) {
        if (report.socket != armedSocket_ || !socketWatch_.isActive()) armSocket(report.socket);
    } else {
        // The socket of a broken connection is closed: stop watching it, and
        // come back with a new connection.
        socketWatch_.cancel();
        armedSocket_ = -1;
        scheduleReconnect();
    }
    // After a new connection, changes made meanwhile were never announced: one fetch.
    if (report.notices > 0 || report.reconnected) deliverNotice();
}

void PostgresRecordServer::deliverNotice() {
    // A copy: a watcher may start or stop watching while it runs.
    const auto watchers = watchers_;
    for (const Watcher& watcher : watchers) {
        if (!watcher.state->cancelled) watcher.onNotice();
    }
}

void PostgresRecordServer::armSocket(int socket) {
    armedSocket_ = socket;
    const std::weak_ptr<PostgresRecordServer> weak = shared_from_this();
    socketWatch_ = scheduler_->watchReadable(socket, [weak]() {
        if (const auto self = weak.lock()) self->socketReadable();
    });
}

void PostgresRecordServer::socketReadable() {
    // Not watched again until the queue has read it, so the main loop does not
    // spin on data that waits for the queue.
    socketWatch_.cancel();
    armedSocket_ = -1;
    queueWork([](Worker& w) { w.consume(); });
}

void PostgresRecordServer::scheduleReconnect() {
    if (reconnectTimer_.isActive()) return;
    reconnectDelay_ = reconnectDelay_ == Duration::zero()
                          ? options_.firstReconnectDelay
                          : std::min(reconnectDelay_ * 2, options_.longestReconnectDelay);
    logger_.notice("Connecting to the sync server again soon.");
    const std::weak_ptr<PostgresRecordServer> weak = shared_from_this();
    reconnectTimer_ = scheduler_->schedule(reconnectDelay_, [weak]() {
        const auto self = weak.lock();
        if (!self) return;
        self->reconnectTimer_.cancel();
        self->queueWork([](Worker& w) { w.ensureConnected(); });
    });
}

} // namespace lorvo
