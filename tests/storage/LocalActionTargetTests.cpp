// SPDX-License-Identifier: MIT
#include "storage/LocalActionTarget.h"
#include "storage/ProfileSyncState.h"

#include "SyncStateTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorvo {
namespace {

using namespace lorvo::testing;

// The Mac actions of a profile in visiting order.
std::vector<MacAction> macActions(const Profile& profile) {
    // Holds copies, so the list may outlive the profile it was taken from.
    std::vector<MacAction> actions;
    forEachMacAction(profile, [&actions](const MacAction& action) { actions.push_back(action); });
    return actions;
}

// The target of the profile's one file action, or of its one Shortcut action.
FileActionTarget onlyFile(const Profile& profile) {
    const std::vector<MacAction> actions = macActions(profile);
    // A wrong count is recorded but does not stop the helper; with no action at all, `at(0)`
    // throws and the test fails there.
    EXPECT_EQ(actions.size(), 1u);
    return *actions.at(0).asFile();
}

NamedActionTarget onlyShortcut(const Profile& profile) {
    const std::vector<MacAction> actions = macActions(profile);
    EXPECT_EQ(actions.size(), 1u);
    return *actions.at(0).asShortcut();
}

// Starts from a state that holds one unrelated, selected profile. `work` is not in the snapshot
// until a test calls `store`, so a direct detach sees a profile without a stored version, while a
// second `store` sees the first one's result.
class LocalTargets : public ::testing::Test {
protected:
    LocalTargets() : state(ProfileSyncState::initial({{profileNamed("Other")}, {}})) {
        state.snapshot.manualProfileID = state.snapshot.profiles[0].id;
    }

    // Detaches `profile` and stores the result as the profile's stored version,
    // as the store's commit would.
    Profile store(const Profile& profile) {
        // Detaching runs while the snapshot still holds the previous version of the profile, which
        // is the situation the renaming tests need.
        Profile stripped = state.detachLocalTargets(profile);
        std::vector<Profile> profiles = state.snapshot.profiles;
        // Drops the old version by ID before the new one is appended, so the snapshot keeps a
        // single profile per ID.
        std::erase_if(profiles, [&](const Profile& p) { return p.id == profile.id; });
        profiles.push_back(stripped);
        state.snapshot.profiles = std::move(profiles);
        return stripped;
    }

