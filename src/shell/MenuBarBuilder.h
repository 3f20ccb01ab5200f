// SPDX-License-Identifier: MIT
#pragma once

#include "shell/MainMenu.h"

#include <functional>
#include <vector>

class QMenuBar;
class QWidget;

namespace lorvo {

// What a window's content answers of the menus (the editor: undo, redo, copy,
// paste, paste to original keys, delete), asked after the focused text field.
class MenuResponder {
public:
    virtual ~MenuResponder() = default;
    virtual bool answers(MenuCommand command) const = 0;
    virtual bool allows(MenuCommand command) const = 0;
    virtual void perform(MenuCommand command) = 0;
};

// The delegate's commands, with the preset's index for "New from preset".
using DelegateCommands = std::function<void(MenuCommand command, int tag)>;

// Gives `window` its own menu bar with the main menu (Linux has no global one).
// Each item is enabled as `decideMenuCommand` says for the focus at the
// moment its menu opens, and decided again when it fires (a shortcut may fire
// while the menu is closed). The Window menu lists the application's open
// windows after its own items. `responder` may be null or change later.
QMenuBar* installMenuBar(QWidget& window, const std::vector<Menu>& menus, DelegateCommands delegate,
                         std::function<MenuResponder*()> responder = {});

// Adds the main menu to a window's existing menu bar. A window class that
// builds its own Edit menu passes `editMenu`, which adds it in its place.
void fillMenuBar(QWidget& window, QMenuBar& bar, const std::vector<Menu>& menus, DelegateCommands delegate,
                 std::function<MenuResponder*()> responder = {}, const std::function<void(QMenuBar&)>& editMenu = {});

// The focus's state as the menus see it, in `window`.
ResponderState responderState(QWidget& window, const MenuResponder* responder);

} // namespace lorvo
