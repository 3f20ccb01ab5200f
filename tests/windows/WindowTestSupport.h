#pragma once

#include "windows/ModelFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lorvo::testing {

// The one application object of a widget test executable, on the offscreen
// platform unless the environment chose another. It is deleted when the
// tests end, while the toolkit's own globals still live.
inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "lorvo-window-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* made = new QApplication(argc, argv);
        class Teardown final : public ::testing::Environment {
        public:
            explicit Teardown(QApplication* application) : application_(application) {}
            void TearDown() override { delete application_; }

        private:
            QApplication* application_;
        };
        ::testing::AddGlobalTestEnvironment(new Teardown(made));
        return made;
    }();
    return *application;
}

} // namespace lorvo::testing
