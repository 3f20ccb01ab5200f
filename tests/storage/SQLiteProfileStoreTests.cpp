// SPDX-License-Identifier: MIT
#include "storage/SQLiteProfileStore.h"

#include "FaultyFileSystem.h"
#include "StoreTestSupport.h"
#include "SyncStateTestSupport.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "storage/ManualProfileSelectionSource.h"
#include "storage/ProfileDefaults.h"
#include "storage/ProfileStoreError.h"
#include "storage/ProfileSyncError.h"
#include "storage/SQLite.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using testing::bytesOf;
using testing::fileAction;
using testing::ObservedChanges;
using testing::profileNamed;
using testing::profileWithTooManyLayers;
using testing::renamed;
using testing::shortcutAction;
using testing::TemporaryFolder;
using testing::TestClock;
using testing::withGesture;
using testing::withKeyAction;
using testing::withTapWindow;

// Checks a profile store that keeps its state in an SQLite file, from the first start through
// edits and failures to the history. The first start takes profiles, selection and history from
// older defaults keys; later ones read the database. The stored form leaves out what belongs to
// one Mac, such as file bookmarks, and keeps it in separate targets that are joined back in when
// profiles are read. A commit that changes something is written, then told to sync, and to
// observers when the public library changed. Many tests compare the live state with what a second
// store reads from the same file.
const std::string profilesKey(ProfileDefaults::profilesKey);
const std::string activeKey(ProfileDefaults::activeProfileKey);
const std::string historyKey(ProfileDefaults::historyKey);

// The action of "k" in the triggered layer of a profile made by profileNamed().
const MacAction& keyAction(const Profile& profile) {
    // The profile has to hold a Mac action under that key; at() throws when the layer or the key
    // is absent.
    return *profile.layers.at(1).mappings.at("k").asAction()->asMacAction();
}

// Opens its main store on first use, so a test can fill the old defaults keys before migration
// runs. The clock stands still until a test advances it.
class SQLiteStore : public ::testing::Test {
protected:
    // The folder in between is not made here, so the store has to create it.
    std::filesystem::path file() const { return folder.path() / "app.lorvo" / "profiles.sqlite"; }
    // A further store over the same file, which stands for the next start of the program.
    std::unique_ptr<SQLiteProfileStore> open() const {
        return std::make_unique<SQLiteProfileStore>(file(), *legacy, time.clock());
    }
    SQLiteProfileStore& store() {
        if (!store_) store_ = open();
        return *store_;
    }
    // The state a fresh store reads from the file.
    ProfileSyncState stored() const {
        // Empty defaults rule out a migration, so nothing in the result can come from the old
        // keys.
        InMemoryUserDefaults none;
        return SQLiteProfileStore(file(), none, time.clock()).state();
    }
    void setLegacy(const std::string& key, UserDefaultsValue value) { ASSERT_TRUE(legacy->set(key, std::move(value))); }
    void setLegacyProfiles(const std::vector<Profile>& profiles) {
        setLegacy(profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles(profiles)));
    }
    void setLegacyHistory(const std::vector<ProfileHistoryEntry>& entries) {
        setLegacy(historyKey, UserDefaultsValue::bytes(ProfileDefaults::encodeHistory(entries)));
    }
    // A store holding Work (selected) and Home.
    SQLiteProfileStore& storeWithWorkAndHome() {
        // This replaces the built-in profiles, whose last versions then stay in the history. The
        // history is therefore not empty at the start, and tests look at entries by profile id or
        // compare sizes. EXPECT is used because ASSERT cannot return from a function with a
        // result.
        EXPECT_TRUE(store().replaceProfiles({work, home}, work.id));
        return store();
    }
    // entries() gives no value when the history cannot be read; value() then throws and the test
    // fails.
    std::vector<ProfileHistoryEntry> entries(const UUID& id) { return store().history().entries(id).value(); }

    // Every connection of the test goes through it, so a test can make writes fail.
    testing::FaultyFileSystem faults;
    TemporaryFolder folder;
    std::shared_ptr<InMemoryUserDefaults> legacy = std::make_shared<InMemoryUserDefaults>();
    TestClock time;
    Profile work = profileNamed("Work");
    Profile home = profileNamed("Home");

private:
    // Declared last and so destroyed first: the database is closed while the folder, the defaults
    // and the fault layer still exist.
    std::unique_ptr<SQLiteProfileStore> store_;
};

// ---- Start-up and the one-time migration

