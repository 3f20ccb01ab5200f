#include "shell/ShellWindowFactories.h"

#include "editor/LayerEditorView.h"
#include "shell/QtEditorWindow.h"
#include "ui/kit/KeyboardPresentation.h"
#include "windows/LayerStatusController.h"
#include "windows/LayerStatusView.h"
#include "windows/OverlaySurface.h"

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

} // namespace

ShellWindowFactories makeShellWindowFactories(std::function<const std::vector<Menu>&()> menus,
                                              DelegateCommands commands, Workspace& workspace) {
    ShellWindowFactories factories;
    installMainMenuBuilder(std::move(menus), std::move(commands));
    // The history page (src/history) is not linked in yet: it and the editor
    // both define lorvo::fillBackground, so the sidebar offers no history.
    (void)workspace;
    factories.editor = [](AppModel& model, std::function<void()> openSettings) {
        return std::make_unique<QtEditorWindow>(
            model, new LayerEditorView(model, KeyboardPresentation::shared(), std::move(openSettings)));
    };
    factories.layerStatus = [](AppModel& model) { return std::make_unique<LayerStatusOverlay>(model); };
    return factories;
}

} // namespace lorvo
