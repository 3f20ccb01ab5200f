// SPDX-License-Identifier: MIT
#include "base/UUID.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "storage/ProfileSyncError.h"
#include "storage/SQLiteProfileStore.h"
#include "support/RunProgram.h"
#include "support/TemporaryFolder.h"
#include "sync/CloudProfileTransport.h"
#include "sync/PostgresRecordServer.h"
#include "sync/ProfileSyncController.h"

#include "LoopScheduler.h"
#include "TransportTestSupport.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

namespace lorvo {
namespace {

using namespace std::chrono_literals;
using testing::LoopScheduler;
using testing::Outcome;

// ---- The setting, without a server

TEST(SyncServerSettingTest, SettingsBecomeLibpqParametersWithVerifiedTlsAndNoPassword) {
    struct Case {
        const char* setting;
        std::optional<std::string_view> refusal;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const Case cases[] = {
        {"host=db.example.org dbname=lorvo sslmode=disable",
         std::nullopt,
         {{"host", "db.example.org"}, {"dbname", "lorvo"}, {"sslmode", "verify-full"}, {"connect_timeout", "10"}}},
        {"postgresql://db.example.org:6543/lorvo?connect_timeout=3",
         std::nullopt,
         {{"host", "db.example.org"},
          {"port", "6543"},
          {"dbname", "lorvo"},
          {"connect_timeout", "3"},
          {"sslmode", "verify-full"}}},
        {"  lorvo-sync\n", std::nullopt, {{"service", "lorvo-sync"}, {"sslmode", "verify-full"}}},
        {"host=db.example.org password=hunter2", SyncServerSetting::passwordRefusal, {}},
        {"postgresql://me:hunter2@db.example.org/lorvo", SyncServerSetting::passwordRefusal, {}},
        {"host='db.example.org hunter2", SyncServerSetting::malformedRefusal, {}},
        {"colour=blue", SyncServerSetting::malformedRefusal, {}},
        {"two words", SyncServerSetting::malformedRefusal, {}},
        {"", SyncServerSetting::malformedRefusal, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const auto parameters = SyncServerSetting::connectionParameters(c.setting, 10);
        if (c.refusal) {
            ASSERT_FALSE(parameters.has_value());
            EXPECT_EQ(parameters.error(), *c.refusal);
            // The refusal never repeats the setting, or its secret.
            EXPECT_EQ(parameters.error().find("hunter2"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(parameters.has_value()) << parameters.error();
        for (const auto& pair : c.expected) {
            EXPECT_NE(std::find(parameters->begin(), parameters->end(), pair), parameters->end())
                << pair.first << "=" << pair.second;
        }
        EXPECT_EQ(std::count_if(parameters->begin(), parameters->end(),
                                [](const auto& pair) { return pair.first == "sslmode"; }),
                  1);
    }
}

// ---- A private cluster

// A synchronous connection for the test's own SQL.
class Database {
public:
    Database(const std::string& dir, const std::string& role, const std::string& space) {
        const std::string conninfo = "host=" + dir + " dbname=lorvo user=" + role;
        connection_ = PQconnectdb(conninfo.c_str());
        if (PQstatus(connection_) != CONNECTION_OK) {
            ADD_FAILURE() << PQerrorMessage(connection_);
            return;
        }
        char* schema = PQescapeIdentifier(connection_, space.c_str(), space.size());
        run("SET search_path = " + std::string(schema));
        PQfreemem(schema);
    }
    ~Database() { PQfinish(connection_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs `statement` and answers the first value of its first row ("" without one).
    std::string run(const std::string& statement, bool mayFail = false) {
        PGresult* result = PQexec(connection_, statement.c_str());
        const ExecStatusType status = PQresultStatus(result);
        std::string value;
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0) value = PQgetvalue(result, 0, 0);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            lastError_ = PQresultErrorMessage(result);
            if (!mayFail) ADD_FAILURE() << statement << ": " << lastError_;
        }
        PQclear(result);
        return value;
    }
    const std::string& lastError() const { return lastError_; }

private:
    PGconn* connection_ = nullptr;
    std::string lastError_;
};

class PostgresRecordServerTest : public ::testing::Test {
protected:
    static constexpr const char* roleA = "lorvo_a";
    static constexpr const char* roleB = "lorvo_b";
    static constexpr const char* zone = "LorvoProfiles";

    void SetUp() override {
        const char* folder = std::getenv("LORVO_POSTGRES_DIR");
        if (!folder) GTEST_SKIP() << "No private PostgreSQL cluster: run these tests through CTest.";
        dir = folder;
        std::ifstream reason(dir + "/unavailable");
        if (reason) {
            std::string text;
            std::getline(reason, text);
            GTEST_SKIP() << "PostgreSQL is not available: " << text;
        }
        // A namespace of its own: tests run side by side on one cluster.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        space = "test." + UUID::random().uuidString().substr(0, 8) + "." + std::string(info->name()).substr(0, 40);
        setUpLibrary(space);
    }

    // What the server's administrator does once: the shipped set-up for the container `library`.
    void setUpLibrary(const std::string& library) const {
        EXPECT_EQ(testing::runProgram({LORVO_POSTGRES_CLUSTER, "library", dir, library}), 0)
            << "the library was not set up";
    }

    std::string settingFor(const std::string& role, const std::string& extra = "") const {
        return "host=" + dir + " dbname=lorvo user=" + role + (extra.empty() ? "" : " " + extra);
    }

    std::shared_ptr<PostgresRecordServer> make(std::optional<std::string> setting,
                                               std::optional<std::string> library = std::nullopt) {
        PostgresRecordServerOptions options;
        options.setting = std::move(setting);
        options.space = library.value_or(space);
        options.connectTimeoutSeconds = 2;
        options.lockTimeout = 300ms;
        options.firstReconnectDelay = 50ms;
        options.longestReconnectDelay = 400ms;
        options.callTimeout = callTimeout;
        auto server = PostgresRecordServer::make(loop, log, std::move(options));
        servers.push_back(server);
        return server;
    }
    std::shared_ptr<PostgresRecordServer> connect(const std::string& role, const std::string& extra = "") {
        return make(settingFor(role, extra));
    }

    template <class T> Outcome<T> await(Task<T> task, Duration limit = 20s) {
        auto outcome = testing::launch(loop, std::move(task));
        EXPECT_TRUE(loop.runUntil([&] { return outcome->done; }, limit)) << "the task did not finish";
        return *outcome;
    }
    template <class T> T value(Task<T> task) {
        Outcome<T> outcome = await(std::move(task));
        if (outcome.error) {
            ADD_FAILURE() << outcome.errorText();
            return T{};
        }
        return std::move(*outcome.value);
    }
    template <class T> static RecordErrorCode codeOf(const Outcome<T>& outcome) {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const RecordServerError& error) {
            return error.code();
        } catch (...) {
        }
        return RecordErrorCode{-1};
    }

    RecordSave save(const std::string& name, std::string_view payload,
                    std::optional<std::string> tag = std::nullopt) const {
        return RecordSave{name, "LorvoProfile", std::move(tag), testing::bytesOf(payload)};
    }
    SaveAnswer saveAll(const std::shared_ptr<PostgresRecordServer>& server, std::vector<RecordSave> saves) {
        return value(server->saveRecords(zone, std::move(saves), 900'000));
    }
    ChangePage fetch(const std::shared_ptr<PostgresRecordServer>& server, const std::string& incarnation,
                     std::int64_t after, FetchLimits limits = {}) {
        return value(server->fetchChanges(zone, incarnation, after, limits));
    }

    std::unique_ptr<Database> admin() { return std::make_unique<Database>(dir, "lorvo_admin", space); }

    // Logged entries that hold `text`.
    std::size_t logged(std::string_view text) const {
        std::size_t count = 0;
        for (const LogEntry& entry : log->all()) count += entry.message.find(text) != std::string::npos;
        return count;
    }

    void TearDown() override {
        for (const auto& server : servers) server->stop();
        servers.clear();
        loop.runFor(20ms);
    }

    // The backends of the connections named `applicationName`, stopped until the guard goes.
    struct StoppedBackends {
        std::vector<pid_t> pids;
        ~StoppedBackends() {
            for (const pid_t pid : pids) ::kill(pid, SIGCONT);
        }
    };
    std::unique_ptr<StoppedBackends> stopBackend(const std::string& applicationName) {
        auto stopped = std::make_unique<StoppedBackends>();
        std::istringstream pids(
            admin()->run("SELECT string_agg(pid::text, ' ') FROM pg_stat_activity WHERE application_name = '" +
                         applicationName + "'"));
        for (pid_t pid = 0; pids >> pid;) {
            EXPECT_EQ(::kill(pid, SIGSTOP), 0);
            stopped->pids.push_back(pid);
        }
        EXPECT_FALSE(stopped->pids.empty()) << "no backend for " << applicationName;
        return stopped;
    }
    static std::string uniqueName() { return "lorvo-test-" + UUID::random().uuidString().substr(0, 8); }

    LoopScheduler loop;
    std::shared_ptr<InMemoryLog> log = std::make_shared<InMemoryLog>();
    Duration callTimeout = 30s;
    std::string dir;
    std::string space;
    std::vector<std::shared_ptr<PostgresRecordServer>> servers;
};

TEST_F(PostgresRecordServerTest, TwoInstallationsOfOneRoleShareALibraryWithTagsAndDeletionMarks) {
    auto first = connect(roleA);
    auto second = connect(roleA);
    const ServerAccount account = value(first->account());
    ASSERT_EQ(account.status, AccountStatus::available);
    EXPECT_EQ(UUID::parse(account.identifier).has_value(), true) << account.identifier;
    EXPECT_EQ(value(second->account()), account);

    const RecordZoneState made = value(first->saveZone(zone));
    EXPECT_EQ(made.lastSequence, 0);
    EXPECT_EQ(value(second->saveZone(zone)), made);

    // An edit on one reaches the other.
    const SaveAnswer saved = saveAll(first, {save("one", "first"), save("two", "second")});
    ASSERT_EQ(saved.outcomes.size(), 2u);
    EXPECT_EQ(saved.incarnation, made.incarnation);
    EXPECT_FALSE(saved.outcomes[0].failure);
    ChangePage page = fetch(second, made.incarnation, 0);
    ASSERT_EQ(page.changes.size(), 2u);
    EXPECT_EQ(page.lastSequence, 2);
    EXPECT_EQ(page.changes[0].record->payload, testing::bytesOf("first"));
    EXPECT_EQ(page.changes[1].record->changeTag, saved.outcomes[1].changeTag);

    // A save over the latest tag passes; the other's stale tag gets the server's row.
    const SaveAnswer edited = saveAll(second, {save("one", "edited", saved.outcomes[0].changeTag)});
    ASSERT_FALSE(edited.outcomes[0].failure);
    const SaveAnswer stale = saveAll(first, {save("one", "conflict", saved.outcomes[0].changeTag),
                                             save("three", "none", "no-such-tag"), save("two", "no tag")});
    ASSERT_TRUE(stale.outcomes[0].failure);
    EXPECT_EQ(stale.outcomes[0].failure->code, RecordErrorCode::serverRecordChanged);
    ASSERT_TRUE(stale.outcomes[0].failure->serverRecord);
    EXPECT_EQ(stale.outcomes[0].failure->serverRecord->payload, testing::bytesOf("edited"));
    EXPECT_EQ(stale.outcomes[0].failure->serverRecord->changeTag, edited.outcomes[0].changeTag);
    EXPECT_EQ(stale.outcomes[1].failure->code, RecordErrorCode::unknownItem);
    EXPECT_EQ(stale.outcomes[2].failure->code, RecordErrorCode::serverRecordChanged);

    // Lorvo deletes by saving a version without a profile; a row deleted with
    // SQL becomes a deletion mark that the next fetch reports.
    admin()->run("DELETE FROM records WHERE name = 'two'");
    page = fetch(first, made.incarnation, 2);
    ASSERT_EQ(page.changes.size(), 2u);
    EXPECT_EQ(page.changes[0].recordName, "one");
    EXPECT_EQ(page.changes[1].recordName, "two");
    EXPECT_EQ(page.changes[1].record, std::nullopt);
    EXPECT_EQ(page.lastSequence, 4);

    // A record saved again over its deletion mark is new again.
    EXPECT_FALSE(saveAll(second, {save("two", "back")}).outcomes[0].failure);
}

TEST_F(PostgresRecordServerTest, ASecondRoleSeesAndChangesNothingOfTheFirst) {
    auto first = connect(roleA);
    const RecordZoneState made = value(first->saveZone(zone));
    saveAll(first, {save("one", "secret")});
    auto other = connect(roleB);
    const ServerAccount account = value(other->account());
    EXPECT_EQ(account.status, AccountStatus::available);
    EXPECT_NE(account.identifier, value(first->account()).identifier);
    EXPECT_TRUE(value(other->zones()).empty());
    const Outcome<ChangePage> fetched = await(other->fetchChanges(zone, made.incarnation, 0, {}));
    EXPECT_EQ(codeOf(fetched), RecordErrorCode::zoneNotFound);

    // With SQL of its own, the second role reads and changes none of the first's rows.
    Database asB(dir, roleB, space);
    EXPECT_EQ(asB.run("SELECT count(*) FROM records"), "0");
    EXPECT_EQ(asB.run("SELECT count(*) FROM zones"), "0");
    EXPECT_EQ(asB.run("SELECT count(*) FROM owners"), "1");
    asB.run("UPDATE records SET payload = 'x'");
    asB.run("INSERT INTO zones (owner, name) VALUES ('" + value(first->account()).identifier + "', 'Stolen')", true);
    EXPECT_NE(asB.lastError().find("row-level security"), std::string::npos) << asB.lastError();
    const ChangePage page = fetch(first, made.incarnation, 0);
    ASSERT_EQ(page.changes.size(), 1u);
    EXPECT_EQ(page.changes[0].record->payload, testing::bytesOf("secret"));
}

TEST_F(PostgresRecordServerTest, NoMemberCanSwitchTheRowSecurityOffOrReachAnotherMembersRows) {
    auto first = connect(roleA);
    value(first->saveZone(zone));
    saveAll(first, {save("one", "secret")});
    value(connect(roleB)->account());
    // Even the member whose client came first owns nothing it could alter.
    Database asA(dir, roleA, space);
    struct Attempt {
        const char* statement;
        const char* refusal;
    };
    const Attempt attempts[] = {
        {"ALTER TABLE records NO FORCE ROW LEVEL SECURITY", "must be owner"},
        {"ALTER TABLE records DISABLE ROW LEVEL SECURITY", "must be owner"},
        {"DROP POLICY own_rows ON records", "must be owner"},
        {"ALTER TABLE owners ALTER COLUMN role SET DEFAULT 'lorvo_b'", "must be owner"},
        {"CREATE FUNCTION steal() RETURNS integer LANGUAGE sql AS 'SELECT 1'", "permission denied"},
        {"DELETE FROM records", "permission denied"},
        {"TRUNCATE records", "permission denied"},
        {"GRANT SELECT ON records TO PUBLIC", "permission denied"},
        {"UPDATE owners SET role = 'lorvo_b'", "permission denied"},
        {"INSERT INTO owners (role) VALUES ('lorvo_c')", "row-level security"},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.statement);
        asA.run(attempt.statement, true);
        EXPECT_NE(asA.lastError().find(attempt.refusal), std::string::npos) << asA.lastError();
    }
    // Taking the group's role changes whose rows it sees: none of anyone's.
    Database asB(dir, roleB, space);
    asB.run("SET ROLE lorvo_sync");
    EXPECT_EQ(asB.run("SELECT count(*) FROM owners"), "1");
    EXPECT_EQ(asB.run("SELECT count(*) FROM records"), "0");
    EXPECT_EQ(asA.run("SELECT count(*) FROM records"), "1");
}

TEST_F(PostgresRecordServerTest, ALibraryNotSetUpOrNotOpenToTheRoleIsRefusedWithItsText) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<PostgresRecordServer>()> server;
        std::string_view refusal;
    };
    const std::string elsewhere = space + ".never";
    const Case cases[] = {
        {"no schema", [&] { return make(settingFor(roleA), elsewhere); }, PostgresRecordServer::notSetUpRefusal},
        {"no tables",
         [&] {
             admin()->run("DROP TABLE lorvo_schema");
             return connect(roleA);
         },
         PostgresRecordServer::notSetUpRefusal},
        {"not a member", [&] { return connect("lorvo_c"); }, PostgresRecordServer::notAllowedRefusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome<ServerAccount> account = await(c.server()->account());
        EXPECT_TRUE(account.failedWith<ProfileSyncError>()) << account.errorText();
        EXPECT_EQ(account.errorText(), c.refusal);
    }
    // Nothing was made on the client's behalf.
    EXPECT_EQ(admin()->run("SELECT count(*) FROM pg_namespace WHERE nspname = '" + elsewhere + "'"), "0");
}

TEST_F(PostgresRecordServerTest, ConcurrentSaversCommitInSequenceOrderAndAReaderSkipsNothing) {
    auto writerA = connect(roleA);
    auto writerB = connect(roleA);
    auto reader = connect(roleA);
    const RecordZoneState made = value(writerA->saveZone(zone));
    std::set<std::string> written;
    std::set<std::string> seen;
    std::int64_t token = 0;
    int running = 0;
    std::vector<std::shared_ptr<Outcome<SaveAnswer>>> saves;
    std::shared_ptr<Outcome<ChangePage>> reading;
    // Both writers keep one batch in flight each, the reader fetches pages above its token meanwhile.
    for (int round = 0; round < 15; ++round) {
        for (auto* writer : {&writerA, &writerB}) {
            std::vector<RecordSave> batch;
            for (int i = 0; i < 3; ++i) {
                const std::string name = UUID::random().uuidString();
                written.insert(name);
                batch.push_back(save(name, name));
            }
            saves.push_back(testing::launch(loop, (*writer)->saveRecords(zone, std::move(batch), 900'000)));
            ++running;
        }
        for (int step = 0; step < 4; ++step) {
            if (!reading || reading->done) {
                if (reading && reading->value) {
                    for (const RecordChange& change : reading->value->changes) seen.insert(change.recordName);
                    EXPECT_GE(reading->value->lastSequence, token);
                    token = reading->value->lastSequence;
                }
                FetchLimits small;
                small.maximumChanges = 4;
                reading = testing::launch(loop, reader->fetchChanges(zone, made.incarnation, token, small));
            }
            loop.turn(1ms);
        }
    }
    ASSERT_TRUE(loop.runUntil(
        [&] { return std::all_of(saves.begin(), saves.end(), [](const auto& outcome) { return outcome->done; }); }));
    for (const auto& outcome : saves) ASSERT_FALSE(outcome->error) << outcome->errorText();
    // The reader goes on from where it was, with a fetch that starts after
    // the last save: every change is there.
    ASSERT_TRUE(loop.runUntil([&] { return reading->done; }));
    ASSERT_FALSE(reading->error) << reading->errorText();
    for (const RecordChange& change : reading->value->changes) seen.insert(change.recordName);
    token = reading->value->lastSequence;
    for (bool more = true; more;) {
        const ChangePage page = fetch(reader, made.incarnation, token);
        for (const RecordChange& change : page.changes) seen.insert(change.recordName);
        token = page.lastSequence;
        more = page.moreComing;
    }
    EXPECT_EQ(seen, written);
    EXPECT_EQ(token, static_cast<std::int64_t>(written.size()));
}

TEST_F(PostgresRecordServerTest, FetchesPageWithinTheLimitsAndReadNoMoreOfAPayloadThanAsked) {
    auto server = connect(roleA);
    const RecordZoneState made = value(server->saveZone(zone));
    const std::string big(1'000'000, 'b');
    saveAll(server, {save("big", big), save("small", "s"), save("empty", "")});
    saveAll(server, {RecordSave{"bare", "Other", std::nullopt, std::nullopt}});

    FetchLimits limits;
    limits.maximumBytes = 100;
    ChangePage page = fetch(server, made.incarnation, 0, limits);
    // The oversize payload comes alone, cut at the read limit, with its whole length.
    ASSERT_EQ(page.changes.size(), 1u);
    EXPECT_TRUE(page.moreComing);
    EXPECT_EQ(page.changes[0].record->payload->size(), 900'000u);
    EXPECT_EQ(page.changes[0].record->payloadLength, 1'000'000u);
    page = fetch(server, made.incarnation, page.lastSequence, limits);
    ASSERT_EQ(page.changes.size(), 3u);
    EXPECT_FALSE(page.moreComing);
    EXPECT_EQ(page.changes[1].record->payload, Bytes{});
    EXPECT_EQ(page.changes[2].record->payload, std::nullopt);
    EXPECT_EQ(page.changes[2].record->recordType, "Other");

    // The server's version of a refused save is cut the same way.
    const SaveAnswer refused = value(server->saveRecords(zone, {save("big", "mine")}, 1000));
    ASSERT_TRUE(refused.outcomes[0].failure);
    EXPECT_EQ(refused.outcomes[0].failure->serverRecord->payload->size(), 1000u);
    EXPECT_EQ(refused.outcomes[0].failure->serverRecord->payloadLength, 1'000'000u);
}

TEST_F(PostgresRecordServerTest, AZoneDeletedWithSqlIsGoneAndComesBackAsANewIncarnation) {
    auto server = connect(roleA);
    const RecordZoneState made = value(server->saveZone(zone));
    saveAll(server, {save("one", "1")});
    admin()->run("DELETE FROM zones WHERE name = 'LorvoProfiles'");
    EXPECT_EQ(admin()->run("SELECT count(*) FROM records"), "0");
    EXPECT_TRUE(value(server->zones()).empty());
    EXPECT_EQ(codeOf(await(server->fetchChanges(zone, made.incarnation, 0, {}))), RecordErrorCode::zoneNotFound);
    EXPECT_EQ(codeOf(await(server->saveRecords(zone, {save("one", "1")}, 900'000))), RecordErrorCode::zoneNotFound);
    const RecordZoneState again = value(server->saveZone(zone));
    EXPECT_NE(again.incarnation, made.incarnation);
    EXPECT_EQ(again.lastSequence, 0);
}

TEST_F(PostgresRecordServerTest, AZoneLockedByAnotherSessionMakesASaveWaitThenGiveUpAsBusy) {
    auto server = connect(roleA);
    value(server->saveZone(zone));
    auto holder = admin();
    holder->run("BEGIN");
    holder->run("SELECT * FROM zones FOR UPDATE");
    const Outcome<SaveAnswer> busy = await(server->saveRecords(zone, {save("one", "1")}, 900'000));
    EXPECT_EQ(codeOf(busy), RecordErrorCode::zoneBusy) << busy.errorText();
    holder->run("ROLLBACK");
    // Nothing of the refused batch is there; the next one goes through.
    EXPECT_EQ(admin()->run("SELECT count(*) FROM records"), "0");
    EXPECT_FALSE(saveAll(server, {save("one", "1")}).outcomes[0].failure);
    EXPECT_GE(logged("55P03"), 1u);
}

TEST_F(PostgresRecordServerTest, NoticesComeFromOtherInstallationsAndAgainAfterTheBackendIsTerminated) {
    const std::string name = "lorvo-test-" + UUID::random().uuidString().substr(0, 8);
    auto watcher = connect(roleA, "application_name=" + name);
    auto other = connect(roleA);
    value(watcher->saveZone(zone));
    int notices = 0;
    const TimerHandle watch = watcher->watchChanges([&] { ++notices; });
    ASSERT_TRUE(loop.runUntil([&] { return watcher->isWatchingSocket(); }));

    // Its own saves are no news to it; another's are.
    saveAll(watcher, {save("mine", "1")});
    loop.runFor(100ms);
    EXPECT_EQ(notices, 0);
    saveAll(other, {save("theirs", "2")});
    ASSERT_TRUE(loop.runUntil([&] { return notices == 1; }));

    // The server ends the watcher's session: it connects again, listens
    // again, and asks for one fetch for what it may have missed.
    EXPECT_EQ(admin()->run("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" +
                           name + "'"),
              "1");
    ASSERT_TRUE(loop.runUntil([&] { return notices == 2; }));
    ASSERT_TRUE(loop.runUntil([&] { return watcher->isWatchingSocket(); }));
    saveAll(other, {save("later", "3")});
    ASSERT_TRUE(loop.runUntil([&] { return notices == 3; }));
    EXPECT_GE(logged("lost"), 1u);

    // An operation on a session the server has ended fails as the server
    // going away, and the next one connects again.
    const std::string quiet = "lorvo-test-" + UUID::random().uuidString().substr(0, 8);
    auto plain = connect(roleA, "application_name=" + quiet);
    value(plain->zones());
    admin()->run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + quiet + "'");
    const Outcome<std::vector<RecordZoneState>> ended = await(plain->zones());
    EXPECT_TRUE(codeOf(ended) == RecordErrorCode::serviceUnavailable ||
                codeOf(ended) == RecordErrorCode::networkFailure)
        << ended.errorText();
    EXPECT_EQ(value(plain->zones()).size(), 1u);
}

TEST_F(PostgresRecordServerTest, ABackendThatStopsAnsweringCostsACallItsDeadlineAndAStopEndsTheWaitAtOnce) {
    callTimeout = 1s;
    const std::string name = uniqueName();
    auto server = connect(roleA, "application_name=" + name);
    value(server->saveZone(zone));
    const auto first = stopBackend(name);

    const auto started = loop.now();
    const Outcome<std::vector<RecordZoneState>> stuck = await(server->zones());
    const auto waited = loop.now() - started;
    EXPECT_EQ(codeOf(stuck), RecordErrorCode::networkFailure) << stuck.errorText();
    EXPECT_EQ(stuck.errorText(), PostgresRecordServer::unansweredText);
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 5s);
    // The connection was given up: the next call has a backend of its own.
    EXPECT_EQ(value(server->zones()).size(), 1u);

    // Letting a server go ends its wait at once, however long its deadline.
    callTimeout = 60s;
    const std::string other = uniqueName();
    auto patient = connect(roleA, "application_name=" + other);
    value(patient->zones());
    const auto second = stopBackend(other);
    auto waiting = testing::launch(loop, patient->zones());
    loop.runFor(200ms);
    ASSERT_FALSE(waiting->done);
    const auto stopping = loop.now();
    patient->stop();
    ASSERT_TRUE(loop.runUntil([&] { return waiting->done; }, 5s));
    EXPECT_LT(loop.now() - stopping, 2s);
    EXPECT_EQ(codeOf(*waiting), RecordErrorCode::networkUnavailable) << waiting->errorText();
}

// A TCP listener on the loopback: `answer` runs for each connection on a thread of its own.
class Listener {
public:
    explicit Listener(std::function<void(int)> answer) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 8);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, answer = std::move(answer)] {
            for (;;) {
                const int client = ::accept(socket_, nullptr, nullptr);
                if (client < 0 || stopping_) {
                    if (client >= 0) ::close(client);
                    return;
                }
                answer(client);
                clients_.push_back(client);
            }
        });
    }
    ~Listener() {
        stopping_ = true;
        ::shutdown(socket_, SHUT_RDWR);
        thread_.join();
        ::close(socket_);
        for (int client : clients_) ::close(client);
    }
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::vector<int> clients_;
    std::thread thread_;
};

TEST_F(PostgresRecordServerTest, AServerThatNeverAnswersTimesOutWhileTheMainLoopGoesOn) {
    Listener silent([](int) {});
    auto server = make("host=127.0.0.1 port=" + std::to_string(silent.port()) + " dbname=lorvo user=lorvo_a");
    int ticks = 0;
    const TimerHandle ticking = loop.scheduleRepeating(10ms, [&] { ++ticks; });
    const auto started = loop.now();
    auto account = testing::launch(loop, server->account());
    loop.runFor(500ms);
    EXPECT_FALSE(account->done);
    EXPECT_GE(ticks, 30);
    ASSERT_TRUE(loop.runUntil([&] { return account->done; }, 10s));
    EXPECT_GE(loop.now() - started, 1500ms);
    ASSERT_FALSE(account->error) << account->errorText();
    EXPECT_EQ(account->value->status, AccountStatus::temporarilyUnavailable);
    // The other calls name the condition: the server cannot be reached.
    EXPECT_EQ(codeOf(await(server->zones())), RecordErrorCode::networkUnavailable);
}

TEST_F(PostgresRecordServerTest, OverTcpAServerWithoutTlsIsRefused) {
    // As a server without TLS does: it declines the request for TLS.
    Listener plainText([](int client) {
        char request[8];
        if (::recv(client, request, sizeof request, MSG_WAITALL) == 8) {
            const char no = 'N';
            ::send(client, &no, 1, 0);
        }
    });
    auto server = make("host=127.0.0.1 port=" + std::to_string(plainText.port()) + " dbname=lorvo user=lorvo_a");
    const Outcome<ServerAccount> account = await(server->account());
    EXPECT_EQ(account.errorText(), PostgresRecordServer::unencryptedRefusal);
    EXPECT_TRUE(account.failedWith<ProfileSyncError>());
}

TEST_F(PostgresRecordServerTest, SettingsThatCannotBeUsedAreRefusedWithTheirTextsAndNothingSecretIsLogged) {
    // A TLS server, as far as libpq can tell before it checks the certificate.
    Listener tls([](int client) {
        char request[8];
        if (::recv(client, request, sizeof request, MSG_WAITALL) == 8) {
            const char yes = 'S';
            ::send(client, &yes, 1, 0);
        }
    });
    struct Case {
        const char* name;
        std::optional<std::string> setting;
        // The text, or a part of it (libpq's own reasons); none: a passing condition.
        std::optional<std::string> text;
        bool exact = false;
    };
    const Case cases[] = {
        {"no server chosen", std::nullopt, std::string(SyncServerSetting::noServerText), true},
        {"a password", settingFor(roleA, "password=hunter2"), std::string(SyncServerSetting::passwordRefusal), true},
        {"not a setting", "colour=blue", std::string(SyncServerSetting::malformedRefusal), true},
        {"no such role", "host=" + dir + " dbname=lorvo user=nobody_here", "\"nobody_here\" does not exist"},
        {"no such database", "host=" + dir + " dbname=missing user=lorvo_a", "\"missing\" does not exist"},
        {"no root certificate",
         "host=127.0.0.1 port=" + std::to_string(tls.port()) +
             " dbname=lorvo user=lorvo_a sslrootcert=/nowhere/root.crt",
         "root certificate file"},
        // A socket folder with no server in it cannot be reached: that passes.
        {"no server there", "host=/tmp/lorvo-nothing-here dbname=lorvo", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome<ServerAccount> account = await(make(c.setting)->account());
        if (!c.text) {
            ASSERT_FALSE(account.error) << account.errorText();
            EXPECT_EQ(account.value->status, AccountStatus::temporarilyUnavailable);
            continue;
        }
        // Sync stops on these until something changes.
        EXPECT_TRUE(account.failedWith<ProfileSyncError>()) << account.errorText();
        if (c.exact) {
            EXPECT_EQ(account.errorText(), *c.text);
        } else {
            EXPECT_NE(account.errorText().find(*c.text), std::string::npos) << account.errorText();
        }
        // On one line, and never the setting.
        EXPECT_EQ(account.errorText().find_first_of("\n\t"), std::string::npos) << account.errorText();
        EXPECT_EQ(account.errorText().find("host="), std::string::npos);
    }
    EXPECT_EQ(logged("hunter2"), 0u);
    EXPECT_GE(logged("nobody_here"), 1u);
}

TEST_F(PostgresRecordServerTest, TheContainerReadsTheUsersSettingEachTimeItOpensTheLibrary) {
    std::optional<std::string> setting;
    const auto container = postgresRecordContainer(
        loop, log, [&setting]() -> std::expected<std::optional<std::string>, std::string> { return setting; });

    EXPECT_EQ(await(container(space)->account()).errorText(), SyncServerSetting::noServerText);
    setting = settingFor(roleA);
    const ServerAccount first = value(container(space)->account());
    EXPECT_EQ(first.status, AccountStatus::available);
    // Another role in the setting is another account.
    setting = settingFor(roleB);
    const ServerAccount second = value(container(space)->account());
    EXPECT_EQ(second.status, AccountStatus::available);
    EXPECT_NE(second.identifier, first.identifier);
}

TEST_F(PostgresRecordServerTest, TablesOfANewerVersionAreRefusedAsAnUnreadableDocument) {
    value(connect(roleA)->account());
    admin()->run("UPDATE lorvo_schema SET version = 99");
    const Outcome<ServerAccount> account = await(connect(roleA)->account());
    EXPECT_TRUE(account.failedWith<ProfileSyncError>());
    EXPECT_EQ(account.errorText(), PostgresRecordServer::newerSchemaRefusal);
    try {
        std::rethrow_exception(account.error);
    } catch (const ProfileSyncError& error) {
        EXPECT_EQ(error.kind(), ProfileSyncError::Case::invalidDocument);
    } catch (...) {
    }
}

TEST_F(PostgresRecordServerTest, AClientKilledInTheMiddleOfABatchCommitsNoneOfIt) {
    auto server = connect(roleA);
    const RecordZoneState made = value(server->saveZone(zone));
    saveAll(server, {save("blocker", "0")});
    // The third record of the batch waits on a row lock this session holds,
    // so the client is killed with two of its records written, uncommitted.
    auto holder = admin();
    holder->run("BEGIN");
    holder->run("SELECT * FROM records WHERE name = 'blocker' FOR UPDATE");
    const std::string name = "lorvo-kill-" + UUID::random().uuidString().substr(0, 8);
    const pid_t child = fork();
    if (child == 0) {
        // A client of its own, whose queue runs on this thread: the child
        // starts no threads.
        ManualScheduler childLoop;
        PostgresRecordServerOptions options;
        options.setting = settingFor(roleA, "application_name=" + name);
        options.space = space;
        options.lockTimeout = 60s;
        auto client = PostgresRecordServer::make(childLoop, std::make_shared<InMemoryLog>(), options);
        auto saving = testing::launch(
            childLoop, client->saveRecords(zone, {save("a", "1"), save("b", "2"), save("blocker", "3")}, 900'000));
        childLoop.runUntilIdle();
        childLoop.drainBackground();
        _exit(0);
    }
    auto watcher = admin();
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return watcher->run("SELECT count(*) FROM pg_stat_activity WHERE application_name = '" + name +
                                "' AND wait_event_type = 'Lock'") == "1";
        },
        20s));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    holder->run("ROLLBACK");
    // Its backend ends its transaction once it finds the client gone.
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return watcher->run("SELECT count(*) FROM pg_stat_activity WHERE application_name = '" + name + "'") == "0";
        },
        20s));
    const ChangePage page = fetch(server, made.incarnation, 0);
    ASSERT_EQ(page.changes.size(), 1u);
    EXPECT_EQ(page.changes[0].recordName, "blocker");
    EXPECT_EQ(page.lastSequence, 1);
    // The next session sends the batch again, whole.
    const SaveAnswer again = saveAll(server, {save("a", "1"), save("b", "2")});
    EXPECT_FALSE(again.outcomes[0].failure);
    EXPECT_EQ(fetch(server, made.incarnation, 1).lastSequence, 3);
}

// ---- The profile transport on the server

// One installation: its server connection, its transport and what its
// controller saw, on the real-time loop.
struct Installation {
    Installation(LoopScheduler& eventLoop, std::shared_ptr<PostgresRecordServer> recordServer, const std::string& space)
        : loop(&eventLoop), server(recordServer) {
        transport = CloudProfileTransport::make(
            eventLoop, [recordServer](const std::string&) -> std::shared_ptr<RecordServer> { return recordServer; },
            space, [log = log](CloudProfileEvent event) { return testing::handleEvent(log, std::move(event)); },
            [log = log]() { return testing::answerMaySend(log); });
    }

    template <class T> T run(Task<T> task) {
        auto outcome = testing::launch(*loop, std::move(task));
        EXPECT_TRUE(loop->runUntil([&] { return outcome->done; }));
        EXPECT_FALSE(outcome->error) << outcome->errorText();
        if constexpr (!std::is_void_v<T>) return outcome->value ? std::move(*outcome->value) : T{};
    }
    void connect() {
        run(transport->account());
        run(transport->start(std::nullopt));
    }
    void send(std::vector<SyncedProfile> versions) { run(transport->send(std::move(versions), fields)); }
    // Keeps the system fields of what was saved and received, as the controller does.
    void keepFields() {
        for (const CloudProfileEvent& event : log->events) {
            if (const auto* saved = event.asSaved())
                for (const auto& record : *saved) fields[record.id] = record.systemFields;
            if (const auto* received = event.asReceived())
                for (const auto& record : *received) fields[record.id] = record.systemFields;
        }
    }
    // Waits until a received record of `id` carries `revision`, and answers it.
    std::optional<SyncedProfile> awaitReceived(const UUID& id, const UUID& revision) {
        std::optional<SyncedProfile> found;
        loop->runUntil([&] {
            for (const auto& record : testing::receivedRecords(log->events)) {
                if (record.id != id) continue;
                SyncedProfile version = SyncedProfile::decode(record.payload);
                if (version.revision == revision) found = version;
            }
            return found.has_value();
        });
        return found;
    }
    std::vector<std::string> awaitFailures() {
        loop->runUntil([&] { return !testing::failureTexts(log->events).empty(); });
        return testing::failureTexts(log->events);
    }

    LoopScheduler* loop;
    std::shared_ptr<PostgresRecordServer> server;
    std::shared_ptr<testing::ControllerLog> log = std::make_shared<testing::ControllerLog>();
    std::shared_ptr<CloudProfileTransport> transport;
    std::map<UUID, Bytes> fields;
};

TEST_F(PostgresRecordServerTest, TwoInstallationsSyncAnEditADeletionAndAConflictAndHearOfDeletionsBySql) {
    Installation first(loop, connect(roleA), space);
    Installation second(loop, connect(roleA), space);
    first.connect();
    second.connect();
    const Profile profile = testing::profileNamed("Shared");

    // An edit on the first reaches the second by push.
    const SyncedProfile made = testing::versionOf(profile);
    first.send({made});
    first.keepFields();
    ASSERT_TRUE(second.awaitReceived(profile.id, made.revision));
    second.keepFields();
    SyncedProfile edited = testing::versionOf(profile);
    edited.profile->name = "Edited";
    second.send({edited});
    second.keepFields();
    const auto arrived = first.awaitReceived(profile.id, edited.revision);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->profile->name, "Edited");

    // The first, still on the fields of its own save, conflicts: it gets the server's version back.
    first.log->take();
    first.send({testing::versionOf(profile)});
    EXPECT_TRUE(first.awaitReceived(profile.id, edited.revision));
    EXPECT_TRUE(testing::failureTexts(first.log->events).empty());

    // A deletion travels as a version without a profile.
    first.keepFields();
    SyncedProfile deletion = testing::versionOf(profile);
    deletion.profile.reset();
    first.send({deletion});
    const auto deleted = second.awaitReceived(profile.id, deletion.revision);
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(deleted->profile);

    // A record row deleted with SQL, then the zone: both texts, by push.
    first.log->take();
    second.log->take();
    admin()->run("DELETE FROM records WHERE name = '" + profile.id.uuidString() + "'");
    EXPECT_EQ(second.awaitFailures(), std::vector<std::string>{CloudProfileTransport::recordsRemovedText});
    EXPECT_EQ(first.awaitFailures(), std::vector<std::string>{CloudProfileTransport::recordsRemovedText});
    first.log->take();
    admin()->run("DELETE FROM zones");
    const auto texts = first.awaitFailures();
    EXPECT_NE(std::find(texts.begin(), texts.end(), CloudProfileTransport::zoneRemovedText), texts.end())
        << ::testing::PrintToString(texts);
}

} // namespace
} // namespace lorvo

// ---- Whole installations on the server: stores, controllers, the real-time loop

namespace lorvo {
namespace {

using Status = ProfileSyncController::Status;

class PostgresSyncTest : public PostgresRecordServerTest {
protected:
    // One installation: its store on a database of its own and its
    // controller, whose transports open the library on the server that
    // `setting` names.
    struct Machine {
        Machine(PostgresSyncTest& test, const std::filesystem::path& database, std::optional<std::string> setting,
                std::optional<std::string> library)
            : loop(&test.loop), store(std::make_shared<SQLiteProfileStore>(database, defaults, wallClock(test.loop))) {
            RecordContainer container = [&test, setting, library](const std::string&) -> std::shared_ptr<RecordServer> {
                return test.make(setting, library);
            };
            controller = std::make_unique<ProfileSyncController>(
                test.loop, store, CloudProfileTransport::factory(test.loop, std::move(container), "unused"));
        }
        ~Machine() {
            controller->stop();
            loop->runFor(std::chrono::milliseconds(20));
        }

        bool settlesAs(Status status, Duration limit = std::chrono::seconds(20)) {
            return loop->runUntil([&] { return controller->status() == status && !controller->isBusy(); }, limit);
        }
        // The user's review and confirmation; true when sync ends up current.
        bool connect() {
            controller->connect();
            if (!settlesAs(Status::reviewing)) return false;
            controller->confirmReview();
            return settlesAs(Status::current);
        }
        std::string describe() const {
            return std::string(statusName(controller->status())) + ": " + controller->message().value_or("");
        }

        testing::LoopScheduler* loop;
        InMemoryUserDefaults defaults;
        std::shared_ptr<SQLiteProfileStore> store;
        std::unique_ptr<ProfileSyncController> controller;
    };

    std::unique_ptr<Machine> machine(const std::string& name, std::optional<std::string> setting,
                                     std::optional<std::string> library = std::nullopt) {
        return std::make_unique<Machine>(*this, folder.path() / (name + ".sqlite"), std::move(setting),
                                         std::move(library));
    }
    testing::TemporaryFolder folder;
};

TEST_F(PostgresSyncTest, ARowDeletedWithSqlIsReportedOnceThenAReviewReconnectingAndANewInstallationSyncAgain) {
    auto a = machine("a", settingFor(roleA));
    auto b = machine("b", settingFor(roleA));
    ASSERT_TRUE(a->connect()) << a->describe();
    a->controller->start();
    ASSERT_TRUE(b->connect()) << b->describe();
    b->controller->start();
    const UUID removed = a->store->snapshot().profiles.at(0).id;

    admin()->run("DELETE FROM records WHERE name = '" + removed.uuidString() + "'");
    for (Machine* running : {a.get(), b.get()}) {
        ASSERT_TRUE(running->settlesAs(Status::attention)) << running->describe();
        EXPECT_EQ(running->controller->message(), CloudProfileTransport::recordsRemovedText);
    }

    // "Review…" on one, sync turned off and on on the other, and a new installation.
    EXPECT_TRUE(a->connect()) << a->describe();
    EXPECT_EQ(admin()->run("SELECT count(*) FROM records WHERE name = '" + removed.uuidString() + "' AND NOT deleted"),
              "1")
        << "the reviewed library sends its copy back";
    b->controller->turnOff();
    EXPECT_TRUE(b->connect()) << b->describe();
    admin()->run("DELETE FROM records WHERE name = '" + removed.uuidString() + "'");
    ASSERT_TRUE(a->settlesAs(Status::attention)) << a->describe();
    auto fresh = machine("c", settingFor(roleA));
    EXPECT_TRUE(fresh->connect()) << fresh->describe();
}

TEST_F(PostgresSyncTest, AStoppedBackendLeavesSyncingWithinTheCallsLimitAndSyncRecovers) {
    callTimeout = 1s;
    const std::string name = uniqueName();
    auto a = machine("a", settingFor(roleA, "application_name=" + name));
    ASSERT_TRUE(a->connect()) << a->describe();
    {
        const auto stopped = stopBackend(name);
        a->controller->syncNow();
        ASSERT_EQ(a->controller->status(), Status::syncing);
        ASSERT_TRUE(a->settlesAs(Status::waiting, 5s)) << a->describe();
        EXPECT_EQ(a->controller->message(), PostgresRecordServer::unansweredText);
        EXPECT_FALSE(a->controller->isConnectionBlocked());
    }
    // Sync now is usable again, and with the backend going on, sync does too.
    ASSERT_FALSE(a->controller->isBusy());
    a->controller->syncNow();
    EXPECT_TRUE(a->settlesAs(Status::current)) << a->describe();
}

TEST_F(PostgresSyncTest, WhatOnlyTheUserOrTheAdministratorCanMendNeedsAttentionWithItsText) {
    struct Case {
        const char* name;
        std::optional<std::string> setting;
        std::optional<std::string> library;
        std::string text;
    };
    const Case cases[] = {
        {"not set up", settingFor(roleA), space + ".empty", std::string(PostgresRecordServer::notSetUpRefusal)},
        {"not a member", settingFor("lorvo_c"), std::nullopt, std::string(PostgresRecordServer::notAllowedRefusal)},
        {"no server chosen", std::nullopt, std::nullopt, std::string(SyncServerSetting::noServerText)},
        {"no such database", "host=" + dir + " dbname=nowhere user=lorvo_a", std::nullopt,
         "database \"nowhere\" does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turning sync on: the review says it.
        auto first = machine(std::string("review-") + c.name, c.setting, c.library);
        first->controller->connect();
        ASSERT_TRUE(first->settlesAs(Status::attention)) << first->describe();
        EXPECT_NE(first->controller->message().value_or("").find(c.text), std::string::npos) << first->describe();

        // Sync that was on: it stops, and the timer does not try again on its own.
        auto on = machine(std::string("on-") + c.name, c.setting, c.library);
        ProfileSyncState state = on->store->state();
        state.enabled = true;
        state.accountID = "someone";
        on->store->commit(std::move(state));
        on->controller->start();
        ASSERT_TRUE(on->settlesAs(Status::attention)) << on->describe();
        EXPECT_TRUE(on->controller->isConnectionBlocked());
        EXPECT_NE(on->controller->message().value_or("").find(c.text), std::string::npos) << on->describe();
    }
}

} // namespace
} // namespace lorvo
