// SPDX-License-Identifier: MIT
#include "sync/PostgresRecordServer.h"

#include "platform/posix/FileDescriptor.h"
#include "storage/ProfileSyncError.h"
#include "sync/PostgresClientLibrary.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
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

std::optional<std::string> settingOfText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string value = trimmed(text.substr(0, end));
        if (!value.empty() && !value.starts_with('#')) return value;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace SyncServerSetting

std::function<std::shared_ptr<RecordServer>(const std::string& containerIdentifier)>
postgresRecordContainer(Scheduler& scheduler, std::shared_ptr<Log> log, SyncServerSetting::Reader readSetting) {
    return [&scheduler, log, readSetting = std::move(readSetting)](
               const std::string& containerIdentifier) -> std::shared_ptr<RecordServer> {
        PostgresRecordServerOptions options;
        auto setting = readSetting();
        if (setting) {
            options.setting = std::move(*setting);
        } else {
            Logger(log, "sync").error("The sync server setting was not read: %{public}s", setting.error());
            options.settingRefusal = std::move(setting.error());
        }
        options.space = containerIdentifier;
        return PostgresRecordServer::make(scheduler, log, std::move(options));
    };
}

// ---- The worker: everything that touches libpq, on the queue

namespace {

const char* const serverName = "postgresql";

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

// libpq's messages come in lines, some indented: they are shown on one.
std::string oneLine(std::string_view text) {
    std::string line;
    bool space = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            space = !line.empty();
            continue;
        }
        if (space) line += ' ';
        space = false;
        line += c;
    }
    return line;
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

