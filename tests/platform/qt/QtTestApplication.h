#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>

namespace lorvo {

class ApplicationTeardown final : public ::testing::Environment {
public:
    explicit ApplicationTeardown(QApplication* application) : application_(application) {}
    void TearDown() override { delete application_; }

private:
    QApplication* application_;
};

// The one application object of the test process, on the offscreen platform
// with Qt's own dialogs (no display, no desktop's native panels).
inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "lorvo-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_PLATFORMTHEME", "");
        auto* made = new QApplication(argc, argv);
        // Gone before the process exits, while the toolkit's own globals still
        // live: at exit they may already be destroyed.
        ::testing::AddGlobalTestEnvironment(new ApplicationTeardown(made));
        return made;
    }();
    return *application;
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
