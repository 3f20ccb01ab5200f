// SPDX-License-Identifier: MIT
#include "shell/DelegateHarness.h"

#include "app/AccessibilityManager.h"
#include "model/Profile.h"
#include "shell/HelpPages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a real AppDelegate over fake windows and a simulated machine, and checks what it asks of
// them from launch through menu commands, window callbacks and reopening to quitting. Defaults,
// trust and store failures go into the harness before the delegate is made, because the launch
// reads them. The fakes write into one shared log, harness.calls, so an expectation covers the
// order of calls across windows. A test clears that log once the launch is over when it wants to
// compare later calls exactly.
TEST(AppDelegateLaunch, ANormalLaunchBuildsTheWindowsThenStartsTheController) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();

    // The start's announcements follow; the order up to the first is the launch's.
    ASSERT_GE(harness.calls.size(), 10u);
    // The size check above keeps begin() + 10 inside the vector; without it a shorter log would be
    // read past its end.
    EXPECT_THAT(Calls(harness.calls.begin(), harness.calls.begin() + 10),
                ElementsAre("openProfileStore", "controllerServices", "darkAppearance", "mainMenu", "menuBar.made",
                            "cheatSheet.made", "cheatSheet.setting on", "layerStatus.made", "onboarding.made",
                            "menuBar.updateStatusButton"));
    // The harness notes a suite at every request, so this also fails if the launch asks for the
    // standard suite twice.
    EXPECT_THAT(harness.suitesMade, ElementsAre("standard"));
    EXPECT_TRUE(delegate.isStarted());
    EXPECT_TRUE(delegate.controller().monitor().isRunning());
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::accessory);
    // The harness sets this pointer when the editor factory runs, so null means that a normal
    // launch made no editor.
    EXPECT_EQ(harness.editor, nullptr);
    ASSERT_NE(delegate.updates(), nullptr);
}

// Calls make() directly, since the harness's launch() turns a failed store into an exception and
// the alert's texts would be lost.
TEST(AppDelegateLaunch, AStoreThatCannotBeOpenedIsTheAlertAndNothingIsBuilt) {
    DelegateHarness harness;
    harness.storeFailure = ProfileStoreOpeningFailure::forDatabase("~/.local/share/app.lorvo/profiles.sqlite",
                                                                   "database disk image is malformed");
    auto made = AppDelegate::make(harness.options, harness.host());
    // Must stop the test here: error() may not be read from an expected that holds a value.
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error().messageText, "Your profiles could not be opened");
    EXPECT_EQ(made.error().buttonTitle, "Quit");
    EXPECT_EQ(made.error().exitStatus, 1);
    // The opener's entry stands alone, so the failure came back before the services, the main menu
    // or a window were made.
    EXPECT_THAT(harness.calls, ElementsAre("openProfileStore"));
}

// Three cases: a stored false switches the sheet off, while text in place of a boolean and a
// missing key both leave it on.
TEST(AppDelegateLaunch, TheCheatSheetFollowsItsSettingAndAWrongTypeMeansOn) {
    for (const auto& [stored, enabled] :
         std::vector<std::pair<std::optional<UserDefaultsValue>, bool>>{{UserDefaultsValue::boolean(false), false},
                                                                        {UserDefaultsValue::text("garbage"), true},
                                                                        {std::nullopt, true}}) {
        DelegateHarness harness;
        auto defaults = std::make_shared<InMemoryUserDefaults>();
        // The nullopt case leaves the key out altogether, so it tests a missing value and not a
        // stored one.
        if (stored) defaults->set(AppPreferences::showsCheatSheetKey, *stored);
        // Has to be in the map before launch(); the harness creates an empty suite for a name that
        // has none.
        harness.suites["standard"] = defaults;
        harness.launch();
        ASSERT_NE(harness.cheatSheet, nullptr);
        EXPECT_EQ(harness.cheatSheet->isEnabled(), enabled);
        // The fake sheet starts enabled, so isEnabled() alone would pass in both "on" cases even
        // if the delegate never passed the setting on. The log entry proves that it did.
        EXPECT_NE(std::find(harness.calls.begin(), harness.calls.end(),
                            enabled ? "cheatSheet.setting on" : "cheatSheet.setting off"),
                  harness.calls.end());
    }
}

// One preview launch: its arguments, the one defaults suite it may open, and the complete list of
// calls that must follow "mainMenu".
struct PreviewCase {
    std::vector<std::string> arguments;
    std::string suite;
    std::vector<std::string> windowCalls;
};

