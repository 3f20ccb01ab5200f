// SPDX-License-Identifier: MIT
#include "shell/AppDelegate.h"

#include "model/Profile.h"
#include "shell/HelpPages.h"
#include "storage/HistoryCheckpointPolicy.h"
#include "storage/UserDefaultsProfileHistoryStore.h"
#include "storage/UserDefaultsProfileStore.h"

namespace lorvo {

// Builds the application's long-lived objects, opens its windows, and routes menu commands and
// controller callbacks to them. Construction goes defaults, preferences, store, controller, and
// ends early with the failure if the store does not open. Afterwards finishLaunching makes the
// model and takes one of two paths: the normal start, which wires the callbacks and starts the
// controller, or a single preview window. Window factories are optional, so the handles they fill
// are tested before use. Callbacks that lead back to the delegate are wrapped by self_, which the
// destructor ends first.
std::expected<std::unique_ptr<AppDelegate>, ProfileStoreOpeningFailure> AppDelegate::make(LaunchOptions options,
                                                                                          AppDelegateHost host) {
    // Preview mode works on its own suite, so that nothing it does reaches
    // the user's profiles; the suite is made once, here.
    auto defaults = host.userDefaults(options.previewSuiteName());
    // Preferences share the suite chosen above, so a preview's settings stay as separate as its
    // profiles.
    auto preferences = std::make_shared<AppPreferences>(defaults);
    std::shared_ptr<ProfileStore> store;
    if (options.uiPreview) {
        // Profiles and their history both go into the preview suite. The history takes its time
        // from the host's scheduler, which therefore has to be set before this call.
        store = std::make_shared<UserDefaultsProfileStore>(
            defaults, std::make_shared<UserDefaultsProfileHistoryStore>(defaults, wallClock(*host.scheduler)));
    } else {
        auto opened = host.openProfileStore(*defaults);
        // Returning here leaves no controller behind, so the caller has nothing to stop.
        if (!opened) return std::unexpected(opened.error());
        store = std::move(*opened);
    }
    auto controller = std::make_unique<LorvoController>(host.controllerServices(preferences, store));
    // The constructor is private, so std::make_unique could not call it. Options and host are
    // moved only now, after their last use above.
    return std::unique_ptr<AppDelegate>(
        new AppDelegate(std::move(options), std::move(host), std::move(controller), std::move(defaults)));
}

AppDelegate::AppDelegate(LaunchOptions options, AppDelegateHost host, std::unique_ptr<LorvoController> controller,
                         std::shared_ptr<UserDefaults> defaults)
    : options_(std::move(options)), host_(std::move(host)), defaults_(std::move(defaults)),
      controller_(std::move(controller)) {}

AppDelegate::~AppDelegate() {
    // Ended before any window goes, so that a guarded callback fired during the teardown does not
    // reach a half-destroyed delegate.
    self_.end();
    // The windows observe the model; they go first.
    preferences_.reset();
    onboarding_.reset();
    editorWindow_.reset();
    layerStatus_.reset();
    cheatSheet_.reset();
    menuBar_.reset();
    // Goes while the controller it was made over still exists; controller_ is destroyed with the
    // remaining members after this body.
    model_.reset();
}

void AppDelegate::finishLaunching() {
    if (host_.applyDarkAppearance) host_.applyDarkAppearance();
    if (host_.installMainMenu) host_.installMainMenu();
    model_ = std::make_unique<AppModel>(*controller_, host_.editingPlatform());
    // Captures a copy of the host's function and not the delegate, so the model can call it
    // without regard to the delegate's state.
    model_->onReportProblem = [report = host_.reportProblem](const std::string& status) {
        if (report) report(status);
    };
    // Comes before any window is made, so the model is already connected when the first one shows
    // it.
    if (host_.modelCreated) host_.modelCreated(*model_);
    if (host_.makeUpdates) updates_ = host_.makeUpdates();

    const auto window = options_.previewWindow();
    if (!window) {
        // No sync container is configured on this platform, so there is no
        // push registration before the start.
        startNormally();
        // Started from the applications menu while an older instance ran (it
        // has been ended): show what reopening the running one would have.
        if (options_.opensEditorAtStart()) reopen();
        return;
    }

    // The preview path does not call startNormally: the controller is left unstarted and started_
    // stays false.
    activationPolicy_ = ActivationPolicy::regular;
    switch (*window) {
    case PreviewWindow::onboarding:
        if (host_.windows.permission) {
            // The three callbacks are empty, so the previewed window's actions lead nowhere.
            onboarding_ = host_.windows.permission(
                *model_, *controller_, updates_.get(), [] {}, [] {}, [] {});
            onboarding_->show();
        }
        break;
    case PreviewWindow::settings: openSettings(); break;
    case PreviewWindow::panel:
        if (host_.windows.menuBar) {
            // The open-editor and open-settings callbacks are not set here, unlike in
            // startNormally.
            menuBar_ = host_.windows.menuBar(*model_, updates_.get());
            menuBar_->showPanel();
        }
        break;
    case PreviewWindow::editor:
        openEditor();
        if (editorWindow_) {
            editorWindow_->setFloating(true);
            editorWindow_->showInFront();
        }
        if (host_.activate) host_.activate();
        break;
    }
}

void AppDelegate::startNormally() {
    if (updates_) updates_->start(controller_->preferences().checksForUpdates());

    if (host_.windows.menuBar) {
        menuBar_ = host_.windows.menuBar(*model_, updates_.get());
        menuBar_->onOpenEditor = self_.guard([](AppDelegate& self) { self.openEditor(); });
        menuBar_->onOpenPreferences = self_.guard([](AppDelegate& self) { self.openSettings(); });
    }
    if (host_.windows.cheatSheet) {
        cheatSheet_ = host_.windows.cheatSheet(*model_);
        // Told its setting at once, because stateChanged passes it on only when the controller
        // next reports a change.
        cheatSheet_->settingChanged(controller_->preferences().showsCheatSheet());
    }
    if (host_.windows.layerStatus) layerStatus_ = host_.windows.layerStatus(*model_);
    if (host_.windows.permission)
        onboarding_ =
            host_.windows.permission(*model_, *controller_, updates_.get(), self_.guard([](AppDelegate& self) {
                if (self.host_.openURL) self.host_.openURL(HelpPages::inputAccessAddress());
            }),
                                     self_.guard([](AppDelegate& self) { self.openEditor(); }),
                                     self_.guard([](AppDelegate& self) { self.onboardingClosed(); }));

    // All four callbacks are in place before start() below, so a missing permission reported
    // during the start already finds the permission window made and showOnboarding connected.
    controller_->onStateChanged = self_.guard([](AppDelegate& self) { self.stateChanged(); });
    controller_->onPermissionMissing = self_.guard([](AppDelegate& self) { self.showOnboarding(); });
    controller_->onPermissionGranted = self_.guard([](AppDelegate& self) {
        if (self.onboarding_) self.onboarding_->closeWindow();
    });
    controller_->onActiveLayersChanged = self_.guard(
        [](AppDelegate& self, const std::vector<LayerActivity>& layers) { self.activeLayersChanged(layers); });
    controller_->start();
    started_ = true;
}

void AppDelegate::stateChanged() {
    if (menuBar_) menuBar_->updateStatusButton();
    // Sent on every state change, whether or not this setting is what changed, so the cheat sheet
    // receives repeated values.
    if (cheatSheet_) cheatSheet_->settingChanged(controller_->preferences().showsCheatSheet());
}

void AppDelegate::activeLayersChanged(const std::vector<LayerActivity>& layers) {
    if (cheatSheet_) cheatSheet_->activeLayersChanged(layers);
    if (layerStatus_) layerStatus_->update(layers);
}

void AppDelegate::onboardingClosed() {
    // Becomes a background item only if the editor is not showing. With the editor open when the
    // permission window closes, the policy stays regular.
    if (!editorWindow_ || !editorWindow_->isVisible()) activationPolicy_ = ActivationPolicy::accessory;
}

void AppDelegate::showOnboarding() {
    activationPolicy_ = ActivationPolicy::regular;
    if (onboarding_) onboarding_->show();
}

void AppDelegate::openEditor() {
    activationPolicy_ = ActivationPolicy::regular;
    // The handle is kept after the window closes, so a later call raises the same window; the
    // factory runs only the first time.
    if (editorWindow_) {
        if (host_.activate) host_.activate();
        editorWindow_->showInFront();
        return;
    }
    if (!host_.windows.editor || !model_) return;
    auto window = host_.windows.editor(*model_, self_.guard([](AppDelegate& self) { self.openSettings(); }));
    window->onClose = self_.guard([](AppDelegate& self) { self.editorWindowClosed(); });
    window->center();
    if (host_.activate) host_.activate();
    window->showInFront();
    editorWindow_ = std::move(window);
}

void AppDelegate::editorWindowClosed() {
    // Stopped for a preview too, since this comes before the preview's early return.
    if (model_) model_->edits().stop();
    if (options_.uiPreview) return;
    // Posted, so the switch happens after the closing has run its course. The guard covers a
    // delegate that is gone by the time the scheduler gets to it.
    host_.scheduler->post(self_.guard([](AppDelegate& self) { self.activationPolicy_ = ActivationPolicy::accessory; }));
}

bool AppDelegate::reopen() {
    // With a window on screen there is nothing to do. Otherwise input access decides: the editor
    // if it is granted, the permission window if not.
    if (host_.hasVisibleWindows && host_.hasVisibleWindows()) return true;
    if (controller_->isAccessibilityTrusted())
        openEditor();
    else
        showOnboarding();
    return true;
}

void AppDelegate::terminate() {
    // The flag is set before stop(), so a second call, even one made from within stop(), returns
    // at once.
    if (terminated_) return;
    terminated_ = true;
    controller_->stop();
}

PreferencesHandle* AppDelegate::preferencesController() {
    // Made on first request and kept. It needs the factory, the model and the update controller;
    // while one is lacking the result is null and openSettings does nothing.
    if (!preferences_ && host_.windows.preferences && model_ && updates_)
        preferences_ = host_.windows.preferences(*model_, *controller_, *updates_);
    return preferences_.get();
}

void AppDelegate::openSettings(std::optional<SettingsPage> page) {
    if (auto* settings = preferencesController()) settings->show(page);
}

void AppDelegate::newProfileFromPreset(int tag) {
    const auto& presets = Profile::presets();
    // The sign is tested before the cast, since -1, the default tag of perform, would become a
    // huge unsigned index. With three presets, tags 0 to 2 pass, while -1 and 3 return without
    // adding a profile.
    if (tag < 0 || static_cast<std::size_t>(tag) >= presets.size()) return;
    const Profile& preset = presets[static_cast<std::size_t>(tag)];
    // Uses model_ untested; perform has checked it before calling.
    model_->addProfile(preset, preset.name);
}

void AppDelegate::perform(MenuCommand command, int tag) {
    // Two switches split the commands: those here need no model and return, the rest fall through
    // to the check and the second switch. A new command that uses the model belongs in the second.
    switch (command) {
    case MenuCommand::about: openSettings(SettingsPage::about); return;
    case MenuCommand::openSettings: openSettings(); return;
    case MenuCommand::openEditor: openEditor(); return;
    case MenuCommand::quit:
        if (host_.quit) host_.quit();
        return;
    default: break;
    }
    // The profile commands work on the model, which exists once the launch ran.
    if (!model_) return;
    switch (command) {
    case MenuCommand::newProfile: model_->addNewProfile(); break;
    case MenuCommand::newFromPreset: newProfileFromPreset(tag); break;
    case MenuCommand::importProfile: model_->importProfile(); break;
    case MenuCommand::exportProfile: model_->exportProfile(model_->profileStore().manualProfile()); break;
    case MenuCommand::reportProblem: model_->reportProblem(); break;
    default: break;
    }
}

} // namespace lorvo
