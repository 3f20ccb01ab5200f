#include "shell/ShellWindowFactories.h"

#include "app/AccessibilityManager.h"
#include "app/LorvoController.h"
#include "editor/LayerEditorView.h"
#include "history/ProfileHistoryPage.h"
#include "shell/QtEditorWindow.h"
#include "ui/kit/KeyboardPresentation.h"
#include "windows/LayerStatusController.h"
#include "windows/LayerStatusView.h"
#include "windows/OverlaySurface.h"
#include "windows/SettingsWindow.h"

namespace lorvo {

namespace {

class LayerStatusOverlay final : public LayerStatusHandle {
public:
    explicit LayerStatusOverlay(AppModel& model)
        : controller_(model, layerStatusPanels(), &qtMainScreen, KeyboardPresentation::shared()) {}
    void update(const std::vector<LayerActivity>& layers) override { controller_.update(layers); }

private:
    LayerStatusController controller_;
};

// The settings window's controller with the services its pages reach: the
// application controller's login item, state announcement and sync, the
// update checks, and the help page on input access.
class SettingsWindowHandle final : public PreferencesHandle {
public:
    SettingsWindowHandle(AppModel& model, UpdateController& updates, Workspace& workspace)
        : controller_(settingsWindows(model, services_, KeyboardPresentation::shared())) {
        services_.switches.updates = &updates;
        services_.switches.bundle = BundleInfo::main();
        // In the application the model's controller is always Lorvo's own.
        if (auto* lorvo = dynamic_cast<LorvoController*>(&model.controller())) {
            services_.switches.launchAtLogin = &lorvo->launchAtLogin();
            services_.switches.stateChanged = [lorvo] {
                if (lorvo->onStateChanged) lorvo->onStateChanged();
            };
            services_.sync = &lorvo->sync();
        }
        services_.openAccessibilitySettings = [&workspace] {
            workspace.openURL(AccessibilityManager::settingsURL(), [](bool) {});
        };
        // The pages redraw on the model's announcement; whoever else hears the updates keeps hearing them.
        updates.onChange = [previous = std::move(updates.onChange), &model] {
            if (previous) previous();
            model.announceChange();
        };
    }

    void show(std::optional<SettingsPage> page) override {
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
};

} // namespace

ShellWindowFactories makeShellWindowFactories(std::function<const std::vector<Menu>&()> menus,
                                              DelegateCommands commands, Workspace& workspace) {
    ShellWindowFactories factories;
    installMainMenuBuilder(std::move(menus), std::move(commands));
    // The workspace outlives every window, so the pages may keep it.
    LayerEditorView::setHistoryPageFactory([&workspace](const LayerEditorView::HistoryPage& page) -> QWidget* {
        return ProfileHistoryPage::forApplication(page.model, page.profileID, page.close, page.history, workspace);
    });
    factories.editor = [](AppModel& model, std::function<void()> openSettings) {
        return std::make_unique<QtEditorWindow>(
            model, new LayerEditorView(model, KeyboardPresentation::shared(), std::move(openSettings)));
    };
    factories.layerStatus = [](AppModel& model) { return std::make_unique<LayerStatusOverlay>(model); };
    factories.preferences = [&workspace](AppModel& model, UpdateController& updates) {
        return std::make_unique<SettingsWindowHandle>(model, updates, workspace);
    };
    return factories;
}

} // namespace lorvo