TEST_F(SQLiteStore, AnEmptyDatabaseWithoutLegacyKeysStoresTheBuiltInProfiles) {
    const ProfileStoreSnapshot snapshot = store().snapshot();
    EXPECT_EQ(snapshot, (ProfileStoreSnapshot{Profile::defaultProfiles(), Profile::defaultProfiles()[0].id}));
    EXPECT_EQ(store().state(), ProfileSyncState::initial(snapshot));
    EXPECT_EQ(stored(), store().state());
    EXPECT_TRUE(legacy->writtenKeys().empty());
}

TEST_F(SQLiteStore, MigratesTheLegacyKeysOnceAndLeavesThemInPlace) {
    // The bookmark is the part that belongs to this Mac; it has to reach the targets and come back
    // in the public snapshot.
    const Profile withFile = withKeyAction(work, fileAction(UUID::random(), "bookmark", "Report.pdf"));
    setLegacyProfiles({withFile, home});
    std::string lowerCase = home.id.uuidString();
    // The cast to unsigned char is needed because tolower() is undefined for most negative values.
    // A selection in lower case must still match its profile.
    for (char& c : lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    setLegacy(activeKey, UserDefaultsValue::text(lowerCase));
    const std::vector<ProfileHistoryEntry> history{{UUID::random(), withTapWindow(home, 300), Date{20}},
                                                   {UUID::random(), withTapWindow(withFile, 300), Date{10}}};
    setLegacyHistory(history);
    // Clears the record of the writes made by this test, so the later check covers the store's
    // own.
    legacy->clearWrittenKeys();

    EXPECT_EQ(store().snapshot(), (ProfileStoreSnapshot{{withFile, home}, home.id}));
    EXPECT_EQ(entries(work.id), std::vector<ProfileHistoryEntry>{history[1]});
    EXPECT_EQ(entries(home.id), std::vector<ProfileHistoryEntry>{history[0]});
    // Stored stripped, the bookmark among this Mac's targets.
    const ProfileSyncState& state = store().state();
    EXPECT_TRUE(keyAction(state.snapshot.profiles[0]).asFile()->bookmark.empty());
    EXPECT_TRUE(keyAction(state.history[1].profile).asFile()->bookmark.empty());
    EXPECT_EQ(state.history[1].id, history[1].id);
    // The profile and its old version use the same local id, so they share one target.
    EXPECT_EQ(state.targets.size(), 1u);
    EXPECT_EQ(state.schema, 1);
    EXPECT_TRUE(legacy->writtenKeys().empty());
    EXPECT_EQ(stored(), state);

    // The legacy keys count only while the database is empty.
    setLegacyProfiles({profileNamed("Ignored")});
    EXPECT_EQ(open()->snapshot(), (ProfileStoreSnapshot{{withFile, home}, home.id}));
}

// The first state is read back and compared with what was migrated; the
// store then holds its history unread, as after any later start.
TEST_F(SQLiteStore, TheFirstStateKeepsItsHistoryUnreadOnceChecked) {
    setLegacyProfiles({work, home});
    setLegacyHistory({{UUID::random(), withTapWindow(work, 300), Date{10}}});
    // A reference to the store's own history, so it shows the reading done by entries() below
    // without a commit.
    const StoredHistory& history = store().state().history;
    EXPECT_FALSE(history.hasRead(work.id));
    EXPECT_EQ(entries(work.id).size(), 1u);
    EXPECT_TRUE(history.hasRead(work.id));
}

// No selection, the id of no profile, and a text that is no id all end at the first profile.
TEST_F(SQLiteStore, MigrationSelectsTheFirstProfileForAMissingOrUnknownSelection) {
    for (const std::optional<std::string>& selection :
         {std::optional<std::string>(), std::optional<std::string>(UUID::random().uuidString()),
          std::optional<std::string>("work")}) {
        // Each case needs its own file, because migration runs into an empty database.
        TemporaryFolder own;
        InMemoryUserDefaults defaults;
        defaults.set(profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles({work, home})));
        if (selection) defaults.set(activeKey, UserDefaultsValue::text(*selection));
        EXPECT_EQ(SQLiteProfileStore(own.path() / "p.sqlite", defaults).manualProfileID(), work.id);
    }
}

// A gesture in a profile or in a kept version needs schema 2; looking at the current profiles
// alone would miss the third case.
TEST_F(SQLiteStore, MigratedGesturesRaiseTheSchema) {
    const struct {
        const char* name;
        std::vector<Profile> profiles;
        std::vector<ProfileHistoryEntry> history;
        std::int64_t schema;
    } cases[] = {
        {"none", {work}, {}, 1},
        {"in a profile", {withGesture(work)}, {}, 2},
        {"only in the history", {work}, {{UUID::random(), withGesture(work), Date{1}}}, 2},
    };
    for (const auto& c : cases) {
        TemporaryFolder own;
        InMemoryUserDefaults defaults;
        defaults.set(profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles(c.profiles)));
        defaults.set(historyKey, UserDefaultsValue::bytes(ProfileDefaults::encodeHistory(c.history)));
        EXPECT_EQ(SQLiteProfileStore(own.path() / "p.sqlite", defaults).state().schema, c.schema) << c.name;
    }
}

