#include "storage/ProfileDatabase.h"
#include "storage/ProfileStoreError.h"
#include "storage/ProfileSyncError.h"
#include "storage/SQLite.h"

#include "FaultyFileSystem.h"
#include "SyncStateTestSupport.h"
#include "platform/sim/InMemoryLog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace lorvo::testing;

ProfileSyncState stateNamed(const std::string& name) {
    const Profile profile = profileNamed(name);
    return ProfileSyncState::initial({{profile}, profile.id});
}

bool isStorageUnavailable(const std::function<void()>& call) {
    try {
        call();
    } catch (const ProfileSyncError& error) {
        return error.kind() == ProfileSyncError::Case::storageUnavailable;
    }
    return false;
}

class ProfileDatabaseFile : public ::testing::Test {
protected:
    // A second connection of our own, to look at the file or put raw rows in it.
    SQLiteConnection rawConnection() const { return SQLiteConnection(file.string(), ProfileDatabase::openFlags); }

    void putRawPayload(std::span<const std::uint8_t> payload) const {
        SQLiteConnection connection = rawConnection();
        SQLiteStatement statement(connection, "INSERT OR REPLACE INTO profile_state (id,payload) VALUES (1,?)");
        statement.bindBlob(1, payload);
        statement.step();
    }

    std::vector<std::string> column(const char* sql) const {
        SQLiteConnection connection = rawConnection();
        SQLiteStatement statement(connection, sql);
        std::vector<std::string> values;
        while (statement.step()) {
            const auto bytes = statement.columnBlob(0);
            values.emplace_back(bytes.begin(), bytes.end());
        }
        return values;
    }

    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "app.lorvo" / "nested" / "profiles.sqlite";
};

TEST_F(ProfileDatabaseFile, ANewFileIsCreatedWithItsFoldersAndLoadsAsNone) {
    ProfileDatabase database(file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(database.load(), std::nullopt);
    EXPECT_EQ(column("SELECT sql FROM sqlite_master WHERE name='profile_state'"),
              std::vector<std::string>{"CREATE TABLE profile_state (id INTEGER PRIMARY KEY CHECK(id=1), payload BLOB "
                                       "NOT NULL)"});
    EXPECT_EQ(column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(column("PRAGMA page_size"), std::vector<std::string>{"65536"});
}

TEST_F(ProfileDatabaseFile, AFileWithSmallerPagesKeepsThemAndItsRow) {
    std::filesystem::create_directories(file.parent_path());
    {
        SQLiteConnection connection = rawConnection();
        connection.execute("PRAGMA page_size=4096");
        connection.execute("PRAGMA journal_mode=WAL");
        connection.execute("CREATE TABLE profile_state (id INTEGER PRIMARY KEY CHECK(id=1), payload BLOB NOT NULL)");
    }
    const ProfileSyncState first = stateNamed("First");
    const ProfileSyncState second = stateNamed("Second");
    {
        ProfileDatabase database(file);
        database.save(first);
    }
    ProfileDatabase reopened(file);
    EXPECT_EQ(reopened.load(), first);
    reopened.save(second);
    EXPECT_EQ(reopened.load(), second);
    EXPECT_EQ(column("PRAGMA page_size"), std::vector<std::string>{"4096"});
}

TEST_F(ProfileDatabaseFile, SavesKeepOneRowOfTheEncodedStateThatReopeningLeavesAlone) {
    const ProfileSyncState first = stateNamed("First");
    ProfileSyncState second = stateNamed("Second");
    second.enabled = true;
    second.lastSyncedAt = Date{1.5};
    {
        ProfileDatabase database(file);
        database.save(first);
        database.save(second);
        EXPECT_EQ(database.load(), second);
    }
    const Bytes encoded = second.encode();
    EXPECT_EQ(column("SELECT id FROM profile_state"), std::vector<std::string>{"1"});
    const std::vector<std::string> payloads{std::string(encoded.begin(), encoded.end())};
    EXPECT_EQ(column("SELECT payload FROM profile_state"), payloads);
    ProfileDatabase reopened(file);
    EXPECT_EQ(reopened.load(), second);
}

struct StoredPayload {
    const char* name;
    std::string payload;
    std::function<bool(const std::function<void()>&)> failsAsExpected;
};

template <class E> bool throws(const std::function<void()>& call) {
    try {
        call();
    } catch (const E&) {
        return true;
    }
    return false;
}

void PrintTo(const StoredPayload& payload, std::ostream* out) { *out << payload.name; }

class UnusablePayload : public ProfileDatabaseFile, public ::testing::WithParamInterface<StoredPayload> {};

TEST_P(UnusablePayload, FailsTheLoad) {
    ProfileDatabase database(file);
    const std::string& payload = GetParam().payload;
    putRawPayload({reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()});
    EXPECT_TRUE(GetParam().failsAsExpected([&] { database.load(); }));
}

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
    try {
        database.save(invalid);
        ADD_FAILURE() << "an invalid state was saved";
    } catch (const ProfileSyncError& error) {
        EXPECT_EQ(error.kind(), ProfileSyncError::Case::invalidDocument);
    }
    EXPECT_EQ(database.load(), stored);
}

struct WriteFault {
    const char* name;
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

    FaultyFileSystem faults;
    const auto log = std::make_shared<InMemoryLog>();
    {
        ProfileDatabase database(file, log);
        database.save(good);
        GetParam().set(faults, true);
        // The user's text stays the plain one; SQLite's reason is kept and logged.
        try {
            database.save(next);
            ADD_FAILURE() << "the save went through";
        } catch (const ProfileSyncError& error) {
            EXPECT_EQ(error.kind(), ProfileSyncError::Case::storageUnavailable);
            EXPECT_EQ(error.message(), "Lorvo could not save your profiles. Your existing data has been kept.");
            EXPECT_EQ(error.sqliteResultCode(), GetParam().resultCode);
            EXPECT_FALSE(error.sqliteMessage().empty());
            const std::vector<LogEntry> entries = log->all();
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
        database.save(next);
        EXPECT_EQ(database.load(), next);
        GetParam().set(faults, true);
        EXPECT_TRUE(isStorageUnavailable([&] { database.save(good); }));
    }
    GetParam().set(faults, false);
    ProfileDatabase reopened(file);
    EXPECT_EQ(reopened.load(), next);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedWrite,
    ::testing::Values(WriteFault{"DiskFullAtCommit", [](FaultyFileSystem& f, bool on) { f.setDiskFull(on); },
                                 SQLITE_FULL},
                      WriteFault{"WriteLockUnavailable", [](FaultyFileSystem& f, bool on) { f.setWriteLockFails(on); },
                                 SQLITE_IOERR}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ProfileDatabaseFile, FilesThatCannotBeOpenedOrSetUpAreUnavailableStorage) {
    std::filesystem::create_directories(file);
    EXPECT_TRUE(isStorageUnavailable([&] { ProfileDatabase database(file); }));

    const std::filesystem::path garbage = folder.path() / "garbage.sqlite";
    std::ofstream(garbage) << std::string(8192, 'x');
    EXPECT_TRUE(isStorageUnavailable([&] { ProfileDatabase database(garbage); }));

    // A folder that cannot be made is the file system's own error.
    std::ofstream(folder.path() / "plain") << "a file";
    EXPECT_THROW(ProfileDatabase(folder.path() / "plain" / "profiles.sqlite"), std::filesystem::filesystem_error);
}

} // namespace
} // namespace lorvo
