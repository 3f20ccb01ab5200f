// SPDX-License-Identifier: MIT
#include "storage/UserDefaultsProfileStore.h"

#include "StoreTestSupport.h"
#include "platform/linux/FileUserDefaults.h"
#include "platform/sim/InMemoryUserDefaults.h"
#include "storage/ProfileDefaults.h"
#include "storage/ProfileStoreError.h"
#include "storage/UserDefaultsProfileHistoryStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using testing::ObservedChanges;
using testing::profileNamed;
using testing::profileWithTooManyLayers;
using testing::renamed;
using testing::TestClock;
using testing::withTapWindow;

using Keys = std::vector<std::string>;
// The suite's keys as owned strings, so that they fit into the Keys lists with which written() is
// compared.
const std::string profilesKey(ProfileDefaults::profilesKey);
const std::string activeKey(ProfileDefaults::activeProfileKey);
const std::string historyKey(ProfileDefaults::historyKey);

// The tests and the store share one in-memory suite. Tests prepare data by writing to it directly,
// act through the store, and then check the stored values, the keys written and the changes
// observers were told.
class PreviewStore : public ::testing::Test {
protected:
    // Goes around the store: no validation, no history and no notice to observers. That is how the
    // tests can store libraries the store itself would refuse.
    void storeProfiles(const std::vector<Profile>& profiles) {
        ASSERT_TRUE(defaults->set(profilesKey, UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles(profiles))));
    }
    void storeHistory(const std::vector<ProfileHistoryEntry>& entries) {
        ASSERT_TRUE(defaults->set(historyKey, UserDefaultsValue::bytes(ProfileDefaults::encodeHistory(entries))));
    }
    std::vector<ProfileHistoryEntry> entries(const UUID& profileID) const {
        // An ASSERT cannot be used in a function that returns a value. So an unreadable history is
        // reported by EXPECT, and the test goes on with an empty list.
        auto entries = history->entries(profileID);
        EXPECT_TRUE(entries.has_value());
        return entries.value_or(std::vector<ProfileHistoryEntry>{});
    }
    // The entries of all profiles together. value() throws when the history is unreadable, which
    // ends the test as failed.
    std::vector<ProfileHistoryEntry> allEntries() const { return history->loadEntries().value(); }
    // The keys written since the last call.
    Keys written() {
        // The list is copied before it is cleared. Tests also call this just to forget the writes
        // of their own preparation.
        Keys keys = defaults->writtenKeys();
        defaults->clearWrittenKeys();
        return keys;
    }
    // Two profiles of the user's, stored, with nothing written yet.
    void storeWorkAndHome() {
        storeProfiles({work, home});
        defaults->clearWrittenKeys();
    }

    // The order of these members matters, as they are initialised from top to bottom: the history
    // takes the suite and the clock, and the store takes the suite and the history.
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    TestClock time;
    std::shared_ptr<UserDefaultsProfileHistoryStore> history =
        std::make_shared<UserDefaultsProfileHistoryStore>(defaults, time.clock());
    UserDefaultsProfileStore store{defaults, history};
    Profile work = profileNamed("Work");
    Profile home = profileNamed("Home");
};

TEST_F(PreviewStore, AFreshSuiteShowsTheBuiltInProfilesAndWritesNothingUntilTheFirstChange) {
    const ProfileStoreSnapshot fresh = store.snapshot();
    EXPECT_EQ(fresh.profiles, Profile::defaultProfiles());
    EXPECT_EQ(fresh.manualProfileID, Profile::defaultProfiles().front().id);
    EXPECT_EQ(&store.history(), history.get());
    EXPECT_TRUE(written().empty());

    const Profile edited = withTapWindow(fresh.profiles[1], 300);
    ASSERT_TRUE(store.save(edited));
    // The history comes first, then the library. The selection key is missing because the first
    // built-in profile counts as selected before and after the save.
    EXPECT_EQ(written(), (Keys{historyKey, profilesKey})) << "the selection did not change";
    EXPECT_EQ(store.snapshot().profiles[1], edited);
    EXPECT_EQ(store.manualProfileID(), fresh.manualProfileID);
}

