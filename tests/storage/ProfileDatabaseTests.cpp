// SPDX-License-Identifier: MIT
#include "storage/ProfileDatabase.h"
#include "storage/ProfileStoreError.h"
#include "storage/ProfileSyncError.h"
#include "storage/SQLite.h"

#include "FaultyFileSystem.h"
#include "StoreTestSupport.h"
#include "SyncStateTestSupport.h"
#include "platform/sim/InMemoryLog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace lorvo::testing;

// Tests the profile database against real SQLite files in a temporary folder: creating and loading
// them, saving by row, noticing damage, refusing bad input, surviving failed writes and rewriting
// the former one-row form. The shared fixture looks at the same file through a second, raw
// connection, so a result is judged by what the file holds as well as by what load() returns.
// Blocks that close a database before the next step matter, because later steps read the file's
// bytes or open it afresh. Expected failures are told apart by error type and, for sync errors, by
// their kind.
ProfileSyncState stateNamed(const std::string& name) {
    const Profile profile = profileNamed(name);
    return ProfileSyncState::initial({{profile}, profile.id});
}

// Another kind of ProfileSyncError gives false, as does a call that returns normally. An exception
// of any other type is not caught and fails the calling test, so a wrong error type cannot pass
// for a plain "no".
bool isStorageUnavailable(const std::function<void()>& call) {
    try {
        call();
    } catch (const ProfileSyncError& error) {
        return error.kind() == ProfileSyncError::Case::storageUnavailable;
    }
    return false;
}

// A file that cannot be opened gives an empty string, not an error, so the migration test asserts
// that what it read is not empty before relying on it.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProfileDatabaseFile : public ::testing::Test {
protected:
    // A second connection of our own, to look at the file or put raw rows in it.
    SQLiteConnection rawConnection() const { return SQLiteConnection(file.string(), ProfileDatabase::openFlags); }

    std::vector<std::string> column(const char* sql) const {
        SQLiteConnection connection = rawConnection();
        // Declared after the connection so that it is destroyed first; SQLite does not fully close
        // a connection that still has statements.
        SQLiteStatement statement(connection, sql);
        std::vector<std::string> values;
        while (statement.step()) {
            // Copied before the next step(), since SQLite's own column memory lasts only until the
            // statement moves on.
            const auto bytes = statement.columnBlob(0);
            values.emplace_back(bytes.begin(), bytes.end());
        }
        return values;
    }

    // A file in the former form: the whole state as one JSON document in one row.
    void writeFormerForm(std::string_view payload) const {
        // No ProfileDatabase takes part here, so the nested folders have to be made by hand.
        std::filesystem::create_directories(file.parent_path());
        SQLiteConnection connection = rawConnection();
        // WAL mode is stored in the file itself and still holds for the connection that opens it
        // later.
        connection.execute("PRAGMA journal_mode=WAL");
        connection.execute("CREATE TABLE profile_state (id INTEGER PRIMARY KEY CHECK(id=1), payload BLOB NOT NULL)");
        SQLiteStatement statement(connection, "INSERT INTO profile_state (id,payload) VALUES (1,?)");
        // Bound as a blob with its length, so a payload may hold anything. An empty std::string
        // still has a non-null data(), which matters for the zero-length case: SQLite binds a null
        // pointer as NULL, and the column is NOT NULL.
        statement.bindBlob(1, {reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()});
        statement.step();
        // The version number marks the former form; after the rewrite the migration test finds 2
        // here.
        connection.execute("PRAGMA user_version=1");
    }

    // Every row the database's saves write or remove from now on, as "kind key"
    // (history rows as "history id"), noted by triggers in the file itself.
    void noteWrites() const {
        // Needs the tables to exist, so a ProfileDatabase must have set up the file first. It can
        // run once for a file, since a second CREATE TABLE would fail.
        SQLiteConnection connection = rawConnection();
        // Ordinary triggers belong to the file's schema and fire for the database's own connection
        // too; temporary ones would be seen by this connection alone. Inserting and updating a
        // state row are noted alike, and a removal gets a leading minus.
        connection.execute(
            "CREATE TABLE written (row TEXT);"
            "CREATE TRIGGER put_state AFTER INSERT ON state_rows BEGIN INSERT INTO written VALUES (new.kind || ' ' || "
            "new.key); END;"
            "CREATE TRIGGER change_state AFTER UPDATE ON state_rows BEGIN INSERT INTO written VALUES (new.kind || ' ' "
            "|| new.key); END;"
            "CREATE TRIGGER drop_state AFTER DELETE ON state_rows BEGIN INSERT INTO written VALUES ('-' || old.kind "
            "|| ' ' || old.key); END;"
            "CREATE TRIGGER put_history AFTER INSERT ON history_rows BEGIN INSERT INTO written VALUES ('history ' || "
            "new.id); END;"
            "CREATE TRIGGER drop_history AFTER DELETE ON history_rows BEGIN INSERT INTO written VALUES ('-history ' "
            "|| old.id); END;");
    }
    // Empties the notes after reading them, so each call covers the writes since the one before. A
    // multiset ignores the order of the writes but still shows a row that was written twice.
    std::multiset<std::string> writes() const {
        const std::vector<std::string> rows = column("SELECT row FROM written");
        SQLiteConnection connection = rawConnection();
        connection.execute("DELETE FROM written");
        return {rows.begin(), rows.end()};
    }

    TemporaryFolder folder;
    // Neither "app.lorvo" nor "nested" exists yet, so opening the database has to make both.
    // Declared after the folder because its value is built from the folder's path.
    std::filesystem::path file = folder.path() / "app.lorvo" / "nested" / "profiles.sqlite";
};