// Old versions carry the same local ids as the current profile; their targets
// used to replace the current ones, so the migrated profile ran an older
// Shortcut than the one the user had chosen.
TEST_F(SQLiteStore, MigrationKeepsTheCurrentProfilesMachineLocalTargets) {
    const UUID local = UUID::random();
    const UUID current = UUID::random();
    // All three versions use one local id with different Shortcuts, so one target key has three
    // candidates, and the one of the current profile has to win.
    const Profile now = withKeyAction(work, shortcutAction(local, current, "Current"));
    const Profile older = withKeyAction(withTapWindow(work, 300), shortcutAction(local, UUID::random(), "Older"));
    const Profile oldest = withKeyAction(withTapWindow(work, 310), shortcutAction(local, UUID::random(), "Oldest"));
    setLegacyProfiles({now});
    setLegacyHistory({{UUID::random(), older, Date{2}}, {UUID::random(), oldest, Date{1}}});

    EXPECT_EQ(store().manualProfile(), now);
    // The key is made from the profile id and the local id; the target holds the Shortcut's id as
    // text.
    const auto& target = store().state().targets.at(LocalActionTarget::key(work.id, local));
    EXPECT_EQ(target.shortcutID, current.uuidString());
    EXPECT_EQ(target.name, "Current");
}

