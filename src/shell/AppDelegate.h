// SPDX-License-Identifier: MIT
#pragma once

#include "app/LorvoController.h"
#include "app/UpdateController.h"
#include "base/LivenessToken.h"
#include "editing/AppModel.h"
#include "editing/EditingPlatform.h"
#include "platform/UserDefaults.h"
#include "shell/LaunchOptions.h"
#include "shell/MainMenu.h"
#include "shell/ProfileStoreOpening.h"
#include "shell/ShellWindows.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// Whether the application presents itself as one with windows (regular) or as
// a background item (accessory). Linux desktops have no such switch: the
// delegate keeps it as a recorded state, which tells when it has a window open
// that the user works in.
enum class ActivationPolicy { accessory, regular };

// What the delegate asks of the application around it. Main thread.
struct AppDelegateHost {
    Scheduler* scheduler = nullptr;
    // A user-defaults suite: the user's own for none, else the named one.
    std::function<std::shared_ptr<UserDefaults>(std::optional<std::string_view> suite)> userDefaults;
    // Opens the profile database of a normal launch (older instances are ended first).
    std::function<std::expected<std::shared_ptr<ProfileStore>, ProfileStoreOpeningFailure>(const UserDefaults&)>
        openProfileStore;
    // The rest of the controller's services, around its preferences and store.
    std::function<LorvoController::Services(std::shared_ptr<AppPreferences>, std::shared_ptr<ProfileStore>)>
        controllerServices;
    // What the model asks of the desktop; it outlives the delegate.
    std::function<EditingPlatform()> editingPlatform;
    std::function<std::unique_ptr<UpdateController>()> makeUpdates;
    // The model was just made (the keyboard pictures' observer is connected to it).
    std::function<void(AppModel&)> modelCreated;
    ShellWindowFactories windows;

    // Gives the application its dark look; installs the main menu.
    std::function<void()> applyDarkAppearance;
    std::function<void()> installMainMenu;
    // Brings the application forward, ignoring other applications.
    std::function<void()> activate;
    std::function<bool()> hasVisibleWindows;
    // Opens a link with the desktop's handler.
    std::function<void(const std::string& url)> openURL;
    // Hands the status line to the problem report.
    std::function<void(const std::string& status)> reportProblem;
    // Ends the main loop; the delegate's `terminate` follows.
    std::function<void()> quit;
};

// The application delegate: owns the controller, the model and the
// controllers of every window and overlay, chooses between the normal launch
// and the preview, builds the editor window, answers reopening, the menus'
// commands and quitting, and turns the controller's callbacks into window
// actions. One per process; main thread.
class AppDelegate {
public:
    // Builds the controller (opening the profile store in a normal launch);
    // the alert and exit status when the store cannot be opened.
    static std::expected<std::unique_ptr<AppDelegate>, ProfileStoreOpeningFailure> make(LaunchOptions options,
                                                                                        AppDelegateHost host);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Once the main loop runs: the look, the menu, the model, then the normal
    // start or the preview's window.
    void finishLaunching();
    void startNormally();
    void openEditor();
    // The application was started again or asked to show itself while it runs.
    // Always true.
    bool reopen();
    // The editor window was closed.
    void editorWindowClosed();
    // At quit: stops the controller (which puts every key and the Caps Lock mapping back).
    void terminate();

    // The delegate's menu commands; `tag` is the preset's index for newFromPreset.
    void perform(MenuCommand command, int tag = -1);
    void openSettings(std::optional<SettingsPage> page = std::nullopt);

    // The controller's callbacks, as the normal start installs them.
    void stateChanged();
    void activeLayersChanged(const std::vector<LayerActivity>& layers);
    void onboardingClosed();

    const LaunchOptions& options() const { return options_; }
    ActivationPolicy activationPolicy() const { return activationPolicy_; }
    void setActivationPolicy(ActivationPolicy policy) { activationPolicy_ = policy; }
    LorvoController& controller() { return *controller_; }
    AppModel* model() { return model_.get(); }
    UpdateController* updates() { return updates_.get(); }
    EditorWindowHandle* editorWindow() { return editorWindow_.get(); }
    MenuBarHandle* menuBar() { return menuBar_.get(); }
    CheatSheetHandle* cheatSheet() { return cheatSheet_.get(); }
    LayerStatusHandle* layerStatus() { return layerStatus_.get(); }
    PermissionWindowHandle* onboarding() { return onboarding_.get(); }
    PreferencesHandle* preferences() { return preferences_.get(); }
    bool isStarted() const { return started_; }

private:
    AppDelegate(LaunchOptions options, AppDelegateHost host, std::unique_ptr<LorvoController> controller,
                std::shared_ptr<UserDefaults> defaults);
    PreferencesHandle* preferencesController();
    void showOnboarding();
    void newProfileFromPreset(int tag);

    LaunchOptions options_;
    AppDelegateHost host_;
    std::shared_ptr<UserDefaults> defaults_;
    std::unique_ptr<LorvoController> controller_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<UpdateController> updates_;
    std::unique_ptr<MenuBarHandle> menuBar_;
    std::unique_ptr<CheatSheetHandle> cheatSheet_;
    std::unique_ptr<LayerStatusHandle> layerStatus_;
    std::unique_ptr<EditorWindowHandle> editorWindow_;
    std::unique_ptr<PermissionWindowHandle> onboarding_;
    std::unique_ptr<PreferencesHandle> preferences_;
    ActivationPolicy activationPolicy_ = ActivationPolicy::accessory;
    bool started_ = false;
    bool terminated_ = false;
    LivenessToken<AppDelegate> self_{this};
};

} // namespace lorvo