TEST_F(ProfileDatabaseFile, ANewFileIsCreatedWithItsFoldersAndLoadsAsNone) {
    ProfileDatabase database(file);
    EXPECT_TRUE(std::filesystem::exists(file));
    // A file without a saved state is told apart from a saved but empty one: load() gives no state
    // at all.
    EXPECT_EQ(database.load(), std::nullopt);
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
              (std::vector<std::string>{"history_rows", "state_rows"}));
    EXPECT_EQ(column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(column("PRAGMA page_size"), std::vector<std::string>{"4096"});
    EXPECT_EQ(database.pageSize(), 4096);
}

TEST_F(ProfileDatabaseFile, EveryTableReadsBackAndTheHistoryOnlyWhenAskedFor) {
    const ProfileSyncState state = fullState();
    {
        // The block closes the database, so what is compared below comes from the file and not
        // from anything the first object kept.
        ProfileDatabase database(file);
        database.save(state);
    }
    ProfileDatabase reopened(file);
    const ProfileSyncState loaded = *reopened.load();
    const UUID work = state.snapshot.profiles[0].id;
    // The order of these checks matters: asking for the items is what makes the profile's history
    // be read, so hasRead has to be asked both before and after.
    EXPECT_FALSE(loaded.history.hasRead(work));
    EXPECT_EQ(loaded.history.itemsOf(work).size(), 2u);
    EXPECT_TRUE(loaded.history.hasRead(work));
    EXPECT_EQ(loaded, state);
    // The whole state's JSON form still comes out as the shared encoder writes it.
    EXPECT_EQ(loaded.encode(), state.encode());
    // Saving it again changes nothing.
    noteWrites();
    // The same state is passed as the new one and as the one already stored, so there is no
    // difference to write.
    reopened.save(loaded, loaded);
    EXPECT_TRUE(writes().empty());
}

