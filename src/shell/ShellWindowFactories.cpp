// SPDX-License-Identifier: MIT
#include "shell/ShellWindowFactories.h"

#include "app/BundleInfo.h"
#include "app/ControllerProfileSync.h"
#include "app/LorvoController.h"
#include "cheatsheet/CheatSheetController.h"
#include "cheatsheet/CheatSheetView.h"
#include "editor/LayerEditorView.h"
#include "history/ProfileHistoryPage.h"
#include "onboarding/OnboardingWindow.h"
#include "onboarding/PermissionWindowController.h"
#include "platform/sim/InMemoryLog.h"
#include "settings/PreferencesView.h"
#include "settings/SettingsWindow.h"
#include "shell/HelpPages.h"
#include "shell/QtEditorWindow.h"
#include "shell/QuitSignals.h"
#include "syncviews/ProfileSyncSettingsView.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/OverlaySurface.h"
#include "ui/kit/ReduceMotion.h"
#include "windows/LayerStatusController.h"
#include "windows/LayerStatusView.h"
#include "windows/MenuBarController.h"
#include "windows/MenuPanelWindow.h"
#include "windows/QtStatusItem.h"

namespace lorvo {

namespace {

// Connects the application's windows and overlays to the rest of the program. Small adapter
// classes each own a concrete controller behind a handle interface and pass calls down to it,
// while callbacks travel back up. `makeShellWindowFactories` registers the hooks for menus and
// pages, then returns functions that build an adapter or the editor window on demand. The model,
// workspace, keyboard and application controller are held by reference throughout, so they have to
// outlive what is built here.
class LayerStatusOverlay final : public LayerStatusHandle {
public:
    // The screen is passed as a function, not as a result, so the controller can ask for it when
    // it needs it.
    LayerStatusOverlay(AppModel& model, KeyboardPresentation& keyboard)
        : controller_(model, layerStatusPanels(), &qtMainScreen, keyboard) {}
    void update(const std::vector<LayerActivity>& layers) override { controller_.update(layers); }

private:
    LayerStatusController controller_;
};

// The status item in the desktop's tray and its panel.
class TrayMenuBar final : public MenuBarHandle {
public:
    // `services` runs while `controller_` is still being constructed; it is static, so it cannot
    // touch the unfinished object. The callbacks are set afterwards, in the body.
    TrayMenuBar(AppModel& model, UpdateController* updates, Workspace& workspace, KeyboardPresentation& keyboard,
                std::shared_ptr<Log> log)
        : controller_(model, services(model, updates, workspace, keyboard, std::move(log))) {
        // The handle's own callback is looked up when the event comes, so it may be set after
        // construction or left empty. The lambda holds `this`, which ties it to this object's
        // address.
        controller_.onOpenEditor = [this] {
            if (onOpenEditor) onOpenEditor();
        };
        controller_.onOpenPreferences = [this] {
            if (onOpenPreferences) onOpenPreferences();
        };
    }
    void updateStatusButton() override { controller_.updateStatusButton(); }
    void showPanel() override { controller_.showPanel(); }

private:
    static MenuBarController::Services services(AppModel& model, UpdateController* updates, Workspace& workspace,
                                                KeyboardPresentation& keyboard, std::shared_ptr<Log> log) {
        MenuBarController::Services made;
        made.statusItem = std::make_unique<QtStatusItem>();
        const std::string name = appDisplayName();
        // The controller calls this later, after `services` has returned, so the name is captured
        // by value and the rest refers to objects that live longer. `updates` is a plain pointer,
        // passed on even when it is null.
        made.makePanel = [&model, updates, &workspace, &keyboard, name](MenuPanelActions actions) {
            MenuPanelView::Services panel;
            panel.updates = updates;
            panel.appName = name;
            // Lorvo's own help page on giving it the access, never a settings link of the desktop.
            panel.openAccessHelp = [&workspace] { workspace.openURL(HelpPages::inputAccessAddress(), [](bool) {}); };
            return std::make_unique<MenuPanelWindow>(
                new MenuPanelView(model, keyboard, std::move(actions), std::move(panel)));
        };
        made.updates = updates;
        made.quit = &quitApplication;
        // A missing log is replaced by one in memory, so the controller gets a log in either case.
        made.log = log ? std::move(log) : std::make_shared<InMemoryLog>();
        made.appName = name;
        return made;
    }

