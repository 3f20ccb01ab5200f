// SPDX-License-Identifier: MIT
#include "HistoryTestSupport.h"
#include "history/HistoryTexts.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using Selection = ProfileHistoryBrowser::Selection;
using Move = ProfileHistoryBrowser::MoveDirection;

// Keeps the order of the entries, so comparing two results checks the order as well as the
// content.
std::vector<UUID> idsOf(const std::vector<ProfileHistoryEntry>& entries) {
    std::vector<UUID> ids;
    for (const ProfileHistoryEntry& entry : entries) ids.push_back(entry.id);
    return ids;
}

class BrowserTest : public ::testing::Test {
protected:
    // The harness clock defaults to noon on March 5, 2024, the day on which newest was saved.
    BrowserHarness harness;
    Profile current = workProfile();
    // Store order: the middle version first, to show that times decide.
    ProfileHistoryEntry older = entryOf(withKey(current, 1, "a"), utc(2024, 3, 4, 23, 59));
    // Each of the three versions differs from current by exactly one change: a key on the Move
    // layer here and in older, the name in oldest.
    ProfileHistoryEntry newest = entryOf(withKey(current, 1, "b"), utc(2024, 3, 5, 9, 5, 3));
    ProfileHistoryEntry oldest = entryOf(renamed(current, "Old"), utc(2024, 3, 1, 8));
    std::vector<ProfileHistoryEntry> history{older, newest, oldest};
};

TEST_F(BrowserTest, FirstAppearanceSelectsTheInitialEntryElseTheNewestElseTheCurrentProfile) {
    const UUID moveLayer = current.layers[1].id;

    // Each open destroys the harness's previous browser, so a reference such as this one may be
    // used only until the next open.
    ProfileHistoryBrowser& empty = harness.open(current, std::vector<ProfileHistoryEntry>{});
    EXPECT_EQ(empty.selection(), Selection::current());
    EXPECT_EQ(empty.focusedVersion(), Selection::current());
    // Index 1 is Move, the first layer with a trigger. The preview prefers it to the base layer at
    // index 0.
    EXPECT_EQ(empty.selectedLayerID(), moveLayer);
    EXPECT_TRUE(empty.days().empty());

    ProfileHistoryBrowser& some = harness.open(current, history);
    EXPECT_EQ(some.selection(), Selection::saved(newest.id));
    EXPECT_EQ(some.focusedVersion(), Selection::saved(newest.id));
    EXPECT_EQ(some.selectedEntry()->id, newest.id);
    EXPECT_EQ(some.selectedLayerID(), moveLayer);
    // There is one comparison for each saved version, not just for the selected one, since the
    // list needs a summary on every row.
    EXPECT_EQ(some.comparisons().size(), 3u);

    ProfileHistoryBrowser& chosen = harness.open(current, history, oldest.id);
    EXPECT_EQ(chosen.selection(), Selection::saved(oldest.id));
    EXPECT_EQ(chosen.displayedVersion()->name, "Old");
}

TEST_F(BrowserTest, EntriesAreNewestFirstAndEqualTimesKeepTheStoreOrder) {
    // Shares the exact time of newest, so only the store order can decide between them. The twin
    // is stored second and must stay second.
    ProfileHistoryEntry twin = entryOf(withKey(current, 2, "c"), newest.savedAt);
    ProfileHistoryBrowser& browser = harness.open(current, std::vector{older, newest, twin, oldest});

    EXPECT_EQ(idsOf(browser.entries()), (std::vector{newest.id, twin.id, older.id, oldest.id}));
    // Four entries give three days, because the two with equal times share one. A day is
    // represented by its midnight and listed newest first.
    EXPECT_EQ(browser.days(), (std::vector{utc(2024, 3, 5), utc(2024, 3, 4), utc(2024, 3, 1)}));
}

TEST_F(BrowserTest, AnUnreadableHistoryHasNoEntriesDaysOrComparisons) {
    // The browser opens normally on a failed read and behaves like one with an empty history,
    // falling back to the current profile.
    ProfileHistoryBrowser& browser = harness.open(current, unreadableHistory());
    EXPECT_TRUE(browser.entries().empty());
    EXPECT_TRUE(browser.days().empty());
    EXPECT_TRUE(browser.comparisons().empty());
    EXPECT_EQ(browser.selection(), Selection::current());
}

