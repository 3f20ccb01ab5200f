#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

#include <chrono>
#include <cstdlib>

namespace lorvo {

// The one application object of the test process, without a display: Qt's
// own dialogs on the offscreen platform, no desktop's native panels.
inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "lorvo_platform_qt_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    // Destroyed at exit, so that what Qt's font and platform code holds is let go.
    static QApplication application(argc, argv);
    return application;
}

// Runs the event loop until `done` or the time-out; whether `done` came true.
template <class Done> bool spinUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    testApplication();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return done();
}

} // namespace lorvo