TEST_F(PreviewStore, UnusableStoredLibrariesShowTheBuiltInProfiles) {
    const Profile twin = renamed(work, "Twin");
    const struct {
        const char* name;
        UserDefaultsValue value;
    } cases[] = {
        {"empty list", UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles({}))},
        {"an invalid profile",
         UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles({work, profileWithTooManyLayers()}))},
        {"a repeated id", UserDefaultsValue::bytes(ProfileDefaults::encodeProfiles({work, twin}))},
        {"no JSON", UserDefaultsValue::bytes(Bytes{'[', '{'})},
        {"text, not bytes", UserDefaultsValue::text("[]")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(defaults->set(profilesKey, c.value));
        EXPECT_EQ(store.profiles(), Profile::defaultProfiles()) << c.name;
        // Showing the built-in profiles is a matter of reading only. The unusable value stays in
        // the suite until a change replaces it.
        EXPECT_EQ(defaults->object(profilesKey), c.value) << c.name << ": reading wrote";
    }
}

TEST_F(PreviewStore, ReadsWhatAnotherWriterLeftInTheSuite) {
    storeProfiles({work, home});
    // Home is second in the list, so finding it selected shows that the key was read and not the
    // fallback to the first profile.
    ASSERT_TRUE(defaults->set(activeKey, UserDefaultsValue::text(home.id.uuidString())));
    EXPECT_EQ(store.snapshot(), (ProfileStoreSnapshot{{work, home}, home.id}));

    // The selection is read in either letter case; an unknown or malformed one selects the first profile.
    const struct {
        std::string text;
        UUID expected;
    } selections[] = {
        {[&] {
             std::string lower = home.id.uuidString();
             for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             return lower;
         }(),
         home.id},
        {UUID::random().uuidString(), work.id},
        {"not a UUID", work.id},
    };
    for (const auto& s : selections) {
        ASSERT_TRUE(defaults->set(activeKey, UserDefaultsValue::text(s.text)));
        EXPECT_EQ(store.manualProfileID(), s.expected) << s.text;
    }
}

TEST_F(PreviewStore, SelectingWritesTheUpperCaseIDResetsSessionsAndRecordsNoHistory) {
    storeWorkAndHome();
    // This save opens a checkpoint session, so that the reset below has something to remove.
    ASSERT_TRUE(store.save(withTapWindow(work, 300)));
    ASSERT_FALSE(history->sessions().sessions.empty());
    written();
    ObservedChanges observed(store);

    ASSERT_TRUE(store.selectProfile(home.id));
    // A selection goes through the same commit as other changes and writes the library too, but
    // not the history.
    EXPECT_EQ(written(), (Keys{profilesKey, activeKey}));
    EXPECT_EQ(defaults->string(activeKey), home.id.uuidString());
    EXPECT_TRUE(history->sessions().sessions.empty());
    ASSERT_EQ(observed.changes.size(), 1u);
    EXPECT_EQ(observed.changes[0].current.manualProfileID, home.id);
    // While the observer is being called, the store already returns the new state: the notice
    // comes after the writes.
    EXPECT_EQ(observed.seenDuringCall[0], observed.changes[0].current);

    // Selecting the current profile or an unknown ID returns false, and neither writes nor
    // notifies.
    EXPECT_FALSE(store.selectProfile(home.id));
    EXPECT_FALSE(store.selectProfile(UUID::random()));
    EXPECT_EQ(observed.changes.size(), 1u);
    EXPECT_TRUE(written().empty());
}

TEST_F(PreviewStore, KeepsTheVersionBeforeTheFirstSaveOfEachSession) {
    storeWorkAndHome();
    // Traced by the clock: at 0 the version Work is kept and a session begins. At 10 the session
    // goes on and nothing is kept. At 40, which is 30 after the last edit, a new session begins
    // and the version with 220 is kept.
    ASSERT_TRUE(store.save(withTapWindow(work, 210)));
    time.advance(10);
    ASSERT_TRUE(store.save(withTapWindow(work, 220)));
    EXPECT_EQ(entries(work.id).size(), 1u);
    EXPECT_EQ(entries(work.id)[0].profile, work);

    time.advance(30);
    ASSERT_TRUE(store.save(withTapWindow(work, 230)));
    const auto kept = entries(work.id);
    ASSERT_EQ(kept.size(), 2u);
    // What is kept is the version being replaced, not the one being saved, and it carries the time
    // of the save that replaced it.
    EXPECT_EQ(kept[0].profile, withTapWindow(work, 220));
    EXPECT_EQ(kept[0].savedAt, time.now());
    EXPECT_TRUE(entries(home.id).empty());
}