// GoogleTest finds this by argument-dependent lookup and prints the arguments of a failing case in
// place of the struct's raw bytes.
void PrintTo(const PreviewCase& c, std::ostream* os) {
    for (const auto& argument : c.arguments) *os << argument << ' ';
}

class AppDelegatePreview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(AppDelegatePreview, OpensOneWindowOverItsOwnSuiteAndNeverStarts) {
    const PreviewCase& c = GetParam();
    DelegateHarness harness(c.arguments);
    AppDelegate& delegate = harness.launch();

    // Exactly one suite, so a preview that also touched the standard defaults would fail here.
    EXPECT_THAT(harness.suitesMade, ElementsAre(c.suite));
    // Compares everything from "mainMenu" to the end of the log, so an extra window fails as
    // surely as a missing one. If "mainMenu" was never logged, the left side is empty and cannot
    // match, as the expected list has at least that entry.
    EXPECT_EQ(harness.callsSince("mainMenu"), [&] {
        Calls expected{"mainMenu"};
        expected.insert(expected.end(), c.windowCalls.begin(), c.windowCalls.end());
        return expected;
    }());
    EXPECT_FALSE(delegate.isStarted());
    EXPECT_FALSE(delegate.controller().monitor().isRunning());
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);
    // Its profiles live in the preview's suite, never in the database.
    EXPECT_EQ(std::count(harness.calls.begin(), harness.calls.end(), "openProfileStore"), 0);
    // The suite starts out empty in this test, so the profiles can only be the defaults.
    EXPECT_EQ(delegate.controller().profileStore().snapshot().profiles.size(), Profile::defaultProfiles().size());
}

// Where two windows are named, just one opens: "--settings --onboarding" gives the onboarding and
// "--panel --settings" gives the settings. "--trackpad-preview" changes the suite but leaves the
// calls as they are for the plain preview.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AppDelegatePreview,
    ::testing::Values(PreviewCase{{"--ui-preview"},
                                  "app.lorvo.uipreview",
                                  {"editor.made", "editor.center", "activate", "editor.showInFront", "editor.floating",
                                   "editor.showInFront", "activate"}},
                      PreviewCase{{"--ui-preview", "--trackpad-preview"},
                                  "app.lorvo.trackpad-preview",
                                  {"editor.made", "editor.center", "activate", "editor.showInFront", "editor.floating",
                                   "editor.showInFront", "activate"}},
                      PreviewCase{{"--ui-preview", "--settings", "--onboarding"},
                                  "app.lorvo.uipreview",
                                  {"onboarding.made", "onboarding.show"}},
                      PreviewCase{{"--ui-preview", "--panel", "--settings"},
                                  "app.lorvo.uipreview",
                                  {"settings.made", "settings.show current"}},
                      PreviewCase{
                          {"--ui-preview", "--panel"}, "app.lorvo.uipreview", {"menuBar.made", "menuBar.showPanel"}}));

// Unreadable preferences and profiles must not stop the preview: both switches fall back to on and
// the store to the default profiles.
TEST(AppDelegatePreviewSuite, GarbageInThePreviewSuiteStartsWithTheDefaults) {
    DelegateHarness harness({"--ui-preview"});
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    for (std::string_view key : {AppPreferences::enabledKey, AppPreferences::showsCheatSheetKey})
        defaults->set(key, UserDefaultsValue::text("garbage"));
    // Each profile key is broken in its own way: text that is not valid JSON, a number, and raw
    // bytes.
    defaults->set("LorvoProfiles", UserDefaultsValue::text("{not json"));
    defaults->set("LorvoActiveProfile", UserDefaultsValue::number(7));
    defaults->set("LorvoProfileHistory", UserDefaultsValue::bytes(Bytes{0xff, 0x00}));
    harness.suites["app.lorvo.uipreview"] = defaults;
    AppDelegate& delegate = harness.launch();

    EXPECT_TRUE(delegate.controller().preferences().isEnabled());
    EXPECT_TRUE(delegate.controller().preferences().showsCheatSheet());
    const auto snapshot = delegate.controller().profileStore().snapshot();
    // An assertion and not an expectation, because front() below is undefined on an empty list.
    ASSERT_EQ(snapshot.profiles.size(), Profile::defaultProfiles().size());
    EXPECT_EQ(snapshot.profiles.front().name, Profile::defaultProfiles().front().name);
    ASSERT_NE(harness.editor, nullptr);
}

