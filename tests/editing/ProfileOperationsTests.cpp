// SPDX-License-Identifier: MIT
#include "EditingTestSupport.h"
#include "editing/AppModel.h"
#include "editing/ProfileExportName.h"
#include "platform/sim/SimFilePanels.h"
#include "storage/ProfileDocument.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Checks what AppModel does with whole profiles: adding, duplicating, renaming, deleting, saving,
// restoring, importing and exporting them. The fixture starts from two profiles and stands in for
// the file panels with simulated ones, whose files and answers the tests set. After an operation a
// test compares the names, the selected profile and layer, the undo title and the error message.
// Two tables run refused writes and unusable files, which must leave the store and the history as
// they were. The last test covers the file name suggested for an export.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Work (Base, Move, Select) selected, then Home (a base layer only).
class ProfileOperationsTest : public ::testing::Test {
protected:
    ProfileOperationsTest() : controller(libraryOf({triggeredProfile("Work"), baseOnlyProfile("Home")})) {}

    ProfileStore& store() { return controller.store; }
    std::vector<std::string> names() { return namesOf(store().profiles()); }
    std::string selectedName() { return store().manualProfile().name; }
    // Returns a copy, so a test can hold an older state while the store moves on. A missing name
    // throws, which fails the test at once.
    Profile named(const std::string& name) {
        for (const Profile& profile : store().profiles()) {
            if (profile.name == name) return profile;
        }
        throw std::logic_error("no profile " + name);
    }
    // The file the open panel gives next.
    void openPanelGives(std::string_view text) {
        // Both steps are needed: the content is put under the path, and the path is queued as the
        // answer to the next panel. An answer serves one panel; with none queued, the panel counts
        // as cancelled.
        panels.files["/home/user/profile.json"] = bytesOf(text);
        panels.answerNextPanel("/home/user/profile.json");
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model{controller, desktop.platform(panels)};
};

TEST_F(ProfileOperationsTest, AddedProfilesGetFreeNamesAndBecomeSelectedOnTheirDefaultLayer) {
    model.addNewProfile();
    model.addNewProfile();
    model.duplicateProfile(named("Work"));
    model.duplicateProfile(named("Work"));
    // A taken name gets a number from 2 on: the second copy of Work finds Copy of Work in use and
    // becomes Copy of Work 2.
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home", "New profile", "New profile 2", "Copy of Work",
                                                 "Copy of Work 2"}));
    EXPECT_EQ(selectedName(), "Copy of Work 2");
    const Profile copy = store().manualProfile();
    EXPECT_NE(copy.id, named("Work").id);
    EXPECT_NE(copy.layers[1].id, named("Work").layers[1].id) << "fresh layer ids";
    EXPECT_EQ(model.selectedLayerID(), copy.layers[1].id) << "the first triggered layer";
    EXPECT_EQ(model.edits().undoMenuItemTitle(), "Undo Add Profile");

    model.addProfile(Profile::vimPreset(), Profile::vimPreset().name);
    EXPECT_EQ(selectedName(), "Vim");
    const Profile newProfile = named("New profile");
    EXPECT_EQ(newProfile.layers.size(), 1u);
    EXPECT_EQ(newProfile.tapThresholdMilliseconds, 200);
}

TEST_F(ProfileOperationsTest, UndoOfAnAddReturnsToTheEarlierSelectionAndRedoBringsItBack) {
    // Select is chosen because it is not the default layer. Adding moves the layer selection to
    // the new profile, and the undo then falls to Work's default, Move, instead of bringing Select
    // back.
    model.setSelectedLayerID(named("Work").layers[2].id);
    model.addNewProfile();
    ASSERT_EQ(selectedName(), "New profile");
    model.edits().undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home"}));
    EXPECT_EQ(selectedName(), "Work");
    EXPECT_EQ(model.selectedLayerID(), named("Work").layers[1].id) << "the vanished layer fell to the default";
    EXPECT_EQ(model.edits().redoMenuItemTitle(), "Redo Add Profile");
    model.edits().redo();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home", "New profile"}));
    EXPECT_EQ(model.edits().undoMenuItemTitle(), "Undo Add Profile");
}

