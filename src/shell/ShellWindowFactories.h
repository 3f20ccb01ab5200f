// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"
#include "platform/Workspace.h"
#include "shell/MenuBarBuilder.h"
#include "shell/ShellWindows.h"

#include <functional>
#include <vector>

namespace lorvo {

class KeyboardPresentation;

// The windows of this build, each handed the main menu's tables and the
// delegate's commands. Windows that are not part of the build yet have no factory.
// `workspace` opens the history page's help link and the status panel's help
// on getting access; every keyboard picture and key name follows `keyboard`;
// both outlive the windows. The status item logs to `log`.
ShellWindowFactories makeShellWindowFactories(std::function<const std::vector<Menu>&()> menus,
                                              DelegateCommands commands, Workspace& workspace,
                                              KeyboardPresentation& keyboard, std::shared_ptr<Log> log = nullptr);

} // namespace lorvo