// Start-up either takes over everything or stores nothing. Storing the built-in profiles instead
// would shut out the user's old data, as the old keys count only while the database is empty.
TEST_F(SQLiteStore, UnusableLegacyDataFailsStartUpAndLeavesTheDatabaseEmpty) {
    const auto validHistory = ProfileDefaults::encodeHistory({{UUID::random(), work, Date{1}}});
    const struct {
        const char* name;
        std::vector<std::pair<std::string, UserDefaultsValue>> keys;
        std::function<void(const std::exception&)> check;
    } cases[] = {
        {"profiles as text",
         {{profilesKey, UserDefaultsValue::text("[]")}},
         [](const std::exception& e) {
             // A cast to a reference throws std::bad_cast for another error type, which also fails
             // the test.
             EXPECT_EQ(dynamic_cast<const ProfileStoreError&>(e), ProfileStoreError::invalidSnapshot());
         }},
        {"an empty profile list",
         {{profilesKey, UserDefaultsValue::bytes(bytesOf("[]"))}},
         [](const std::exception& e) {
             EXPECT_EQ(dynamic_cast<const ProfileStoreError&>(e), ProfileStoreError::invalidSnapshot());
         }},
        {"profiles that are no JSON",
         {{profilesKey, UserDefaultsValue::bytes(bytesOf("[{"))}},
         [](const std::exception& e) { EXPECT_NE(dynamic_cast<const DecodingError*>(&e), nullptr); }},
        {"an invalid profile",
         {{profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles({profileWithTooManyLayers()}))}},
         [](const std::exception& e) { EXPECT_NE(dynamic_cast<const ProfileError*>(&e), nullptr); }},
        {"a repeated id",
         {{profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles({work, renamed(work, "Twin")}))}},
         [](const std::exception& e) {
             EXPECT_EQ(dynamic_cast<const ProfileStoreError&>(e), ProfileStoreError::invalidSnapshot());
         }},
        {"history as a number",
         {{historyKey, UserDefaultsValue::number(1)}},
         [](const std::exception& e) {
             // No profiles key is set here, so bad history alone is enough to stop the start.
             EXPECT_EQ(dynamic_cast<const ProfileStoreError&>(e), ProfileStoreError::invalidSnapshot());
         }},
        {"a history entry with an invalid profile",
         {{historyKey, UserDefaultsValue::bytes(
                           ProfileDefaults::encodeHistory({{UUID::random(), profileWithTooManyLayers(), Date{1}}}))}},
         [](const std::exception& e) { EXPECT_NE(dynamic_cast<const ProfileError*>(&e), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder own;
        InMemoryUserDefaults defaults;
        // Usable history is set for each case and replaced by the cases that bring their own, so
        // bad profiles are refused even beside good history.
        defaults.set(historyKey, UserDefaultsValue::bytes(validHistory));
        for (const auto& [key, value] : c.keys) defaults.set(key, value);
        try {
            SQLiteProfileStore(own.path() / "p.sqlite", defaults);
            ADD_FAILURE() << "the store started";
        } catch (const std::exception& error) {
            c.check(error);
        }
        InMemoryUserDefaults none;
        // With no old keys, a store over an empty database shows the built-in profiles; anything
        // else would be left over from the failed start.
        EXPECT_EQ(SQLiteProfileStore(own.path() / "p.sqlite", none).profiles(), Profile::defaultProfiles())
            << "the failed start-up stored something";
    }
}

TEST_F(SQLiteStore, ADatabaseThatCannotBeOpenedIsUnavailableStorage) {
    // Makes a folder at the path of the database file itself, which SQLite cannot open.
    std::filesystem::create_directories(file());
    try {
        open();
        FAIL() << "a folder opened as a database";
    } catch (const ProfileSyncError& error) {
        EXPECT_EQ(error, ProfileSyncError::storageUnavailable());
        EXPECT_STREQ(error.what(), "Lorvo could not save your profiles. Your existing data has been kept.");
    }
}

// ---- The single write path

TEST_F(SQLiteStore, AnEqualStateWritesNothingAndCallsNobody) {
    storeWithWorkAndHome();
    ObservedChanges observed(store());
    int syncCalls = 0;
    store().onSyncChange = [&] { ++syncCalls; };
    faults.setDiskFull(true); // any write would fail

    // commit() throws when a write fails, so false on a full disk shows that no write was tried.
    EXPECT_FALSE(store().commit(store().state()));
    EXPECT_FALSE(store().save(work));
    EXPECT_FALSE(store().replaceProfiles({work, home}));
    EXPECT_EQ(syncCalls, 0);
    EXPECT_TRUE(observed.changes.empty());
}

TEST_F(SQLiteStore, ABookkeepingOnlyCommitIsWrittenAndToldToSyncButNotToObservers) {
    storeWithWorkAndHome();
    ObservedChanges observed(store());
    int syncCalls = 0;
    store().onSyncChange = [&] { ++syncCalls; };
    ProfileSyncState next = store().state();
    // Neither this nor the sync time shows in the public snapshot, so observers have nothing to
    // hear, while sync does.
    next.serverFields[work.id] = bytesOf("fields");
    next.lastSyncedAt = Date{5};

    EXPECT_TRUE(store().commit(next));
    EXPECT_EQ(syncCalls, 1);
    EXPECT_TRUE(observed.changes.empty());
    EXPECT_EQ(stored(), next);
    EXPECT_EQ(store().state(), next);
}

TEST_F(SQLiteStore, AFailedWriteChangesNothing) {
    storeWithWorkAndHome();
    // Gives the store a kept version and a running session, so there is something a failed write
    // could damage.
    ASSERT_TRUE(store().save(withTapWindow(work, 300)));
    const ProfileSyncState before = store().state();
    const HistoryCheckpointPolicy sessions = store().historySessions();
    ObservedChanges observed(store());
    int syncCalls = 0;
    store().onSyncChange = [&] { ++syncCalls; };

    {
        faults.setDiskFull(true);
        EXPECT_FALSE(store().save(withTapWindow(work, 310)));
        EXPECT_FALSE(store().selectProfile(home.id));
        EXPECT_FALSE(store().history().record(home, true));
        EXPECT_FALSE(store().history().removeHistory(work.id));
        EXPECT_THROW(store().importDocument(store().exportDocument(home)), ProfileStoreError);
        ProfileSyncState next = before;
        next.enabled = true;
        // commit() and importDocument() report the failed write by throwing; the other calls above
        // return false.
        EXPECT_THROW(store().commit(next), ProfileSyncError);
        faults.setDiskFull(false);
    }
    EXPECT_EQ(store().state(), before);
    // A session moved on by a failed save would make a later save skip its checkpoint.
    EXPECT_EQ(store().historySessions(), sessions);
    EXPECT_TRUE(observed.changes.empty());
    EXPECT_EQ(syncCalls, 0);
    EXPECT_EQ(stored(), before);
}

// History versions are read when first needed: a damaged one found by an
// edit's checkpoint refuses that edit and changes nothing.
TEST_F(SQLiteStore, AnEditWhoseCheckpointFindsADamagedVersionIsRefused) {
    {
        // The first store is closed before the raw connection changes the file.
        const auto first = open();
        ASSERT_TRUE(first->replaceProfiles({work, home}, work.id));
        ASSERT_TRUE(first->save(withTapWindow(work, 300)));
    }
    {
        SQLiteConnection raw(file().string(), ProfileDatabase::openFlags);
        // Adds one byte to every stored entry behind the store's back. Opening still succeeds,
        // because history is not read at the start.
        raw.execute("UPDATE history_rows SET entry=entry||CAST(' ' AS BLOB)");
    }
    const auto reopened = open();
    const ProfileSyncState before = reopened->state();
    ObservedChanges observed(*reopened);
    // A fresh store has no session, so this edit needs a checkpoint and reads the damaged entries.
    EXPECT_FALSE(reopened->save(withTapWindow(work, 310)));
    // No value means unreadable, which differs from the empty list of a profile without history.
    EXPECT_FALSE(reopened->history().entries(work.id).has_value());
    EXPECT_EQ(reopened->state().snapshot, before.snapshot);
    EXPECT_TRUE(observed.changes.empty());
}

TEST_F(SQLiteStore, ACommitWithoutSessionsForgetsThemOnlyWhenTheProfileListChanged) {
    storeWithWorkAndHome();
    ASSERT_TRUE(store().save(withTapWindow(work, 300)));
    ASSERT_FALSE(store().historySessions().sessions.empty());

    ProfileSyncState bookkeeping = store().state();
    bookkeeping.enabled = true;
    ASSERT_TRUE(store().commit(bookkeeping));
    EXPECT_FALSE(store().historySessions().sessions.empty());

    ProfileSyncState remote = store().state();
    // Changes Home alone, yet the session of Work ends too: with a new profile list the next edit
    // of either profile starts with a checkpoint.
    remote.snapshot.profiles.set(1, withTapWindow(home, 300));
    ASSERT_TRUE(store().commit(remote));
    EXPECT_TRUE(store().historySessions().sessions.empty());
}

TEST_F(SQLiteStore, GesturesRaiseTheSchemaWhichIsNeverLowered) {
    storeWithWorkAndHome();
    EXPECT_EQ(store().state().schema, 1);
    ASSERT_TRUE(store().save(withGesture(work)));
    EXPECT_EQ(store().state().schema, 2);
    ASSERT_TRUE(store().save(work));
    // After this neither the library nor the history holds a gesture, and the schema still stays
    // at 2.
    ASSERT_TRUE(store().history().removeHistory(work.id));
    EXPECT_EQ(store().state().schema, 2);
    EXPECT_EQ(stored().schema, 2);
}

TEST_F(SQLiteStore, ObserversSeeTheNewLibraryAndMayChangeTheObserversWhileTold) {
    storeWithWorkAndHome();
    ObservedChanges observed(store());
    int lateCalls = 0;
    // Optional because the id is known once addObserver() has returned; the lambda reads it later,
    // during the first notification.
    std::optional<UUID> selfRemoving;
    selfRemoving = store().addObserver([&](const ProfileStoreChange&) {
        // Changes the observer list from inside a notification, which must not disturb the calls
        // under way. The added observer hears of the next change: 0 calls after the first
        // selection, 1 after the second.
        store().removeObserver(*selfRemoving);
        store().addObserver([&](const ProfileStoreChange&) { ++lateCalls; });
    });

    ASSERT_TRUE(store().selectProfile(home.id));
    ASSERT_EQ(observed.changes.size(), 1u);
    EXPECT_EQ(observed.changes[0], (ProfileStoreChange{{{work, home}, work.id}, {{work, home}, home.id}}));
    EXPECT_EQ(observed.seenDuringCall[0], observed.changes[0].current);
    EXPECT_EQ(lateCalls, 0) << "an observer added during a notification was told of it";
    ASSERT_TRUE(store().selectProfile(work.id));
    EXPECT_EQ(lateCalls, 1);
}

// ---- Local edits

TEST_F(SQLiteStore, ALocalEditIsRecordedForSync) {
    storeWithWorkAndHome();
    const Profile edited = withTapWindow(work, 300);
    ASSERT_TRUE(store().save(edited));
    // pending keeps the edited profile under its id with its place in the list, here 0 for Work.
    // It is stored with the rest, so the record survives a restart.
    const SyncedProfile& pending = store().state().pending.at(work.id);
    EXPECT_EQ(pending.profile, edited);
    EXPECT_EQ(pending.position, 0);
    EXPECT_EQ(stored().pending, store().state().pending);
}

TEST_F(SQLiteStore, AChangeOfAMachineLocalTargetIsToldButKeepsNoHistory) {
    const UUID local = UUID::random();
    const Profile withFile = withKeyAction(work, fileAction(local, "first bookmark", "Report.pdf"));
    ASSERT_TRUE(store().replaceProfiles({withFile, home}, work.id));
    // A minute is longer than a session, so a missing version below comes from the kind of change
    // and not from a session still running.
    time.advance(60);
    ObservedChanges observed(store());
    const ProfileSyncState before = store().state();

    // The local id and the file name stay and the bookmark changes. The stored snapshot and
    // pending keep their value, the targets change, and observers are told because the public
    // profile differs.
    const Profile moved = withKeyAction(work, fileAction(local, "second bookmark", "Report.pdf"));
    ASSERT_TRUE(store().save(moved));
    EXPECT_EQ(observed.changes.size(), 1u);
    EXPECT_EQ(store().manualProfile(), moved);
    EXPECT_EQ(store().manualProfile(), store().snapshot().manualProfile()) << "the selected profile alone, the same";
    EXPECT_EQ(store().state().history, before.history);
    EXPECT_EQ(store().state().snapshot, before.snapshot) << "the stored form changed with a machine-local part";
    EXPECT_EQ(store().state().pending, before.pending);
    EXPECT_NE(store().state().targets, before.targets);
    EXPECT_FALSE(store().save(moved)) << "saving the public form again changed something";

    // A Shortcut chosen again on this Mac shows through the targets.
    const UUID shortcutLocal = UUID::random();
    const UUID first = UUID::random();
    const UUID second = UUID::random();
    ASSERT_TRUE(store().save(withKeyAction(work, shortcutAction(shortcutLocal, first, "First"))));
    time.advance(60);
    const std::size_t withShortcut = store().state().history.size();
    // The same local id now leads to another Shortcut: the stored profile stays equal, so no
    // version is kept though a minute has passed.
    ASSERT_TRUE(store().save(withKeyAction(work, shortcutAction(shortcutLocal, second, "Second"))));
    EXPECT_EQ(*keyAction(store().manualProfile()).asShortcut(),
              (NamedActionTarget{shortcutLocal, second.uuidString(), "Second"}));
    EXPECT_EQ(store().state().history.size(), withShortcut);
}

// A change that the stored form cannot keep (a new name for a file whose
// bookmark lives on another Mac) commits nothing, so it must not be reported
// as saved.
TEST_F(SQLiteStore, AnEditThatLeavesTheStoredStateAsItWasIsNotReportedAsSaved) {
    const UUID local = UUID::random();
    ASSERT_TRUE(store().replaceProfiles({withKeyAction(work, fileAction(local, "", "Report.pdf"))}));
    const ProfileSyncState before = store().state();
    ASSERT_FALSE(before.history.empty()); // the built-in profiles it replaced
    ObservedChanges observed(store());
    EXPECT_FALSE(store().save(withKeyAction(work, fileAction(local, "", "Renamed.pdf"))));
    EXPECT_TRUE(observed.changes.empty());
    EXPECT_EQ(store().state(), before);
}

TEST_F(SQLiteStore, SelectingRefusesTheSelectedOrAnUnknownIDAndEndsEverySession) {
    storeWithWorkAndHome();
    ASSERT_TRUE(store().save(withTapWindow(home, 300)));
    EXPECT_FALSE(store().selectProfile(work.id));
    EXPECT_FALSE(store().selectProfile(UUID::random()));
    // Refused selections leave the session of Home running; the successful one below ends it
    // without adding a version.
    ASSERT_FALSE(store().historySessions().sessions.empty());
    const std::size_t history = store().state().history.size();

    ASSERT_TRUE(store().selectProfile(home.id));
    EXPECT_TRUE(store().historySessions().sessions.empty());
    EXPECT_EQ(store().state().history.size(), history);
    EXPECT_EQ(stored().snapshot.manualProfileID, home.id);
}

TEST_F(SQLiteStore, ReplacingFollowsTheSelectionRules) {
    storeWithWorkAndHome();
    EXPECT_FALSE(store().replaceProfiles({work, renamed(work, "Twin")}));
    EXPECT_FALSE(store().replaceProfiles({home}, work.id));
    EXPECT_FALSE(store().replaceProfiles({home, profileWithTooManyLayers()}));

    // Work was selected and is gone, so the selection moves to the first profile left.
    ASSERT_TRUE(store().replaceProfiles({home}));
    EXPECT_EQ(store().snapshot(), (ProfileStoreSnapshot{{home}, home.id}));
    ASSERT_TRUE(store().replaceProfiles({}));
    EXPECT_EQ(store().snapshot(), (ProfileStoreSnapshot{Profile::defaultProfiles(), Profile::defaultProfiles()[0].id}));
}

TEST_F(SQLiteStore, DeletingKeepsTheLastVersionAndAddingKeepsNothing) {
    storeWithWorkAndHome();
    EXPECT_TRUE(entries(work.id).empty());
    EXPECT_TRUE(entries(home.id).empty());
    ASSERT_TRUE(store().replaceProfiles({work}));
    // The in-memory store drops the history of a removed profile; this one keeps its last version,
    // so a deleted profile can still be read from the history.
    EXPECT_EQ(entries(home.id).size(), 1u);
    EXPECT_EQ(entries(home.id)[0].profile, home);
    // A pending entry without a profile records the deletion, with the place 1 that Home had.
    EXPECT_EQ(store().state().pending.at(home.id).profile, std::nullopt);
    EXPECT_EQ(store().state().pending.at(home.id).position, 1);
    ASSERT_TRUE(store().replaceProfiles({work, profileNamed("Added")}));
    EXPECT_TRUE(entries(work.id).empty());
}

// The save at 0 s keeps Work, the one at 10 s falls in the session, the restore at 11 s keeps the
// version with 310, and the save at 12 s keeps the restored Work again.
TEST_F(SQLiteStore, EditsKeepTheVersionBeforeEachSessionAndRestoringForcesACheckpoint) {
    storeWithWorkAndHome();
    ASSERT_TRUE(store().save(withTapWindow(work, 300)));
    time.advance(10);
    ASSERT_TRUE(store().save(withTapWindow(work, 310)));
    ASSERT_EQ(entries(work.id).size(), 1u);
    EXPECT_EQ(entries(work.id)[0].profile, work);
    // savedAt is the time of the edit that replaced the version, ten seconds ago, not of the
    // latest save.
    EXPECT_EQ(entries(work.id)[0].savedAt, time.now().adding(-10));

    time.advance(1);
    ASSERT_TRUE(store().restore(entries(work.id)[0]));
    EXPECT_EQ(store().manualProfile(), work);
    ASSERT_EQ(entries(work.id).size(), 2u);
    EXPECT_EQ(entries(work.id)[0].profile, withTapWindow(work, 310));
    time.advance(1);
    ASSERT_TRUE(store().save(withTapWindow(work, 320)));
    EXPECT_EQ(entries(work.id)[0].profile, work) << "the first change after a restore keeps the restored version";

    EXPECT_FALSE(store().restore({UUID::random(), withTapWindow(work, 320), time.now()}));
    EXPECT_FALSE(store().restore({UUID::random(), profileNamed("Deleted"), time.now()}));
    EXPECT_FALSE(store().restore({UUID::random(), withTapWindow(profileWithTooManyLayers(), 100), time.now()}));
}

TEST_F(SQLiteStore, UniqueNamesAndImportsFollowTheLibrary) {
    ASSERT_TRUE(store().replaceProfiles({renamed(work, "Work"), renamed(home, "Work 2")}));
    // Work and Work 2 are taken, so counting goes on to 3; the import below gets the same name.
    EXPECT_EQ(store().uniqueName("Work"), "Work 3");
    EXPECT_EQ(store().uniqueName("work"), "work");
    EXPECT_EQ(store().uniqueName("Work "), "Work ");

    ObservedChanges observed(store());
    const Profile imported = store().importDocument(store().exportDocument(renamed(work, "Work")));
    EXPECT_EQ(imported.name, "Work 3");
    EXPECT_NE(imported.id, work.id);
    EXPECT_NE(imported.layers[0].id, work.layers[0].id);
    EXPECT_EQ(store().profiles().back(), imported);
    EXPECT_EQ(store().manualProfile(), imported);
    EXPECT_EQ(observed.changes.size(), 1u);
    EXPECT_EQ(stored().snapshot.manualProfileID, imported.id);
}

// Names from outside are held to the name rules; names already stored are not.
TEST_F(SQLiteStore, AnImportWithAnOverlongNameIsRefusedWhileAStoredOneStaysUsable) {
    Profile longNamed = renamed(work, std::string(600, 'w'));
    longNamed.layers[1].name = "Arrows\x1B";
    // replaceProfiles() takes a name that importDocument() refuses: a profile already in the
    // library must not become unusable through a name rule.
    ASSERT_TRUE(store().replaceProfiles({longNamed, home}, longNamed.id));

    const ProfileStoreSnapshot before = store().snapshot();
    EXPECT_THROW(store().importDocument(store().exportDocument(longNamed)), ProfileError);
    EXPECT_EQ(store().snapshot(), before);

    // A fresh store reads it, and an edit of it is saved.
    const auto reopened = open();
    EXPECT_EQ(reopened->manualProfile(), longNamed);
    Profile edited = longNamed;
    edited.tapThresholdMilliseconds = 250;
    EXPECT_TRUE(reopened->save(edited));
    EXPECT_EQ(open()->manualProfile(), edited);
}

// ---- The history inside the state

TEST_F(SQLiteStore, HistoryEntriesComeBackWithTheirTargetsNewestFirst) {
    const UUID local = UUID::random();
    const Profile withFile = withKeyAction(work, fileAction(local, "bookmark", "Report.pdf"));
    ASSERT_TRUE(store().replaceProfiles({withFile}));
    EXPECT_EQ(&store().history(), &store().history());
    ASSERT_TRUE(store().history().record(withFile, true));
    time.advance(5);
    ASSERT_TRUE(store().history().record(withTapWindow(withFile, 300), true));
    const auto kept = entries(work.id);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].profile, withTapWindow(withFile, 300));
    EXPECT_EQ(kept[1].profile, withFile);
    // The stored entry has no bookmark; entries() puts it back from the targets, as the comparison
    // above shows.
    EXPECT_TRUE(keyAction(store().state().history[0].profile).asFile()->bookmark.empty());
    // An unknown id gives an empty list, not a missing value.
    EXPECT_TRUE(entries(UUID::random()).empty());
}

