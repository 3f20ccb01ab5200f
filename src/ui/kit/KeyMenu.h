// SPDX-License-Identifier: MIT
#pragma once

#include <QMenu>

#include <optional>
#include <string>

namespace lorvo {

class AppModel;

// The context menu of a key on the drawn keyboard: the items of the editing
// model's key menu, read when the menu is made (the model decides titles and
// enabled states), each running its command on the model.
class KeyMenu : public QMenu {
public:
    KeyMenu(AppModel& model, std::optional<std::string> key, QWidget* parent = nullptr);
};

} // namespace lorvo