TEST_F(ProfileOperationsTest, RenameTrimsRefusesBlanksAndCountsItsOwnNameAsTaken) {
    model.duplicateProfile(named("Work"));
    model.renameProfile(named("Copy of Work").id, "Work 2");
    ASSERT_EQ(names(), (std::vector<std::string>{"Work", "Home", "Work 2"}));
    // Work is taken by the first profile and Work 2 by the very profile being renamed, so the next
    // free name is Work 3.
    model.renameProfile(named("Work 2").id, "Work");
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home", "Work 3"}));
    EXPECT_EQ(model.edits().undoActionName(), "Rename Profile");

    const std::size_t steps = model.edits().undoCount();
    // None of the next three calls changes a name: the first is Home again after trimming, the
    // second is blank, as the wide space U+3000 is trimmed too, and the third has no profile. They
    // leave no step and no message.
    model.renameProfile(named("Home").id, "  Home \n");
    model.renameProfile(named("Home").id, " \t\u3000\n");
    model.renameProfile(UUID::random(), "Nobody");
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home", "Work 3"}));
    EXPECT_EQ(model.edits().undoCount(), steps);
    EXPECT_FALSE(model.errorMessage());

    model.renameProfile(named("Home").id, "  Office ");
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Office", "Work 3"}));
    EXPECT_EQ(selectedName(), "Work 3") << "the selection is not touched";
}