TEST(AppDelegateHandlers, ActiveLayersAndTheSettingReachTheCheatSheetAndEveryListTheStatusOverlay) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();
    harness.calls.clear();

    // The two fakes log different things about this list: the sheet the index of the last layer,
    // the overlay the number of layers. Both happen to be 2 here.
    const std::vector<LayerActivity> two{LayerActivity{1, true, false, false}, LayerActivity{2, false, true, false}};
    delegate.activeLayersChanged(two);
    // An empty list has to be passed on too; it is how the windows learn that no layer is active
    // any more.
    delegate.activeLayersChanged({});
    EXPECT_THAT(harness.calls, ElementsAre("cheatSheet.layers 2", "layerStatus.update 2", "cheatSheet.layers none",
                                           "layerStatus.update 0"));

    // Switched off in the settings: the next state change says so; what the
    // sheet does then is its own (it ignores the lists), the overlay still hears them.
    delegate.controller().preferences().setShowsCheatSheet(false);
    harness.calls.clear();
    delegate.stateChanged();
    delegate.activeLayersChanged(two);
    EXPECT_THAT(harness.calls, ElementsAre("menuBar.updateStatusButton", "cheatSheet.setting off",
                                           "cheatSheet.layers 2", "layerStatus.update 2"));
}

// Calls the controller's callbacks by hand, in place of real permission or layer events, and
// checks which window each one reaches.
TEST(AppDelegateHandlers, TheControllersCallbacksReachTheWindows) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();
    LorvoController& controller = delegate.controller();
    harness.calls.clear();

    // Asking for permission needs a window in front, so the policy leaves accessory for regular at
    // this point.
    controller.onPermissionMissing();
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);
    controller.onPermissionGranted();
    controller.onStateChanged();
    controller.onActiveLayersChanged({LayerActivity{1, true, false, false}});
    EXPECT_THAT(harness.calls, ElementsAre("onboarding.show", "onboarding.closeWindow", "menuBar.updateStatusButton",
                                           "cheatSheet.setting on", "cheatSheet.layers 1", "layerStatus.update 1"));

    // The onboarding's settings button opens the help page; its closing
    // without a visible editor goes back to the background.
    harness.calls.clear();
    harness.onboarding->openSettings();
    // The fake's closeWindow() does not run this callback, so the test calls it as a closing
    // window would. It adds nothing to the log; its effect is the return to the accessory policy.
    harness.onboarding->close();
    EXPECT_THAT(harness.calls, ElementsAre("open " + HelpPages::inputAccessAddress()));
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::accessory);

    // The panel's buttons.
    harness.menuBar->onOpenEditor();
    harness.menuBar->onOpenPreferences();
    EXPECT_NE(harness.editor, nullptr);
    // Opening the settings from the panel names no page, which the fake logs as "current".
    EXPECT_EQ(harness.calls.back(), "settings.show current");
}

TEST(AppDelegateHandlers, CallbacksHeldAfterTheDelegateIsGoneDoNothing) {
    DelegateHarness harness;
    harness.launch();
    // The copies have to be made before reset(): the delegate holds the windows, so
    // harness.menuBar and harness.onboarding point at nothing valid afterwards. The callbacks
    // themselves must cope with a delegate that is gone.
    auto openEditor = harness.menuBar->onOpenEditor;
    auto permissionClose = harness.onboarding->close;
    harness.delegate.reset();
    // Cleared after the reset, so that calls made while the delegate is torn down do not count
    // against the callbacks.
    harness.calls.clear();
    openEditor();
    permissionClose();
    EXPECT_THAT(harness.calls, IsEmpty());
}

TEST(AppDelegateEditor, ClosingKeepsTheWindowClearsUndoAndGoesBackToTheBackgroundNextTurn) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();
    delegate.openEditor();
    // Kept to show further down that the second opening brings back this same window.
    FakeEditor* first = harness.editor;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);

    // Creates an edit that can be undone; without it the check after closing would hold for an
    // empty history too.
    delegate.perform(MenuCommand::newProfile);
    ASSERT_TRUE(delegate.model()->edits().canUndo());
    first->close();
    EXPECT_FALSE(delegate.model()->edits().canUndo());
    // The history is cleared during close(), but the policy change is left to the scheduler: still
    // regular here, accessory once settle() has run the pending work.
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);
    harness.machine.settle();
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::accessory);

    harness.calls.clear();
    delegate.openEditor();
    EXPECT_EQ(harness.editor, first);
    // No "editor.made" and no "editor.center": the kept window is shown again where it was.
    EXPECT_THAT(harness.calls, ElementsAre("activate", "editor.showInFront"));
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);
}

