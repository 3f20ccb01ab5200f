// SPDX-License-Identifier: MIT
#pragma once

#include "support/TestApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>

namespace lorvo {

// The one application object of the test process, with Qt's own dialogs (no
// desktop's native panels).
inline QApplication& testApplication() {
    static QApplication& application = []() -> QApplication& {
        qputenv("QT_QPA_PLATFORMTHEME", "");
        return test::testApplication();
    }();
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
