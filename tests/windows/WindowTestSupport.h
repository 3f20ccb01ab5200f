#pragma once

#include "windows/ModelFixture.h"

#include <QApplication>

#include <cstdlib>

namespace lorvo::testing {

// The one application object of a widget test executable, on the offscreen
// platform unless the environment chose another.
inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "lorvo-window-tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

} // namespace lorvo::testing
