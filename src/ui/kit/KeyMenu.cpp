// SPDX-License-Identifier: MIT
#include "ui/kit/KeyMenu.h"

#include "editing/MappingSelectionMenu.h"

namespace lorvo {

KeyMenu::KeyMenu(AppModel& model, std::optional<std::string> key, QWidget* parent) : QMenu(parent) {
    const MappingSelectionMenu menu(model, std::move(key));
    for (const auto& item : menu.items()) {
        if (item.startsGroup && !actions().isEmpty()) addSeparator();
        QAction* action = addAction(QString::fromStdString(item.title));
        action->setEnabled(item.isEnabled);
        // The menu is made each time it opens and closes before the model could go away.
        connect(action, &QAction::triggered, this, [menu, command = item.command] { menu.run(command); });
    }
}

} // namespace lorvo
