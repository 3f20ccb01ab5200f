#pragma once

#include "shell/MenuBarBuilder.h"
#include "shell/ShellWindows.h"

#include <functional>
#include <vector>

namespace lorvo {

// The windows of this build, each handed the main menu's tables and the
// delegate's commands. Windows that are not part of the build yet have no factory.
ShellWindowFactories makeShellWindowFactories(std::function<const std::vector<Menu>&()> menus,
                                              DelegateCommands commands);

} // namespace lorvo
