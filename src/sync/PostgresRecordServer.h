// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "sync/RecordServer.h"
#include "sync/Task.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvo {

// The user's choice of sync server: a libpq connection string
// ("host=db.example.org dbname=lorvo", "postgresql://db.example.org/lorvo")
// or the name of a service in the PostgreSQL service file.
namespace SyncServerSetting {

inline constexpr std::string_view passwordRefusal =
    "Keep the password in your PostgreSQL password file, not in Lorvo's settings.";
inline constexpr std::string_view malformedRefusal =
    "The sync server setting is neither a PostgreSQL connection string nor a service name.";

// The keywords and values handed to libpq for `setting`: those it names, a
// connect time-out unless it sets one, and TLS with the server's certificate
// and name verified (libpq uses no TLS over a Unix socket, where none is
// needed). A setting that holds a password, or that libpq cannot read, is
// refused with a text that never repeats the setting.
std::expected<std::vector<std::pair<std::string, std::string>>, std::string>
connectionParameters(std::string_view setting, int connectTimeoutSeconds);

// Why the setting file is not read, as the sync page and the log say it.
inline constexpr std::string_view notRegularRefusal =
    "The sync server setting file, sync-server.conf, is not a regular file. Replace it with a text file.";
inline constexpr std::string_view tooLargeRefusal =
    "The sync server setting file, sync-server.conf, is larger than 64 KB. It should hold one line.";
// Before the system's reason.
inline constexpr std::string_view unreadablePrefix =
    "The sync server setting file, sync-server.conf, could not be read: ";
// The most the file may hold.
inline constexpr std::size_t maximumFileSize = 64 * 1024;

// The setting a setting file's text holds: its first line that is neither
// blank nor a comment ("#"), trimmed, after a UTF-8 byte-order mark; none
// when it holds none. The shell reads the file (shell/SyncServerSettingFile.h).
std::optional<std::string> settingOfText(std::string_view text);

// What the record container reads the setting with: none when no setting is
// kept, else the setting or why it could not be read.
using Reader = std::function<std::expected<std::optional<std::string>, std::string>()>;

// What the sync page says while no server is chosen; "Help" leads to the help
// page's section on choosing a sync server.
inline constexpr std::string_view noServerText = "Choose a sync server to sync your profiles. See Help.";

} // namespace SyncServerSetting

class PostgresRecordServer;

// Opens the library on the server the user's setting names, read anew with
// `readSetting` each time, so that an edited setting is a new server (and,
// through its owner, a new account). No setting: a server whose calls say to
// choose one.
std::function<std::shared_ptr<RecordServer>(const std::string& containerIdentifier)>
postgresRecordContainer(Scheduler& scheduler, std::shared_ptr<Log> log, SyncServerSetting::Reader readSetting);

struct PostgresRecordServerOptions {
    // None: no server is configured; every call fails with noServerText.
    std::optional<std::string> setting;
    // The setting file could not be read: the account fails with this text.
    std::optional<std::string> settingRefusal;
    // The namespace of the library: the container identifier.
    std::string space;
    int connectTimeoutSeconds = 10;
    // How long a lock on the library is waited for before a save gives up (zoneBusy).
    std::chrono::milliseconds lockTimeout{5000};
    // How long one call may wait for the server in all: then the connection
    // is given up as lost (networkFailure). The server's statement_timeout is
    // two thirds of it.
    Duration callTimeout = std::chrono::seconds(30);
    // Reconnecting after a lost connection, while someone watches for changes:
    // the first wait, doubled after each failure up to the longest.
    Duration firstReconnectDelay = std::chrono::seconds(1);
    Duration longestReconnectDelay = std::chrono::seconds(60);
};

