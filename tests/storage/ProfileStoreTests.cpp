// SPDX-License-Identifier: MIT
#include "storage/ProfileStore.h"

#include "MemoryProfileStore.h"
#include "StorageTestSupport.h"
#include "platform/sim/ManualScheduler.h"
#include "storage/ProfileDocument.h"
#include "storage/ProfileStoreError.h"
#include "storage/ProfileSyncError.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lorvo {
namespace {

using namespace std::chrono_literals;
using testing::MemoryProfileStore;
using testing::profileNamed;
using testing::profileWithTooManyLayers;

// Runs an in-memory profile store through saving, replacing, selecting, restoring, importing and
// naming, and checks what each call returns, what the library then holds and what observers are
// told. The fixture starts with two profiles, the first one selected, and an observer that logs
// every change together with the snapshot it can read at that moment. History depends on time, so
// the tests move a manual clock by hand between edits. A refused call has to leave the snapshot,
// the log and the commit count as they were.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

class Store : public ::testing::Test {
protected:
    Store() {
        token = store.addObserver([this](const ProfileStoreChange& change) {
            changes.push_back(change);
            // Reading the store inside the callback shows whether the new state is in place before
            // observers are called.
            seenDuringCall.push_back(store.snapshot());
        });
    }

    Profile renamed(const Profile& profile, std::string name) {
        Profile copy = profile;
        copy.name = std::move(name);
        return copy;
    }

    // The store is untouched since the fixture was made.
    void expectUnchanged() {
        EXPECT_EQ(store.snapshot(), initial);
        EXPECT_TRUE(changes.empty());
        // A commit that fails through failCommits does not count, since tests also call this after
        // such a failure.
        EXPECT_EQ(store.commits, 0);
    }

    ManualScheduler scheduler;
    Profile work = profileNamed("Work");
    Profile home = profileNamed("Home");
    ProfileStoreSnapshot initial{{work, home}, work.id};
    MemoryProfileStore store{initial, wallClock(scheduler)};
    UUID token;
    std::vector<ProfileStoreChange> changes;
    std::vector<ProfileStoreSnapshot> seenDuringCall;
};

TEST_F(Store, ConvenienceMembersReadTheSnapshot) {
    EXPECT_EQ(store.profiles(), initial.profiles);
    EXPECT_EQ(store.manualProfileID(), work.id);
    EXPECT_EQ(store.manualProfile(), work);
    EXPECT_EQ(&store.history(), &store.history());
}

TEST_F(Store, SaveReplacesInPlaceAndTellsObserversWhoSeeTheNewLibrary) {
    const Profile changed = renamed(home, "House");
    ASSERT_TRUE(store.save(changed));
    const ProfileStoreSnapshot expected{{work, changed}, work.id};
    EXPECT_EQ(store.snapshot(), expected);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (ProfileStoreChange{initial, expected}));
    EXPECT_EQ(seenDuringCall[0], expected);
}

TEST_F(Store, SaveRefusesWhatWouldChangeNothing) {
    EXPECT_FALSE(store.save(work));
    EXPECT_FALSE(store.save(profileNamed("Stranger")));
    Profile invalid = profileWithTooManyLayers();
    // With the id of Home the profile is a known one, so the refusal comes from its layers and not
    // from its id.
    invalid.id = home.id;
    EXPECT_FALSE(store.save(invalid));
    store.failCommits = true;
    EXPECT_FALSE(store.save(renamed(home, "House")));
    expectUnchanged();
}

