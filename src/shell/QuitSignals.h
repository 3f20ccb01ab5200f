// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace lorvo {

// Ends the main loop whatever windows are open; the application then stops
// the controller (every key released, the keyboards given back). The windows
// only hide when they are closed, and refuse the close that Qt's own quit()
// asks of each of them first, which would keep the application running.
void quitApplication();

// SIGINT, SIGTERM and SIGHUP end the application the way Quit does (the main
// loop returns and the controller puts every key back), instead of killing it
// with keyboards held. The handler only writes to a pipe; `onQuit` runs on the
// main loop. Installed first thing, before anything grabs a keyboard.
void installQuitSignals(std::function<void(int signal)> onQuit);

} // namespace lorvo