    MenuBarController controller_;
};

class CheatSheetOverlay final : public CheatSheetHandle {
public:
    // The reduced-motion setting is passed as a function too, so a change made while the program
    // runs can be seen without building the overlay again.
    CheatSheetOverlay(AppModel& model, KeyboardPresentation& keyboard)
        : controller_(model, cheatSheetPanels(model, keyboard), &qtMainScreen, &ReduceMotion::isOn) {}
    void settingChanged(bool enabled) override { controller_.settingChanged(enabled); }
    void activeLayersChanged(const std::vector<LayerActivity>& layers) override {
        controller_.activeLayersChanged(layers);
    }

private:
    CheatSheetController controller_;
};

// The login and update switches' services, in the onboarding window and the
// settings, come from the application controller, which outlives both
// windows: its login item and its state announcement.
SwitchServices switchServices(LorvoController& controller, UpdateController* updates) {
    SwitchServices services;
    services.launchAtLogin = &controller.launchAtLogin();
    // The handler is read from the controller at each announcement, not copied here, so one that
    // is set or replaced later is the one that runs.
    services.stateChanged = [&controller] {
        if (controller.onStateChanged) controller.onStateChanged();
    };
    // Passed on as it is, null included: the permission window takes a pointer that may be null,
    // while the settings window gives the address of a reference.
    services.updates = updates;
    services.bundle = BundleInfo::main();
    return services;
}

class PermissionWindows final : public PermissionWindowHandle {
public:
    // `onOpenSettings` goes to both the controller and the windows it makes, so it is copied each
    // time. The callbacks that are needed once are moved.
    PermissionWindows(AppModel& model, KeyboardPresentation& keyboard, LorvoController& controller,
                      UpdateController* updates, std::function<void()> onOpenSettings,
                      std::function<void()> onOpenEditor, std::function<void()> onClose)
        : services_(switchServices(controller, updates)),
          controller_(model, onOpenSettings, std::move(onClose),
                      permissionWindows(model, keyboard, services_, onOpenSettings, std::move(onOpenEditor))) {}
    void show() override { controller_.show(); }
    void closeWindow() override { controller_.closeWindow(); }
    bool isVisible() const override {
        // The cast gives null both when there is no window and when the window is not a widget,
        // and either counts as not visible.
        const auto* window = dynamic_cast<const QWidget*>(controller_.window());
        return window && window->isVisible();
    }

private:
    // Declared before `controller_`, because members are constructed in this order and the
    // controller's initializer uses the filled services.
    SwitchServices services_;
    PermissionWindowController controller_;
};

// The settings window's controller with the services its pages reach: the
// application controller's login item, state announcement and sync, the
// update checks, and the help page on input access.
class SettingsWindowHandle final : public PreferencesHandle {
public:
    // `services_` exists but is still unfilled when `settingsWindows` receives it; the body sets
    // its fields afterwards. Nothing may therefore read them while the controller is being
    // constructed.
    SettingsWindowHandle(AppModel& model, LorvoController& controller, UpdateController& updates, Workspace& workspace,
                         KeyboardPresentation& keyboard)
        : controller_(settingsWindows(model, services_, keyboard)) {
        services_.switches = switchServices(controller, &updates);
        services_.sync = &controller.sync();
        services_.openAccessibilitySettings = [&workspace] {
            workspace.openURL(HelpPages::inputAccessAddress(), [](bool) {});
        };
        // The pages redraw on the model's announcement.
        updateChanges_ = updates.observeChanges([&model] { model.announceChange(); });
    }

