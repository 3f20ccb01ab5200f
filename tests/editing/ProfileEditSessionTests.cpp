// SPDX-License-Identifier: MIT
#include "EditingTestSupport.h"
#include "editing/ProfileEditSession.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lorvo::testing {
namespace {

// Checks the undo history that ProfileEditSession keeps over a profile store. A test makes its
// edits through perform, which runs a write and keeps a step if the write succeeded and changed
// the profiles; undo and redo then write whole snapshots back. The session also observes the
// store, so a change of the profiles made outside it empties the history, while its own writes are
// ignored. The tests further cover groups, failing commits, errors thrown midway, the limit on
// steps, and stopping.
class EditSessionTest : public ::testing::Test {
protected:
    EditSessionTest() : store(libraryOf({triggeredProfile("Work"), triggeredProfile("Home")}), clock.clock()) {}

    // Saves the profile at `index` under another tap window, through the session.
    bool editTapWindow(std::size_t index, std::int64_t milliseconds, std::string_view name = "Edit Profile") {
        // The profile is copied and changed before perform starts. The result is the store's own:
        // false when the commit fails, and also when the profile is unchanged.
        const Profile profile = withTapWindow(store.profiles().at(index), milliseconds);
        return session.perform(name, [&] { return store.save(profile); });
    }

    // Whether the next save of every profile starts a new history checkpoint.
    bool sessionsReset() { return store.history().sessions == HistoryCheckpointPolicy{}; }

