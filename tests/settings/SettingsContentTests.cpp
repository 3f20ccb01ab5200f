// SPDX-License-Identifier: MIT
#include "settings/PreferencesWindowController.h"
#include "settings/SettingsContent.h"

#include "settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lorvo::testing {
namespace {

// Checks the settings logic without widgets: the window controller against a fake window that
// counts its calls, then the values behind the general, tap window and about pages, and last the
// wording of relative times. The page tests run over the model, preferences and simulated platform
// of SettingsFixture. They change a source, such as the stored trust or the login status, call
// model.refresh() where the model keeps its own copy, and read the page object again. General and
// about objects are built anew for each question, while the tap window object lives for a whole
// test because a drag spans several calls.
struct WindowRecord {
    int built = 0;
    int centred = 0;
    int broughtForward = 0;
    bool visible = false;
};

class FakeSettingsWindow final : public PreferencesWindow {
public:
    // The window writes into a record owned by the test, so the counts can be read although the
    // controller holds the window through its base class.
    explicit FakeSettingsWindow(WindowRecord& record) : record_(record) {}
    void centre() override { ++record_.centred; }
    void bringForward() override {
        // Being brought forward is what makes the fake visible. Nothing in it hides it again, so a
        // test plays the closing by clearing record.visible.
        ++record_.broughtForward;
        record_.visible = true;
    }
    bool isVisible() const override { return record_.visible; }

private:
    WindowRecord& record_;
};

class PreferencesWindowControllerTest : public ::testing::Test {
protected:
    WindowRecord record;
    // Declared after the record on purpose: members are destroyed in reverse order, so the
    // controller goes before the record that its window refers to. The factory runs at the first
    // show(), not here, which is why built can be 0 in a test that shows nothing.
    PreferencesWindowController controller{[this](PreferencesNavigation&) {
        ++record.built;
        return std::make_unique<FakeSettingsWindow>(record);
    }};
};

TEST_F(PreferencesWindowControllerTest, OneWindowThatKeepsTheLastPageAcrossClosing) {
    controller.show();
    EXPECT_EQ(controller.navigation().page(), PreferencesPage::general);
    EXPECT_EQ(record.built, 1);
    EXPECT_EQ(record.centred, 1);
    EXPECT_EQ(record.broughtForward, 1);

    // Naming a page while open switches it and fronts the same window.
    controller.show(PreferencesPage::about);
    EXPECT_EQ(controller.navigation().page(), PreferencesPage::about);
    EXPECT_EQ(record.built, 1);
    // Centring belongs to the first showing, so a later show() leaves the window where it stands.
    EXPECT_EQ(record.centred, 1);
    EXPECT_EQ(record.broughtForward, 2);

    // Closed (hidden), then "Settings…": the same window on the same page.
    record.visible = false;
    // The controller was not told of the closing, so this answer has to come from the window
    // itself and not from a flag kept at show().
    EXPECT_FALSE(controller.isVisible());
    controller.show();
    EXPECT_EQ(controller.navigation().page(), PreferencesPage::about);
    EXPECT_EQ(record.built, 1);
    EXPECT_TRUE(controller.isVisible());
}

TEST_F(PreferencesWindowControllerTest, TheNavigationAnnouncesEveryAssignmentEvenWhileHidden) {
    int announced = 0;
    const Subscription watching = controller.navigation().observe([&] { ++announced; });
    controller.navigation().setPage(PreferencesPage::sync);
    controller.navigation().setPage(PreferencesPage::sync);
    // The second assignment sets the page that is already current and still counts. Observers
    // therefore can't take an announcement as proof that the page differs.
    EXPECT_EQ(announced, 2);
    // The navigation exists before the window does: setting a page builds nothing, and the first
    // show() opens on the page set earlier.
    EXPECT_EQ(record.built, 0);
    controller.show();
    EXPECT_EQ(controller.navigation().page(), PreferencesPage::sync);
}

TEST(PreferencesPageTest, PagesAreMadeFromTheirExactTitles) {
    EXPECT_EQ(fromRawValue<PreferencesPage>("General"), PreferencesPage::general);
    EXPECT_EQ(fromRawValue<PreferencesPage>("Sync"), PreferencesPage::sync);
    EXPECT_EQ(fromRawValue<PreferencesPage>("About & Updates"), PreferencesPage::about);
    // The match is on the whole title, with its case and a plain ampersand. A miss, the empty text
    // included, gives nullopt and not a default page, so the caller has to pick the fallback.
    for (const char* other : {"general", "About", "About &amp; Updates", ""})
        EXPECT_EQ(fromRawValue<PreferencesPage>(other), std::nullopt) << other;
    const auto pages = allCases<PreferencesPage>();
    // Comparing vectors fixes the order of the pages as well as the set of them.
    EXPECT_EQ(std::vector(pages.begin(), pages.end()),
              (std::vector{PreferencesPage::general, PreferencesPage::sync, PreferencesPage::about}));
}

class GeneralSettingsTest : public ::testing::Test, public SettingsFixture {
protected:
    // Returned fresh each time, so an expectation after a change reads the present state and not
    // one kept from an earlier call.
    GeneralSettings general() { return GeneralSettings(model, services, *keyboard); }
};

TEST_F(GeneralSettingsTest, TheEnableSwitchWritesOnlyAChangeButAlwaysRefreshes) {
    struct Case {
        bool stored;
        bool flippedTo;
        int changes;
    };
    // The stored value, the value asked for, and the writes expected. For {false, false, 0} the
    // preference is set to what it already holds, so onChange stays silent, yet the model must
    // still announce.
    const Case cases[] = {{true, false, 1}, {false, true, 1}, {false, false, 0}, {true, true, 0}};
    for (const Case& c : cases) {
        // The handler is detached before the stored value is prepared. Otherwise that write would
        // call the lambda of the previous round, which refers to a counter that no longer exists.
        controller.prefs.onChange = nullptr;
        controller.prefs.setEnabled(c.stored);
        int changes = 0;
        controller.prefs.onChange = [&] { ++changes; };
        int announcements = 0;
        const Subscription watching = model.observeChanges([&] { ++announcements; });
        general().setEnabled(c.flippedTo);
        EXPECT_EQ(controller.prefs.isEnabled(), c.flippedTo);
        EXPECT_EQ(changes, c.changes) << c.stored << " → " << c.flippedTo;
        // At least one, not exactly one: what matters is that the switch is read again even when
        // nothing was written.
        EXPECT_GE(announcements, 1);
        EXPECT_EQ(general().isEnabled(), c.flippedTo);
    }
}

TEST_F(GeneralSettingsTest, TheLoginRowWaitingForApprovalShowsOnAndFlipsOff) {
    // The status is written to the login item and also, by hand, to the controller's copy, which
    // the fixture's stateChanged callback updates when the switch itself is used. The refresh then
    // brings it to the model.
    loginItem->setStatus(LoginItemStatus::requiresApproval);
    controller.loginItem = LoginItemStatus::requiresApproval;
    model.refresh();
    EXPECT_TRUE(general().launchesAtLogin());
    // The autostart entry needs no approval here, so the detail never asks for one.
    EXPECT_EQ(general().loginDetail(), "Ready when you sign in to your computer.");

    general().flipLaunchAtLogin();
    // Waiting for approval counts as on, so the flip has to unregister. Comparing the whole list
    // also rules out a register call before or after it.
    EXPECT_EQ(loginItem->calls(), std::vector<std::string>{"unregister"});
    EXPECT_FALSE(general().launchesAtLogin());
    EXPECT_EQ(general().loginDetail(), "Ready when you sign in to your computer.");

    // From off, the same flip registers again, and the row ends as plainly enabled with no
    // approval pending.
    general().flipLaunchAtLogin();
    EXPECT_TRUE(general().launchesAtLogin());
    EXPECT_EQ(loginItem->status(), LoginItemStatus::enabled);
}

TEST_F(GeneralSettingsTest, TheShapeFieldNamesTheDetectedShapeAndStoresTheChoice) {
    using Shape = KeyboardPresentation::Shape;
    EXPECT_EQ(general().shapeFieldText(), "Automatic (ISO)");
    // The first choice carries nullopt, which stands for following the detected keyboard. Its
    // title still names the detected shape, ISO in this fixture, so it differs from the fixed
    // "ISO" entry in both title and value.
    const std::vector<GeneralSettings::ShapeChoice> expected{
        {"Automatic (ISO)", std::nullopt}, {"ANSI", Shape::ansi}, {"ISO", Shape::iso}, {"JIS", Shape::jis}};
    EXPECT_EQ(general().shapeChoices(), expected);

    general().chooseShape(Shape::jis);
    EXPECT_EQ(general().shapeFieldText(), "JIS");
    EXPECT_EQ(keyboard->shape(), Shape::jis);
    // The choice is stored as its title text, so changing a title would also change what is read
    // back from the defaults.
    EXPECT_EQ(keyboardDefaults->object(KeyboardPresentation::preferenceKey), UserDefaultsValue::text("JIS"));

    // Going back to automatic removes the stored entry instead of writing "Automatic", which lets
    // the detected shape show through again.
    general().chooseShape(std::nullopt);
    EXPECT_EQ(general().shapeFieldText(), "Automatic (ISO)");
    EXPECT_EQ(keyboardDefaults->object(KeyboardPresentation::preferenceKey), std::nullopt);
    // The stored profiles are not touched by the display's shape.
    EXPECT_EQ(controller.store.commits, 0);
}

TEST_F(GeneralSettingsTest, TheAccessibilityLineFollowsTheModelsLastRefresh) {
    EXPECT_EQ(general().accessibilityText(), "Input access granted");
    EXPECT_EQ(general().accessibilitySymbol(), "checkmark.shield");
    EXPECT_FALSE(general().showsOpenSettings());
    // Trust is withdrawn at its source without a refresh, so the next answer is still the model's
    // earlier one. After refresh() the text, the symbol and the button change together.
    controller.trusted = false;
    EXPECT_FALSE(general().showsOpenSettings());
    model.refresh();
    EXPECT_EQ(general().accessibilityText(), "Input access is required");
    EXPECT_EQ(general().accessibilitySymbol(), "exclamationmark.shield");
    EXPECT_TRUE(general().showsOpenSettings());
    general().openAccessibilitySettings();
    EXPECT_EQ(helpPagesOpened, 1);
}

class TapWindowSettingTest : public ::testing::Test, public SettingsFixture {
protected:
    // Kept as a member because it remembers between calls whether a drag is open and which value
    // was last reported.
    TapWindowSetting tap{model};
};

TEST_F(TapWindowSettingTest, ADragIsOneSavedStepWhenItEndsWhileTheLabelFollowsIt) {
    ASSERT_EQ(current().tapThresholdMilliseconds, 200);
    const std::size_t stepsBefore = model.edits().undoCount();
    tap.dragStarted();
    // Eleven reports, from 200 to 300 inclusive; steps of 10 are exact in a double, so the end
    // value is reached. The 260 that follows is the last one, and so the one to be saved.
    for (double value = 200; value <= 300; value += 10) tap.valueReported(value);
    tap.valueReported(260);
    EXPECT_EQ(tap.millisecondsText(), "260 ms");
    EXPECT_EQ(controller.store.commits, 0);
    // While the drag is open the label runs ahead of the profile: it reads 260 ms, but the stored
    // threshold is still 200.
    EXPECT_EQ(current().tapThresholdMilliseconds, 200);

    tap.dragEnded();
    EXPECT_EQ(controller.store.commits, 1);
    // Twelve reported values make a single undo step, so one undo takes back the whole drag.
    EXPECT_EQ(model.edits().undoCount(), stepsBefore + 1);
    EXPECT_EQ(model.edits().undoActionName(), "Edit Profile");
    EXPECT_EQ(current().tapThresholdMilliseconds, 260);
    EXPECT_EQ(tap.millisecondsText(), "260 ms");

    // A release with no value reported saves nothing; nor does a drag back to the stored value.
    tap.dragEnded();
    tap.dragStarted();
    tap.valueReported(300);
    tap.valueReported(260);
    tap.dragEnded();
    EXPECT_EQ(controller.store.commits, 1);
}

TEST_F(TapWindowSettingTest, AValueOutsideADragIsSavedAtOnce) {
    // With no drag open each report is a change of its own. 210 and 220 are saved, and the second
    // 220 equals the stored value, so three reports give two commits.
    tap.valueReported(210);
    tap.valueReported(220);
    tap.valueReported(220);
    EXPECT_EQ(controller.store.commits, 2);
    EXPECT_EQ(current().tapThresholdMilliseconds, 220);
}

TEST_F(TapWindowSettingTest, ValuesLandOnTheTenMillisecondGridWithinItsRange) {
    struct Case {
        double reported;
        int milliseconds;
    };
    // Values go to the nearest ten and stay within 80 to 500. 264.9 is nearer to 260, and 265 lies
    // halfway and goes up to 270. Not-a-number must be settled before the conversion, since
    // turning it into an int is undefined in C++; it gives the lower bound, 80.
    const Case cases[] = {{80, 80},
                          {259.999999, 260},
                          {260.4, 260},
                          {264.9, 260},
                          {265, 270},
                          {79, 80},
                          {0, 80},
                          {501, 500},
                          {1e9, 500},
                          {-1e9, 80},
                          {std::numeric_limits<double>::quiet_NaN(), 80}};
    for (const Case& c : cases) EXPECT_EQ(TapWindowSetting::milliseconds(c.reported), c.milliseconds) << c.reported;
}

TEST_F(TapWindowSettingTest, TheTextsNameTheCurrentProfile) {
    EXPECT_EQ(tap.millisecondsText(), "200 ms");
    EXPECT_EQ(tap.sliderLabel(), "Tap window for Work");
    EXPECT_EQ(tap.footnote(), "Release within this time to count as a tap. Applies to “Work”.");
}

TEST_F(TapWindowSettingTest, ARefusedSaveSetsTheMessageAndTheLabelReturnsToTheStoredValue) {
    // From here the store refuses commits, so the release at 400 reaches the save and fails there.
    controller.store.failCommits = true;
    tap.dragStarted();
    tap.valueReported(400);
    tap.dragEnded();
    EXPECT_EQ(model.errorMessage(), std::string(AppModel::saveFailedMessage));
    EXPECT_EQ(current().tapThresholdMilliseconds, 200);
    // The reported 400 is dropped with the drag, so the label can't go on showing a value that was
    // not stored.
    EXPECT_EQ(tap.millisecondsText(), "200 ms");
}

class AboutSettingsTest : public ::testing::Test, public SettingsFixture {
protected:
    AboutSettings about() { return AboutSettings(model, services); }
};

TEST_F(AboutSettingsTest, NamesTheApplicationAndItsVersionWithTheFallback) {
    EXPECT_EQ(about().appName(), "Lorvo");
    EXPECT_EQ(about().versionText(), "Version 2.0");
    // With no short version in the bundle the text falls back to 1.0 instead of leaving the number
    // out.
    services.switches.bundle.shortVersion.reset();
    EXPECT_EQ(about().versionText(), "Version 1.0");
}

TEST_F(AboutSettingsTest, TheUpdatesCardNeedsAFeed) {
    EXPECT_TRUE(about().showsUpdatesCard());
    // A second, separate fixture, because whether there is a feed is decided when the update
    // controller is built.
    SettingsFixture withoutFeed(false);
    EXPECT_FALSE(AboutSettings(withoutFeed.model, withoutFeed.services).showsUpdatesCard());
    // A null update controller gives the same answer as a missing feed.
    withoutFeed.services.switches.updates = nullptr;
    EXPECT_FALSE(AboutSettings(withoutFeed.model, withoutFeed.services).showsUpdatesCard());
}

TEST_F(AboutSettingsTest, TheFooterFollowsTheAutomaticSwitchWhichStartsOff) {
    // The updater must be started first: until then the fixture has none to hand out.
    SimUpdater& sim = startUpdater();
    EXPECT_FALSE(about().checksForUpdates());
    EXPECT_EQ(about().updatesFooter(),
              "Lorvo checks updates.lorvo.app only when you ask it to look for a new version. It does not collect "
              "usage data.");
    // One switch reaches two places, the stored preference and the running updater, and the
    // footer's promise changes with them.
    about().setChecksForUpdates(true);
    EXPECT_TRUE(controller.prefs.checksForUpdates());
    EXPECT_TRUE(sim.automaticallyChecksForUpdates());
    EXPECT_EQ(about().updatesFooter(),
              "Lorvo checks updates.lorvo.app in the background for new versions. It does not collect usage data or "
              "install updates without asking you.");
}

TEST_F(AboutSettingsTest, TheStatusRowAndItsButtonFollowTheUpdater) {
    using Ink = AboutSettings::Ink;
    SimUpdater& sim = startUpdater();
    EXPECT_EQ(about().status(), (AboutSettings::StatusLine{"Not checked", Ink::secondary}));
    // The second field is true while an update is waiting to be viewed; the third is false while a
    // check runs, which keeps the button from being pressed twice.
    EXPECT_EQ(about().checkButton(), (AboutSettings::CheckButton{"Check now", false, true}));

    about().check();
    EXPECT_EQ(about().status(), (AboutSettings::StatusLine{"Checking…", Ink::secondary}));
    EXPECT_EQ(about().checkButton(), (AboutSettings::CheckButton{"Check now", false, false}));
    EXPECT_EQ(sim.calls().back(), "checkForUpdates");

    // The simulated updater does not answer by itself. The test plays its part by calling the
    // delegate, and each report replaces the status before it.
    sim.delegate().updaterDidFindValidUpdate("2.1");
    EXPECT_EQ(about().status(), (AboutSettings::StatusLine{"Version 2.1 is available", Ink::primary}));
    EXPECT_EQ(about().checkButton(), (AboutSettings::CheckButton{"View update 2.1…", true, true}));

    // An error that ends the cycle shows its own message in red and also withdraws the offer to
    // view 2.1.
    sim.delegate().updaterDidFinishUpdateCycle(UpdaterError{"network", 5, "The server could not be reached."});
    EXPECT_EQ(about().status(), (AboutSettings::StatusLine{"The server could not be reached.", Ink::red}));
    EXPECT_EQ(about().checkButton(), (AboutSettings::CheckButton{"Check now", false, true}));

    sim.delegate().updaterDidNotFindUpdate(UpdaterError{});
    EXPECT_EQ(about().status(), (AboutSettings::StatusLine{"Up to date", Ink::secondary}));

    // An idle updater with a finished check names its time, worded against now.
    sim.setLastUpdateCheckDate(controller.mainLoop.wallNow().adding(-5 * 60 - 20));
    // Finding 2.2 and then dismissing it ends in the idle state, because the dismissal code in the
    // updater's own domain does not count as a failure. Idle is the state that shows the time of
    // the last check: 320 seconds ago is worded as 5 minutes.
    sim.delegate().updaterDidFindValidUpdate("2.2");
    sim.delegate().updaterDidFinishUpdateCycle(
        UpdaterError{std::string(UpdaterError::updaterDomain), UpdaterError::dismissedCode, "dismissed"});
    ASSERT_EQ(updates->status(), UpdateStatus::idle());
    EXPECT_EQ(about().status(), (AboutSettings::StatusLine{"Checked 5 minutes ago", Ink::secondary}));
}

TEST_F(AboutSettingsTest, ACheckDuringTheUpdatersOwnSessionLeavesTheStatusAndStillAsks) {
    SimUpdater& sim = startUpdater();
    sim.setSessionInProgress(true);
    // On an updater without a session this call turns the status to "Checking…". Here the request
    // is passed on all the same, but the row keeps its text.
    about().check();
    EXPECT_EQ(about().status().text, "Not checked");
    EXPECT_EQ(sim.calls().back(), "checkForUpdates");
}

TEST_F(AboutSettingsTest, WithoutAnUpdaterTheButtonDoesNothing) {
    // The feed is configured but the updater never started.
    about().check();
    EXPECT_EQ(about().status().text, "Not checked");
    // The updater is made by start(), so without it the pointer is still null and the check had
    // nothing to ask.
    EXPECT_EQ(updater, nullptr);
}

TEST_F(AboutSettingsTest, ThePermissionRowFollowsTrust) {
    EXPECT_EQ(about().accessibilityDetail(), "Lorvo can remap your keyboard.");
    controller.trusted = false;
    model.refresh();
    EXPECT_EQ(about().accessibilityDetail(), "Allow access to enable keyboard mappings.");
}

TEST(RelativeTimeTextTest, WordsTheLargestWholeUnit) {
    // A fixed now keeps the clock out of the test, so the offsets alone decide the words.
    const Date now{800000000};
    struct Case {
        double offset;
        const char* text;
    };
    // Units are cut down, not rounded: 119 seconds is 1 minute, 13 days is 1 week and 800 days is
    // 2 years. Less than a whole second in the past reads as "now", and so does an infinite
    // offset, which has no unit to be worded in.
    const Case cases[] = {
        {0, "now"},
        {-0.5, "now"},
        {-1, "1 second ago"},
        {-59, "59 seconds ago"},
        {-60, "1 minute ago"},
        {-119, "1 minute ago"},
        {-3600 * 5 - 1, "5 hours ago"},
        {-86400, "1 day ago"},
        {-86400 * 13, "1 week ago"},
        {-86400 * 45, "1 month ago"},
        {-86400 * 800, "2 years ago"},
        {120, "in 2 minutes"},
        {std::numeric_limits<double>::infinity(), "now"},
    };
    for (const Case& c : cases) EXPECT_EQ(relativeTimeText(now.adding(c.offset), now), c.text) << c.offset;
}

} // namespace
} // namespace lorvo::testing
