// SPDX-License-Identifier: MIT
#include "EditingTestSupport.h"
#include "editing/AppModel.h"
#include "platform/sim/SimFilePanels.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Work has triggered layers (Base, then two triggered ones); Plain has only its base layer.
class AppModelTest : public ::testing::Test {
protected:
    // Work is at index 0, which libraryOf selects by default, so the model starts on Work while
    // Plain waits at index 1.
    AppModelTest() : controller(libraryOf({triggeredProfile("Work"), baseOnlyProfile("Plain")})) {}

    // Builds the model on the first call, so a test can first put the controller into the state
    // that the model's constructor is to see. Later calls return the same model.
    AppModel& model() {
        if (!model_) model_ = std::make_unique<AppModel>(controller, desktop.platform(panels));
        return *model_;
    }
    // Copied from the store anew on each call, so it shows what the model has saved since. It
    // means the profile at index 0, whichever one is selected.
    Profile work() const { return controller.store.snapshot().profiles[0]; }
    // Sessions that equal a default-made policy count as reset.
    bool sessionsReset() { return controller.store.history().sessions == HistoryCheckpointPolicy{}; }
    // Makes the checkpoint sessions non-empty, as after an edit.
    void startASession() {
        ASSERT_TRUE(controller.store.history().record(work(), false));
        // Without this check a later sessionsReset() could pass although nothing had been there to
        // reset. A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_FALSE(sessionsReset());
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    // Declared last, so the model is destroyed before the controller, panels and desktop it was
    // given.
    std::unique_ptr<AppModel> model_;
};

TEST_F(AppModelTest, StartsOnTheFirstTriggeredLayerOrTheBaseLayer) {
    // Has to come before the first model() call, since the selection made during construction is
    // what must reset the sessions.
    startASession();
    EXPECT_EQ(model().selectedLayerID(), work().layers[1].id);
    EXPECT_TRUE(sessionsReset()) << "from no layer to a layer";
    EXPECT_TRUE(model().isMappingEditorVisible());
    EXPECT_FALSE(model().errorMessage());

    ASSERT_TRUE(controller.store.selectProfile(controller.store.profiles()[1].id));
    // Plain has no triggered layer, so the choice falls back to its base layer at index 0.
    model().selectDefaultLayer();
    EXPECT_EQ(model().selectedLayerID(), controller.store.profiles()[1].layers[0].id);
    EXPECT_EQ(model().selectedLayerIndex(), 0u);
}

TEST_F(AppModelTest, SelectionRules) {
    AppModel& m = model();
    m.setSelectedGesture(TrackpadGesture::up);
    m.setSelectedKeys({"a", "b"});
    EXPECT_FALSE(m.selectedGesture()) << "selecting keys clears the gesture";
    m.setSelectedGesture(TrackpadGesture::left);
    EXPECT_EQ(m.selectedKeys().size(), 2u) << "selecting a gesture keeps the keys";

    // The same application again changes nothing; another one clears keys and gesture.
    m.setSelectedApplicationID(std::nullopt);
    EXPECT_EQ(m.selectedKeys().size(), 2u);
    m.setSelectedApplicationID("org.example.editor");
    EXPECT_TRUE(m.selectedKeys().empty());
    EXPECT_FALSE(m.selectedGesture());
    m.setSelectedKeys({"c"});
    // Unlike the first time, this ID is already selected, so the key chosen just before must
    // survive.
    m.setSelectedApplicationID("org.example.editor");
    EXPECT_EQ(m.selectedKeys(), std::set<std::string>{"c"});

    // The same layer again clears the selection but starts no new checkpoint;
    // another layer does both.
    startASession();
    m.setSelectedGesture(TrackpadGesture::down);
    m.setSelectedLayerID(m.selectedLayerID());
    EXPECT_TRUE(m.selectedKeys().empty());
    EXPECT_FALSE(m.selectedGesture());
    // The application goes as well, although the layer's ID did not change.
    EXPECT_FALSE(m.selectedApplicationID());
    EXPECT_FALSE(sessionsReset());
    m.setSelectedLayerID(work().layers[2].id);
    EXPECT_TRUE(sessionsReset());
    EXPECT_EQ(m.selectedLayerIndex(), 2u);
    m.setSelectedLayerID(UUID::random());
    EXPECT_EQ(m.selectedLayerIndex(), 0u) << "an unknown layer reads as the first";
}

// One row holds the state given to the controller, then what the model must report. The two launch
// flags follow from login: enabled gives true and false, requiresApproval gives true for both, and
// notRegistered and notFound give false for both.
struct StatusCase {
    const char* name;
    bool trusted, tap, active, enabled;
    std::optional<LorvoProblem> problem;
    LoginItemStatus login;
    bool launches, needsApproval;
    const char* line;
};

class AppModelStatusTest : public AppModelTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(AppModelStatusTest, RefreshCopiesTheStatusAndTheLineTakesTheFirstRowThatApplies) {
    const StatusCase& c = GetParam();
    // Built while the controller still has its default state, so the values set below can reach
    // the model's copies only through refresh.
    AppModel& m = model();
    controller.trusted = c.trusted;
    controller.tap = c.tap;
    controller.active = c.active;
    controller.currentProblem = c.problem;
    controller.loginItem = c.login;
    controller.prefs.setEnabled(c.enabled);
    m.refresh();
    EXPECT_EQ(m.isTrusted(), c.trusted);
    EXPECT_EQ(m.isRunning(), c.tap);
    EXPECT_EQ(m.isActive(), c.active);
    EXPECT_EQ(m.problem(), c.problem);
    EXPECT_EQ(m.launchesAtLogin(), c.launches);
    EXPECT_EQ(m.launchNeedsApproval(), c.needsApproval);
    EXPECT_EQ(m.statusLine(), c.line);
}

using enum LorvoProblem;
using enum LoginItemStatus;
// Rows that meet several conditions fix their order: "untrusted" is also switched off and has a
// problem, yet reads "Needs input access", and "off" has a secureInput problem, yet reads "Off".
INSTANTIATE_TEST_SUITE_P(
    Cases, AppModelStatusTest,
    ::testing::Values(StatusCase{"untrusted", false, false, false, false, notRunning, notRegistered, false, false,
                                 "Needs input access"},
                      StatusCase{"off", true, true, false, false, secureInput, enabled, true, false, "Off"},
                      StatusCase{"notRunning", true, false, false, true, notRunning, requiresApproval, true, true,
                                 "Lorvo isn't running"},
                      StatusCase{"secureInput", true, true, false, true, secureInput, notFound, false, false,
                                 "Secure Input is blocking Lorvo"},
                      StatusCase{"capsLock", true, true, false, true, capsLockUnavailable, notRegistered, false, false,
                                 "Caps Lock layers aren't working"},
                      StatusCase{"on", true, true, true, true, std::nullopt, enabled, true, false, "On"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(AppModelTest, TheStatusLineReadsTheSwitchNowAndTheRestFromTheLastRefresh) {
    controller.trusted = true;
    AppModel& m = model();
    // The controller's tap and active are still false here; with trust given, the switch on and no
    // problem set, the line is "On" all the same.
    EXPECT_EQ(m.statusLine(), "On");
    // No refresh follows, so the model keeps the trust it copied earlier; a fresh reading would
    // give "Needs input access".
    controller.trusted = false;
    controller.prefs.setEnabled(false);
    EXPECT_EQ(m.statusLine(), "Off") << "trust as refreshed, the switch as it is";
}

TEST_F(AppModelTest, ReportsTheProblemOnALaterTurnOfTheMainLoop) {
    std::vector<std::string> reported;
    AppModel& m = model();
    m.onReportProblem = [&](const std::string& status) { reported.push_back(status); };
    m.reportProblem();
    // Moves the status on after the report was queued. The queued report must still carry the
    // earlier line, and reported stays empty until the loop runs, so neither reportProblem nor
    // refresh calls back directly.
    controller.trusted = true;
    m.refresh();
    EXPECT_TRUE(reported.empty());
    controller.mainLoop.runUntilIdle();
    EXPECT_EQ(reported, std::vector<std::string>{"Needs input access"}) << "the line at the call";
}

TEST_F(AppModelTest, RefreshReselectsAVanishedLayerAndDropsAVanishedOverride) {
    // Work's third layer has an override for an application.
    std::vector<Profile> profiles = controller.store.profiles();
    profiles[0].layers[2].applications["org.example.editor"] = ApplicationOverride{"Editor", {}, {}};
    ASSERT_TRUE(controller.store.replaceProfiles(profiles));
    AppModel& m = model();
    m.setSelectedLayerID(work().layers[2].id);
    m.setSelectedApplicationID("org.example.editor");

    // A synced change removes the override: the next refresh deselects it.
    profiles[0].layers[2].applications.clear();
    ASSERT_TRUE(controller.store.replaceProfiles(profiles));
    m.refresh();
    EXPECT_EQ(m.selectedLayerID(), work().layers[2].id);
    EXPECT_FALSE(m.selectedApplicationID());

    // Then the layer itself goes.
    startASession();
    profiles[0].layers.pop_back();
    ASSERT_TRUE(controller.store.replaceProfiles(profiles));
    // Fills the sessions again right before the refresh, so the reset checked below must come from
    // the refresh choosing another layer.
    startASession();
    m.refresh();
    // The choice falls on the first triggered layer, as at the start, not on the base layer.
    EXPECT_EQ(m.selectedLayerID(), work().layers[1].id);
    EXPECT_TRUE(sessionsReset());
}

TEST_F(AppModelTest, AnUndoKeepsTheSelectionOfALayerThatStillExists) {
    AppModel& m = model();
    // Index 2 is not the default choice, so an undo that went back to the default layer would be
    // noticed.
    m.setSelectedLayerID(work().layers[2].id);
    m.setSelectedKeys({"h"});
    m.saveProfile(withTapWindow(work(), 300));
    m.edits().undo();
    EXPECT_EQ(m.selectedLayerID(), work().layers[2].id);
    EXPECT_EQ(m.selectedKeys(), std::set<std::string>{"h"});
    // Proves that the undo took effect: 300 was saved, and the earlier 200 is back.
    EXPECT_EQ(work().tapThresholdMilliseconds, 200);
}

TEST_F(AppModelTest, AFailedUndoShowsItsMessage) {
    AppModel& m = model();
    m.saveProfile(withTapWindow(work(), 300));
    // Set only after the save has gone through, so there is a step to undo and the undo's own
    // commit is what fails. That step is not offered again afterwards.
    controller.store.failCommits = true;
    m.edits().undo();
    EXPECT_EQ(m.errorMessage(), "Lorvo could not undo or redo this change.");
    EXPECT_FALSE(m.edits().canUndo());
}

TEST_F(AppModelTest, AnnouncesChangesToItsObserversUntilTheSubscriptionEnds) {
    AppModel& m = model();
    int announced = 0;
    Subscription subscription = m.observeChanges([&] { ++announced; });
    m.refresh();
    EXPECT_GT(announced, 0);
    announced = 0;
    m.keyboardPresentationDidChange();
    EXPECT_EQ(announced, 1);
    // The count is still 1 from the call above, so more than 1 means that the save announced at
    // least once. How often a save or refresh announces is left open.
    m.saveProfile(withTapWindow(work(), 300));
    EXPECT_GT(announced, 1);
    subscription.cancel();
    announced = 0;
    m.refresh();
    EXPECT_EQ(announced, 0);
}

TEST_F(AppModelTest, CallbacksDoNothingOnceTheModelIsGone) {
    bool reported = false;
    model().onReportProblem = [&](const std::string&) { reported = true; };
    model().reportProblem();
    // The report is already queued at this point. The main loop belongs to the controller, which
    // outlives the model, so the queued work still gets its turn and must find out that the model
    // is gone.
    model_.reset();
    controller.mainLoop.runUntilIdle();
    EXPECT_FALSE(reported);
}

} // namespace
} // namespace lorvo::testing