    ProfileSyncState state;
    Profile work = profileNamed("Work");
    // Fixed for the length of a test, so that two versions of a profile can refer to the same
    // action.
    UUID local = UUID::random();
    UUID focus = UUID::random();
    UUID review = UUID::random();
};

// These actions carry nothing that belongs to one Mac, so both directions return the profile
// unchanged and no entry is made.
TEST_F(LocalTargets, ApplicationAndLinkActionsAreLeftAlone) {
    Profile profile = withKeyAction(work, MacAction::application({std::nullopt, "com.example.mail", "Mail"}));
    triggeredLayer(profile).mappings["l"] = mappingOf(MacAction::url("https://example.com/a/b"));
    triggeredLayer(profile).mappings["t"] = LayerMapping::blocked();
    EXPECT_EQ(state.detachLocalTargets(profile), profile);
    EXPECT_EQ(state.attachLocalTargets(profile), profile);
    EXPECT_TRUE(state.targets.empty());
    EXPECT_FALSE(hasMachineLocalData(profile));
}

TEST_F(LocalTargets, ANewFileActionGetsALocalIDAndItsBookmarkMovesToTargets) {
    const Profile chosen = withKeyAction(work, fileAction(std::nullopt, "bookmark-1", "Report.pdf"));
    const Profile stored = state.detachLocalTargets(chosen);

    const FileActionTarget file = onlyFile(stored);
    ASSERT_TRUE(file.localID.has_value());
    EXPECT_TRUE(file.bookmark.empty());
    EXPECT_EQ(file.name, "Report.pdf");
    EXPECT_FALSE(hasMachineLocalData(stored));
    // The entry is keyed by profile and local ID together. It takes the bookmark along with a copy
    // of the name, while the stored action keeps the name and an empty bookmark.
    EXPECT_EQ(state.targets.at(LocalActionTarget::key(work.id, *file.localID)),
              (LocalActionTarget{"Report.pdf", bytesOf("bookmark-1"), std::nullopt}));

    const FileActionTarget back = onlyFile(state.attachLocalTargets(stored));
    // Not equal to `chosen`: the local ID made while detaching stays on the action, so a later
    // detach can find the same entry.
    EXPECT_EQ(back, (FileActionTarget{file.localID, bytesOf("bookmark-1"), "Report.pdf"}));
}

// An empty bookmark means that this Mac has nothing new to say about the file. It must not
// overwrite an entry, or saving a profile whose bookmark was not filled in would lose the user's
// file.
TEST_F(LocalTargets, AnEmptyBookmarkWritesNoEntryAndKeepsTheOneThere) {
    store(withKeyAction(work, fileAction(local, "bookmark-1", "Report.pdf")));
    const auto before = state.targets;
    const Profile stored = store(withKeyAction(work, fileAction(local, "", "Report.pdf")));
    EXPECT_EQ(state.targets, before);
    EXPECT_EQ(onlyFile(state.attachLocalTargets(stored)).bookmark, bytesOf("bookmark-1"));

    // The same snapshot without any entries shows the other half: with nothing to keep, an empty
    // bookmark does not create an entry either.
    ProfileSyncState fresh = ProfileSyncState::initial(state.snapshot);
    fresh.detachLocalTargets(withKeyAction(work, fileAction(std::nullopt, "", "Report.pdf")));
    EXPECT_TRUE(fresh.targets.empty());
}

// After the second store the name exists twice: the profile still says Report.pdf, and the entry
// says Summary.pdf with bookmark-2. Attaching prefers the entry, so this Mac shows the new name
// without changing the stored profile.
TEST_F(LocalTargets, ARenamedFileKeepsTheStoredNameWhileThisMacShowsTheNewOne) {
    store(withKeyAction(work, fileAction(local, "bookmark-1", "Report.pdf")));
    const Profile stored = store(withKeyAction(work, fileAction(local, "bookmark-2", "Summary.pdf")));
    EXPECT_EQ(onlyFile(stored), (FileActionTarget{local, {}, "Report.pdf"}));
    EXPECT_EQ(onlyFile(state.attachLocalTargets(stored)),
              (FileActionTarget{local, bytesOf("bookmark-2"), "Summary.pdf"}));
}

// As with a renamed file, but the stored action also keeps its identifier, since a Shortcut's
// identifier is not stripped as a bookmark is. The newly chosen identifier goes into the entry's
// third field and replaces the stored one on attaching.
TEST_F(LocalTargets, AnotherShortcutKeepsTheStoredOneWhileThisMacRunsTheNewOne) {
    store(withKeyAction(work, shortcutAction(local, focus, "Focus")));
    const Profile stored = store(withKeyAction(work, shortcutAction(local, review, "Review")));
    EXPECT_EQ(onlyShortcut(stored), (NamedActionTarget{local, focus.uuidString(), "Focus"}));
    EXPECT_EQ(state.targets.at(LocalActionTarget::key(work.id, local)),
              (LocalActionTarget{"Review", std::nullopt, review.uuidString()}));
    EXPECT_EQ(onlyShortcut(state.attachLocalTargets(stored)),
              (NamedActionTarget{local, review.uuidString(), "Review"}));
}

TEST_F(LocalTargets, AProfileFromAnotherMacKeepsItsStoredValues) {
    Profile synced = withKeyAction(work, shortcutAction(local, focus, "Focus"));
    triggeredLayer(synced).mappings["f"] = mappingOf(fileAction(UUID::random(), "", "Notes"));
    // No entry exists for either action, so attaching has nothing to put in and both keep what was
    // stored.
    EXPECT_EQ(state.attachLocalTargets(synced), synced);

    // An entry without a Shortcut identifier does not change a Shortcut action.
    state.targets[LocalActionTarget::key(work.id, local)] = {"Renamed", bytesOf("bookmark"), std::nullopt};
    // Not even the entry's name is taken over: without an identifier the name Renamed would end up
    // on an action that still runs Focus.
    EXPECT_EQ(onlyShortcut(state.attachLocalTargets(withKeyAction(work, shortcutAction(local, focus, "Focus")))),
              (NamedActionTarget{local, focus.uuidString(), "Focus"}));
}

// Both actions use the same local ID, so only the profile part of the key separates them. Keyed by
// the local ID alone, the second store would replace the first bookmark.
TEST_F(LocalTargets, ProfilesSharingALocalIDDoNotCollide) {
    const Profile home = profileNamed("Home");
    const Profile storedWork = store(withKeyAction(work, fileAction(local, "work-bookmark", "Work.pdf")));
    const Profile storedHome = store(withKeyAction(home, fileAction(local, "home-bookmark", "Home.pdf")));
    EXPECT_EQ(state.targets.size(), 2u);
    EXPECT_EQ(onlyFile(state.attachLocalTargets(storedWork)).bookmark, bytesOf("work-bookmark"));
    EXPECT_EQ(onlyFile(state.attachLocalTargets(storedHome)).bookmark, bytesOf("home-bookmark"));
}

// Covers the tap action, a key, a gesture, and a key and a gesture of an application override:
// four files and one Shortcut, hence five entries. The transparent mapping holds no action and
// adds none.
TEST_F(LocalTargets, EveryPlaceOfAMacActionIsStrippedAndPutBack) {
    Profile profile = work;
    Layer& layer = triggeredLayer(profile);
    // Each file gets its own ID and uses its name as its bookmark, so an entry put back in the
    // wrong place shows up as a difference.
    const auto file = [](const char* name) { return fileAction(UUID::random(), name, name); };
    layer.tapAction = Action::macAction(file("tap"));
    layer.mappings["k"] = mappingOf(file("key"));
    layer.gestures["up"] = mappingOf(shortcutAction(UUID::random(), UUID::random(), "gesture"));
    layer.applications["com.example.mail"].name = "Mail";
    layer.applications["com.example.mail"].mappings["m"] = mappingOf(file("override key"));
    layer.applications["com.example.mail"].gestures["down"] = mappingOf(file("override gesture"));
    layer.applications["com.example.mail"].mappings["t"] = LayerMapping::transparent();

    const Profile stored = state.detachLocalTargets(profile);
    EXPECT_FALSE(hasMachineLocalData(stored));
    EXPECT_EQ(state.targets.size(), 5u);
    EXPECT_EQ(macActions(stored).size(), 5u);
    // Nothing but the bookmarks changed, and they all come back.
    EXPECT_EQ(stored.layers[0], profile.layers[0]);
    // The whole profile can be compared here because the actions had local IDs from the start, so
    // detaching had none to add.
    EXPECT_EQ(state.attachLocalTargets(stored), profile);
}

} // namespace
} // namespace lorvo
