#pragma once

#include <functional>

namespace lorvo {

// SIGINT, SIGTERM and SIGHUP end the application the way Quit does (the main
// loop returns and the controller puts every key back), instead of killing it
// with keyboards held. The handler only writes to a pipe; `onQuit` runs on the
// main loop. Installed first thing, before anything grabs a keyboard.
void installQuitSignals(std::function<void(int signal)> onQuit);

// What a quit signal does: the main loop is asked to return, as Quit asks
// it; before it runs, no one would hear that, so every modal dialog open
// (the start-up alert) is answered first, which ends its own loop, and the
// process ends as quitting from it does.
void quitOnSignal();

} // namespace lorvo