    // The store is built from the clock and the session from the store, so the order matters. In
    // reverse, the session is gone before the store it observes.
    TestClock clock;
    MemoryProfileStore store;
    ProfileEditSession session{store};
};

TEST_F(EditSessionTest, KeepsAStepOnlyForASuccessfulCallThatChangedTheProfiles) {
    // A failed call, and one that moved only the selection, leave Undo as it was.
    store.failCommits = true;
    EXPECT_FALSE(editTapWindow(0, 300));
    store.failCommits = false;
    const UUID home = store.profiles()[1].id;
    // Choosing a profile succeeds but leaves the profiles as they were, so success alone makes no
    // step.
    EXPECT_TRUE(session.perform("Choose", [&] { return store.selectProfile(home); }));
    EXPECT_FALSE(session.canUndo());

    EXPECT_TRUE(editTapWindow(0, 300));
    EXPECT_EQ(session.undoActionName(), "Edit Profile");
    // An unchanged save registers nothing and keeps the earlier title.
    EXPECT_FALSE(editTapWindow(0, 300, "Again"));
    EXPECT_EQ(session.undoCount(), 1u);
    EXPECT_EQ(session.undoMenuItemTitle(), "Undo Edit Profile");
    EXPECT_FALSE(session.isEditing());
}

TEST_F(EditSessionTest, IgnoresItsOwnNotificationsAndPassesAThrownErrorOnAfterCleaningUp) {
    bool sawEditing = false;
    // The observer runs during the session's own save, while isEditing() is true. That state is
    // what sets its own writes apart from outside ones.
    store.addObserver([&](const ProfileStoreChange&) { sawEditing = session.isEditing(); });
    EXPECT_TRUE(editTapWindow(0, 300));
    EXPECT_TRUE(sawEditing);
    EXPECT_EQ(session.undoCount(), 1u) << "its own write did not empty the history";

    // The return type is written out because a body that just throws would otherwise be deduced as
    // void, and perform needs a bool.
    EXPECT_THROW(session.perform("Import Profile", []() -> bool { throw std::runtime_error("bad"); }),
                 std::runtime_error);
    EXPECT_FALSE(session.isEditing());
    EXPECT_EQ(session.undoCount(), 1u);
    // The guard is down again: an outside change now empties the history.
    std::vector<Profile> profiles = store.profiles();
    profiles[1].name = "Synced";
    ASSERT_TRUE(store.replaceProfiles(profiles));
    EXPECT_FALSE(session.canUndo());
}

TEST_F(EditSessionTest, UndoAndRedoWriteWholeSnapshotsAndSwapSidesUnderTheSameName) {
    const ProfileStoreSnapshot before = store.snapshot();
    ASSERT_TRUE(editTapWindow(0, 300, "Edit Profile"));
    const ProfileStoreSnapshot after = store.snapshot();
    int changes = 0;
    session.onChange = [&] { ++changes; };

    session.undo();
    EXPECT_EQ(store.snapshot(), before);
    EXPECT_FALSE(session.canUndo());
    EXPECT_EQ(session.redoMenuItemTitle(), "Redo Edit Profile");
    EXPECT_EQ(session.undoMenuItemTitle(), "Undo");

    session.redo();
    EXPECT_EQ(store.snapshot(), after);
    EXPECT_EQ(session.undoMenuItemTitle(), "Undo Edit Profile");
    EXPECT_EQ(session.redoMenuItemTitle(), "Redo");
    EXPECT_EQ(changes, 2);

    // A new edit after an undo makes Redo go away.
    session.undo();
    ASSERT_TRUE(editTapWindow(1, 250, "Other"));
    EXPECT_FALSE(session.canRedo());
    EXPECT_EQ(session.undoActionName(), "Other");
    // Nothing to run: nothing happens.
    session.redo();
    // The count rose from 2 to 3 with the undo above. The edit named Other does not raise
    // onChange, and the redo had no step to run.
    EXPECT_EQ(changes, 3);
}

TEST_F(EditSessionTest, AnUndoKeepsTheCurrentSelectionWhenTheRestoredListHasIt) {
    const UUID work = store.profiles()[0].id;
    const UUID home = store.profiles()[1].id;
    // Delete Work while it is selected: Home becomes selected.
    ASSERT_TRUE(session.perform("Delete Profile", [&] { return store.replaceProfiles({store.profiles()[1]}, home); }));
    // The snapshot written back had Work selected, but Home is in its list too, so the current
    // choice wins.
    session.undo();
    EXPECT_EQ(namesOf(store.profiles()), (std::vector<std::string>{"Work", "Home"}));
    EXPECT_EQ(store.manualProfileID(), home) << "Home is in the restored list";

    // Add a profile and select it; its undo returns to the earlier selection.
    Profile added = baseOnlyProfile("Added");
    std::vector<Profile> list = store.profiles();
    list.push_back(added);
    ASSERT_TRUE(session.perform("Add Profile", [&] { return store.replaceProfiles(list, added.id); }));
    // Added is selected now and missing from the restored list, so the snapshot's own selection,
    // Home, is used.
    session.undo();
    EXPECT_EQ(store.manualProfileID(), home);
    session.redo();
    EXPECT_EQ(store.manualProfileID(), home) << "the redone list has the current selection too";
    EXPECT_NE(store.manualProfileID(), work);
}

TEST_F(EditSessionTest, KeepsTheLatestHundredSteps) {
    const ProfileStoreSnapshot first = store.snapshot();
    std::vector<ProfileStoreSnapshot> states{first};
    // The edits set windows from 101 to 201, each unlike the one before so that it counts as a
    // step. states[0] is the start and states[n] follows edit n.
    for (int edit = 1; edit <= 101; ++edit) {
        ASSERT_TRUE(editTapWindow(0, 100 + edit));
        states.push_back(store.snapshot());
    }
    EXPECT_EQ(session.undoCount(), ProfileEditSession::levelsOfUndo);
    for (int undo = 0; undo < 100; ++undo) session.undo();
    EXPECT_FALSE(session.canUndo());
    // A hundred undos lead from states[101] back to states[1]. Reaching states[0] would need the
    // step that was dropped to make room.
    EXPECT_EQ(store.snapshot(), states[1]) << "the first edit's step was dropped";
    EXPECT_EQ(session.redoCount(), 100u);
}

TEST_F(EditSessionTest, AnOutsideChangeOfTheProfilesEmptiesTheHistoryButASelectionChangeKeepsIt) {
    ASSERT_TRUE(editTapWindow(0, 300));
    session.undo();
    ASSERT_TRUE(editTapWindow(0, 310));
    // The menu bar's profile choice, made directly on the store.
    ASSERT_TRUE(store.selectProfile(store.profiles()[1].id));
    EXPECT_TRUE(session.canUndo());

    ASSERT_TRUE(editTapWindow(0, 320));
    ASSERT_FALSE(sessionsReset());
    std::vector<Profile> synced = store.profiles();
    synced[0].name = "From another Mac";
    ASSERT_TRUE(store.replaceProfiles(synced));
    EXPECT_FALSE(session.canUndo());
    EXPECT_FALSE(session.canRedo());
    EXPECT_TRUE(sessionsReset());
}

TEST_F(EditSessionTest, ARefusedUndoEmptiesBothStacksAndReportsTheFailure) {
    ASSERT_TRUE(editTapWindow(0, 300));
    ASSERT_TRUE(editTapWindow(0, 310));
    // One step now waits on each stack, so the test can see that the failed undo empties both and
    // not just the one it used.
    session.undo();
    int failures = 0;
    int changes = 0;
    session.onFailure = [&] { ++failures; };
    session.onChange = [&] { ++changes; };
    const ProfileStoreSnapshot stored = store.snapshot();

    store.failCommits = true;
    session.undo();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(session.canUndo());
    EXPECT_FALSE(session.canRedo());
    EXPECT_EQ(session.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(store.snapshot(), stored);
    EXPECT_FALSE(session.isEditing());
}

TEST_F(EditSessionTest, StopEmptiesTheHistoryAndTheNextEditObservesAgain) {
    ASSERT_TRUE(editTapWindow(0, 300));
    ASSERT_FALSE(sessionsReset());
    // Stopping ends the observing as well as dropping the steps. If the next edit did not observe
    // again, its step would outlive an outside change, which the replaceProfiles call below
    // checks.
    session.stop();
    EXPECT_FALSE(session.canUndo());
    EXPECT_FALSE(session.isObservingStore());
    EXPECT_TRUE(sessionsReset());

    ASSERT_TRUE(editTapWindow(0, 320));
    EXPECT_TRUE(session.isObservingStore());
    EXPECT_TRUE(session.canUndo());
    std::vector<Profile> synced = store.profiles();
    synced[1].name = "Synced";
    ASSERT_TRUE(store.replaceProfiles(synced));
    EXPECT_FALSE(session.canUndo()) << "observing again after the stop";
}

TEST_F(EditSessionTest, AGroupMakesSeveralWritesOneStepWithOneName) {
    const ProfileStoreSnapshot before = store.snapshot();
    session.group("Set Trigger", [&] {
        // Inside a group these calls add no steps of their own, so a single undo takes back three
        // writes to two profiles.
        EXPECT_TRUE(editTapWindow(0, 300));
        EXPECT_TRUE(editTapWindow(1, 310));
        EXPECT_TRUE(editTapWindow(0, 320));
    });
    EXPECT_EQ(session.undoCount(), 1u);
    EXPECT_EQ(session.undoMenuItemTitle(), "Undo Set Trigger");
    session.undo();
    EXPECT_EQ(store.snapshot(), before);
    EXPECT_EQ(session.redoActionName(), "Set Trigger");

    // A group whose writes changed nothing is no step, and keeps Redo.
    session.group("Nothing", [&] { EXPECT_FALSE(session.perform("x", [] { return false; })); });
    EXPECT_FALSE(session.canUndo());
    // The step undone above still waits for Redo; an empty group must not clear it the way a new
    // edit does.
    EXPECT_TRUE(session.canRedo());
}

TEST_F(EditSessionTest, AGroupLeftByAnErrorKeepsWhatItWroteAsOneStep) {
    const ProfileStoreSnapshot before = store.snapshot();
    EXPECT_THROW(session.group("Paste",
                               [&] {
                                   editTapWindow(0, 300);
                                   throw std::runtime_error("stopped");
                               }),
                 std::runtime_error);
    // Nothing is rolled back when the group throws. The write made before the error stays in the
    // store, so it needs a step, or it could not be undone.
    ASSERT_EQ(session.undoCount(), 1u);
    ASSERT_TRUE(editTapWindow(1, 400));
    EXPECT_EQ(session.undoCount(), 2u) << "the group is closed";
    session.undo();
    session.undo();
    EXPECT_EQ(store.snapshot(), before);
}

TEST_F(EditSessionTest, RemovesItsObserverWhenDestroyed) {
    // A second session on the same store, held by a pointer so that it can be destroyed while the
    // store lives on.
    auto other = std::make_unique<ProfileEditSession>(store);
    other.reset();
    std::vector<Profile> synced = store.profiles();
    synced[1].name = "Synced";
    EXPECT_TRUE(store.replaceProfiles(synced)); // would reach a destroyed session otherwise
}

} // namespace
} // namespace lorvo::testing