TEST_F(PreviewStore, AVersionEqualToTheNewestEntryIsNotKeptAgain) {
    storeWorkAndHome();
    storeHistory({{UUID::random(), work, Date{1}}});
    // The first save of a session would normally keep Work, but the newest entry already holds the
    // same profile. The count stays at one.
    ASSERT_TRUE(store.save(withTapWindow(work, 300)));
    EXPECT_EQ(entries(work.id).size(), 1u);
}

TEST_F(PreviewStore, RestoringKeepsTheReplacedVersionInsideASessionAndTheNextSaveKeepsTheRestoredOne) {
    storeWorkAndHome();
    ASSERT_TRUE(store.save(withTapWindow(work, 300)));
    const ProfileHistoryEntry original = entries(work.id).at(0);
    time.advance(1);
    ASSERT_TRUE(store.save(withTapWindow(work, 310)));
    ASSERT_EQ(entries(work.id).size(), 1u);

    time.advance(1);
    // A restore keeps the replaced version even inside a session; otherwise the version with 310,
    // which no entry holds yet, would be lost.
    ASSERT_TRUE(store.restore(original));
    EXPECT_EQ(store.profiles()[0], work);
    ASSERT_EQ(entries(work.id).size(), 2u);
    EXPECT_EQ(entries(work.id)[0].profile, withTapWindow(work, 310));

    time.advance(1);
    // Just 1 after the restore, this save keeps the restored version all the same: the restore
    // ended the session that was running.
    ASSERT_TRUE(store.save(withTapWindow(work, 320)));
    ASSERT_EQ(entries(work.id).size(), 3u);
    EXPECT_EQ(entries(work.id)[0].profile, work);

    EXPECT_FALSE(store.restore(ProfileHistoryEntry{UUID::random(), withTapWindow(work, 320), time.now()}))
        << "restoring the current version changed something";
    // The profile of this entry is not in the library, and a restore does not bring it back.
    EXPECT_FALSE(store.restore(ProfileHistoryEntry{UUID::random(), profileNamed("Deleted"), time.now()}));
}

TEST_F(PreviewStore, KeepsTheTwentyNewestEntriesOfAProfile) {
    storeWorkAndHome();
    for (int i = 1; i <= 25; ++i) {
        // A step of 30 puts each save into a session of its own. Save i keeps the version of save
        // i - 1, so 25 saves give Work and 201 to 224. The limit of 20 drops the five oldest, Work
        // and 201 to 204, and leaves 205 to 224.
        time.advance(30);
        ASSERT_TRUE(store.save(withTapWindow(work, 200 + i)));
    }
    const auto kept = entries(work.id);
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept.front().profile, withTapWindow(work, 224));
    EXPECT_EQ(kept.back().profile, withTapWindow(work, 205));
}

TEST_F(PreviewStore, DeletingAProfileDropsItsHistory) {
    storeWorkAndHome();
    storeHistory(
        {{UUID::random(), withTapWindow(work, 101), Date{1}}, {UUID::random(), withTapWindow(home, 101), Date{2}}});
    // No selection is stored, so Work counts as selected by being first. Once it is removed, the
    // selection passes to Home.
    ASSERT_TRUE(store.replaceProfiles({home}));
    EXPECT_TRUE(entries(work.id).empty());
    EXPECT_EQ(entries(home.id).size(), 1u);
    EXPECT_EQ(store.snapshot(), (ProfileStoreSnapshot{{home}, home.id}));
}

TEST_F(PreviewStore, UnreadableHistoryRefusesChangesAndDeletionsButNotAdditionsOrOrder) {
    storeWorkAndHome();
    ASSERT_TRUE(defaults->set(historyKey, UserDefaultsValue::text("not bytes")));
    EXPECT_FALSE(history->entries(work.id).has_value());
    written();

    // Both changes have to edit the history, one to keep a version and one to drop entries. As it
    // cannot be read, they are refused before anything is written.
    EXPECT_FALSE(store.save(withTapWindow(work, 300)));
    EXPECT_FALSE(store.replaceProfiles({home}));
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(store.profiles(), (std::vector<Profile>{work, home}));

    const Profile added = profileNamed("Added");
    // A new order and an added profile replace no version and remove no profile, so the commit
    // leaves the history alone and goes through.
    EXPECT_TRUE(store.replaceProfiles({home, work, added}));
    EXPECT_TRUE(store.selectProfile(added.id));
    EXPECT_EQ(defaults->object(historyKey), UserDefaultsValue::text("not bytes"));
}