TEST_F(ProfileOperationsTest, DeleteMovesASelectionThatGoesAndUndoKeepsTheLaterSelection) {
    model.deleteProfile(named("Home").id);
    EXPECT_EQ(names(), std::vector<std::string>{"Work"});
    EXPECT_EQ(selectedName(), "Work");
    model.edits().undo();

    // Deleting the selected profile selects the first remaining one.
    ASSERT_TRUE(store().selectProfile(named("Home").id));
    // Home was selected before this profile was added. Its deletion selects Work, which shows that
    // the first profile in the list is taken and not the previous choice.
    model.addNewProfile();
    ASSERT_EQ(selectedName(), "New profile");
    model.deleteProfile(named("New profile").id);
    EXPECT_EQ(selectedName(), "Work");
    EXPECT_EQ(model.selectedLayerID(), named("Work").layers[1].id);
    EXPECT_EQ(model.edits().undoMenuItemTitle(), "Undo Delete Profile");
    model.edits().undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home", "New profile"}));
    EXPECT_EQ(selectedName(), "Work") << "Work is in the restored list";

    // The last profile stays, silently.
    model.deleteProfile(named("Home").id);
    model.deleteProfile(named("New profile").id);
    const std::size_t steps = model.edits().undoCount();
    model.deleteProfile(named("Work").id);
    model.deleteProfile(UUID::random());
    EXPECT_EQ(names(), std::vector<std::string>{"Work"});
    EXPECT_EQ(model.edits().undoCount(), steps);
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(ProfileOperationsTest, SaveWritesAChangeButNotAnEqualProfileNorANewTriggerConflict) {
    model.saveProfile(named("Work"));
    EXPECT_FALSE(model.edits().canUndo());
    EXPECT_EQ(controller.store.commits, 0);

    model.saveProfile(withTapWindow(named("Work"), 350));
    EXPECT_EQ(named("Work").tapThresholdMilliseconds, 350);
    EXPECT_EQ(model.edits().undoActionName(), "Edit Profile");

    // Caps Lock triggers Move; mapping it in Select is refused.
    Profile conflicting = named("Work");
    // saveProfile checks a whole profile for new trigger conflicts just as an edit of one mapping
    // set is checked. The one undo step left afterwards belongs to the tap window.
    conflicting.layers[2].mappings["capsLock"] = LayerMapping::action(Action::sendKey(KeyBinding{"a", {}}));
    model.saveProfile(conflicting);
    EXPECT_EQ(model.errorMessage(), "Caps Lock activates “Move”. Clear its mapping in “Select”, or choose another "
                                    "trigger key.");
    EXPECT_EQ(named("Work").layers[2].mappings.count("capsLock"), 0u);
    EXPECT_EQ(model.edits().undoCount(), 1u);
}

TEST_F(ProfileOperationsTest, UndoOfAnEditToAnotherProfileKeepsTheCurrentSelection) {
    model.saveProfile(withTapWindow(named("Work"), 350));
    ASSERT_TRUE(store().selectProfile(named("Home").id));
    // The profile was chosen on the store, so the layer selection is then asked to follow it. Home
    // has no triggered layer, which makes its base layer the default.
    model.selectDefaultLayer();
    EXPECT_TRUE(model.edits().canUndo()) << "choosing a profile keeps the history";
    model.edits().undo();
    EXPECT_EQ(named("Work").tapThresholdMilliseconds, 200);
    EXPECT_EQ(selectedName(), "Home");
    EXPECT_EQ(model.selectedLayerID(), named("Home").layers[0].id);
}

TEST_F(ProfileOperationsTest, EachRefusedWriteSaysSoAndChangesNothing) {
    // Makes one real step first, so the cases can show that a refused write removes no step as
    // well as adding none.
    model.addNewProfile();
    const ProfileStoreSnapshot before = store().snapshot();
    const std::size_t steps = model.edits().undoCount();
    // The 400 differs from Work's current tap window; an equal version would be turned down before
    // any write, without a message.
    const ProfileHistoryEntry version{UUID::random(), withTapWindow(named("Work"), 400), Date{1000}};
    controller.store.failCommits = true;

    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message;
    };
    // Each case asks for a real change, since an unchanged profile would end early and never reach
    // the failing commit.
    const Case cases[] = {
        {"add", [&] { model.addNewProfile(); }, "Lorvo could not save the profile or its history."},
        {"duplicate", [&] { model.duplicateProfile(named("Work")); },
         "Lorvo could not save the profile or its history."},
        {"save", [&] { model.saveProfile(withTapWindow(named("Work"), 300)); },
         "Lorvo could not save the profile or its history."},
        {"rename", [&] { model.renameProfile(named("Home").id, "Office"); },
         "Lorvo could not save the profile or its history."},
        {"delete", [&] { model.deleteProfile(named("Home").id); },
         "Lorvo could not delete the profile or its history."},
        {"restore", [&] { EXPECT_FALSE(model.restore(version)); }, "Lorvo could not restore this profile version."},
        {"import",
         [&] {
             const Bytes document = ProfileDocument::encode(triggeredProfile("Imported"));
             openPanelGives(std::string(document.begin(), document.end()));
             model.importProfile();
         },
         "Lorvo could not save the profile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share one text, so the previous message is cleared; otherwise a case that
        // reported nothing would still pass.
        model.setErrorMessage(std::nullopt);
        c.run();
        EXPECT_EQ(model.errorMessage(), c.message);
        EXPECT_EQ(store().snapshot(), before);
        EXPECT_EQ(model.edits().undoCount(), steps);
    }
}

TEST_F(ProfileOperationsTest, RestoreWritesBackAnOlderVersionOnlyWhenItDiffers) {
    const Profile work = named("Work");
    EXPECT_FALSE(model.restore({UUID::random(), work, Date{1000}})) << "identical";
    EXPECT_FALSE(model.restore({UUID::random(), baseOnlyProfile("Gone"), Date{1000}})) << "vanished";
    EXPECT_FALSE(model.errorMessage());
    EXPECT_FALSE(model.edits().canUndo());

    // An older Work had only its base layer and Move.
    Profile older = work;
    older.layers.pop_back();
    // Select is the layer the older version lacks. Restoring it leaves the layer selection without
    // its layer, and the default, Move, takes over.
    model.setSelectedLayerID(work.layers[2].id);
    EXPECT_TRUE(model.restore({UUID::random(), older, Date{1000}}));
    EXPECT_EQ(named("Work"), older);
    EXPECT_EQ(model.selectedLayerID(), work.layers[1].id) << "the selected profile's default layer";
    EXPECT_EQ(model.edits().undoActionName(), "Restore Profile");
    const auto history = model.history(work.id);
    ASSERT_TRUE(history);
    ASSERT_FALSE(history->empty());
    EXPECT_EQ(history->front().profile, work) << "the replaced version was kept";

    controller.store.history().unreadable = true;
    EXPECT_EQ(model.history(work.id).error(), ProfileHistoryError::unreadable());
}

TEST_F(ProfileOperationsTest, ImportAddsTheDocumentsProfileUnderAFreeNameAndSelectsIt) {
    // The document is Work's own, so its name and id both clash with a stored profile. The import
    // gets a new id and the name Work 2, and Work stays beside it.
    const Bytes document = ProfileDocument::encode(named("Work"));
    openPanelGives(std::string(document.begin(), document.end()));
    model.importProfile();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home", "Work 2"}));
    EXPECT_EQ(selectedName(), "Work 2");
    EXPECT_NE(named("Work 2").id, named("Work").id);
    EXPECT_EQ(model.selectedLayerID(), named("Work 2").layers[1].id);
    EXPECT_EQ(model.edits().undoMenuItemTitle(), "Undo Import Profile");
    ASSERT_EQ(panels.requests.size(), 1u);
    EXPECT_EQ(panels.requests[0].kind, SimFilePanels::Request::Kind::open);

    model.edits().undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home"}));
    EXPECT_EQ(selectedName(), "Work");

    // Cancelled: nothing at all.
    model.importProfile();
    EXPECT_EQ(names(), (std::vector<std::string>{"Work", "Home"}));
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(ProfileOperationsTest, AnUnusableFileIsRefusedWithItsOwnTextAndLeavesEverythingAsItWas) {
    // Gives the history one step named Edit Profile, which each refused import below has to leave
    // in place.
    model.saveProfile(withTapWindow(named("Work"), 300));
    const ProfileStoreSnapshot before = store().snapshot();
    // One byte over the limit and made of spaces: judged by its content it would be refused as
    // empty, so the message shows that size is checked first.
    const std::string oversized(AppModel::maximumDocumentBytes + 1, ' ');
    const Bytes encoded = ProfileDocument::encode(triggeredProfile("Other"));
    const std::string document(encoded.begin(), encoded.end());
    Profile broken = baseOnlyProfile("Broken");
    broken.layers.push_back(Layer::makeBase());
    const std::string twoBaseLayers = JsonText::encode(broken.toJson());
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Positions count from 1 and point to where reading stopped. “not a profile” starts like null
    // and goes wrong at the o, column 2. The cut-off file has ten characters on its third line, so
    // its end is column 11. Columns count characters and not bytes: the x after “Größe” is the
    // 19th character but the 21st byte, since ö and ß take two bytes each. A null message accepts
    // any text that is not empty.
    const Case cases[] = {
        // The JSON library's own words never reach the user; the place where reading stopped does.
        {"not JSON", "not a profile", "The file is not a Lorvo profile: it is not valid JSON (line 1, column 2)."},
        {"cut off on its third line", "{\n  \"id\": \"x\",\n  \"name\": ",
         "The file is not a Lorvo profile: it is not valid JSON (line 3, column 11)."},
        {"columns in characters", "{\"name\": \"Größe\", x}",
         "The file is not a Lorvo profile: it is not valid JSON (line 1, column 19)."},
        {"empty", "", "The file is not a Lorvo profile: it is empty."},
        {"only blank lines", " \n\t\n", "The file is not a Lorvo profile: it is empty."},
        {"other version", R"({"version": 3, "profile": )" + document + "}",
         "A profile could not be read. Update Lorvo before trying again."},
        {"breaks a rule", twoBaseLayers, nullptr},
        {"too large", oversized, "This file is too large to be a Lorvo profile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setErrorMessage(std::nullopt);
        // Reset for each case, so the check after the loop speaks of the last one. The large file
        // must therefore stay last in the table.
        panels.bytesRead = 0;
        openPanelGives(c.text);
        model.importProfile();
        ASSERT_TRUE(model.errorMessage());
        if (c.message) {
            EXPECT_EQ(model.errorMessage(), c.message);
        }
        EXPECT_FALSE(model.errorMessage()->empty());
        EXPECT_EQ(store().snapshot(), before);
        EXPECT_EQ(model.edits().undoCount(), 1u);
        EXPECT_EQ(model.edits().undoActionName(), "Edit Profile");
    }
    EXPECT_EQ(panels.bytesRead, 0u) << "the large file was not read";

    // A file that vanished between the panel and the read.
    panels.answerNextPanel("/home/user/gone.json");
    // No file is stored under this path, so the panel succeeds and the read fails.
    model.importProfile();
    EXPECT_EQ(model.errorMessage(),
              "Lorvo could not read “gone.json” in the folder “/home/user”: No such file or directory.");
}

TEST_F(ProfileOperationsTest, ExportSuggestsTheNameAndWritesTheStoresDocument) {
    panels.answerNextPanel("/home/user/out.json");
    model.exportProfile(named("Work"));
    ASSERT_EQ(panels.requests.size(), 1u);
    EXPECT_EQ(panels.requests[0], (SimFilePanels::Request{SimFilePanels::Request::Kind::save, "Work.json"}));
    EXPECT_EQ(panels.files.at("/home/user/out.json"), store().exportDocument(named("Work")));
    EXPECT_FALSE(model.edits().canUndo());

    panels.writeFailure = "Permission denied";
    // The first answer was used up by the export of Work, so the failing write needs another one
    // to get past the panel.
    panels.answerNextPanel("/home/user/out.json");
    model.exportProfile(named("Home"));
    EXPECT_EQ(model.errorMessage(), "Lorvo could not export “out.json” to the folder “/home/user”: Permission denied.");

    model.setErrorMessage(std::nullopt);
    model.exportProfile(named("Home")); // cancelled
    EXPECT_FALSE(model.errorMessage());
}

TEST(ProfileExportNameTest, MakesTheNameOneSafeFileName) {
    // Slashes become dashes, and dots and spaces at the start are dropped: “../../etc/passwd”
    // loses its first two dots and keeps the later ones, giving “-..-etc-passwd”. Control
    // characters become spaces, and one left at the end is trimmed. A name with nothing left
    // becomes Profile. The explicit length keeps the zero byte in its case, where the plain
    // literal would end at it.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Work", "Work.json"},
        {"Work/Home", "Work-Home.json"},
        {"../../etc/passwd", "-..-etc-passwd.json"},
        {".hidden", "hidden.json"},
        {"..", "Profile.json"},
        {" . . x", "x.json"},
        {std::string_view("a\0b", 3), "a b.json"},
        {"line\nbreak\ttab\x7f", "line break tab.json"},
        {"Ünïcode 日本", "Ünïcode 日本.json"},
        {"", "Profile.json"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(profileExportFileName(name), expected) << name;
}

} // namespace
} // namespace lorvo::testing
