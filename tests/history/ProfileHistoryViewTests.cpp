// SPDX-License-Identifier: MIT
#include "HistoryTestSupport.h"
#include "editing/EditingTestSupport.h"
#include "history/HistoryMainColumn.h"
#include "history/ProfileHistoryView.h"
#include "platform/sim/SimFilePanels.h"
#include "ui/kit/KitTestSupport.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using Selection = ProfileHistoryBrowser::Selection;

// Work (Base, Move, Select) selected, then Home; Work has two saved versions.
class HistoryViewTest : public ::testing::Test {
protected:
    // The two saves leave two history entries because a save keeps the version it replaces: the
    // oldest entry is work itself, the newer one has only "a" added. The version with both "a" and
    // "b" is the current profile and not an entry. The clock moves on between the saves so that
    // they do not happen at the same moment.
    HistoryViewTest() : controller(libraryOf({triggeredProfile("Work"), baseOnlyProfile("Home")})) {
        work = controller.store.manualProfile();
        model.saveProfile(withKey(work, 1, "a"));
        controller.clock.advance(600);
        model.saveProfile(withKey(withKey(work, 1, "a"), 1, "b"));
    }

    // Builds a page for the profile from the history as it stands at this moment, so a test must
    // set up the store before calling this. A second call destroys the view of the first, after
    // which references to that page or its browser must not be used.
    ProfileHistoryView& open(const UUID& profileID) {
        view = std::make_unique<ProfileHistoryView>(
            model, profileID, [this] { ++closes; }, model.history(profileID),
            ProfileHistoryBrowser::Services{loop, calendar, announcer, keyboard});
        view->browser().appear();
        return *view;
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    // Members are initialised in the order they are declared, so the model has to follow the
    // controller, panels and desktop that its initialiser uses.
    AppModel model{controller, desktop.platform(panels)};
    Profile work;
    ManualScheduler loop;
    FixedHistoryCalendar calendar;
    RecordingAnnouncer announcer;
    test::PresentationFixture presentation;
    // Refers to an object obtained from presentation, so it must be declared after it.
    KeyboardPresentation& keyboard = presentation.make();
    int closes = 0;
    // Declared last so that it is destroyed first, while the model, loop, announcer and keyboard
    // handed to it still exist.
    std::unique_ptr<ProfileHistoryView> view;
};

TEST_F(HistoryViewTest, ARestoreReloadsTheHistoryWithTheReplacedVersionNewest) {
    ProfileHistoryView& page = open(work.id);
    ProfileHistoryBrowser& browser = page.browser();
    ASSERT_EQ(browser.entries().size(), 2u);
    // A copy, because the restore reloads the list and puts a new entry at the front, so index 1
    // would then mean another version.
    const ProfileHistoryEntry original = browser.entries()[1];
    EXPECT_EQ(original.profile, work);
    const Profile replaced = *page.profile();

    controller.clock.advance(60);
    browser.select(Selection::saved(original.id));
    browser.requestRestore();
    browser.confirmRestore();
    // The outcome is checked only once the manual loop has run whatever the confirmation queued on
    // it.
    loop.runUntilIdle();

    EXPECT_EQ(page.profile(), work);
    EXPECT_EQ(browser.profile(), work);
    // The two earlier versions stay and the replaced one joins them, which makes three.
    ASSERT_EQ(browser.entries().size(), 3u);
    EXPECT_EQ(browser.entries()[0].profile, replaced) << "checkpointed before the restore";
    EXPECT_EQ(browser.comparisons().size(), 3u);
    EXPECT_TRUE(browser.comparisons().at(original.id).empty()) << "compared again with the restored profile";
    EXPECT_EQ(browser.selection(), Selection::current());
    EXPECT_EQ(browser.status(), "Version restored. Previous version saved in History.");
    EXPECT_EQ(browser.restoreError(), std::nullopt);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_EQ(announcer.announcements.size(), 1u);
}

TEST_F(HistoryViewTest, FailedRestoresShowTheirTextOnceAndChangeNothing) {
    struct Case {
        const char* name;
        bool storeFails;
        // When set, the case asks to restore a version equal to the current profile, which the
        // model turns down without giving a message of its own.
        bool restoreTheCurrentVersion;
        const char* message;
    };
    const Case cases[] = {
        {"the store fails", true, false, "Lorvo could not restore this profile version."},
        {"the model refuses without a message", false, true,
         "This version could not be restored. Check that this profile still exists."},
    };
    for (const Case& c : cases) {
        // Opening afresh for each case gives it a new browser, so an error text left by the case
        // before cannot satisfy the checks.
        ProfileHistoryView& page = open(work.id);
        ProfileHistoryBrowser& browser = page.browser();
        const Profile before = *page.profile();
        ProfileHistoryEntry entry = browser.entries()[1];
        if (c.restoreTheCurrentVersion) entry.profile = before;
        controller.store.failCommits = c.storeFails;

        // Sets the pending entry directly instead of through select() and requestRestore(),
        // because in the second case the entry was altered and matches nothing in the browser's
        // list.
        browser.setPendingRestore(entry);
        browser.confirmRestore();
        loop.runUntilIdle();

        EXPECT_EQ(browser.restoreError(), c.message) << c.name;
        EXPECT_EQ(model.errorMessage(), std::nullopt) << c.name << ": the editor's alert shows nothing";
        EXPECT_EQ(page.profile(), before) << c.name;
        // Still two entries: a restore that fails must not leave a checkpoint of the current
        // version behind.
        EXPECT_EQ(browser.entries().size(), 2u) << c.name;
        EXPECT_EQ(browser.status(), std::nullopt) << c.name;
        controller.store.failCommits = false;
    }
}

TEST_F(HistoryViewTest, EditsElsewhereReloadTheHistoryAndADeletedProfileShowsAsMissing) {
    ProfileHistoryView& page = open(work.id);
    ProfileHistoryBrowser& browser = page.browser();
    int changes = 0;
    browser.onChange = [&] { ++changes; };

    model.renameProfile(controller.store.profiles()[1].id, "House");
    EXPECT_EQ(changes, 0) << "another profile changed";

    controller.clock.advance(600);
    model.saveProfile(withKey(*page.profile(), 2, "c"));
    // The loop is not run here, so the reload has to happen within saveProfile() itself.
    EXPECT_EQ(browser.entries().size(), 3u);
    EXPECT_GT(changes, 0);

    // Selects the oldest saved version, so that the deletion has a selection to reset to the
    // current one.
    browser.select(Selection::saved(browser.entries()[2].id));
    model.deleteProfile(work.id);
    EXPECT_EQ(page.profile(), std::nullopt);
    EXPECT_EQ(browser.profile(), std::nullopt);
    EXPECT_TRUE(browser.comparisons().empty());
    EXPECT_TRUE(browser.entries().empty()) << "its history went with it";
    EXPECT_EQ(browser.selection(), Selection::current());
    EXPECT_EQ(HistoryMainColumn::of(browser).content, HistoryContent::profileMissing);
}

TEST_F(HistoryViewTest, AnUnreadableHistoryShowsItsStateAndTheProfileOfAnotherIdIsLookedUpByIt) {
    // Must be set before open(), which reads the history while it builds the view.
    controller.store.history().unreadable = true;
    ProfileHistoryView& page = open(work.id);
    EXPECT_EQ(HistoryMainColumn::of(page.browser()).content, HistoryContent::historyUnreadable);

    const Profile home = controller.store.profiles()[1];
    controller.store.history().unreadable = false;
    ProfileHistoryView& other = open(home.id);
    EXPECT_EQ(other.profile(), home);
    // Home was never saved again after the library was made, so it has a readable history with
    // nothing in it.
    EXPECT_EQ(HistoryMainColumn::of(other.browser()).content, HistoryContent::noVersions);
    other.browser().close();
    // The count comes from the callback that open() passes in, so it shows that close() on the
    // browser reaches the owner of the view.
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace lorvo::testing
