// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lorvo::test {

// A new application object for a test process, on the offscreen platform
// unless the environment chose another (the tests that run under xvfb-run
// choose xcb). Whoever makes it deletes it before the process exits, while
// the toolkit's own globals still live: at exit they may already be gone, and
// what is left then counts as leaked.
inline QApplication* newTestApplication() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "lorvo-tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

// The one application object of a test process, made on first use and
// deleted when all its tests have run.
inline QApplication& testApplication() {
    static QApplication* application = [] {
        class Teardown final : public ::testing::Environment {
        public:
            explicit Teardown(QApplication* application) : application_(application) {}
            void TearDown() override { delete application_; }

        private:
            QApplication* application_;
        };
        QApplication* made = newTestApplication();
        ::testing::AddGlobalTestEnvironment(new Teardown(made));
        return made;
    }();
    return *application;
}

} // namespace lorvo::test