TEST_F(PreviewStore, ReplacingRefusesRepeatedIDsAndUnknownSelections) {
    storeWorkAndHome();
    EXPECT_FALSE(store.replaceProfiles({work, renamed(work, "Twin")}));
    // The selection is checked against the new list. Home is still in the old one, but this call
    // would remove it.
    EXPECT_FALSE(store.replaceProfiles({work}, home.id));
    EXPECT_FALSE(store.replaceProfiles({work, profileWithTooManyLayers()}));
    EXPECT_TRUE(written().empty());

    // An empty list is accepted, and the store then shows the built-in profiles with the first one
    // selected.
    ASSERT_TRUE(store.replaceProfiles({}));
    EXPECT_EQ(store.snapshot(), (ProfileStoreSnapshot{Profile::defaultProfiles(), Profile::defaultProfiles()[0].id}));
}

// The selection key was only written when the selection changed, but while it
// is absent or stale the first profile counts as selected, so a new order
// silently selected another profile than the one observers were told.
TEST_F(PreviewStore, ANewOrderKeepsTheSelectionObserversWereTold) {
    const struct {
        const char* name;
        std::optional<std::string> storedSelection;
    } cases[] = {{"no selection stored", std::nullopt}, {"a stale selection", UUID::random().uuidString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeWorkAndHome();
        // The casts to void give both branches the same type and drop the results.
        c.storedSelection ? (void)defaults->set(activeKey, UserDefaultsValue::text(*c.storedSelection))
                          : (void)defaults->remove(activeKey);
        ASSERT_EQ(store.manualProfileID(), work.id);
        ObservedChanges observed(store);

        ASSERT_TRUE(store.replaceProfiles({home, work}));
        ASSERT_EQ(observed.changes.size(), 1u);
        EXPECT_EQ(observed.changes[0].current.manualProfileID, work.id);
        EXPECT_EQ(store.snapshot(), observed.changes[0].current);
        // The stored key is now needed: Home comes first in the new order, so without it the
        // fallback would select Home.
        EXPECT_EQ(defaults->string(activeKey), work.id.uuidString());
    }
}

// The history steps wrote as they went, so a later failing step left a
// removed profile's history lost while the failed commit kept the profile.
TEST_F(PreviewStore, ACommitWritesTheHistoryOnceAndAFailedWriteLosesNothing) {
    storeProfiles({home, work});
    const std::vector<ProfileHistoryEntry> stored{{UUID::random(), withTapWindow(home, 101), Date{1}}};
    storeHistory(stored);
    written();
    ObservedChanges observed(store);
    int historyWrites = 0;
    int failingWrite = 1;
    // The counter rises for history writes only, because && stops at any other key. With
    // failingWrite at 1 the first such write fails, with 2 the second would.
    defaults->setWriteFailure(
        [&](std::string_view key) { return key == ProfileDefaults::historyKey && ++historyWrites == failingWrite; });

    // Deletes Home and changes Work in one commit.
    EXPECT_FALSE(store.replaceProfiles({withTapWindow(work, 300)}));
    EXPECT_EQ(allEntries(), stored);
    EXPECT_EQ(store.profiles(), (std::vector<Profile>{home, work}));
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(observed.changes.empty());
    EXPECT_TRUE(history->sessions().sessions.empty()) << "a failed commit kept its checkpoint sessions";

    // Only a second history write would fail now: there is none.
    historyWrites = 0;
    failingWrite = 2;
    ASSERT_TRUE(store.replaceProfiles({withTapWindow(work, 300)}));
    // Dropping Home's entry and keeping the old Work are joined in one write, so there is no
    // moment at which just one of the two is stored.
    EXPECT_EQ(historyWrites, 1);
    // The selection is written as well, since the selected Home is gone and Work takes its place.
    EXPECT_EQ(written(), (Keys{historyKey, profilesKey, activeKey}));
    const auto kept = allEntries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].profile, work);
    EXPECT_EQ(store.snapshot(), (ProfileStoreSnapshot{{withTapWindow(work, 300)}, work.id}));
}