TEST_F(BrowserTest, ThePreviewedLayerCarriesOverOrFallsBackToTheFirstTriggeredThenTheBaseLayer) {
    Profile withoutMove = current;
    // Removes Move and leaves the base layer and Select, so Select becomes the first triggered
    // layer of this version.
    withoutMove.layers.erase(withoutMove.layers.begin() + 1);
    Profile baseOnly = current;
    baseOnly.layers.resize(1);
    const ProfileHistoryEntry noMove = entryOf(withoutMove, utc(2024, 3, 2));
    const ProfileHistoryEntry noTriggers = entryOf(baseOnly, utc(2024, 3, 3));
    ProfileHistoryBrowser& browser = harness.open(current, std::vector{newest, noMove, noTriggers});

    // The preview is set to Move by hand, so the checks below follow a known layer from version to
    // version.
    browser.selectPreviewLayer(current.layers[1]);
    browser.toggleKey("a");
    browser.select(Selection::current());
    EXPECT_EQ(browser.selectedLayerID(), current.layers[1].id) << "Move is in the current profile too";
    EXPECT_EQ(browser.selectedKey(), std::nullopt);

    // Move's id is not in this version, so the preview cannot carry over and falls to Select.
    browser.select(Selection::saved(noMove.id));
    EXPECT_EQ(browser.selectedLayerID(), current.layers[2].id) << "the first triggered layer left";
    EXPECT_EQ(browser.selectedLayer()->name, "Select");

    // No layer here has a trigger, which leaves only the base layer to fall back to.
    browser.select(Selection::saved(noTriggers.id));
    EXPECT_EQ(browser.selectedLayerID(), current.layers[0].id);

    browser.selectApplication("com.example.app");
    // Going back to a version that has Move does not bring Move back. The preview stays on the
    // layer shown last as long as the new version contains it, and the base layer is in both.
    browser.select(Selection::saved(newest.id));
    EXPECT_EQ(browser.selectedLayerID(), current.layers[0].id) << "the base layer is in every version";
    EXPECT_EQ(browser.selectedApplicationID(), "com.example.app") << "the application is not touched";
}

TEST_F(BrowserTest, AVersionThatLeavesTheHistoryTurnsTheSelectionToTheCurrentProfile) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    browser.select(Selection::saved(older.id));

    // Drops oldest, which is not selected. Losing some other version must not disturb the
    // selection.
    browser.update(current, std::vector{older, newest});
    EXPECT_EQ(browser.selection(), Selection::saved(older.id)) << "still there";

    browser.toggleKey("a");
    // Now the selected version itself is gone. The key chosen just above shows that this takes the
    // same path as a selection made by the user, which clears the key.
    browser.update(current, std::vector{newest, oldest});
    EXPECT_EQ(browser.selection(), Selection::current());
    EXPECT_EQ(browser.selectedKey(), std::nullopt) << "the selection-change rule ran";
    EXPECT_EQ(browser.comparisons().size(), 2u);
    EXPECT_EQ(browser.selectedEntry(), nullptr);
}

TEST_F(BrowserTest, ADeletedProfileLeavesTheVersionsWithoutComparisons) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    // The profile disappears but the entries remain, so the selected version stays selected. Only
    // what depends on a comparison is lost.
    browser.update(std::nullopt, history);

    EXPECT_TRUE(browser.comparisons().empty());
    EXPECT_EQ(browser.selection(), Selection::saved(newest.id));
    // The displayed version exists and the profile does not, so they cannot be equal.
    EXPECT_FALSE(browser.displayedMatchesCurrent());
    EXPECT_EQ(browser.versionSummary(newest), "Saved version");
    browser.requestRestore();
    // With no profile to take a name from, the question uses the word "Profile". The request
    // itself is still accepted.
    EXPECT_EQ(browser.restoreDialog()->title, "Restore this version of \u201CProfile\u201D?");

    browser.select(Selection::current());
    // The current profile is selected but absent, so callers of displayedVersion and selectedLayer
    // must be ready for null.
    EXPECT_EQ(browser.displayedVersion(), nullptr);
    EXPECT_EQ(browser.selectedLayer(), nullptr);
    EXPECT_TRUE(browser.displayedMatchesCurrent()) << "both are none";
}