TEST(AppDelegateEditor, ClosingInThePreviewKeepsTheWindowPolicy) {
    DelegateHarness harness({"--ui-preview"});
    AppDelegate& delegate = harness.launch();
    harness.editor->close();
    // Needed for the check to mean anything, since outside the preview the policy changes only
    // after this turn.
    harness.machine.settle();
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);
}

TEST(AppDelegateEditor, TheEditorsSettingsActionOpensTheSettingsOnTheirCurrentPage) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();
    delegate.openEditor();
    harness.calls.clear();
    // The callback that the delegate gave to the editor factory, called as the editor's own
    // settings button would.
    harness.editorOpenSettings();
    delegate.perform(MenuCommand::about);
    delegate.perform(MenuCommand::openSettings);
    // One settings window, made on first use.
    EXPECT_THAT(harness.calls,
                ElementsAre("settings.made", "settings.show current", "settings.show about", "settings.show current"));
}

// One call to reopen(): what is true beforehand, the exact calls it must cause and the policy it
// must leave behind.
struct ReopenCase {
    const char* name;
    bool visibleWindows;
    bool trusted;
    std::vector<std::string> calls;
    ActivationPolicy policy;
};

void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

class AppDelegateReopen : public ::testing::TestWithParam<ReopenCase> {};

TEST_P(AppDelegateReopen, ShowsTheEditorOrTheOnboarding) {
    const ReopenCase& c = GetParam();
    DelegateHarness harness;
    // Untrusted from the start: no tap ever ran.
    harness.machine.setTrusted(c.trusted);
    AppDelegate& delegate = harness.launch();
    // Read through the host when reopen() asks, so it can be set after the launch.
    harness.visibleWindows = c.visibleWindows;
    // Drops the launch's own calls, as the comparison below is with the whole log.
    harness.calls.clear();
    EXPECT_TRUE(delegate.reopen());
    EXPECT_EQ(harness.calls, c.calls) << c.name;
    EXPECT_EQ(delegate.activationPolicy(), c.policy) << c.name;
}

// The first row is untrusted as well, so a visible window counts before missing access: nothing is
// called and the policy from the launch stays.
INSTANTIATE_TEST_SUITE_P(
    Table, AppDelegateReopen,
    ::testing::Values(ReopenCase{"a window is visible", true, false, {}, ActivationPolicy::accessory},
                      ReopenCase{"trusted",
                                 false,
                                 true,
                                 {"editor.made", "editor.center", "activate", "editor.showInFront"},
                                 ActivationPolicy::regular},
                      ReopenCase{"untrusted", false, false, {"onboarding.show"}, ActivationPolicy::regular}));

TEST(AppDelegateReopen, StartedFromTheApplicationsMenuOpensTheEditorAfterTheStart) {
    DelegateHarness harness({"--open-editor"});
    AppDelegate& delegate = harness.launch();
    EXPECT_TRUE(delegate.isStarted());
    // The list runs to the end of the log, so opening the editor is the last thing the launch
    // does. Unlike the preview, it does not make the window float.
    EXPECT_THAT(harness.callsSince("editor.made"),
                ElementsAre("editor.made", "editor.center", "activate", "editor.showInFront"));
}

// Without input access the applications menu's start shows the input-access
// window; its button and every window's menu still lead to the editor, and
// the input-access window stays open beside it.
TEST(AppDelegateReopen, WithoutInputAccessTheInputAccessWindowLeadsToTheEditor) {
    DelegateHarness harness({"--open-editor"});
    harness.machine.setTrusted(false);
    AppDelegate& delegate = harness.launch();
    EXPECT_THAT(harness.calls, Contains("onboarding.show"));
    // The flag asked for the editor, but without trust the onboarding takes its place and no
    // editor is made yet.
    EXPECT_EQ(harness.editor, nullptr);

    harness.calls.clear();
    harness.onboarding->openEditor();
    EXPECT_THAT(harness.calls, ElementsAre("editor.made", "editor.center", "activate", "editor.showInFront"));
    EXPECT_TRUE(harness.onboarding->isVisible());
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);

    harness.editor->close();
    harness.calls.clear();
    delegate.perform(MenuCommand::openEditor);
    // The closed editor is shown again and not made anew, so the log holds no "editor.made".
    EXPECT_THAT(harness.calls, ElementsAre("activate", "editor.showInFront"));
}

