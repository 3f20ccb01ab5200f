// SPDX-License-Identifier: MIT
#pragma once

#include "app/ControllerHarness.h"
#include "platform/sim/SimApplicationBundles.h"
#include "platform/sim/SimFilePanels.h"
#include "platform/sim/SimModifierKeys.h"
#include "platform/sim/SimPasteboard.h"
#include "shell/AppDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lorvo::testing {

// What the fake windows were asked to do, in order, as "window.call" lines.
using Calls = std::vector<std::string>;

// Stands in for the editor window. Like the other fakes it writes into the harness's log by
// reference, so the log must outlive the window, and the order of entries holds across all
// windows. It becomes visible through showInFront() and not by being made or centred.
struct FakeEditor final : EditorWindowHandle {
    explicit FakeEditor(Calls& log) : calls(log) {}
    void center() override { calls.push_back("editor.center"); }
    void showInFront() override {
        visible = true;
        calls.push_back("editor.showInFront");
    }
    void setFloating(bool floating) override { calls.push_back(floating ? "editor.floating" : "editor.normal"); }
    bool isVisible() const override { return visible; }
    // The user closes the window.
    void close() {
        visible = false;
        // The window is already marked hidden when the handler runs, so a delegate that asks
        // isVisible() from inside it sees a closed editor. The handler may be unset.
        if (onClose) onClose();
    }
    Calls& calls;
    bool visible = false;
};

// The panel's button callbacks are not declared here; they come with the handle, and tests call
// them through the harness's menuBar pointer.
struct FakeMenuBar final : MenuBarHandle {
    explicit FakeMenuBar(Calls& log) : calls(log) {}
    void updateStatusButton() override { calls.push_back("menuBar.updateStatusButton"); }
    void showPanel() override { calls.push_back("menuBar.showPanel"); }
    Calls& calls;
};

// Starts enabled, so a test that expects "on" has to look for the log entry as well.
struct FakeCheatSheet final : CheatSheetHandle {
    explicit FakeCheatSheet(Calls& log) : calls(log) {}
    bool isEnabled() const { return enabled; }
    void settingChanged(bool on) override {
        enabled = on;
        calls.push_back(on ? "cheatSheet.setting on" : "cheatSheet.setting off");
    }
    void activeLayersChanged(const std::vector<LayerActivity>& layers) override {
        // Logs the index of the last layer, not the count: layers 1 and 2 give "cheatSheet.layers
        // 2". The empty list is split off because back() is undefined on it.
        calls.push_back("cheatSheet.layers " +
                        (layers.empty() ? std::string("none") : std::to_string(layers.back().index)));
    }
    Calls& calls;
    bool enabled = true;
};

struct FakeLayerStatus final : LayerStatusHandle {
    explicit FakeLayerStatus(Calls& log) : calls(log) {}
    void update(const std::vector<LayerActivity>& layers) override {
        // Logs the count, so an empty list gives "layerStatus.update 0".
        calls.push_back("layerStatus.update " + std::to_string(layers.size()));
    }
    Calls& calls;
};

struct FakePermission final : PermissionWindowHandle {
    explicit FakePermission(Calls& log) : calls(log) {}
    void show() override {
        visible = true;
        calls.push_back("onboarding.show");
    }
    // Hides the window without running the close callback; a test that wants the user's closing
    // calls close itself.
    void closeWindow() override {
        visible = false;
        calls.push_back("onboarding.closeWindow");
    }
    bool isVisible() const override { return visible; }
    Calls& calls;
    bool visible = false;
    // Filled in by the harness's factory right after construction. Calling one that is still empty
    // would throw std::bad_function_call.
    std::function<void()> openSettings;
    std::function<void()> openEditor;
    std::function<void()> close;
};

struct FakePreferences final : PreferencesHandle {
    explicit FakePreferences(Calls& log) : calls(log) {}
    void show(std::optional<SettingsPage> page) override {
        visible = true;
        // Indexed by the enumerator's value, so the names must keep the order of SettingsPage; a
        // new page needs a name here, or the lookup reads past the array.
        static const char* names[] = {"general", "sync", "about"};
        calls.push_back(std::string("settings.show ") + (page ? names[static_cast<int>(*page)] : "current"));
    }
    bool isVisible() const override { return visible; }
    Calls& calls;
    bool visible = false;
};

// The delegate over the simulated machine of the controller tests, fake
// windows that write down what they are asked, in-memory defaults per suite
// and a profile store the test can make fail to open.
struct DelegateHarness {
    // Without arguments this is the normal launch.
    explicit DelegateHarness(std::vector<std::string> arguments = {}) : options(LaunchOptions::parse(arguments)) {}