// An edit writes the rows of what it changed, nothing else.
TEST_F(ProfileDatabaseFile, ASaveWritesOnlyTheRowsWhoseContentChanged) {
    const ProfileSyncState state = fullState();
    ProfileDatabase database(file);
    database.save(state);
    // The state as the file holds it, against which each save below works out its differences. It
    // is loaded again after each case.
    std::optional<ProfileSyncState> stored = database.load();
    noteWrites();
    // Copies, not references, because stored is replaced during the loop while the cases still use
    // these values.
    const Profile spare = stored->snapshot.profiles[2];
    const UUID work = stored->snapshot.profiles[0].id;
    // Each case gives a change and the rows it may touch. The cases run in order and build on one
    // another, so moving one can alter what a later one finds. The expected keys are worked out
    // once, before the first change.
    const struct {
        const char* name;
        std::function<void(ProfileSyncState&)> change;
        std::multiset<std::string> rows;
    } cases[] = {
        {"one profile edited and recorded",
         [&](ProfileSyncState& s) {
             // recordLocalChanges needs the snapshot from before the edit to find what changed. It
             // leaves a pending record for the profile, which is why this case expects two rows
             // for one edit.
             const ProfileStoreSnapshot before = s.snapshot;
             s.snapshot.profiles.set(2, withTapWindow(spare, 300));
             s.recordLocalChanges(before);
         },
         {"profile " + spare.id.uuidString(), "pending " + spare.id.uuidString()}},
        {"a version kept", [&](ProfileSyncState& s) { s.appendHistory(spare, Date{800000000}); }, {"history"}},
        {"the selection", [&](ProfileSyncState& s) { s.snapshot.manualProfileID = work; }, {"setting manualProfileID"}},
        {"the last sync", [](ProfileSyncState& s) { s.lastSyncedAt.reset(); }, {"-setting lastSyncedAt"}},
        {"a record acknowledged",
         [&](ProfileSyncState& s) { s.markSent(s.pending.at(work)); },
         {"acknowledged " + work.uuidString(), "-pending " + work.uuidString()}},
        {"two profiles swapped",
         [&](ProfileSyncState& s) {
             // Built in a copy so that both reads see the old order. Done in place, slot 0 would
             // already hold the second profile when it is read for slot 1, and the first would be
             // lost. Both rows are written although neither profile changed, because a row also
             // holds its position.
             ProfileList swapped = s.snapshot.profiles;
             swapped.set(0, s.snapshot.profiles.shared(1));
             swapped.set(1, s.snapshot.profiles.shared(0));
             s.snapshot.profiles = swapped;
         },
         {"profile " + work.uuidString(), "profile " + stored->snapshot.profiles[1].id.uuidString()}},
        {"a profile's versions dropped",
         [&](ProfileSyncState& s) { s.history.remove(work); },
         {"-history", "-history"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileSyncState next = *stored;
        c.change(next);
        // The second argument must be what the file holds now, as the rows to write are found by
        // comparing the two states.
        database.save(next, *stored);
        std::multiset<std::string> written;
        // History rows are named by their kind alone: their ids are new.
        for (const std::string& row : writes())
            written.insert(row.starts_with("history") ? "history" : row.starts_with("-history") ? "-history" : row);
        EXPECT_EQ(written, c.rows);
        // Loaded afresh rather than set to next, so the comparison shows that the few rows written
        // were enough to rebuild the whole state.
        stored = database.load();
        EXPECT_EQ(*stored, next);
    }
    // Every row holds its thing as the shared encoder writes it, also a
    // record that carries the profile of a row written beside it.
    const auto rowOf = [&](const char* kind, const UUID& key) {
        SQLiteConnection connection = rawConnection();
        SQLiteStatement statement(connection, "SELECT value FROM state_rows WHERE kind=?1 AND key=?2");
        statement.bindText(1, kind);
        statement.bindText(2, key.uuidString());
        EXPECT_TRUE(statement.step());
        const auto bytes = statement.columnBlob(0);
        return std::string(bytes.begin(), bytes.end());
    };
    // This record was made by the first case of the loop. The one for work would not do, as the
    // fifth case acknowledged and so removed it.
    EXPECT_EQ(rowOf("pending", spare.id), JsonText::encode(stored->pending.at(spare.id).toJson()));
    EXPECT_EQ(rowOf("profile", spare.id), JsonText::encode(stored->snapshot.profiles[2].toJson()));
    EXPECT_EQ(rowOf("conflict", work), JsonText::encode(stored->conflicts.at(work).toJson()));
}

// A stored row whose bytes changed is refused as damaged, never read as
// something else: every bit of a profile row flipped in turn.
TEST_F(ProfileDatabaseFile, ARowThatDoesNotMatchItsDigestIsRefused) {
    const ProfileSyncState state = fullState();
    {
        ProfileDatabase database(file);
        database.save(state);
    }
    // The second profile is as good as any other here; what counts is that its row is present and
    // stays in place during the test.
    const std::string key = state.snapshot.profiles[1].id.uuidString();
    const std::string original = [&] {
        SQLiteConnection connection = rawConnection();
        SQLiteStatement statement(connection, "SELECT value FROM state_rows WHERE kind='profile' AND key=?1");
        statement.bindText(1, key);
        statement.step();
        const auto bytes = statement.columnBlob(0);
        return std::string(bytes.begin(), bytes.end());
    }();
    // Changes the value column alone, so whatever the save stored to check the row by still
    // belongs to the original bytes.
    const auto putValue = [&](const std::string& value) {
        SQLiteConnection connection = rawConnection();
        SQLiteStatement statement(connection, "UPDATE state_rows SET value=?1 WHERE kind='profile' AND key=?2");
        statement.bindBlob(1, {reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
        statement.bindText(2, key);
        statement.step();
    };
    int refused = 0;
    int flips = 0;
    // Takes a sample of the bits. A step of 67 is 8 bytes and 3 bits, so the flips fall on byte 0
    // bit 0, byte 8 bit 3, byte 16 bit 6, byte 25 bit 1 and so on. Since 3 and 8 have no common
    // factor, eight steps in a row reach all eight positions within a byte.
    for (std::size_t bit = 0; bit < original.size() * 8; bit += 67, ++flips) {
        std::string flipped = original;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        putValue(flipped);
        // Opens the file anew for each flip, so no state kept by an earlier database can answer in
        // place of the damaged row.
        refused += isStorageUnavailable([&] { ProfileDatabase(file).load(); });
    }
    EXPECT_EQ(refused, flips);
    putValue(original);
    // With the original bytes back the file loads again, so the refusals came from the flipped
    // bits and not from the way putValue writes.
    EXPECT_EQ(ProfileDatabase(file).load(), state);

    // Other columns and tables count as well; the history when it is read.
    const struct {
        const char* name;
        const char* sql;
        // True where load() itself succeeds and the damage comes to light when the history is
        // asked for, because history rows are read late.
        bool whenTheHistoryIsRead;
    } damages[] = {
        {"a profile moved", "UPDATE state_rows SET position=position+7 WHERE kind='profile'", false},
        {"a setting", "UPDATE state_rows SET value=CAST('3' AS BLOB) WHERE kind='setting' AND key='schema'", false},
        {"a record", "UPDATE state_rows SET value=value||CAST(' ' AS BLOB) WHERE kind='pending'", false},
        {"a key", "UPDATE state_rows SET key=lower(key) WHERE kind='acknowledged'", false},
        {"a history version",
         "UPDATE history_rows SET entry=CAST(replace(CAST(entry AS TEXT), 'Work 1', 'Work 7') AS BLOB)", true},
        {"a history order", "UPDATE history_rows SET seq=seq+10 WHERE seq=(SELECT max(seq) FROM history_rows)", true},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Taken while no connection is open. SQLite folds its log into the main file when the last
        // connection closes, so these bytes alone hold the whole database.
        const std::string whole = contentsOf(file);
        rawConnection().execute(damage.sql);
        if (damage.whenTheHistoryIsRead) {
            ProfileDatabase database(file);
            // The database stays open in this block because the history is still to be read;
            // size() then forces that reading.
            const ProfileSyncState loaded = *database.load();
            EXPECT_TRUE(isStorageUnavailable([&] { loaded.history.size(); }));
        } else {
            EXPECT_TRUE(isStorageUnavailable([&] { ProfileDatabase(file).load(); }));
        }
        // The companions go before the old bytes come back. A log left over from the damaged file
        // could otherwise be applied to the restored one. Removing a file that is not there is no
        // error.
        for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(file.string() + companion);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
    }
}

struct StoredPayload {
    const char* name;
    std::string payload;
    // Gets the load as a call, runs it and tells whether it failed in the way this payload should.
    std::function<bool(const std::function<void()>&)> failsAsExpected;
};

// Also true for types derived from E. Any other exception passes through to the test, so use a
// closer check where the kind of error matters.
template <class E> bool throws(const std::function<void()>& call) {
    try {
        call();
    } catch (const E&) {
        return true;
    }
    return false;
}

// GoogleTest finds this by the argument's type, so it has to stay in the type's namespace. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const StoredPayload& payload, std::ostream* out) { *out << payload.name; }

// Takes the parameter through WithParamInterface, since the fixture is already a Test and
// TestWithParam would bring in a second Test base.
class UnusablePayload : public ProfileDatabaseFile, public ::testing::WithParamInterface<StoredPayload> {};

// A file of the former form whose row cannot be taken over is refused and
// left as it was, with no copy beside it.
TEST_P(UnusablePayload, FailsTheLoadOfTheFormerForm) {
    writeFormerForm(GetParam().payload);
    // Read after the writing connection has closed, and compared after the database below has
    // closed too, so both readings see a main file with no log outstanding.
    const std::string before = contentsOf(file);
    {
        ProfileDatabase database(file);
        EXPECT_TRUE(GetParam().failsAsExpected([&] { database.load(); }));
    }
    // Compares inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(contentsOf(file) == before) << "the file was changed";
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".v1-backup"));
}

// Starts from a state that is valid as it stands, so the change made here is the one reason for a
// refusal.
std::string payloadWith(const std::function<void(Json&)>& change) {
    Json json = stateNamed("Stored").toJson();
    change(json);
    return JsonText::encode(json);
}

std::vector<StoredPayload> unusablePayloads() {
    return {
        {"ZeroLengthBlobIsUnavailableStorage", "", isStorageUnavailable},
        {"TextThatIsNoJsonIsADecodingError", "{\"schema\": ", throws<DecodingError>},
        {"MissingKeyIsADecodingError", payloadWith([](Json& j) { j.erase("history"); }), throws<DecodingError>},
        {"SchemaThreeFailsValidation", payloadWith([](Json& j) { j["schema"] = 3; }),
         [](const auto& call) {
             // The type alone would not settle this case: unavailable storage is a
             // ProfileSyncError as well, so the kind is compared.
             try {
                 call();
             } catch (const ProfileSyncError& error) {
                 return error.kind() == ProfileSyncError::Case::invalidDocument;
             }
             return false;
         }},
        {"InvalidSnapshotFailsValidation",
         payloadWith([](Json& j) { j["snapshot"]["manualProfileID"] = UUID::random().uuidString(); }),
         throws<ProfileStoreError>},
        {"InvalidHistoryProfileIsTheProfilesError", payloadWith([](Json& j) {
             j["history"].push_back(ProfileHistoryEntry{UUID::random(), profileWithTooManyLayers(), {}}.toJson());
         }),
         throws<ProfileError>},
    };
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UnusablePayload, ::testing::ValuesIn(unusablePayloads()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ProfileDatabaseFile, AnInvalidStateIsRefusedBeforeAnyTransaction) {
    FaultyFileSystem faults;
    ProfileDatabase database(file);
    const ProfileSyncState stored = stateNamed("Stored");
    database.save(stored);
    ProfileSyncState invalid = stateNamed("Invalid");
    invalid.schema = 0;

    // With the write lock out of reach a started transaction fails as
    // unavailable storage; the validation's own error shows none was begun.
    faults.setWriteLockFails(true);
    ASSERT_TRUE(isStorageUnavailable([&] { database.save(stateNamed("Valid")); }));
    // Both forms of save have to validate: the one that writes a whole state and the one that
    // writes a difference.
    for (const bool whole : {true, false}) {
        try {
            if (whole) {
                database.save(invalid);
            } else {
                database.save(invalid, stored);
            }
            // Does not end the test, so the second form of save is still tried when the first one
            // fails.
            ADD_FAILURE() << "an invalid state was saved";
        } catch (const ProfileSyncError& error) {
            EXPECT_EQ(error.kind(), ProfileSyncError::Case::invalidDocument);
        }
    }
    // A save checks the profiles it changes.
    ProfileSyncState brokenProfile = stored;
    // A tap window of 10 breaks the profile's own rules. The write lock is still failing here, so
    // getting a ProfileError rather than unavailable storage shows that this check, too, comes
    // before the transaction.
    brokenProfile.snapshot.profiles.set(0, withTapWindow(stored.snapshot.profiles[0], 10));
    EXPECT_THROW(database.save(brokenProfile, stored), ProfileError);
    faults.setWriteLockFails(false);
    // The refused saves left the file and the connection as they were.
    EXPECT_EQ(database.load(), stored);
}

struct WriteFault {
    const char* name;
    // Switches the fault on or off, so one test can save under it, recover and meet it again.
    std::function<void(FaultyFileSystem&, bool)> set;
    int resultCode;
};

void PrintTo(const WriteFault& fault, std::ostream* out) { *out << fault.name; }

class FailedWrite : public ProfileDatabaseFile, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(FailedWrite, KeepsTheLastGoodStateInTheFileAndTheConnection) {
    const ProfileSyncState good = stateNamed("Good");
    ProfileSyncState next = good;
    next.snapshot.profiles.push_back(profileNamed("Added"));
    // Large enough to need many pages, so the write does reach the log.
    next.serverFields[UUID::random()] = Bytes(200000, 7);

    // Declared before the database and therefore destroyed after it, so the faults can be set for
    // as long as the connection lives.
    FaultyFileSystem faults;
    const auto log = std::make_shared<InMemoryLog>();
    {
        ProfileDatabase database(file, log);
        database.save(good);
        // Set after the first save, so there is a good state in the file for the failed write to
        // keep.
        GetParam().set(faults, true);
        // The user's text stays the plain one; SQLite's reason is kept and logged.
        try {
            database.save(next, good);
            ADD_FAILURE() << "the save went through";
        } catch (const ProfileSyncError& error) {
            EXPECT_EQ(error.kind(), ProfileSyncError::Case::storageUnavailable);
            EXPECT_EQ(error.message(), "Lorvo could not save your profiles. Your existing data has been kept.");
            EXPECT_EQ(error.sqliteResultCode(), GetParam().resultCode);
            EXPECT_FALSE(error.sqliteMessage().empty());
            const std::vector<LogEntry> entries = log->all();
            // Exactly one entry also means that the successful save before it logged nothing.
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].category, "storage");
            EXPECT_EQ(entries[0].level, LogLevel::error);
            EXPECT_EQ(entries[0].message, "Could not write the profile database: " + error.sqliteMessage() +
                                              " (SQLite result code " + std::to_string(*error.sqliteResultCode()) +
                                              ")");
        }
        GetParam().set(faults, false);
        // No transaction is left open: the same connection reads and writes on.
        EXPECT_EQ(database.load(), good);
        // Repeats the very save that failed, against the same earlier state. It would go wrong if
        // the failure had left some rows behind or an open transaction.
        database.save(next, good);
        EXPECT_EQ(database.load(), next);
        // The fault stays on past the end of the block, so the database is also closed under it
        // before the file is opened again.
        GetParam().set(faults, true);
        EXPECT_TRUE(isStorageUnavailable([&] { database.save(good, next); }));
    }
    GetParam().set(faults, false);
    ProfileDatabase reopened(file);
    // The state is next and not good: the last successful save survives the failed one that tried
    // to go back.
    EXPECT_EQ(reopened.load(), next);
}

// The lock that cannot be taken is expected as an I/O error, not as SQLITE_BUSY, which would mean
// that another connection holds it.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedWrite,
    ::testing::Values(WriteFault{"DiskFullAtCommit", [](FaultyFileSystem& f, bool on) { f.setDiskFull(on); },
                                 SQLITE_FULL},
                      WriteFault{"WriteLockUnavailable", [](FaultyFileSystem& f, bool on) { f.setWriteLockFails(on); },
                                 SQLITE_IOERR}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// tests/data/storage/profiles-v1.sqlite was written by the store as it was
// before it kept a row for each thing (the whole state as one JSON document
// in one row, 64 KiB pages): four profiles (one with gestures, one with a file
// and a Shortcut action), their history after a replace and a few edits,
// pending, acknowledged and incoming records, a conflict, two quarantined
// payloads, server fields, the engine state, an account archive and the last
// sync date, then closed. profiles-v1.json beside it is that state's payload,
// as that store's encoder wrote it.
TEST_F(ProfileDatabaseFile, AFileOfTheFormerFormIsRewrittenInRowsOnceWithACopyBesideIt) {
    // The default is relative to the working directory, so a run from elsewhere has to set the
    // variable.
    const std::filesystem::path data = std::getenv("LORVO_TEST_DATA") ? std::getenv("LORVO_TEST_DATA") : "tests/data";
    const std::string former = contentsOf(data / "storage" / "profiles-v1.sqlite");
    ASSERT_FALSE(former.empty());
    const std::string payload = contentsOf(data / "storage" / "profiles-v1.json");
    const ProfileSyncState expected = ProfileSyncState::decode(payload);
    // Fixes the size of the sample data first, so the comparisons below cannot pass on an emptier
    // state than the one described above.
    ASSERT_EQ(expected.snapshot.profiles.size(), 4u);
    ASSERT_EQ(expected.history.size(), 10u);
    std::filesystem::create_directories(file.parent_path());
    // The sample was closed before it was stored, so the main file is complete without a log. The
    // temporary stream is closed at the end of this statement, before the database opens the file.
    std::ofstream(file, std::ios::binary) << former;
    const std::filesystem::path backup = file.string() + ".v1-backup";

    {
        ProfileDatabase database(file);
        const ProfileSyncState migrated = *database.load();
        EXPECT_EQ(migrated, expected);
        EXPECT_EQ(migrated.encode(), expected.encode());
        // SQLite keeps a file's page size until the file is rebuilt, so this also shows that the
        // 64 KiB pages are gone and not merely that new rows were added.
        EXPECT_EQ(database.pageSize(), ProfileDatabase::newFilePageSize) << "the file takes a new file's pages";
    }
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
              (std::vector<std::string>{"history_rows", "state_rows"}));
    EXPECT_EQ(column("PRAGMA user_version"), std::vector<std::string>{"2"});
    EXPECT_EQ(column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // The copy reads as the former file did.
    ASSERT_TRUE(std::filesystem::exists(backup));
    {
        // Kept in a block of its own so that the copy is closed again before the next start
        // removes it.
        SQLiteConnection copy(backup.string(), ProfileDatabase::openFlags);
        SQLiteStatement statement(copy, "SELECT payload FROM profile_state WHERE id=1");
        ASSERT_TRUE(statement.step());
        const auto bytes = statement.columnBlob(0);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), payload);
    }
    // The next start reads the rows and lets the copy go.
    ProfileDatabase reopened(file);
    EXPECT_EQ(reopened.load(), expected);
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(ProfileDatabaseFile, FilesThatCannotBeOpenedOrSetUpAreUnavailableStorage) {
    // Makes a folder at the very path of the database, which SQLite cannot open as a file.
    std::filesystem::create_directories(file);
    EXPECT_TRUE(isStorageUnavailable([&] { ProfileDatabase database(file); }));

    const std::filesystem::path garbage = folder.path() / "garbage.sqlite";
    // SQLite does not look at a file's content on opening but at the first access, so the
    // constructor has to touch the file for this to fail there and not at a later load.
    std::ofstream(garbage) << std::string(8192, 'x');
    EXPECT_TRUE(isStorageUnavailable([&] { ProfileDatabase database(garbage); }));

    // A folder that cannot be made is the file system's own error.
    std::ofstream(folder.path() / "plain") << "a file";
    // A plain file stands where the parent folder should be, so creating the folders fails. That
    // error reaches the caller as it is, not turned into a ProfileSyncError.
    EXPECT_THROW(ProfileDatabase(folder.path() / "plain" / "profiles.sqlite"), std::filesystem::filesystem_error);
}

} // namespace
} // namespace lorvo
