// SPDX-License-Identifier: MIT
// The sync page's and the conflict sheet's decisions over a real controller,
// store and scripted transport: what each status shows, which control is
// usable, the conflict rows and the sheet's table, and how the sheet follows
// the published conflict.
#include "SyncViewsTestSupport.h"

#include "sync/PostgresRecordServer.h"
#include "syncviews/SyncTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using testing::SyncViewsHarness;
using Block = ProfileSyncSettingsContent::Block;
using Status = ProfileSyncController::Status;

// Keeps the order of the page's rows, so a comparison with the result checks the order as well as
// the names.
std::vector<std::string> rowNames(const ProfileSyncSettingsContent& content) {
    std::vector<std::string> names;
    for (const auto& row : content.conflictRows) names.push_back(row.name);
    return names;
}

// The page in each status the controller can be in.
struct StatusCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    bool withFactory;
    // Brings a new harness into the status under test, and runs before anything is read from the
    // page.
    std::function<void(SyncViewsHarness&)> arrange;
    Status status;
    std::string statusLine;
    bool switchOn;
    bool switchEnabled;
    Block block;
    bool lastSyncRow;
    // Empty when there is no last-sync row, which is not the same as false, a row whose button is
    // disabled. It has to agree with lastSyncRow.
    std::optional<bool> syncNowEnabled;
    // Empty in every case of the table but Attention, where the control is there and usable.
    std::optional<bool> reviewConnectionEnabled;
};

class SyncPageStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SyncPageStatus, ShowsTheStatusLineSwitchAndSyncBlock) {
    const StatusCase& c = GetParam();
    SyncViewsHarness h(c.withFactory);
    c.arrange(h);
    // Stops here when the arrangement led to another status, since the comparisons below would
    // then fail for a reason that has nothing to do with the page.
    ASSERT_EQ(h.controller().status(), c.status);
    const ProfileSyncSettingsContent content = h.content();
    EXPECT_EQ(content.statusLine, c.statusLine);
    EXPECT_EQ(content.isChecking, c.status == Status::checking);
    EXPECT_EQ(content.switchOn, c.switchOn);
    EXPECT_EQ(content.switchEnabled, c.switchEnabled);
    EXPECT_EQ(content.block, c.block);
    // The review's content is there exactly when the review block is shown, so the table needs no
    // column of its own for it.
    EXPECT_EQ(content.review.has_value(), c.block == Block::review);
    EXPECT_EQ(content.lastSync.has_value(), c.lastSyncRow);
    // Folds the missing row and the button's state into one optional, so a missing row cannot pass
    // for a disabled button.
    EXPECT_EQ(content.lastSync ? std::optional<bool>(content.lastSync->syncNowEnabled) : std::nullopt,
              c.syncNowEnabled);
    EXPECT_EQ(content.reviewConnectionEnabled, c.reviewConnectionEnabled);
}

// For the statuses a new harness is already in.
const auto nothing = [](SyncViewsHarness&) {};

