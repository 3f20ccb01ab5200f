// SPDX-License-Identifier: MIT
#pragma once

#include "support/TestApplication.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/TooltipWidgets.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <typeinfo>

#include <gtest/gtest.h>

namespace lorvo::test {

// Every push button shown inside `root` wears one of the kit's looks (the
// capsule, plain or prominent), none the desktop's plain one. Buttons of
// classes that paint themselves are theirs to draw.
inline void expectKitButtons(const QWidget& root) {
    for (const QPushButton* button : root.findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&root)) continue;
        if (typeid(*button) != typeid(QPushButton) && typeid(*button) != typeid(QuietButton)) continue;
        EXPECT_NE(dynamic_cast<const RoundedActionStyle*>(button->style()), nullptr)
            << "a plain button: " << button->text().toStdString();
    }
}

// The first widget of that class inside `parent`, for classes without their
// own meta-object; none when there is none.
template <class Widget> Widget* findWidget(const QWidget& parent) {
    for (QWidget* child : parent.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<Widget*>(child)) return found;
    return nullptr;
}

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
