// SPDX-License-Identifier: MIT
// The reference for the editor's launch time (bench/launch-times): the least
// a Qt Widgets program does to put a window of the editor's size on the
// screen, an empty QWidget, with the same marks as `lorvo` ("main" at the
// start, "windowShown" after the window's first paint, then it quits).
//   LORVO_LAUNCH_TIMES=<file> build/release/bench/lorvo_minimal_window
#include "shell/LaunchTimes.h"
#include "shell/ShellWindows.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <optional>

int main(int argc, char** argv) {
    using namespace lorvo;
    const char* timesFile = std::getenv("LORVO_LAUNCH_TIMES");
    const std::optional<LaunchTimes> times =
        timesFile && *timesFile ? std::optional<LaunchTimes>(LaunchTimes(timesFile)) : std::nullopt;
    if (times) times->mark("main");
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal window");
    window.resize(EditorWindowHandle::contentWidth, EditorWindowHandle::contentHeight);
    if (times) times->markFirstPaintAndQuit(window, "windowShown");
    window.show();
    return QApplication::exec();
}