// The history is written before the library and the selection; when one of
// those writes fails the commit reports false, so the history step must not
// stay written: a removed profile's history would be gone while it stays in
// the library, and the sessions would count an edit that never happened.
TEST_F(PreviewStore, AFailedLibraryOrSelectionWritePutsTheHistoryBack) {
    for (const std::string_view failingKey : {ProfileDefaults::profilesKey, ProfileDefaults::activeProfileKey}) {
        SCOPED_TRACE(failingKey);
        // The failure of the previous round has to be lifted first, or the preparation of this
        // round could not write its own key.
        defaults->setWriteFailure(nullptr);
        // With no stored selection Home is selected by being first. Removing it forces the commit
        // to write the selection key, which the second round needs in order to fail there.
        ASSERT_TRUE(defaults->remove(activeKey));
        storeProfiles({home, work});
        const std::vector<ProfileHistoryEntry> stored{{UUID::random(), withTapWindow(home, 101), Date{1}}};
        storeHistory(stored);
        history->resetSessions();
        ObservedChanges observed(store);
        defaults->setWriteFailure([failingKey](std::string_view key) { return key == failingKey; });

        // Deletes the selected Home and changes Work in one commit.
        EXPECT_FALSE(store.replaceProfiles({withTapWindow(work, 300)}));
        EXPECT_EQ(allEntries(), stored);
        EXPECT_EQ(store.snapshot(), (ProfileStoreSnapshot{{home, work}, home.id}));
        EXPECT_TRUE(observed.changes.empty());
        EXPECT_TRUE(history->sessions().sessions.empty()) << "a failed commit kept its checkpoint sessions";
    }
}

TEST_F(PreviewStore, AFailedSelectionWriteKeepsTheOldLibrary) {
    storeWorkAndHome();
    const std::optional<UserDefaultsValue> before = defaults->object(profilesKey);
    defaults->setWriteFailure([](std::string_view key) { return key == ProfileDefaults::activeProfileKey; });
    ObservedChanges observed(store);
    const Profile imported = profileNamed("Imported");
    // An import reports failure by an exception, as it has a profile to return. The library with
    // the added profile is written before the selection fails, so the old value has to be written
    // back.
    EXPECT_THROW(store.importDocument(store.exportDocument(imported)), ProfileStoreError);
    EXPECT_EQ(defaults->object(profilesKey), before);
    EXPECT_TRUE(observed.changes.empty());
}

TEST_F(PreviewStore, ImportAppendsSelectsWritesBothKeysAndTellsTheObservers) {
    storeWorkAndHome();
    ObservedChanges observed(store);
    // The document comes from a profile that is still in the library. The import therefore gets a
    // new ID, and as "Work" is taken, the name "Work 2".
    const Profile imported = store.importDocument(store.exportDocument(work));
    EXPECT_EQ(imported.name, "Work 2");
    EXPECT_NE(imported.id, work.id);
    // No history key: an import adds a profile and replaces no version.
    EXPECT_EQ(written(), (Keys{profilesKey, activeKey}));
    EXPECT_EQ(store.snapshot(), (ProfileStoreSnapshot{{work, home, imported}, imported.id}));
    ASSERT_EQ(observed.changes.size(), 1u);
    EXPECT_EQ(observed.changes[0],
              (ProfileStoreChange{{{work, home}, work.id}, {{work, home, imported}, imported.id}}));
}

TEST_F(PreviewStore, WorksOverTheFileSuite) {
    const testing::TemporaryFolder temporary;
    const auto folder = temporary.path() / "preview";
    {
        // Store and suite live in this block only, so whatever the second pair finds must come
        // from the files. The local `written` hides the fixture's helper of that name here.
        auto file = std::make_shared<FileUserDefaults>(folder, "app.lorvo.uipreview", nullptr);
        UserDefaultsProfileStore written(file, std::make_shared<UserDefaultsProfileHistoryStore>(file, time.clock()));
        // Home is selected although it is second, so that the reopened store cannot get the right
        // answer from its fallback.
        ASSERT_TRUE(written.replaceProfiles({work, home}, home.id));
        ASSERT_TRUE(written.save(withTapWindow(work, 300)));
    }
    auto file = std::make_shared<FileUserDefaults>(folder, "app.lorvo.uipreview", nullptr);
    auto reopenedHistory = std::make_shared<UserDefaultsProfileHistoryStore>(file, time.clock());
    UserDefaultsProfileStore reopened(file, reopenedHistory);
    EXPECT_EQ(reopened.snapshot(), (ProfileStoreSnapshot{{withTapWindow(work, 300), home}, home.id}));
    EXPECT_EQ(reopenedHistory->entries(work.id).value().size(), 1u);
}