    // The callbacks capture this, so the harness must not move and must outlive the delegate that
    // is given the host.
    AppDelegateHost host() {
        AppDelegateHost host;
        host.scheduler = &machine.scheduler;
        host.userDefaults = [this](std::optional<std::string_view> suite) {
            const std::string name(suite.value_or("standard"));
            suitesMade.push_back(name);
            // Inserts an empty entry for an unknown name, which the next line fills. A suite that
            // the test stored beforehand is kept, and repeated requests get the same object.
            auto& defaults = suites[name];
            if (!defaults) defaults = std::make_shared<InMemoryUserDefaults>();
            return defaults;
        };
        host.openProfileStore =
            [this](const UserDefaults&) -> std::expected<std::shared_ptr<ProfileStore>, ProfileStoreOpeningFailure> {
            calls.push_back("openProfileStore");
            // Checked at the moment of opening, so a test has to set the failure before it makes
            // the delegate.
            if (storeFailure) return std::unexpected(*storeFailure);
            // The machine keeps its own pointer, so the controller works on the same store that
            // the simulated machine knows.
            return std::shared_ptr<ProfileStore>(machine.store);
        };
        host.controllerServices = [this](std::shared_ptr<AppPreferences> preferences,
                                         std::shared_ptr<ProfileStore> store) {
            calls.push_back("controllerServices");
            // Moves the prepared services out of the machine, so one harness serves one launch.
            // The preferences and the store are then replaced by those the delegate passes in,
            // which makes both sides share them.
            LorvoController::Services services = std::move(machine.built);
            services.preferences = std::move(preferences);
            services.profileStore = std::move(store);
            return services;
        };
        host.editingPlatform = [this] {
            // Passes the harness's own simulations, so a test can queue a panel's answer and read
            // the requests afterwards.
            return EditingPlatform{panels, pasteboard, *machine.frontmost, modifierKeys, applications};
        };
        host.windows.editor = [this](AppModel&, std::function<void()> openSettings) {
            calls.push_back("editor.made");
            auto made = std::make_unique<FakeEditor>(calls);
            // Keeps a plain pointer while ownership goes to the delegate; it is valid for as long
            // as the delegate keeps the window.
            editor = made.get();
            editorOpenSettings = std::move(openSettings);
            return made;
        };
        host.windows.menuBar = [this](AppModel&, UpdateController*) {
            calls.push_back("menuBar.made");
            auto bar = std::make_unique<FakeMenuBar>(calls);
            menuBar = bar.get();
            return bar;
        };
        host.windows.cheatSheet = [this](AppModel&) {
            calls.push_back("cheatSheet.made");
            auto sheet = std::make_unique<FakeCheatSheet>(calls);
            cheatSheet = sheet.get();
            return sheet;
        };
        // No pointer is kept, as the overlay's log entries are all that the tests look at.
        host.windows.layerStatus = [this](AppModel&) {
            calls.push_back("layerStatus.made");
            return std::make_unique<FakeLayerStatus>(calls);
        };
        host.windows.permission = [this](AppModel&, LorvoController&, UpdateController*,
                                         std::function<void()> openSettings, std::function<void()> openEditor,
                                         std::function<void()> close) {
            calls.push_back("onboarding.made");
            auto window = std::make_unique<FakePermission>(calls);
            // The callbacks are stored in the fake, so a test can press the window's buttons by
            // calling them.
            window->openSettings = std::move(openSettings);
            window->openEditor = std::move(openEditor);
            window->close = std::move(close);
            onboarding = window.get();
            return window;
        };
        host.windows.preferences = [this](AppModel&, LorvoController&, UpdateController&) {
            calls.push_back("settings.made");
            return std::make_unique<FakePreferences>(calls);
        };
        host.makeUpdates = [this] {
            return std::make_unique<UpdateController>(
                machine.log, BundleInfo{}, [](UpdaterDelegate&) -> std::unique_ptr<Updater> { return nullptr; },
                [this] { return machine.scheduler.wallNow(); });
        };
        host.applyDarkAppearance = [this] { calls.push_back("darkAppearance"); };
        host.installMainMenu = [this] { calls.push_back("mainMenu"); };
        host.activate = [this] { calls.push_back("activate"); };
        host.hasVisibleWindows = [this] { return visibleWindows; };
        host.openURL = [this](const std::string& url) { calls.push_back("open " + url); };
        host.reportProblem = [this](const std::string& status) { calls.push_back("report " + status); };
        host.quit = [this] { calls.push_back("quit"); };
        // Runs last, so it can replace anything set above.
        if (customise) customise(host);
        return host;
    }

    // Makes the delegate and runs the launch.
    AppDelegate& launch() {
        auto made = AppDelegate::make(options, host());
        // Fails loudly, since a reference to return does not exist; tests of the failure call
        // AppDelegate::make themselves.
        if (!made) throw std::runtime_error("the store did not open");
        // Stored before finishLaunching(), so harness.delegate is already set while the launch
        // makes its calls.
        delegate = std::move(*made);
        delegate->finishLaunching();
        return *delegate;
    }

    // The calls from the first one that starts with `prefix` on.
    Calls callsSince(const std::string& first) const {
        // An entry has to equal the argument in full. If none does, the result is empty and not an
        // error.
        auto at = std::find(calls.begin(), calls.end(), first);
        return Calls(at, calls.end());
    }

    // Declared first and so destroyed last: the delegate uses its scheduler until the end.
    ControllerHarness machine;
    LaunchOptions options;
    // Changes the host before the delegate is made (real windows in place of fakes).
    std::function<void(AppDelegateHost&)> customise;
    std::map<std::string, std::shared_ptr<InMemoryUserDefaults>> suites;
    // Holds one entry per request, in order and with repeats.
    std::vector<std::string> suitesMade;
    std::optional<ProfileStoreOpeningFailure> storeFailure;
    SimFilePanels panels;
    SimPasteboard pasteboard;
    SimModifierKeys modifierKeys;
    SimApplicationBundles applications;
    bool visibleWindows = false;
    Calls calls;
    // These pointers are null until the factory has run, and dangle once the delegate is gone.
    FakeEditor* editor = nullptr;
    FakeMenuBar* menuBar = nullptr;
    FakeCheatSheet* cheatSheet = nullptr;
    FakePermission* onboarding = nullptr;
    std::function<void()> editorOpenSettings;
    // Declared last, so it is destroyed first, while the log and the simulations that its windows
    // and callbacks refer to still exist.
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace lorvo::testing