TEST_F(BrowserTest, DisplayedVersionMatchesCurrentOnlyWhenItEqualsTheProfile) {
    // Saved at 10:00, after newest at 9:05:03, so this is the entry selected on opening.
    const ProfileHistoryEntry same = entryOf(current, utc(2024, 3, 5, 10));
    ProfileHistoryBrowser& browser = harness.open(current, std::vector{same, newest});
    EXPECT_TRUE(browser.displayedMatchesCurrent());
    EXPECT_TRUE(browser.selectedChanges().empty());
    browser.select(Selection::saved(newest.id));
    EXPECT_FALSE(browser.displayedMatchesCurrent());
    EXPECT_EQ(browser.selectedChanges().size(), 1u);
    browser.select(Selection::current());
    EXPECT_TRUE(browser.displayedMatchesCurrent());
}

TEST_F(BrowserTest, ConfirmedRestoreSelectsTheCurrentProfileAndReportsOneTurnLater) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    browser.select(Selection::saved(older.id));
    // A key is selected only to show below that a successful restore clears it.
    browser.toggleKey("a");
    browser.requestRestore();
    ASSERT_EQ(browser.pendingRestore()->id, older.id);

    browser.confirmRestore();
    ASSERT_EQ(harness.restored.size(), 1u);
    EXPECT_EQ(harness.restored[0], older);
    // The harness callback notes whether a restore was still pending while it ran. Clearing it
    // first means that code called from the restore does not see the request a second time.
    EXPECT_FALSE(harness.pendingDuringRestore) << "cleared before the call";
    EXPECT_EQ(browser.selection(), Selection::current());
    EXPECT_EQ(browser.focusedVersion(), Selection::current());
    EXPECT_EQ(browser.selectedKey(), std::nullopt);
    // Changing the selection clears the status, and the restore itself changes the selection. The
    // text is therefore posted to the loop and appears only when that runs.
    EXPECT_EQ(browser.status(), std::nullopt) << "not before the next turn";
    // Unlike the status text, the announcement is made at once, before the loop has turned.
    EXPECT_EQ(harness.announcer.announcements, (std::vector<RecordingAnnouncer::Announcement>{
                                                   {"Profile version restored", AnnouncementPriority::medium}}));

    harness.loop.runUntilIdle();
    EXPECT_EQ(browser.status(), "Version restored. Previous version saved in History.");
    EXPECT_EQ(browser.restoreError(), std::nullopt);

    browser.select(Selection::saved(newest.id));
    EXPECT_EQ(browser.status(), std::nullopt) << "a later selection change clears it";

    // The first confirmation used up the pending request, so a repeated one finds nothing and the
    // callback is not called again.
    browser.confirmRestore();
    EXPECT_EQ(harness.restored.size(), 1u) << "nothing pending, nothing restored";
}

TEST_F(BrowserTest, ARefusedRestoreShowsItsMessageAndChangesNothingElse) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    browser.select(Selection::saved(older.id));
    browser.toggleKey("a");
    // A message returned from the restore callback means refusal. An empty optional, the harness
    // default, means success.
    harness.restoreAnswer = "Lorvo could not restore this profile version.";
    browser.requestRestore();
    browser.confirmRestore();
    // The loop runs before the checks so that a success text posted by mistake would show up in
    // the status.
    harness.loop.runUntilIdle();

    EXPECT_EQ(browser.restoreError(), "Lorvo could not restore this profile version.");
    EXPECT_EQ(browser.pendingRestore(), std::nullopt);
    // The selection and the key stay as they were, so the user can try the same version again.
    EXPECT_EQ(browser.selection(), Selection::saved(older.id));
    EXPECT_EQ(browser.selectedKey(), "a");
    EXPECT_EQ(browser.status(), std::nullopt);
    EXPECT_TRUE(harness.announcer.announcements.empty());

    browser.dismissRestoreError();
    EXPECT_EQ(browser.restoreError(), std::nullopt);
}

TEST_F(BrowserTest, CancellingTheConfirmationRestoresNothing) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    browser.requestRestore();
    browser.cancelRestore();
    // Cancelling dropped the request, so confirming afterwards has nothing to act on.
    browser.confirmRestore();
    EXPECT_TRUE(harness.restored.empty());

    browser.select(Selection::current());
    // A request needs a selected saved version. With the current profile selected it is ignored,
    // and no dialog is offered.
    browser.requestRestore();
    EXPECT_EQ(browser.pendingRestore(), std::nullopt) << "no saved version selected";
    EXPECT_EQ(browser.restoreDialog(), std::nullopt);
}