// ---- The history store on its own

TEST_F(PreviewStore, HistoryListsNewestFirstKeepingTheStoredOrderOfEqualDates) {
    const ProfileHistoryEntry a{UUID::random(), withTapWindow(work, 101), Date{5}};
    const ProfileHistoryEntry b{UUID::random(), withTapWindow(work, 102), Date{9}};
    const ProfileHistoryEntry c{UUID::random(), withTapWindow(work, 103), Date{5}};
    const ProfileHistoryEntry other{UUID::random(), home, Date{7}};
    storeHistory({a, other, b, c});
    // The date 9 puts b first. a and c share the date 5 and stay in stored order, which a sort
    // that is not stable would not ensure. The entry of Home is left out.
    EXPECT_EQ(entries(work.id), (std::vector<ProfileHistoryEntry>{b, a, c}));
    EXPECT_TRUE(entries(UUID::random()).empty());
    // A missing key means an empty history, not an unreadable one.
    ASSERT_TRUE(defaults->remove(historyKey));
    EXPECT_TRUE(entries(work.id).empty());
}

TEST_F(PreviewStore, UnreadableHistoryDataFailsEveryHistoryOperation) {
    const struct {
        const char* name;
        UserDefaultsValue value;
    } cases[] = {
        {"text", UserDefaultsValue::text("[]")},
        {"no JSON", UserDefaultsValue::bytes(Bytes{'x'})},
        {"an entry with an invalid profile", UserDefaultsValue::bytes(ProfileDefaults::encodeHistory(
                                                 {{UUID::random(), profileWithTooManyLayers(), Date{1}}}))},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(defaults->set(historyKey, c.value));
        // A single invalid profile makes the whole list unreadable; the entry is not simply
        // skipped.
        EXPECT_EQ(history->entries(work.id), std::unexpected(ProfileHistoryError::unreadable())) << c.name;
        EXPECT_FALSE(history->record(work, true)) << c.name;
        EXPECT_FALSE(history->removeHistory(work.id)) << c.name;
        // The operations leave the stored value as it is, since writing a new list would discard
        // entries they could not read.
        EXPECT_EQ(defaults->object(historyKey), c.value) << c.name;
    }
}

TEST_F(PreviewStore, AFailedRecordingKeepsTheSessionsAsTheyWere) {
    defaults->setWriteFailure([](std::string_view) { return true; });
    EXPECT_FALSE(history->record(work, false));
    EXPECT_TRUE(history->sessions().sessions.empty());
    defaults->setWriteFailure(nullptr);
    // This retry shows why the failed call must open no session: inside one, Work would not be
    // kept and the count below would be 0.
    EXPECT_TRUE(history->record(work, false));
    EXPECT_EQ(entries(work.id).size(), 1u);
    EXPECT_FALSE(history->record(profileWithTooManyLayers(), true));
    // Inside the session nothing more is kept, but the session goes on.
    time.advance(20);
    EXPECT_TRUE(history->record(withTapWindow(work, 300), false));
    // Each edit moves the end of the session, which is measured from the last edit and not from
    // the first.
    EXPECT_EQ(history->sessions().sessions.at(work.id).lastEdit, time.now());
    EXPECT_EQ(entries(work.id).size(), 1u);
}

TEST_F(PreviewStore, RemovingHistoryWritesOnlyWhenSomethingIsDropped) {
    storeHistory({{UUID::random(), work, Date{1}}, {UUID::random(), home, Date{2}}});
    written();
    // An ID without entries is a success with nothing to do, so true is returned without a write.
    EXPECT_TRUE(history->removeHistory(UUID::random()));
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(history->removeHistory(work.id));
    EXPECT_EQ(written(), Keys{historyKey});
    EXPECT_EQ(allEntries().size(), 1u);
}

} // namespace
} // namespace lorvo
