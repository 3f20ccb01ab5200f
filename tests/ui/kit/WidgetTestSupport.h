#pragma once

#include "ui/kit/KitStyle.h"
#include "ui/kit/TooltipWidgets.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lorvo::test {

// An offscreen application, in the kit's dark look, for each suite of widget
// tests; gone with the suite, the tooltip window first.
class WidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "lorvo_ui_kit_widget_tests";
        static char* argv[] = {name, nullptr};
        application() = new QApplication(argc, argv);
        KitStyle::applyDarkAppearance(*application());
    }
    static void TearDownTestSuite() {
        Tooltips::uninstall();
        delete application();
        application() = nullptr;
    }
    static QApplication*& application() {
        static QApplication* instance = nullptr;
        return instance;
    }
};

} // namespace lorvo::test
