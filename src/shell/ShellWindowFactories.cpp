#include "shell/ShellWindowFactories.h"

#include "shell/EditorWindow.h"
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
                                              DelegateCommands commands) {
    ShellWindowFactories factories;
    factories.editor = [menus, commands](AppModel& model, std::function<void()> openSettings) {
        return std::make_unique<QtEditorWindow>(makeEmptyEditorContent(model, std::move(openSettings)), menus(),
                                                commands);
    };
    factories.layerStatus = [](AppModel& model) { return std::make_unique<LayerStatusOverlay>(model); };
    return factories;
}

} // namespace lorvo
