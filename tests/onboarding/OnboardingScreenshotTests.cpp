// SPDX-License-Identifier: MIT
// Renders the onboarding window offscreen into PNG files in the build folder
// (onboarding-*.png), to be looked at, and checks the sizes its texts need.
#include "onboarding/OnboardingWindow.h"
#include "onboarding/PermissionView.h"

#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryLoginItem.h"
#include "support/OverlayFixture.h"
#include "support/OverlayPicture.h"
#include "support/WidgetTest.h"
#include "ui/kit/Controls.h"
#include "ui/kit/EditorWindow.h"
#include "ui/kit/KitTestSupport.h"

#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using test::render;

class OnboardingScreenshotTests : public test::WidgetTest {};

void save(const QImage& image, const std::string& name) {
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/onboarding-" + name + ".png";
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// The onboarding window's services over an in-memory login item whose status
// the test controller reports, as the application controller does.
struct OnboardingFixture : testing::OverlayFixture {
    OnboardingFixture() {
        services.launchAtLogin = &launchAtLogin;
        services.stateChanged = [this] { controller.loginItem = loginItem->status(); };
    }
    void setLoginItem(LoginItemStatus status) {
        loginItem->setStatus(status);
        controller.loginItem = status;
        model.refresh();
    }

    std::shared_ptr<InMemoryLoginItem> loginItem = std::make_shared<InMemoryLoginItem>();
    LaunchAtLoginManager launchAtLogin{loginItem, std::make_shared<InMemoryLog>()};
    SwitchServices services;
    test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
};

// The window as its controller shows it: one window brought forward again,
// a fresh one after it was closed by hand, and closed when access is granted.
TEST_F(OnboardingScreenshotTests, OnboardingWindowOpensOnceAndAfreshAfterClosing) {
    OnboardingFixture fixture;
    int closes = 0;
    int settingsOpened = 0;
    PermissionWindowController permission(
        fixture.model, {}, [&] { ++closes; },
        permissionWindows(fixture.model, fixture.keyboard, fixture.services, [&] { ++settingsOpened; }));
    permission.show();
    auto* first = dynamic_cast<EditorWindow*>(permission.window());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Lorvo needs input access");
    EXPECT_FALSE(first->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // As large as its content, 520 wide, and not resizable.
    auto* view = test::findWidget<PermissionView>(*first);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width(), 520);
    EXPECT_EQ(first->minimumSize(), first->maximumSize());
    // The board is 472 wide between paddings of 24.
    EXPECT_EQ(view->keyboard().width(), 472);
    EXPECT_EQ(view->keyboard().mapTo(view, QPoint(0, 0)).x(), 24);
    EXPECT_TRUE(view->keyboard().testAttribute(Qt::WA_TransparentForMouseEvents));

    permission.show();
    EXPECT_EQ(dynamic_cast<EditorWindow*>(permission.window()), first);
    QTest::mouseClick(&view->openSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(settingsOpened, 1);

    first->close();
    EXPECT_EQ(permission.window(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(first->isVisible());
    fixture.clock().runUntilIdle();

    permission.show();
    auto* second = dynamic_cast<EditorWindow*>(permission.window());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // Access granted: the delegate has it closed.
    permission.closeWindow();
    EXPECT_EQ(permission.window(), nullptr);
    EXPECT_EQ(closes, 2);
    fixture.clock().runUntilIdle();
}

// The window keeps no room for a title bar (the window manager draws it
// above). Where the screen has room for its content it is exactly as tall;
// on a lower screen (the run with a 1024 × 600 screen) it is as tall as the
// room, the content scrolls, still 520 wide, and scrolling reaches its end.
TEST_F(OnboardingScreenshotTests, TheOnboardingWindowFitsTheScreenAndScrollsTheRest) {
    OnboardingFixture fixture;
    PermissionWindowController permission(fixture.model, {}, {},
                                          permissionWindows(fixture.model, fixture.keyboard, fixture.services, {}));
    permission.show();
    auto* window = dynamic_cast<EditorWindow*>(permission.window());
    ASSERT_NE(window, nullptr);
    auto* view = test::findWidget<PermissionView>(*window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width(), 520);
    int top = view->height();
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) top = std::min(top, child->y());
    EXPECT_EQ(top, 24);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    const QRect room = window->screen()->availableGeometry();
    const int bar = window->menuBar()->height();
    auto* scroll = window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The window with its decorations stays on the screen.
    EXPECT_TRUE(room.contains(window->frameGeometry()));
    // Nothing of the view is cut sideways, by the window or a scroll bar.
    EXPECT_GE(scroll->viewport()->width(), view->width());
    const int decorations = window->frameGeometry().height() - window->height();
    if (view->height() + bar + decorations <= room.height()) {
        EXPECT_EQ(window->height(), view->height() + bar);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        save(window->grab().toImage(), "window");
    } else {
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const QRect note(view->privacyNote().mapTo(scroll->viewport(), QPoint(0, 0)), view->privacyNote().size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(note));
        save(window->grab().toImage(), "window-scrolled");
    }
    permission.closeWindow();
    fixture.clock().runUntilIdle();
}

// The login switch shows the item's state (awaiting approval counts as on)
// and a click changes the item; a change that fails puts the switch back.
TEST_F(OnboardingScreenshotTests, OnboardingLoginSwitchWritesTheLoginItem) {
    struct Case {
        LoginItemStatus before;
        std::optional<std::string> failure;
        bool shownOn;
        std::vector<std::string> calls;
        bool afterOn;
    };
    const Case cases[] = {
        {LoginItemStatus::notRegistered, std::nullopt, false, {"register"}, true},
        {LoginItemStatus::requiresApproval, std::nullopt, true, {"unregister"}, false},
        {LoginItemStatus::notRegistered, "not allowed", false, {"register"}, false},
    };
    for (const Case& c : cases) {
        OnboardingFixture fixture;
        fixture.setLoginItem(c.before);
        fixture.loginItem->setFailure(c.failure);
        PermissionView view(fixture.model, fixture.keyboard, fixture.services, {});
        EXPECT_EQ(view.loginRow().isOn(), c.shownOn);
        QTest::mouseClick(&view.loginRow().toggle(), Qt::LeftButton);
        EXPECT_EQ(fixture.loginItem->calls(), c.calls);
        EXPECT_EQ(view.loginRow().isOn(), c.afterOn);
    }
}

// The three privacy notes, each rendered: no feed (and no updates row), then
// a feed with automatic checks off, and on after a click on its switch.
TEST_F(OnboardingScreenshotTests, OnboardingPrivacyNotes) {
    OnboardingFixture fixture;
    {
        PermissionView view(fixture.model, fixture.keyboard, fixture.services, {});
        EXPECT_EQ(view.updatesRow(), nullptr);
        EXPECT_EQ(view.privacyNote().text().toStdString(),
                  "This source build does not check for updates. Lorvo does not collect usage data.");
        save(render(view), "no-feed");
    }
    fixture.services.bundle.updateFeed = "https://updates.lorvo.app/appcast.xml";
    fixture.setLoginItem(LoginItemStatus::enabled);
    PermissionView view(fixture.model, fixture.keyboard, fixture.services, {});
    ASSERT_NE(view.updatesRow(), nullptr);
    EXPECT_TRUE(view.loginRow().isOn());
    EXPECT_FALSE(view.updatesRow()->isOn());
    EXPECT_EQ(view.privacyNote().text().toStdString(),
              "Lorvo only contacts updates.lorvo.app when you ask it to check for a new version. It does not collect "
              "usage data.");
    // Each note takes the lines it needs at the view's width: nothing is cut.
    EXPECT_GE(view.privacyNote().height(), view.privacyNote().heightForWidth(view.privacyNote().width()));
    save(render(view), "checks-off");

    QTest::mouseClick(&view.updatesRow()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(fixture.controller.prefs.checksForUpdates());
    EXPECT_TRUE(view.updatesRow()->isOn());
    EXPECT_EQ(view.privacyNote().text().toStdString(),
              "With automatic checks on, Lorvo contacts updates.lorvo.app in the background to look for new versions. "
              "It does not collect usage data.");
    const QImage on = render(view);
    EXPECT_GE(view.privacyNote().height(), view.privacyNote().heightForWidth(view.privacyNote().width()));
    save(on, "checks-on");
}

} // namespace
} // namespace lorvo
