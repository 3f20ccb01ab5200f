#pragma once

#include "support/TestApplication.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/TooltipWidgets.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace lorvo::test {

// An application object in the kit's dark look for each suite of widget
// tests, made before its first test and gone after its last, the tooltip
// window first. A suite with more to undo hides TearDownTestSuite and calls
// this one last.
class WidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        application() = newTestApplication();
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