TEST_F(BrowserTest, TheStatusOfARestoreIsDroppedWhenThePageIsGoneFirst) {
    harness.open(current, history);
    harness.browser->requestRestore();
    harness.browser->confirmRestore();
    // The order is the point here: the status has been posted but has not run when the browser is
    // destroyed. The loop belongs to the harness and outlives it, so the posted work still runs.
    harness.browser.reset();
    harness.loop.runUntilIdle();
    SUCCEED() << "the posted work found no browser and did nothing";
}

TEST_F(BrowserTest, TheConfirmationNamesTheProfileAndTheSavedTime) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    browser.select(Selection::saved(older.id));
    browser.requestRestore();
    // The dialog takes its name from the current profile, and its time is given to the minute.
    EXPECT_EQ(browser.restoreDialog(),
              (ProfileHistoryBrowser::RestoreDialog{
                  "Restore this version of \u201CWork\u201D?",
                  "Restore the version saved Mar 4, 2024 at 11:59 PM. Your current version will be saved first."}));
}

TEST_F(BrowserTest, ArrowKeysMoveThroughTheRowsAndStopAtEitherEnd) {
    struct Case {
        const char* name;
        std::optional<Selection> from;
        Move move;
        std::optional<Selection> to;
    };
    // The rows in order are the current profile, newest, older and oldest. The cases below use
    // these short names for them.
    const Selection cur = Selection::current();
    const Selection first = Selection::saved(newest.id);
    const Selection middle = Selection::saved(older.id);
    const Selection last = Selection::saved(oldest.id);
    // An id that no entry has. It counts as row 0, so moving down leads to row 1, the newest
    // version.
    const Selection gone = Selection::saved(UUID::random());
    const Case cases[] = {
        {"down from the current profile", cur, Move::down, first},
        {"down", first, Move::down, middle},
        {"up", middle, Move::up, first},
        {"up to the current profile", first, Move::up, cur},
        {"up at the top", cur, Move::up, cur},
        {"down at the bottom", last, Move::down, last},
        {"a vanished version counts as the first row", gone, Move::down, first},
        {"left does nothing", middle, Move::left, middle},
        {"right does nothing", middle, Move::right, middle},
    };
    ProfileHistoryBrowser& browser = harness.open(current, history);
    for (const Case& c : cases) {
        browser.select(*c.from);
        // Focus is cleared before the move so that the check below sees only what the move did.
        browser.setFocusedVersion(std::nullopt);
        browser.moveSelection(c.move);
        EXPECT_EQ(browser.selection(), c.to) << c.name;
        const bool moves = c.move == Move::up || c.move == Move::down;
        // Up and down set the focus even where the selection cannot move, as at the top and bottom
        // rows. Left and right leave it unset.
        EXPECT_EQ(browser.focusedVersion(), moves ? c.to : std::nullopt) << c.name;
    }

    // An empty history has the current profile as its only row, so both directions stay on it. The
    // browser used above no longer exists from here on.
    ProfileHistoryBrowser& empty = harness.open(current, std::vector<ProfileHistoryEntry>{});
    empty.moveSelection(Move::down);
    EXPECT_EQ(empty.selection(), cur);
    empty.moveSelection(Move::up);
    EXPECT_EQ(empty.selection(), cur);
}

TEST_F(BrowserTest, VersionSummariesCountKeyAndSettingDifferences) {
    // The three setting differences are the profile name, the tap threshold and the name of one
    // layer. None of them counts as a key.
    Profile threeSettings = renamed(current, "Other");
    threeSettings.tapThresholdMilliseconds = 300;
    threeSettings.layers[1].name = "Moving";
    struct Case {
        Profile version;
        const char* summary;
    };
    // Keys and settings are counted separately, each with its own plural. When both occur the verb
    // agrees with the settings, as in "1 key · 3 settings differ", and "from current" is left out.
    const Case cases[] = {
        {current, "Matches current profile"},
        {withKey(current, 1, "a"), "1 key differs from current"},
        {withKey(withKey(current, 1, "a"), 2, "b"), "2 keys differ from current"},
        {withKey(withKey(renamed(current, "Other"), 1, "a"), 2, "b"), "2 keys · 1 setting differs"},
        {withKey(threeSettings, 1, "a"), "1 key · 3 settings differ"},
        {renamed(current, "Other"), "1 setting differs from current"},
        {threeSettings, "3 settings differ from current"},
    };
    for (const Case& c : cases) {
        const ProfileHistoryEntry entry = entryOf(c.version, utc(2024, 3, 5));
        ProfileHistoryBrowser& browser = harness.open(current, std::vector{entry});
        EXPECT_EQ(browser.versionSummary(entry), c.summary);
    }
    ProfileHistoryBrowser& browser = harness.open(current, history);
    // This entry differs by the key z but was not in the history given to open, so no comparison
    // exists for it. The summary rests on the stored comparison and not on a new one.
    EXPECT_EQ(browser.versionSummary(entryOf(withKey(current, 1, "z"), utc(2024, 3, 5))), "Matches current profile")
        << "an entry without a comparison counts as matching";
}