TEST_F(Store, ReplaceProfilesResolvesTheSelection) {
    const Profile extra = profileNamed("Extra");
    // Without an id the selection stays while the list still has it.
    ASSERT_TRUE(store.replaceProfiles({home, extra, work}));
    EXPECT_EQ(store.snapshot(), (ProfileStoreSnapshot{{home, extra, work}, work.id}));
    // … and moves to the list's first profile once it is gone.
    ASSERT_TRUE(store.replaceProfiles({extra, home}));
    EXPECT_EQ(store.manualProfileID(), extra.id);
    // The list is the same as before; the new selection alone makes this a change, and it counts
    // among the four below.
    ASSERT_TRUE(store.replaceProfiles({extra, home}, home.id));
    EXPECT_EQ(store.manualProfileID(), home.id);
    // An empty list stands for the built-in profiles.
    ASSERT_TRUE(store.replaceProfiles({}));
    EXPECT_EQ(store.profiles(), Profile::defaultProfiles());
    EXPECT_EQ(store.manualProfileID(), Profile::defaultProfiles().front().id);
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(Store, ReplaceProfilesRefusesBadListsAndUnchangedLibraries) {
    // An id that is given but not in the list is refused; the fallback to the first profile
    // applies when no id is given.
    EXPECT_FALSE(store.replaceProfiles({work, home}, UUID::random()));
    EXPECT_FALSE(store.replaceProfiles({work, profileWithTooManyLayers()}));
    EXPECT_FALSE(store.replaceProfiles({work, home}));
    EXPECT_FALSE(store.replaceProfiles({work, home}, work.id));
    Profile twin = home;
    twin.id = work.id;
    EXPECT_FALSE(store.replaceProfiles({work, twin}));
    expectUnchanged();
}

TEST_F(Store, SelectProfileChangesOnlyTheSelection) {
    EXPECT_FALSE(store.selectProfile(work.id));
    EXPECT_FALSE(store.selectProfile(UUID::random()));
    expectUnchanged();
    ASSERT_TRUE(store.selectProfile(home.id));
    EXPECT_EQ(store.snapshot(), (ProfileStoreSnapshot{{work, home}, home.id}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(store.history().stored.empty());
}

// At 0 s the first save keeps "Work", at 1 s the second save keeps nothing, and at 2 s the restore
// keeps "Work v3". That gives two entries, newest first.
TEST_F(Store, RestorePutsTheVersionBackAndKeepsTheReplacedOne) {
    ASSERT_TRUE(store.save(renamed(work, "Work v2")));
    scheduler.advance(1s);
    ASSERT_TRUE(store.save(renamed(work, "Work v3")));
    ASSERT_EQ(store.history().entries(work.id)->size(), 1u); // the second save fell in the same session

    const ProfileHistoryEntry original = store.history().entries(work.id)->front();
    EXPECT_EQ(original.profile, work);
    scheduler.advance(1s);
    ASSERT_TRUE(store.restore(original));
    EXPECT_EQ(store.manualProfile(), work);
    // The restore is a forced checkpoint: the replaced version is kept although the session ran on.
    const auto entries = store.history().entries(work.id).value();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].profile.name, "Work v3");
    EXPECT_EQ(store.profiles().size(), 2u);
    EXPECT_EQ(store.manualProfileID(), work.id);
}

TEST_F(Store, RestoreRefusesDeletedEqualAndInvalidVersions) {
    EXPECT_FALSE(store.restore({UUID::random(), work, scheduler.wallNow()}));
    EXPECT_FALSE(store.restore({UUID::random(), profileNamed("Deleted"), scheduler.wallNow()}));
    Profile invalid = profileWithTooManyLayers();
    invalid.id = work.id;
    EXPECT_FALSE(store.restore({UUID::random(), invalid, scheduler.wallNow()}));
    expectUnchanged();
}

TEST_F(Store, ObserversComeAndGoByToken) {
    int calls = 0;
    // Declared ahead of the call because the lambda captures it by reference and reads it later,
    // after addObserver() has returned the token.
    UUID second;
    second = store.addObserver([&](const ProfileStoreChange&) {
        ++calls;
        store.removeObserver(second); // removing itself during the notification is safe
    });
    EXPECT_NE(second, token);
    store.removeObserver(UUID::random());
    ASSERT_TRUE(store.selectProfile(home.id));
    ASSERT_TRUE(store.selectProfile(work.id));
    EXPECT_EQ(calls, 1);
    store.removeObserver(token);
    ASSERT_TRUE(store.selectProfile(home.id));
    // The fixture's observer heard the first two selections; the third came after its removal.
    EXPECT_EQ(changes.size(), 2u);
}

// The names a library holds, the name asked for and the name uniqueName() should give. The list
// needs at least one name, because the test selects its first profile.
struct NameCase {
    std::vector<std::string> present;
    std::string name;
    std::string expected;
};

class UniqueName : public ::testing::TestWithParam<NameCase> {};

// Counting starts at 2 and takes the first gap: with "Work" and "Work 3" present, "Work" becomes
// "Work 2". Names are compared exactly, so "work" and "Work " do not clash with "Work", and a
// number already in the name is not counted on: "Work 2" becomes "Work 2 2".
TEST_P(UniqueName, AppendsTheFirstFreeNumber) {
    std::vector<Profile> profiles;
    for (const std::string& name : GetParam().present) profiles.push_back(profileNamed(name));
    ManualScheduler scheduler;
    const MemoryProfileStore store({profiles, profiles.front().id}, wallClock(scheduler));
    EXPECT_EQ(store.uniqueName(GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UniqueName,
                         ::testing::Values(NameCase{{"Home"}, "Work", "Work"}, NameCase{{"Work"}, "Work", "Work 2"},
                                           NameCase{{"Work", "Work 2"}, "Work", "Work 3"},
                                           NameCase{{"Work", "Work 3"}, "Work", "Work 2"},
                                           NameCase{{"work"}, "Work", "Work"}, NameCase{{"Work"}, "Work ", "Work "},
                                           NameCase{{"Work 2"}, "Work 2", "Work 2 2"}));

// "Work" is still in the library, so the import takes the next free name. New ids for the profile
// and its layers keep the copy apart from the original.
TEST_F(Store, ImportAddsTheDocumentsProfileUnderFreshIdentifiersAndSelectsIt) {
    const Profile imported = store.importDocument(store.exportDocument(work));
    EXPECT_NE(imported.id, work.id);
    EXPECT_EQ(imported.name, "Work 2");
    ASSERT_EQ(imported.layers.size(), work.layers.size());
    for (std::size_t i = 0; i < work.layers.size(); ++i) {
        EXPECT_NE(imported.layers[i].id, work.layers[i].id);
        EXPECT_EQ(imported.layers[i].name, work.layers[i].name);
        EXPECT_EQ(imported.layers[i].mappings, work.layers[i].mappings);
    }
    EXPECT_EQ(store.profiles().back(), imported);
    EXPECT_EQ(store.manualProfile(), imported);
    EXPECT_EQ(store.profiles().size(), 3u);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].previous, initial);
}

TEST_F(Store, ImportKeepsLayerTargetsPointingAtTheImportedLayers) {
    Profile source = profileNamed("Targets");
    // Layer 1 toggles layer 0 by id, a reference that new layer ids would break unless the import
    // rewrites it.
    source.layers[1].tapAction = Action::toggleLayer(LayerTarget::layer(source.layers[0].id));
    const Profile imported = store.importDocument(ProfileDocument::encode(source));
    ASSERT_TRUE(imported.layers[1].tapAction);
    EXPECT_EQ(*imported.layers[1].tapAction, Action::toggleLayer(LayerTarget::layer(imported.layers[0].id)));
}

// Each document gets one step further: the first is no JSON, the second has a refused version, the
// third is readable but breaks the layer limit, and the last fails at the commit.
TEST_F(Store, AFailedImportLeavesTheLibraryAsItWas) {
    EXPECT_THROW(store.importDocument(bytesOf("not json")), DecodingError);
    EXPECT_THROW(store.importDocument(bytesOf(JsonText::encode(Json{{"version", 3}, {"profile", work.toJson()}}))),
                 ProfileSyncError);
    // A bare profile without the version wrapper is still read as a document and reaches
    // validation.
    EXPECT_THROW(store.importDocument(bytesOf(JsonText::encode(profileWithTooManyLayers().toJson()))), ProfileError);
    store.failCommits = true;
    try {
        store.importDocument(store.exportDocument(home));
        FAIL() << "a failed commit was reported as an import";
    } catch (const ProfileStoreError& error) {
        EXPECT_EQ(error, ProfileStoreError::unableToSave());
    }
    expectUnchanged();
}

// Saves at 0 s and 35 s keep the version they replace, "Work" and "Work 2"; the one at 5 s falls
// in the running session. The last pause is 30 s, which already ends a session.
TEST_F(Store, ChangesOfTheLibraryKeepHistoryByCheckpoint) {
    ASSERT_TRUE(store.save(renamed(work, "Work 1")));
    scheduler.advance(5s);
    ASSERT_TRUE(store.save(renamed(work, "Work 2")));
    scheduler.advance(30s);
    ASSERT_TRUE(store.save(renamed(work, "Work 3")));
    // Home has a session of its own, so this first edit keeps a version although Work was edited
    // at the same moment.
    ASSERT_TRUE(store.save(renamed(home, "Home 1")));
    const auto ofWork = store.history().entries(work.id).value();
    ASSERT_EQ(ofWork.size(), 2u);
    EXPECT_EQ(ofWork[0].profile.name, "Work 2");
    EXPECT_EQ(ofWork[1].profile.name, "Work");
    EXPECT_EQ(store.history().entries(home.id)->size(), 1u);
    // Removing a profile drops its whole history.
    ASSERT_TRUE(store.replaceProfiles({home}));
    EXPECT_TRUE(store.history().entries(work.id)->empty());
}

} // namespace
} // namespace lorvo