TEST(AppDelegateQuit, TerminateStopsTheControllerOnce) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();
    ASSERT_TRUE(delegate.controller().monitor().isRunning());
    delegate.terminate();
    EXPECT_FALSE(delegate.controller().monitor().isRunning());
    // The second terminate() and the quit command meet a controller that has already stopped, and
    // must get through that without failing.
    delegate.terminate();
    delegate.perform(MenuCommand::quit);
    EXPECT_EQ(harness.calls.back(), "quit");
}

// Returns copies of the names in store order, so a list taken before a command can be compared
// with one taken after it.
std::vector<std::string> profileNames(AppDelegate& delegate) {
    std::vector<std::string> names;
    for (const Profile& profile : delegate.controller().profileStore().snapshot().profiles)
        names.push_back(profile.name);
    return names;
}

TEST(AppDelegateCommands, NewProfileTwiceGivesTwoUniquelyNamedProfiles) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();
    const auto before = profileNames(delegate);
    delegate.perform(MenuCommand::newProfile);
    delegate.perform(MenuCommand::newProfile);
    auto after = profileNames(delegate);
    // Guards the index below: with fewer than two names, after.size() - 2 would wrap round to a
    // huge number.
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after[after.size() - 2], "New profile");
    EXPECT_EQ(after.back(), "New profile 2");
    // The newest profile also becomes the manually chosen one, and it starts with a single layer.
    const auto current = delegate.controller().profileStore().manualProfile();
    EXPECT_EQ(current.name, "New profile 2");
    ASSERT_EQ(current.layers.size(), 1u);
    EXPECT_EQ(current.layers.front().name, "Base");
}

TEST(AppDelegateCommands, PresetItemsAddTheirPresetAndOtherTagsDoNothing) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();
    const auto before = profileNames(delegate);
    // The tags stand for positions in the preset list, of which 0 to 3 are used here. These lie
    // just below, just above and far above that range.
    for (int tag : {-1, 4, 99}) delegate.perform(MenuCommand::newFromPreset, tag);
    EXPECT_EQ(profileNames(delegate), before);
    for (int tag = 0; tag < 4; ++tag) {
        delegate.perform(MenuCommand::newFromPreset, tag);
        // rfind with position 0 can match only at the start, so a result of 0 means "starts with".
        // A prefix is enough, which lets a name pass that had a number added to keep it unique.
        EXPECT_EQ(delegate.controller().profileStore().manualProfile().name.rfind(
                      Profile::presets()[static_cast<std::size_t>(tag)].name, 0),
                  0u);
    }
    EXPECT_EQ(profileNames(delegate).size(), before.size() + 4);
}

TEST(AppDelegateCommands, ExportWritesTheSelectedProfileAndReportCarriesTheStatus) {
    DelegateHarness harness;
    AppDelegate& delegate = harness.launch();
    // The answer is queued first, because the panel is asked while perform() runs.
    harness.panels.answerNextPanel("/exports/current.json");
    delegate.perform(MenuCommand::exportProfile);
    ASSERT_EQ(harness.panels.requests.size(), 1u);
    EXPECT_EQ(harness.panels.requests[0].kind, SimFilePanels::Request::Kind::save);
    EXPECT_NE(harness.panels.requests[0].suggestedName.find("Caps A"), std::string::npos);
    ASSERT_TRUE(harness.panels.files.contains("/exports/current.json"));

    // No path stands for a panel that was dismissed; the test checks just that an open panel was
    // asked for.
    harness.panels.answerNextPanel(std::nullopt);
    delegate.perform(MenuCommand::importProfile);
    EXPECT_EQ(harness.panels.requests.back().kind, SimFilePanels::Request::Kind::open);

    harness.calls.clear();
    delegate.perform(MenuCommand::reportProblem);
    harness.machine.settle();
    // Counts by prefix, since the rest of the entry is the status text, which this test leaves
    // open. Exactly one report may arrive once the pending work has run.
    EXPECT_EQ(std::count_if(harness.calls.begin(), harness.calls.end(),
                            [](const std::string& call) { return call.starts_with("report "); }),
              1);
}

} // namespace
} // namespace lorvo::testing
