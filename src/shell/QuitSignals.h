#pragma once

#include <functional>

namespace lorvo {

// SIGINT, SIGTERM and SIGHUP end the application the way Quit does (the main
// loop returns and the controller puts every key back), instead of killing it
// with keyboards held. The handler only writes to a pipe; `onQuit` runs on the
// main loop. Installed first thing, before anything grabs a keyboard.
void installQuitSignals(std::function<void(int signal)> onQuit);

} // namespace lorvo
