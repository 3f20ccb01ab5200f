#pragma once

#include "ui/kit/KitStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lorvo::test {

// One offscreen application, in the kit's dark look, for every widget test of the executable.
class WidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QApplication::instance()) return;
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "lorvo_ui_kit_widget_tests";
        static char* argv[] = {name, nullptr};
        static QApplication* application = new QApplication(argc, argv);
        KitStyle::applyDarkAppearance(*application);
    }
};

} // namespace lorvo::test