// The connect time-out the parameters name, in seconds.
int connectTimeoutOf(const std::vector<std::pair<std::string, std::string>>& parameters) {
    for (const auto& [keyword, value] : parameters) {
        if (keyword != "connect_timeout") continue;
        try {
            return std::max(2, std::stoi(value));
        } catch (const std::exception&) {
            break;
        }
    }
    return 10;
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
          connectTimeoutSeconds_(options.connectTimeoutSeconds), lockTimeout_(options.lockTimeout),
          callTimeout_(options.callTimeout), wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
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

    // From the main thread: a wait for the server ends now, and so does every
    // later one, so that a server that stopped answering never holds up the
    // one who lets it go.
    void interrupt() {
        interrupted_ = true;
        const std::uint64_t one = 1;
        // An eventfd's counter takes this write unless it is full, when it is readable already.
        if (wake_.get() >= 0 && ::write(wake_.get(), &one, sizeof one) < 0) return;
    }

    // Each piece of work has its time: every wait for the server ends by then.
    void beginCall() { deadline_ = std::chrono::steady_clock::now() + callTimeout_; }

    // A usable connection, made (schema, owner, statements, LISTEN) when there
    // is none or it broke.
    void ensureConnected() {
        if (stopped_ || interrupted_)
            throw RecordServerError(RecordErrorCode::networkUnavailable, "Sync with this server has stopped.");
        if (!setting_) throw ProfileSyncError::invalidDocument(std::string(SyncServerSetting::noServerText));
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
                          oneLine(PQerrorMessage(connection_)));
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
            throw ProfileSyncError::invalidDocument(parameters.error());
        }
        std::vector<const char*> keywords;
        std::vector<const char*> values;
        for (const auto& [keyword, value] : *parameters) {
            keywords.push_back(keyword.c_str());
            values.push_back(value.c_str());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        connection_ = PQconnectStartParams(keywords.data(), values.data(), 0);
        if (!connection_) throw RecordServerError(RecordErrorCode::internalError, "Out of memory.");
        // The server's notices would go to the standard error; its errors reach us as results.
        PQsetNoticeProcessor(
            connection_, [](void*, const char*) {}, nullptr);
        // Connecting is waited for here, within the connect time-out and the
        // call's deadline, and ends at once when the server is let go.
        const auto connectDeadline =
            std::min(deadline_, std::chrono::steady_clock::now() + std::chrono::seconds(connectTimeoutOf(*parameters)));
        for (PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
             PQstatus(connection_) != CONNECTION_BAD && polling != PGRES_POLLING_OK;) {
            if (polling == PGRES_POLLING_FAILED) break;
            try {
                awaitReady(PQsocket(connection_), polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, connectDeadline);
            } catch (const RecordServerError& error) {
                if (error.code() != RecordErrorCode::networkFailure) throw;
                // Not answered in time: the server cannot be reached now.
                throw RecordServerError(RecordErrorCode::networkUnavailable, error.what());
            }
            polling = PQconnectPoll(connection_);
        }
        if (PQstatus(connection_) == CONNECTION_OK && PQsetnonblocking(connection_, 1) != 0) fail(nullptr);
        if (PQstatus(connection_) != CONNECTION_OK) {
            // libpq's message names the server and the reason, never the setting.
            const std::string message = oneLine(PQerrorMessage(connection_));
            const bool wantsPassword = PQconnectionNeedsPassword(connection_) != 0;
            finish();
            logger_.error("Could not connect to the sync server: %{public}s", message);
            if (contains(message, {"does not support SSL"})) {
                throw ProfileSyncError::invalidDocument(std::string(unencryptedRefusal));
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
            // What only the user or the server's administrator can mend: the
            // login refused, no such role or database, a certificate that does
            // not check out. Tried again when the setting changes or the user
            // asks, not every 30 seconds.
            if (wantsPassword ||
                contains(message, {"authentication failed", "no pg_hba.conf entry", "pg_hba.conf rejects",
                                   "is not permitted to log in", "does not exist", "permission denied",
                                   "no password supplied", "certificate", "private key", "does not match host name"})) {
                throw ProfileSyncError::invalidDocument(message);
            }
            throw RecordServerError(RecordErrorCode::internalError, message);
        }
        // Over TCP the line must be encrypted; a Unix socket needs no TLS.
        const char* host = PQhost(connection_);
        const bool overSocket = host && (host[0] == '/' || host[0] == '@');
        if (!overSocket && !PQsslInUse(connection_)) {
            finish();
            logger_.error("The sync server was refused: it does not use an encrypted connection.");
            throw ProfileSyncError::invalidDocument(std::string(unencryptedRefusal));
        }
    }

    void setUp() {
        const std::string name = schemaNameFor(space_);
        char* escaped = PQescapeIdentifier(connection_, name.c_str(), name.size());
        if (!escaped) fail(nullptr);
        const std::string schema = escaped;
        PQfreemem(escaped);
        const std::string lockTimeout = std::to_string(lockTimeout_.count()) + "ms";
        // The server ends a statement that runs too long itself, well before
        // the call's own deadline gives the connection up.
        const auto statementTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(callTimeout_) * 2 / 3;
        plain("SELECT set_config('search_path', $1, false), set_config('lock_timeout', $2, false), "
              "set_config('statement_timeout', $3, false)",
              {Parameter::text(schema), Parameter::text(lockTimeout),
               Parameter::text(std::to_string(std::max<std::int64_t>(1, statementTimeout.count())) + "ms")});

        // The tables are the administrator's, set up once from the shipped
        // sync-server.sql: a client only checks that they are there, in a
        // layout it knows, and that its role may use them.
        try {
            checkLayout(schema);
            command("BEGIN");
            plain("INSERT INTO owners DEFAULT VALUES ON CONFLICT (role) DO NOTHING", {});
            const Result owner = plain("SELECT id::text FROM owners WHERE role = session_user", {});
            if (PQntuples(owner.get()) != 1) {
                throw RecordServerError(RecordErrorCode::internalError,
                                        "The sync server has no library for this role.");
            }
            owner_ = readText(owner.get(), 0, 0);
            command("COMMIT");
        } catch (const RecordServerError& error) {
            rollBack();
            // A role outside the group may use nothing of the schema.
            if (lastState_ == "42501") refuse(notAllowedRefusal, error.what());
            throw;
        } catch (...) {
            rollBack();
            throw;
        }
        channel_ = "lorvo_" + owner_;
        std::erase(channel_, '-');
        for (const auto& [statementName, statement] : preparedStatements())
            prepare(statementName, statement.first, statement.second);
        listened_ = false;
        if (listening) listen();
    }

    void checkLayout(const std::string& schema) {
        const Result space = plain("SELECT to_regnamespace($1) IS NOT NULL, "
                                   "coalesce(has_schema_privilege(to_regnamespace($1), 'USAGE'), false)",
                                   {Parameter::text(schema)});
        if (!readBool(space.get(), 0, 0)) refuse(notSetUpRefusal, "The sync server has no schema for Lorvo.");
        if (!readBool(space.get(), 0, 1)) refuse(notAllowedRefusal, "This role may not use Lorvo's schema.");
        const Result tables = plain("SELECT to_regclass('lorvo_schema') IS NOT NULL", {});
        if (!readBool(tables.get(), 0, 0)) refuse(notSetUpRefusal, "The sync server has no tables for Lorvo.");
        const Result version = plain("SELECT coalesce(max(version), 0) FROM lorvo_schema", {});
        const std::int64_t layout = readInteger(version.get(), 0, 0);
        if (layout > schemaVersion) refuse(newerSchemaRefusal, "The sync server's tables are of a newer Lorvo.");
        if (layout < 1) refuse(notSetUpRefusal, "The sync server's tables name no layout.");
    }

    // A server that the user or its administrator has to mend: said once, and
    // not tried again until something changes.
    [[noreturn]] void refuse(std::string_view text, const std::string& reason) {
        logger_.error("The sync server cannot be used: %{public}s", reason);
        throw ProfileSyncError::invalidDocument(std::string(text));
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
        const int sent = prepared ? PQsendQueryPrepared(connection_, statement, count, values.data(), lengths.data(),
                                                        formats.data(), 1)
                                  : PQsendQueryParams(connection_, statement, count, nullptr, values.data(),
                                                      lengths.data(), formats.data(), 1);
        if (!sent) fail(nullptr);
        Result result = collect();
        check(result.get());
        return result;
    }

    void command(const char* statement) {
        if (!PQsendQuery(connection_, statement)) fail(nullptr);
        check(collect().get());
    }

    void prepare(const std::string& name, const std::string& statement, int parameters) {
        if (!PQsendPrepare(connection_, name.c_str(), statement.c_str(), parameters, nullptr)) fail(nullptr);
        check(collect().get());
    }

    void rollBack() {
        if (!connection_ || PQstatus(connection_) != CONNECTION_OK) return;
        if (PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
        try {
            command("ROLLBACK");
        } catch (const RecordServerError&) {
            // The connection is gone, and its transaction with it.
        }
    }

    // The answer to what was sent, waited for on the connection's socket until
    // the call's deadline: the first error, else the last result.
    Result collect() {
        for (;;) {
            const int flushed = PQflush(connection_);
            if (flushed == 0) break;
            if (flushed < 0) fail(nullptr);
            // While the server cannot take more, it may be sending: read that.
            if (awaitSocket(POLLIN | POLLOUT) & POLLIN) {
                if (!PQconsumeInput(connection_)) fail(nullptr);
            }
        }
        Result kept;
        for (;;) {
            while (PQisBusy(connection_)) {
                awaitSocket(POLLIN);
                if (!PQconsumeInput(connection_)) fail(nullptr);
            }
            PGresult* next = PQgetResult(connection_);
            if (!next) break;
            const ExecStatusType status = kept ? PQresultStatus(kept.get()) : PGRES_COMMAND_OK;
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                kept.reset(next);
            } else {
                PQclear(next);
            }
        }
        return kept;
    }

    // Waits until the socket is ready for `events` and answers what it is
    // ready for. At the deadline the connection is given up as lost.
    short awaitSocket(short events) { return awaitReady(PQsocket(connection_), events, deadline_); }

    short awaitReady(int socket, short events, std::chrono::steady_clock::time_point until) {
        for (;;) {
            if (interrupted_) stoppedWhileWaiting();
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) unanswered();
            pollfd descriptors[2] = {{socket, events, 0}, {wake_.get(), POLLIN, 0}};
            const int ready = ::poll(descriptors, 2, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
            if (ready < 0 && errno != EINTR) fail(nullptr);
            if (descriptors[1].revents != 0) stoppedWhileWaiting();
            if (ready > 0 && descriptors[0].revents != 0) return descriptors[0].revents;
        }
    }

    [[noreturn]] void unanswered() {
        logger_.error("The sync server did not answer in time; the connection is given up.");
        finish();
        throw RecordServerError(RecordErrorCode::networkFailure, std::string(unansweredText));
    }

    [[noreturn]] void stoppedWhileWaiting() {
        finish();
        throw RecordServerError(RecordErrorCode::networkUnavailable, "Sync with this server has stopped.");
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
        lastState_ = code;
        const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const std::string message = primary ? std::string(primary) : oneLine(PQerrorMessage(connection_));
        logger_.error("The sync server refused a request (%{public}s): %{public}s", code, message);
        if (code == "57P01" || code == "57P02" || code == "57P03") {
            throw RecordServerError(RecordErrorCode::serviceUnavailable, message);
        }
        if (code == "40001" || code == "40P01" || code == "55P03") {
            throw RecordServerError(RecordErrorCode::zoneBusy, message);
        }
        // The statement took longer than the connection's statement_timeout.
        if (code == "57014") throw RecordServerError(RecordErrorCode::serviceUnavailable, std::string(unansweredText));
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
    const Duration callTimeout_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now();
    FileDescriptor wake_;
    std::atomic<bool> interrupted_ = false;
    PGconn* connection_ = nullptr;
    bool prepared_ = false;
    bool stopped_ = false;
    bool listened_ = false;
    bool everConnected_ = false;
    bool reconnected_ = false;
    std::string owner_;
    std::string channel_;
    // The SQLSTATE of the last refused statement.
    std::string lastState_;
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
    // A call waiting for the server ends now; the worker goes with the last
    // piece of work that holds it, on the queue.
    worker_->interrupt();
    queue_->async([worker = std::move(worker_)]() { worker->stop(); });
}

void PostgresRecordServer::queueWork(std::function<void(Worker&)> work) {
    if (stopped_) return;
    queue_->async([worker = worker_, work = std::move(work)]() {
        worker->beginCall();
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
        worker->beginCall();
        return work(*worker);
    });
}

RecordServerError stoppedError() {
    return RecordServerError(RecordErrorCode::networkUnavailable, "Sync with this server has stopped.");
}

} // namespace

Task<ServerAccount> PostgresRecordServer::account() { return accountTask(shared_from_this()); }

Task<ServerAccount> PostgresRecordServer::accountTask(std::shared_ptr<PostgresRecordServer> self) {
    // Only the user can mend the file: sync stops until then.
    if (self->options_.settingRefusal) throw ProfileSyncError::invalidDocument(*self->options_.settingRefusal);
    // Nothing to connect to: the user has to choose a server first.
    if (!self->options_.setting) throw ProfileSyncError::invalidDocument(std::string(SyncServerSetting::noServerText));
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