// The first record at 0 s is kept. At 20 s the session still runs, so nothing is kept but its last
// edit moves to 20 s. The forced record equals the newest entry and is not kept twice. All three
// return true, which means handled and not necessarily kept.
TEST_F(SQLiteStore, RecordingFollowsThePolicyAndMovesTheSessionOn) {
    storeWithWorkAndHome();
    int syncCalls = 0;
    store().onSyncChange = [&] { ++syncCalls; };
    ASSERT_TRUE(store().history().record(home, false));
    EXPECT_EQ(entries(home.id).size(), 1u);
    EXPECT_EQ(syncCalls, 1);

    time.advance(20);
    ASSERT_TRUE(store().history().record(withTapWindow(home, 300), false));
    EXPECT_EQ(entries(home.id).size(), 1u);
    EXPECT_EQ(store().historySessions().sessions.at(home.id).lastEdit, time.now());
    ASSERT_TRUE(store().history().record(home, true));
    EXPECT_EQ(entries(home.id).size(), 1u) << "a version equal to the newest entry was kept again";
    // Moving a session and skipping an equal version write nothing, so sync heard of the first
    // record alone.
    EXPECT_EQ(syncCalls, 1);
    EXPECT_FALSE(store().history().record(profileWithTooManyLayers(), true));

    store().history().resetSessions();
    EXPECT_TRUE(store().historySessions().sessions.empty());
}