    // Translates the shell's page names into the settings window's own, so the two enumerations
    // stay independent. A page added to `SettingsPage` needs a case here, or the call falls
    // through without showing anything.
    void show(std::optional<SettingsPage> page) override {
        // No page asked for: the controller decides which one appears.
        if (!page) return controller_.show();
        switch (*page) {
        case SettingsPage::general: return controller_.show(PreferencesPage::general);
        case SettingsPage::sync: return controller_.show(PreferencesPage::sync);
        case SettingsPage::about: return controller_.show(PreferencesPage::about);
        }
    }
    bool isVisible() const override { return controller_.isVisible(); }

private:
    PreferencesServices services_;
    PreferencesWindowController controller_;
    // Declared last, so it is destroyed first, ahead of the controller and the services.
    Subscription updateChanges_;
};

} // namespace

// Does two kinds of wiring. The menu builder and the two page factories are registered on the
// window classes themselves and take effect beyond the returned value; the rest is returned as
// functions, and no window is built until one of them is called. Both kinds keep references to
// `workspace` and `keyboard`.
ShellWindowFactories makeShellWindowFactories(std::function<const std::vector<Menu>&()> menus,
                                              DelegateCommands commands, Workspace& workspace,
                                              KeyboardPresentation& keyboard, std::shared_ptr<Log> log) {
    ShellWindowFactories factories;
    // Registered before any factory is handed out, so windows made through them come after the
    // menu builder is in place.
    installMainMenuBuilder(std::move(menus), std::move(commands));
    // The workspace and the keyboard outlive every window, so the pages may keep them.
    LayerEditorView::setHistoryPageFactory(
        [&workspace, &keyboard](const LayerEditorView::HistoryPage& page) -> QWidget* {
            return ProfileHistoryPage::forApplication(page.model, page.profileID, page.close, page.history, workspace,
                                                      keyboard);
        });
    // The Sync page shows the application controller's sync controller; without
    // one (another kind of sync) the page says that sync is unavailable.
    PreferencesView::setSyncPageFactory([&workspace](const PreferencesView::SyncPageRequest& request) -> QWidget* {
        // A null `request.sync` also casts to null, so no sync at all and a different kind of sync
        // take the same way out.
        auto* sync = dynamic_cast<ControllerProfileSync*>(request.sync);
        if (!sync) return nullptr;
        return new ProfileSyncSettingsView(
            sync->controller(), nullptr, nullptr, [&workspace](const std::string& section) {
                // The page names only a section; the address of the sync help page is put together
                // here, and the result of opening it is ignored.
                workspace.openURL(HelpPages::address(HelpPages::sync, section), [](bool) {});
            });
    });
    factories.editor = [&keyboard](AppModel& model, std::function<void()> openSettings) {
        // The view takes `openSettings` directly, since the window handle has no part in opening
        // the settings. The handle then makes the view the window's central widget, which gives Qt
        // its ownership.
        return std::make_unique<QtEditorWindow>(model, new LayerEditorView(model, keyboard, std::move(openSettings)));
    };
    factories.cheatSheet = [&keyboard](AppModel& model) {
        return std::make_unique<CheatSheetOverlay>(model, keyboard);
    };
    factories.layerStatus = [&keyboard](AppModel& model) {
        return std::make_unique<LayerStatusOverlay>(model, keyboard);
    };
    factories.preferences = [&workspace, &keyboard](AppModel& model, LorvoController& controller,
                                                    UpdateController& updates) {
        return std::make_unique<SettingsWindowHandle>(model, controller, updates, workspace, keyboard);
    };
    // The log is captured by value, so the factory shares its ownership and can pass it to every
    // status item it makes, even after this function has returned.
    factories.menuBar = [&workspace, &keyboard, log](AppModel& model, UpdateController* updates) {
        return std::make_unique<TrayMenuBar>(model, updates, workspace, keyboard, log);
    };
    factories.permission = [&keyboard](AppModel& model, LorvoController& controller, UpdateController* updates,
                                       std::function<void()> onOpenSettings, std::function<void()> onOpenEditor,
                                       std::function<void()> onClose) {
        // The argument order changes here: the factory takes the controller second, the class
        // takes the keyboard second. The three callbacks share one type, so the compiler would not
        // notice if two of them were swapped.
        return std::make_unique<PermissionWindows>(model, keyboard, controller, updates, std::move(onOpenSettings),
                                                   std::move(onOpenEditor), std::move(onClose));
    };
    return factories;
}

} // namespace lorvo
