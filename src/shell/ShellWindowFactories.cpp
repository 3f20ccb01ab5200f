#include "shell/ShellWindowFactories.h"

#include "shell/EditorWindow.h"

namespace lorvo {

ShellWindowFactories makeShellWindowFactories(std::function<const std::vector<Menu>&()> menus,
                                              DelegateCommands commands) {
    ShellWindowFactories factories;
    factories.editor = [menus, commands](AppModel& model, std::function<void()> openSettings) {
        return std::make_unique<QtEditorWindow>(makeEmptyEditorContent(model, std::move(openSettings)), menus(),
                                                commands);
    };
    return factories;
}

} // namespace lorvo