// A record server on PostgreSQL, through libpq. Every libpq call runs on one
// serial background queue; its results come back to the main thread, which
// never waits for the server. The library lives in a schema named by the
// container identifier, which the server's administrator sets up once from
// the shipped sync-server.sql (a client never makes or alters it), where
// row-level security gives each login role only its own rows. Push works
// through LISTEN and NOTIFY, the connection's socket watched by the scheduler.
//
// What only the user or the server's administrator can mend (no server
// chosen, a setting that cannot be used, the login refused, no such role or
// database, a certificate that does not check out, an unencrypted server, the
// tables not set up or of a newer layout) fails as a ProfileSyncError with a
// text that says so, which stops sync until something changes; a server out of
// reach or busy fails as a RecordServerError, which passes. libpq's messages
// are given on one line.
class PostgresRecordServer final : public RecordServer, public std::enable_shared_from_this<PostgresRecordServer> {
    struct Passkey {};

public:
    // A call that reached its deadline, or a statement the server ended for its time.
    static inline constexpr std::string_view unansweredText = "The sync server did not answer in time.";
    static inline constexpr std::string_view unencryptedRefusal =
        "The sync server does not use an encrypted connection.";
    static inline constexpr std::string_view newerSchemaRefusal =
        "The sync server was set up by a newer version of Lorvo. Update Lorvo before syncing.";
    // The server's administrator has not run the shipped sync-server.sql in this database.
    static inline constexpr std::string_view notSetUpRefusal = "The sync server is not set up for Lorvo yet. See Help.";
    // The user's role is not a member of the group that may use Lorvo's tables.
    static inline constexpr std::string_view notAllowedRefusal =
        "Your account on the sync server is not allowed to use Lorvo yet. See Help.";
    // The highest layout of the server's tables that this build knows.
    static constexpr int schemaVersion = 1;

    static std::shared_ptr<PostgresRecordServer> make(Scheduler& scheduler, std::shared_ptr<Log> log,
                                                      PostgresRecordServerOptions options);
    PostgresRecordServer(Passkey, Scheduler& scheduler, std::shared_ptr<Log> log, PostgresRecordServerOptions options);
    ~PostgresRecordServer() override;

    Task<ServerAccount> account() override;
    Task<std::vector<RecordZoneState>> zones() override;
    Task<RecordZoneState> saveZone(std::string zoneName) override;
    Task<ChangePage> fetchChanges(std::string zoneName, std::string incarnation, std::int64_t afterSequence,
                                  FetchLimits limits) override;
    Task<SaveAnswer> saveRecords(std::string zoneName, std::vector<RecordSave> saves,
                                 std::size_t payloadReadLimit) override;
    TimerHandle watchChanges(std::function<void()> onNotice) override;

    // Ends the connection (PQfinish, on the queue, after the work queued
    // before) and stops watching and reconnecting. Later calls fail with
    // networkUnavailable. Called by the destructor too.
    void stop();

    // Whether the main thread watches the connection's socket now.
    bool isWatchingSocket() const { return socketWatch_.isActive(); }

    class Worker;

private:
    // What the queue tells the main thread after each piece of work.
    struct WorkReport {
        int socket = -1;
        bool connected = false;
        std::optional<std::string> owner;
        std::size_t notices = 0;
        bool reconnected = false;
    };

    static Task<ServerAccount> accountTask(std::shared_ptr<PostgresRecordServer> self);
    template <class T>
    static Task<T> perform(std::shared_ptr<PostgresRecordServer> self, std::function<T(Worker&)> work);

    void queueWork(std::function<void(Worker&)> work);
    // On the main thread: what the queue saw after a piece of work.
    void received(const WorkReport& report);
    void deliverNotice();
    void armSocket(int socket);
    void socketReadable();
    void scheduleReconnect();
    bool hasWatchers();

    Scheduler* scheduler_;
    Logger logger_;
    PostgresRecordServerOptions options_;
    std::shared_ptr<SerialQueue> queue_;
    std::shared_ptr<Worker> worker_;
    bool stopped_ = false;

    // The identity read when the connection was made: the account answers
    // from it without a round trip.
    std::optional<std::string> owner_;

    struct Watcher {
        std::shared_ptr<TimerHandle::State> state;
        std::function<void()> onNotice;
    };
    std::vector<Watcher> watchers_;
    int armedSocket_ = -1;
    TimerHandle socketWatch_;
    TimerHandle reconnectTimer_;
    Duration reconnectDelay_{0};
};

} // namespace lorvo