TEST_F(BrowserTest, DayTitlesFollowTheCalendarDayOfTheClock) {
    struct Case {
        Date day;
        const char* title;
    };
    // Only the clock's own day and the one before it have names. March 6, the day after, gets a
    // plain date just like older days do.
    const Case cases[] = {
        {utc(2024, 3, 5), "Today"},       {utc(2024, 3, 4), "Yesterday"},      {utc(2024, 3, 3), "Mar 3, 2024"},
        {utc(2024, 3, 6), "Mar 6, 2024"}, {utc(2023, 12, 31), "Dec 31, 2023"},
    };
    ProfileHistoryBrowser& browser = harness.open(current, history);
    for (const Case& c : cases) EXPECT_EQ(browser.dayTitle(c.day), c.title);
}

TEST_F(BrowserTest, ThePreviewChoicesSetTheirFields) {
    ProfileHistoryBrowser& browser = harness.open(current, history);
    browser.toggleKey("a");
    EXPECT_EQ(browser.selectedKey(), "a");
    // Toggling the selected key again clears it.
    browser.toggleKey("a");
    EXPECT_EQ(browser.selectedKey(), std::nullopt);

    // Inspecting takes the layer, the application and the key from the change and sets all three,
    // so one click moves the whole preview.
    ProfileHistoryChange change;
    change.layerID = current.layers[2].id;
    change.key = "j";
    change.applicationID = "com.example.app";
    browser.inspect(change);
    EXPECT_EQ(browser.selectedLayerID(), current.layers[2].id);
    EXPECT_EQ(browser.selectedApplicationID(), "com.example.app");
    EXPECT_EQ(browser.selectedKey(), "j");

    // The key j is still selected here. Choosing an application clears it, because the key was
    // picked in another context.
    browser.selectApplication(std::nullopt);
    EXPECT_EQ(browser.selectedKey(), std::nullopt);
    browser.toggleKey("k");
    // Changing the previewed layer clears the key as well but leaves the application alone.
    browser.selectPreviewLayer(current.layers[1]);
    EXPECT_EQ(browser.selectedLayerID(), current.layers[1].id);
    EXPECT_EQ(browser.selectedApplicationID(), std::nullopt);
    EXPECT_EQ(browser.selectedKey(), std::nullopt);
    browser.toggleKey("k");
    browser.clearSelectedKey();
    EXPECT_EQ(browser.selectedKey(), std::nullopt);
}

TEST_F(BrowserTest, TwentyVersionsOfTheSameTimeAndVersionsFromTheFutureStillList) {
    std::vector<ProfileHistoryEntry> same;
    // Each version gets its own key, f1 to f20, so the entries differ in content while their times
    // are equal.
    for (int i = 0; i < 20; ++i)
        same.push_back(entryOf(withKey(current, 1, "f" + std::to_string(i + 1)), utc(2024, 3, 9)));
    ProfileHistoryBrowser& browser = harness.open(current, same);
    // With twenty equal times the order must be exactly the one given, which holds only if sorting
    // is stable.
    EXPECT_EQ(idsOf(browser.entries()), idsOf(same));
    EXPECT_EQ(browser.selection(), Selection::saved(same[0].id));
    EXPECT_EQ(browser.days(), std::vector{utc(2024, 3, 9)});
    // March 9 lies after the clock's March 5, and such a day is titled by its date.
    EXPECT_EQ(browser.dayTitle(utc(2024, 3, 9)), "Mar 9, 2024");
    // Opening selects the first of the twenty, so nineteen steps reach the last and the twentieth
    // has to stay there.
    for (int i = 0; i < 20; ++i) browser.moveSelection(Move::down);
    EXPECT_EQ(browser.selection(), Selection::saved(same[19].id));
}

} // namespace
} // namespace lorvo::testing