INSTANTIATE_TEST_SUITE_P(
    EachStatus, SyncPageStatus,
    ::testing::Values(
        StatusCase{"Unavailable", false, nothing, Status::unavailable, "Unavailable in this build", false, false,
                   Block::unavailable, false, std::nullopt, std::nullopt},
        // Without a factory a stored "on" still shows on, but nothing can be changed.
        StatusCase{"UnavailableWhileOn", false, [](SyncViewsHarness& h) { h.machine.enable(); }, Status::unavailable,
                   "Unavailable in this build", true, false, Block::unavailable, false, std::nullopt, std::nullopt},
        StatusCase{"Off", true, nothing, Status::off, "Off · saved on this computer", false, true, Block::status, false,
                   std::nullopt, std::nullopt},
        // The review runs: the switch stays off and waits.
        StatusCase{"Checking", true,
                   [](SyncViewsHarness& h) {
                       // Set before the switch is turned on so that the transport made for this
                       // review holds its fetch. settle() then comes to rest with the check still
                       // running, where it would otherwise go on to the review.
                       h.script = [](testing::ScriptedTransport& transport) { transport.holdFetch = true; };
                       h.page.setSyncOn(true);
                       h.settle();
                   },
                   Status::checking, "Checking the sync server…", false, false, Block::status, false, std::nullopt,
                   std::nullopt},
        StatusCase{"Reviewing", true,
                   [](SyncViewsHarness& h) {
                       // Nothing confirms the review, so the controller rests at the question and
                       // the switch still shows off.
                       h.page.setSyncOn(true);
                       h.settle();
                   },
                   Status::reviewing, "Ready for your review", false, false, Block::review, false, std::nullopt,
                   std::nullopt},
        // Sync that is on can be turned off even while a session runs.
        StatusCase{"Syncing", true, [](SyncViewsHarness& h) { h.holdingSession(); }, Status::syncing, "Syncing…", true,
                   true, Block::status, true, false, std::nullopt},
        StatusCase{"Current", true, [](SyncViewsHarness& h) { h.syncing(); }, Status::current, "Up to date", true, true,
                   Block::status, true, true, std::nullopt},
        StatusCase{"Waiting", true,
                   [](SyncViewsHarness& h) {
                       h.syncing();
                       // No settle() follows: the page has to be read while the edit is still
                       // waiting to be sent.
                       h.machine.rename(0, "Edited here");
                   },
                   Status::waiting, "Waiting to sync", true, true, Block::status, true, false, std::nullopt},
        StatusCase{"Attention", true, [](SyncViewsHarness& h) { h.failing(); }, Status::attention, "Needs attention",
                   true, true, Block::status, true, true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SyncPage, TheSwitchConnectsThroughTheReviewAndTurnsSyncOff) {
    SyncViewsHarness h;
    h.page.setSyncOn(true);
    h.settle();
    // The list ends with the fetch: nothing is sent to the server before the user has confirmed
    // the review.
    EXPECT_EQ(h.takeCalls(), (std::vector<std::string>{"make", "account", "start", "fetch"}));
    ProfileSyncSettingsContent content = h.content();
    ASSERT_TRUE(content.review.has_value());
    // The page takes the review's words from the controller, its message as the first line and its
    // preview as the lines below, so both are compared with the source and not with fixed texts.
    EXPECT_EQ(content.review->firstLine, *h.controller().message());
    EXPECT_EQ(content.review->lines, *h.controller().preview());
    EXPECT_FALSE(content.lastSync.has_value());

    // Confirmed: on, syncing, and "Last synced" in the user's formats.
    h.page.confirmReview();
    h.settle();
    // The content is a snapshot taken when asked for, so it has to be read again after each
    // action.
    content = h.content();
    EXPECT_TRUE(content.switchOn);
    EXPECT_EQ(content.block, Block::status);
    ASSERT_TRUE(content.lastSync.has_value());
    // A fixed text, so it depends on the harness keeping the clock, the time zone and the date
    // format the same on every computer.
    EXPECT_EQ(content.lastSync->text, "Last synced Mar 8, 2023 at 8:26 PM");

    h.page.setSyncOn(false);
    // Read without a settle() in between: turning sync off shows on the page as soon as the call
    // returns.
    content = h.content();
    EXPECT_FALSE(content.switchOn);
    EXPECT_EQ(content.statusLine, "Off · saved on this computer");
    EXPECT_FALSE(content.lastSync.has_value());
    EXPECT_TRUE(content.switchEnabled);
}

TEST(SyncPage, WithoutAServerItSaysHowToChooseOneAndReadsTheSettingAgainWhenShownOrSwitchedOn) {
    SyncViewsHarness h;
    std::optional<std::string> setting;
    // The hook reads the local variable whenever it is called, so assigning to that variable later
    // stands for the user writing the setting while the program runs.
    h.controller().readServerSetting = [&setting] { return setting; };
    h.page.appeared();
    ProfileSyncSettingsContent content = h.content();
    EXPECT_EQ(content.block, Block::noServer);
    EXPECT_EQ(content.helpSection, std::string(SyncTexts::chooseServerSection));
    EXPECT_EQ(content.statusLine, "Off · saved on this computer");
    // The switch stays usable: turning it on reads the setting again.
    EXPECT_TRUE(content.switchEnabled);
    h.page.setSyncOn(true);
    h.settle();
    // Without a setting the attempt ends before a transport is made, so there is no connection to
    // clean up.
    EXPECT_TRUE(h.made.empty());
    EXPECT_EQ(h.content().block, Block::noServer);

    // Written while the page was away: showing it again is enough.
    setting = "host=db.example.org dbname=lorvo";
    // The new setting is picked up here, before the switch is touched: the block goes from
    // noServer to status, and the help section goes with it.
    h.page.appeared();
    content = h.content();
    EXPECT_EQ(content.block, Block::status);
    EXPECT_EQ(content.helpSection, std::nullopt);
    h.page.setSyncOn(true);
    h.settle();
    EXPECT_EQ(h.content().block, Block::review);
}

TEST(SyncPage, MessagesThatSendTheUserToHelpNameTheirSection) {
    // A message the controller fails with and the help section the page should name beside it,
    // empty when the message is to stand alone.
    struct Case {
        std::string message;
        std::optional<std::string_view> section;
    };
    const Case cases[] = {
        {std::string(SyncServerSetting::noServerText), SyncTexts::chooseServerSection},
        {std::string(PostgresRecordServer::notSetUpRefusal), SyncTexts::setUpServerSection},
        {std::string(PostgresRecordServer::notAllowedRefusal), SyncTexts::setUpServerSection},
        {"password authentication failed for user \"me\"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new harness for each message, so a failure left by one case cannot colour the next.
        SyncViewsHarness h;
        h.failing(c.message);
        const ProfileSyncSettingsContent content = h.content();
        // These messages appear in the ordinary status block, even the one about a missing server;
        // the noServer block belongs to the setting itself being absent.
        EXPECT_EQ(content.block, Block::status);
        EXPECT_EQ(content.message, c.message);
        EXPECT_EQ(content.helpSection, c.section ? std::optional<std::string>(*c.section) : std::nullopt);
    }
}

TEST(SyncPage, CancelWhileCheckingResumesSyncOnlyOnAMacThatWasSyncing) {
    for (const bool wasSyncing : {false, true}) {
        SCOPED_TRACE(wasSyncing ? "syncing" : "off");
        SyncViewsHarness h;
        // Leaves sync on but needing attention, the status in which the page offers the connection
        // review used below.
        if (wasSyncing) h.failing();
        // Set after failing(), so only the transport made for the review holds its fetch and the
        // earlier session is free to run to its failure.
        h.script = [](testing::ScriptedTransport& transport) { transport.holdFetch = true; };
        if (wasSyncing) {
            ASSERT_EQ(h.content().reviewConnectionEnabled, true);
            h.page.reviewConnection();
        } else {
            h.page.setSyncOn(true);
        }
        h.settle();
        ASSERT_TRUE(h.content().isChecking);
        // Throws away the calls made so far, so the list compared below begins with the
        // cancellation.
        h.takeCalls();
        // Cleared before the cancellation: a transport made to resume sync would otherwise hold
        // its fetch too, and the status would not get to current.
        h.script = nullptr;
        h.page.cancelReview();
        h.settle();
        const std::vector<std::string> resumed{"stop", "make", "account", "start", "fetch"};
        // Both runs stop the transport that was checking. Only the run that was syncing goes on to
        // make another and fetch with it; the other goes back to off.
        EXPECT_EQ(h.takeCalls(), wasSyncing ? resumed : std::vector<std::string>{"stop"});
        EXPECT_EQ(h.controller().status(), wasSyncing ? Status::current : Status::off);
        EXPECT_FALSE(h.content().isChecking);
    }
}

TEST(SyncPage, ARowBeforeTheFirstSyncShowsOnlySyncNow) {
    SyncViewsHarness h;
    // Stores sync as on without a session having run, so there is no time of a last sync to show.
    // The row still appears, with an empty text and a usable button.
    h.machine.enable();
    h.controller().refresh();
    const ProfileSyncSettingsContent content = h.content();
    ASSERT_TRUE(content.lastSync.has_value());
    EXPECT_FALSE(content.lastSync->text.has_value());
    EXPECT_TRUE(content.lastSync->syncNowEnabled);
}

TEST(SyncPage, ACancelledReviewShowsTheDifferentAccountTextUnderOff) {
    SyncViewsHarness h;
    ProfileSyncState stored = h.machine.state();
    // Stored as the account of an earlier sync and different from the one the transport reports,
    // which makes the review open with the different-account text.
    stored.accountID = "acct-0";
    h.machine.store->commit(stored);
    h.page.setSyncOn(true);
    h.settle();
    ASSERT_EQ(h.content().review->firstLine, ProfileSyncController::differentAccountText);
    h.page.cancelReview();
    h.settle();
    const ProfileSyncSettingsContent content = h.content();
    EXPECT_EQ(content.block, Block::status);
    // The message outlives the cancelled review, so the user can still read why sync is off.
    EXPECT_EQ(content.message, ProfileSyncController::differentAccountText);
    EXPECT_TRUE(content.switchEnabled);
    EXPECT_FALSE(content.switchOn);
}

TEST(SyncPage, ListsConflictsByTheNameOfTheirVersionsOnlyWhileSyncIsOn) {
    SyncViewsHarness h;
    h.syncing();
    const std::size_t other = h.otherIndex();
    // Read before any conflict is added, as this is the name expected for the profile the server
    // deleted.
    const std::string otherName = h.machine.profile(other).name;
    // The server's name first; a deletion shows this computer's name; neither side: "Deleted profile".
    h.conflict(h.remote(h.selectedIndex(), "Renamed on the server"));
    // An empty name asks the harness for a deletion, a version that carries no profile.
    h.conflict(h.remote(other, ""));
    SyncedProfile gone = h.remote(other, "");
    // The new id matches no profile here, so neither side has a name to offer and the row falls
    // back to the fixed text.
    gone.id = UUID::random();
    h.conflict(gone);
    const ProfileSyncSettingsContent content = h.content();
    std::vector<std::string> expected;
    // One id is random, so the order of the rows cannot be written down beforehand. It is taken
    // from the controller, and the page must follow it.
    for (const ProfileSyncConflict& conflict : h.controller().conflicts()) {
        expected.push_back(conflict.id() == gone.id  ? "Deleted profile"
                           : conflict.remote.profile ? "Renamed on the server"
                                                     : otherName);
    }
    EXPECT_EQ(rowNames(content), expected);
    EXPECT_EQ(content.conflictRows.size(), 3u);

    // Off: the controller still holds them, the page offers none.
    h.page.setSyncOn(false);
    EXPECT_EQ(h.controller().conflicts().size(), 3u);
    EXPECT_TRUE(h.content().conflictRows.empty());
}

TEST(SyncPage, TheWaitingCardFollowsHeldBackChanges) {
    SyncViewsHarness h;
    h.syncing();
    // A machine that is not idle keeps received changes from being applied, which is what puts the
    // waiting card on the page.
    h.machine.idle = false;
    auto received = testing::launch(
        h.scheduler, h.made.back()->report(CloudProfileEvent::received(
                         {testing::ScriptedTransport::record(h.remote(h.selectedIndex(), "From the other Mac"))})));
    h.settle();
    EXPECT_TRUE(h.content().showsWaitingCard);
    h.machine.idle = true;
    // The machine is made idle first, then the user's action applies what was held back. The card
    // goes and the received name arrives together.
    h.page.applyWaitingChanges();
    h.settle();
    EXPECT_FALSE(h.content().showsWaitingCard);
    EXPECT_EQ(h.machine.profile(h.selectedIndex()).name, "From the other Mac");
}

// ---- The conflict sheet

struct SheetCase {
    const char* name;
    // This Mac's side: kept or deleted.
    enum class Here { kept, deleted } here;
    // iCloud's side: renamed, equal content, or deleted.
    enum class Cloud { renamed, same, deleted } cloud;
    bool selected; // the profile is this Mac's selected one
    // An empty text stands for the deleted-in-iCloud notice with this Mac's name.
    std::optional<std::string> area;
    // The titles of the two buttons: the left one keeps this computer's side, the right one takes
    // the server's.
    std::string left;
    std::string right;
    bool rightEnabled;
    // Whether the sheet tells the user to select another profile first. In the table it goes with
    // a disabled right button.
    bool note;
    // How many differences are listed. Only the case edited on both sides has one; in the others
    // the area text explains the conflict by itself.
    std::size_t cards;
};

class ConflictSheetTable : public ::testing::TestWithParam<SheetCase> {};

TEST_P(ConflictSheetTable, OffersTheButtonsOfEachCombination) {
    const SheetCase& c = GetParam();
    SyncViewsHarness h;
    h.syncing();
    const std::size_t index = c.selected ? h.selectedIndex() : h.otherIndex();
    // Copied now because the profile may be deleted below, while the expected notice still needs
    // its name.
    const std::string name = h.machine.profile(index).name;
    SyncedProfile version = h.remote(index, c.cloud == SheetCase::Cloud::deleted ? "" : name);
    // Only a version that is not a deletion has a profile to rename. In the "same" case the name
    // stays as it is here, so the contents match and no card is expected.
    if (c.cloud == SheetCase::Cloud::renamed) version.profile->name = "Work (iCloud)";
    h.conflict(version);
    // Comes last because the index stands for a profile on this computer, and the steps above
    // still use it.
    if (c.here == SheetCase::Here::deleted) h.deleteHere(index);

    ASSERT_TRUE(h.page.selectConflict(version.id));
    const auto content = h.page.sheet()->content();
    ASSERT_TRUE(content.has_value());
    // The name is known only at run time, so the table cannot hold this notice. An empty text is
    // expanded here: for a profile called "Work" it ends in “Work”. A missing text stays missing
    // and expects no area at all.
    const std::optional<std::string> area =
        c.area && c.area->empty()
            ? std::optional<std::string>("This profile was deleted on the server. This computer still has “" + name +
                                         "”.")
            : c.area;
    EXPECT_EQ(content->area, area);
    EXPECT_EQ(content->left, c.left);
    EXPECT_EQ(content->right, c.right);
    EXPECT_EQ(content->rightEnabled, c.rightEnabled);
    EXPECT_EQ(content->note, c.note ? std::optional<std::string>("Select another profile in the main window before "
                                                                 "accepting this deletion.")
                                    : std::nullopt);
    EXPECT_EQ(content->cards.size(), c.cards);
    // The sheet carries the whole conflict it shows, with the server's version unchanged.
    EXPECT_EQ(content->conflict, ProfileSyncConflict{version});
}

using Here = SheetCase::Here;
using Cloud = SheetCase::Cloud;
// The selected profile appears only with a deletion on the server, the one combination here that
// disables a button.
INSTANTIATE_TEST_SUITE_P(
    EachCombination, ConflictSheetTable,
    ::testing::Values(SheetCase{"EditedOnBoth", Here::kept, Cloud::renamed, false, std::nullopt,
                                "Use this computer's version", "Use the server's version", true, false, 1},
                      SheetCase{"OnlyThePositionDiffers", Here::kept, Cloud::same, false,
                                "The profile contents match; their position in the library differs.",
                                "Use this computer's version", "Use the server's version", true, false, 0},
                      SheetCase{"DeletedInCloud", Here::kept, Cloud::deleted, false, "", "Use this computer's version",
                                "Accept deletion", true, false, 0},
                      SheetCase{"DeletedInCloudWhileSelected", Here::kept, Cloud::deleted, true, "",
                                "Use this computer's version", "Accept deletion", false, true, 0},
                      SheetCase{"DeletedHere", Here::deleted, Cloud::renamed, false,
                                "This profile was deleted on this computer and edited on the server.", "Keep deleted",
                                "Use the server's version", true, false, 0},
                      SheetCase{"DeletedOnBoth", Here::deleted, Cloud::deleted, false,
                                "This profile was deleted on this computer and on the server.", "Keep deleted",
                                "Accept deletion", true, false, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ConflictSheet, WritesEachDifferenceAsItsThreeLines) {
    SyncViewsHarness h;
    h.syncing();
    const std::size_t index = h.otherIndex();
    // A copy taken before the conflict, to supply this computer's half of the expected lines.
    const Profile here = h.machine.profile(index);
    SyncedProfile version = h.remote(index, "Work (iCloud)");
    // A second difference, inside a layer. Its card is headed by the server's name for the layer,
    // "Moved", and not by the name used here.
    version.profile->layers.back().name = "Moved";
    h.conflict(version);
    ASSERT_TRUE(h.page.selectConflict(version.id));
    const auto content = h.page.sheet()->content();
    ASSERT_TRUE(content.has_value());
    // A profile-wide change has no layer name: its headline is the title alone.
    const std::vector<ProfileSyncConflictContent::Card> expected{
        {"Profile name", "This computer: " + here.name, "Server: Work (iCloud)"},
        {"Moved · Layer name", "This computer: " + here.layers.back().name, "Server: Moved"},
    };
    EXPECT_EQ(content->cards, expected);
}

TEST(ConflictSheet, ResolvesWhatItShowsAndClosesOnceTheConflictIsGone) {
    SyncViewsHarness h;
    h.syncing();
    const std::size_t index = h.otherIndex();
    h.conflict(h.remote(index, "First iCloud name"));
    const UUID id = h.machine.profile(index).id;
    ASSERT_TRUE(h.page.selectConflict(id));

    // iCloud changes again while the sheet is open: the sheet shows the new
    // version and resolves with it, instead of a stale copy the controller refuses.
    h.conflict(h.remote(index, "Second iCloud name"));
    // False means the sheet stays open; redraw() answers true when it has closed it because its
    // conflict is gone.
    EXPECT_FALSE(h.page.redraw());
    EXPECT_EQ(h.page.sheet()->content()->cards.front().icloud, "Server: Second iCloud name");
    EXPECT_EQ(h.content().conflictRows.front().name, "Second iCloud name");

    // False presses the right button, which takes the server's version, and true the left one. The
    // answer is true when the conflict was resolved, and the sheet is then closed.
    EXPECT_TRUE(h.page.chooseInSheet(false));
    EXPECT_FALSE(h.page.sheet().has_value());
    EXPECT_TRUE(h.content().conflictRows.empty());
    EXPECT_EQ(h.machine.profile(index).name, "Second iCloud name");
}

TEST(ConflictSheet, StaysOpenWithTheMessageWhenTheResolutionIsRefused) {
    SyncViewsHarness h;
    h.syncing();
    const std::size_t index = h.otherIndex();
    h.conflict(h.remote(index, "From iCloud"));
    ASSERT_TRUE(h.page.selectConflict(h.machine.profile(index).id));
    // Made busy only after the sheet is open, so it is the resolution that is refused and not the
    // opening.
    h.machine.idle = false;
    EXPECT_FALSE(h.page.chooseInSheet(true));
    ASSERT_TRUE(h.page.sheet().has_value());
    EXPECT_EQ(h.page.sheet()->content()->message,
              "Release your layer keys and turn off toggled layers before resolving this profile.");

    // Keys released: this Mac's version is kept and the sheet closes.
    h.machine.idle = true;
    // The same choice as before now goes through: the refusal had left both the conflict and the
    // sheet in place.
    EXPECT_TRUE(h.page.chooseInSheet(true));
    EXPECT_FALSE(h.page.sheet().has_value());
    EXPECT_NE(h.machine.profile(index).name, "From iCloud");
}

TEST(ConflictSheet, AcceptingTheDeletionWaitsForAnotherSelection) {
    SyncViewsHarness h;
    h.syncing();
    const std::size_t index = h.selectedIndex();
    const UUID id = h.machine.profile(index).id;
    h.conflict(h.remote(index, ""));
    ASSERT_TRUE(h.page.selectConflict(id));
    // The disabled button does nothing at all.
    EXPECT_FALSE(h.page.chooseInSheet(false));
    // A refused resolution leaves a message in the sheet, but a disabled button leaves none, and
    // the conflict is untouched.
    EXPECT_FALSE(h.page.sheet()->content()->message.has_value());
    EXPECT_EQ(h.controller().conflicts().size(), 1u);

    // Another profile selected: the sheet redraws with the button usable.
    h.machine.store->selectProfile(h.machine.profile(h.otherIndex()).id);
    // No redraw() is needed first: the content is worked out from the current selection when it is
    // asked for.
    const auto content = h.page.sheet()->content();
    EXPECT_TRUE(content->rightEnabled);
    EXPECT_FALSE(content->note.has_value());
    EXPECT_TRUE(h.page.chooseInSheet(false));
    // Accepting the deletion removes this computer's copy as well.
    EXPECT_FALSE(h.controller().localProfile(id).has_value());
}

TEST(ConflictSheet, ClosesWhenTheConflictLeavesFromElsewhere) {
    SyncViewsHarness h;
    h.syncing();
    const std::size_t index = h.otherIndex();
    h.conflict(h.remote(index, "From iCloud"));
    const UUID id = h.machine.profile(index).id;
    // An id without a conflict opens no sheet, and the answer says so.
    EXPECT_FALSE(h.page.selectConflict(UUID::random()));
    ASSERT_TRUE(h.page.selectConflict(id));
    ProfileSyncState next = h.machine.state();
    // Takes the conflict out of the stored state directly, as if it had been settled without this
    // sheet.
    next.conflicts.erase(id);
    h.machine.store->commit(std::move(next));
    // Between the commit and the redraw the sheet still exists but has no content, so a caller has
    // to check the content before using it. redraw() is what removes the sheet.
    EXPECT_FALSE(h.page.sheet()->content().has_value());
    EXPECT_TRUE(h.page.redraw());
    EXPECT_FALSE(h.page.sheet().has_value());
    // Choosing with no sheet open is allowed and changes nothing.
    EXPECT_FALSE(h.page.chooseInSheet(true));
}

TEST(ConflictSheet, OpenedBeforeSyncWasTurnedOffItStaysOpenAndDoesNothing) {
    SyncViewsHarness h;
    h.syncing();
    const std::size_t index = h.otherIndex();
    h.conflict(h.remote(index, "From iCloud"));
    ASSERT_TRUE(h.page.selectConflict(h.machine.profile(index).id));
    h.page.setSyncOn(false);
    // Turning sync off hides the conflict rows but leaves the conflicts with the controller, so
    // the sheet still has something to show and stays.
    EXPECT_FALSE(h.page.redraw());
    EXPECT_FALSE(h.page.chooseInSheet(false));
    EXPECT_TRUE(h.page.sheet().has_value());
    // The choice was ignored without a message, so the sheet looks just as it did before the
    // button was pressed.
    EXPECT_FALSE(h.page.sheet()->content()->message.has_value());
    EXPECT_NE(h.machine.profile(index).name, "From iCloud");
    // "Done" closes it; the conflict stays.
    h.page.dismissSheet();
    EXPECT_FALSE(h.page.sheet().has_value());
    // Closing the sheet is not a decision: the conflict is kept and can be resolved later.
    EXPECT_EQ(h.controller().conflicts().size(), 1u);
}

} // namespace
} // namespace lorvo