TEST_F(SQLiteStore, RemovingHistoryCommitsOnlyWhatChanged) {
    storeWithWorkAndHome();
    ASSERT_TRUE(store().history().record(work, true));
    ASSERT_TRUE(store().history().record(home, true));
    int syncCalls = 0;
    store().onSyncChange = [&] { ++syncCalls; };
    // Nothing to remove counts as success, without a commit.
    EXPECT_TRUE(store().history().removeHistory(UUID::random()));
    EXPECT_EQ(syncCalls, 0);
    EXPECT_TRUE(store().history().removeHistory(work.id));
    EXPECT_EQ(syncCalls, 1);
    EXPECT_TRUE(entries(work.id).empty());
    EXPECT_EQ(entries(home.id).size(), 1u);
    // The removal has to reach the file, or the versions would return at the next start.
    EXPECT_EQ(stored().history, store().state().history);
}

TEST_F(SQLiteStore, TheSelectionSourceFollowsTheStoreIncludingMachineLocalTargets) {
    const UUID local = UUID::random();
    ASSERT_TRUE(store().replaceProfiles({withKeyAction(work, fileAction(local, "one", "Report.pdf")), home}, work.id));
    // The empty deleter leaves ownership with the fixture, which destroys the store itself.
    auto shared = std::shared_ptr<ProfileStore>(&store(), [](ProfileStore*) {});
    ManualProfileSelectionSource source(shared);
    std::vector<EffectiveProfile> reported;
    source.onChange = [&](const EffectiveProfile& profile) { reported.push_back(profile); };
    source.start();

    const Profile moved = withKeyAction(work, fileAction(local, "two", "Report.pdf"));
    ASSERT_TRUE(store().save(moved));
    ASSERT_TRUE(store().save(withTapWindow(home, 300)));
    // Two saves give one report: Home is not selected, so its edit is left out, and start()
    // reports nothing by itself.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], (EffectiveProfile{moved, work.id, ProfileSelectionReason::manual}));
}

} // namespace
} // namespace lorvo
