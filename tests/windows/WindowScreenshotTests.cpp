// SPDX-License-Identifier: MIT
// Renders the overlays and the onboarding window offscreen into PNG files in
// the build folder (windows-*.png), to be looked at, and checks the sizes
// their texts need.
#include "cheatsheet/CheatSheetView.h"
#include "onboarding/OnboardingWindow.h"
#include "onboarding/PermissionView.h"
#include "ui/kit/EditorWindow.h"
#include "ui/kit/OverlaySurface.h"
#include "ui/kit/TrackpadView.h"
#include "windows/LayerStatusView.h"

#include "WindowsTestSupport.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/InMemoryLoginItem.h"
#include "support/WidgetTest.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/KitTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace lorvo {
namespace {

class WindowScreenshotTests : public test::WidgetTest {};

// The widget at twice its size, as on a high-density screen, over a mid-grey
// desktop so that the surface's edge shows.
QImage render(QWidget& widget) {
    widget.adjustSize();
    const QSize size = widget.size();
    // The resize a window gets when it is shown, which gives it its shape.
    QResizeEvent resize(size, size);
    QApplication::sendEvent(&widget, &resize);
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0x50, 0x58, 0x66));
    QPainter painter(&image);
    // What a window without blending shows: the part its mask leaves, in its place.
    const QRegion shown = widget.mask().isEmpty() ? QRegion(widget.rect()) : widget.mask();
    widget.render(&painter, shown.boundingRect().topLeft(), shown, QWidget::DrawChildren);
    painter.end();
    return image;
}

void save(const QImage& image, const std::string& name) {
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/windows-" + name + ".png";
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

LayerStatusItem item(std::string name, std::string trigger, LayerStatusItem::Status status) {
    return {UUID::random(), std::move(name), std::move(trigger), status};
}

TEST_F(WindowScreenshotTests, LayerStatusOverlay) {
    auto* view =
        new LayerStatusView({item("Navigation", "⇪", LayerStatusItem::Status::on),
                             item("Symbols and a rather long layer name", "⇧L⇪", LayerStatusItem::Status::nextKey),
                             item("Base", "·", LayerStatusItem::Status::on)});
    OverlaySurface surface(view, LayerStatusLook::cornerRadius, 0);
    const OverlaySize fitting = surface.fittingSize();
    // The rows never cut a text: the widest name sets the width.
    EXPECT_GT(fitting.width, 300);
    EXPECT_EQ(fitting.height, view->sizeHint().height());
    save(render(surface), "layer-status");

    view->setItems({item("Nav", "⇪", LayerStatusItem::Status::on)});
    surface.adjustSize();
    EXPECT_LT(surface.fittingSize().height, fitting.height);
    save(render(surface), "layer-status-one");
}

// A name of 200 letters without a space is cut at its end: the panel keeps a
// width that fits a screen, as wide as with a name just as wide as the column.
TEST_F(WindowScreenshotTests, LayerStatusOverlayCutsANameTooWideForItsColumn) {
    auto* view = new LayerStatusView({item(std::string(200, 'W'), "⇪", LayerStatusItem::Status::on),
                                      item("Base", "·", LayerStatusItem::Status::nextKey)});
    OverlaySurface surface(view, LayerStatusLook::cornerRadius, 0);
    const double fixedParts = 2 * LayerStatusLook::paddingHorizontal + LayerStatusLook::keycapWidth +
                              3 * LayerStatusLook::rowSpacing + LayerStatusLook::spacerMinimum +
                              LayerStatusLook::symbolSize;
    EXPECT_LE(surface.fittingSize().width, std::ceil(fixedParts + LayerStatusLook::maximumNameWidth));
    save(render(surface), "layer-status-long-name");
}

// The cheat sheet of the Stacked preset's Select layer on the widest keyboard,
// with swipes, and one of a profile without triggered layers.
TEST_F(WindowScreenshotTests, CheatSheet) {
    testing::OverlayFixture fixture;
    Profile profile = fixture.controller.store.manualProfile();
    profile.layers[2].gestures = {{"left", LayerMapping::action(Action::sendKey({"leftArrow", {Modifier::command}}))},
                                  {"up", LayerMapping::blocked()}};
    profile.layers[2].outputMode = LayerOutputMode::injectAndLayer;
    ASSERT_TRUE(fixture.controller.store.save(profile));

    test::PresentationFixture presentation;
    auto panels = cheatSheetPanels(fixture.model, presentation.make());
    std::unique_ptr<OverlayWindow> window = panels({2, 480});
    auto& surface = dynamic_cast<QtOverlay<>&>(*window).surface();
    // The keyboard and the margins: 480 + 2 × (16 + 10).
    EXPECT_EQ(window->fittingSize().width, 532);
    auto* board = surface.findChild<KeyboardLayoutView*>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->inputs().mappings, profile.layers[2].mappings);
    EXPECT_EQ(board->width(), 480);
    EXPECT_TRUE(board->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The swipes on the editor's trackpad picture, 0.46 of the keyboard wide, taking no clicks.
    TrackpadView* swipes = nullptr;
    for (QWidget* child : surface.findChildren<QWidget*>())
        if (!swipes) swipes = dynamic_cast<TrackpadView*>(child);
    ASSERT_NE(swipes, nullptr);
    EXPECT_TRUE(swipes->isVisibleTo(&surface));
    EXPECT_EQ(swipes->inputs().mappings, profile.layers[2].gestures);
    EXPECT_EQ(swipes->size(), QSize(221, 161));
    EXPECT_EQ(swipes->captionText().toStdString(), "Two-finger swipes");
    EXPECT_TRUE(swipes->testAttribute(Qt::WA_TransparentForMouseEvents));
    save(render(surface), "cheat-sheet");

    // Redrawn when the model announces the profile without triggered layers.
    profile.layers.resize(1);
    ASSERT_TRUE(fixture.controller.store.save(profile));
    fixture.model.refresh();
    surface.adjustSize();
    EXPECT_LT(window->fittingSize().height, 400);
    EXPECT_TRUE(board->inputs().mappings.empty());
    EXPECT_FALSE(swipes->isVisibleTo(&surface));
    EXPECT_FALSE(board->inputs().triggerKey);
    save(render(surface), "cheat-sheet-empty");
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
TEST_F(WindowScreenshotTests, OnboardingWindowOpensOnceAndAfreshAfterClosing) {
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
TEST_F(WindowScreenshotTests, TheOnboardingWindowFitsTheScreenAndScrollsTheRest) {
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
        save(window->grab().toImage(), "onboarding-window");
    } else {
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const QRect note(view->privacyNote().mapTo(scroll->viewport(), QPoint(0, 0)), view->privacyNote().size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(note));
        save(window->grab().toImage(), "onboarding-window-scrolled");
    }
    permission.closeWindow();
    fixture.clock().runUntilIdle();
}

// The login switch shows the item's state (awaiting approval counts as on)
// and a click changes the item; a change that fails puts the switch back.
TEST_F(WindowScreenshotTests, OnboardingLoginSwitchWritesTheLoginItem) {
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
TEST_F(WindowScreenshotTests, OnboardingPrivacyNotes) {
    OnboardingFixture fixture;
    {
        PermissionView view(fixture.model, fixture.keyboard, fixture.services, {});
        EXPECT_EQ(view.updatesRow(), nullptr);
        EXPECT_EQ(view.privacyNote().text().toStdString(),
                  "This source build does not check for updates. Lorvo does not collect usage data.");
        save(render(view), "onboarding-no-feed");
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
    save(render(view), "onboarding-checks-off");

    QTest::mouseClick(&view.updatesRow()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(fixture.controller.prefs.checksForUpdates());
    EXPECT_TRUE(view.updatesRow()->isOn());
    EXPECT_EQ(view.privacyNote().text().toStdString(),
              "With automatic checks on, Lorvo contacts updates.lorvo.app in the background to look for new versions. "
              "It does not collect usage data.");
    const QImage on = render(view);
    EXPECT_GE(view.privacyNote().height(), view.privacyNote().heightForWidth(view.privacyNote().width()));
    save(on, "onboarding-checks-on");
}

// An overlay shows above everything without taking the focus from the window
// the user works in, lets input through, and fades only its own opacity.
TEST_F(WindowScreenshotTests, OverlaysTakeNoFocus) {
    QWidget work;
    work.resize(200, 100);
    work.show();
    work.activateWindow();
    // Only a real display decides about the focus; the offscreen platform activates every window it shows.
    const bool realDisplay = QGuiApplication::platformName() == "xcb";
    for (QElapsedTimer waited; realDisplay && QApplication::activeWindow() != &work && waited.elapsed() < 5000;
         waited.isValid() || (waited.start(), true)) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (realDisplay) {
        ASSERT_EQ(QApplication::activeWindow(), &work);
    }

    auto panels = layerStatusPanels();
    std::unique_ptr<LayerStatusPanel> panel = panels({item("Nav", "⇪", LayerStatusItem::Status::on)});
    OverlaySurface& surface = dynamic_cast<QtOverlay<LayerStatusPanel>&>(*panel).surface();
    const Qt::WindowFlags flags = surface.windowFlags();
    for (const Qt::WindowType flag : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                      Qt::WindowDoesNotAcceptFocus, Qt::WindowTransparentForInput}) {
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    }
    panel->setFrame({40, 16, panel->fittingSize().width, panel->fittingSize().height});
    panel->setAlpha(0);
    panel->orderFront();
    panel->animateAlpha(1, std::chrono::milliseconds(0));
    // Even asked to, it does not take the focus.
    surface.activateWindow();
    for (QElapsedTimer waited; waited.isValid() ? waited.elapsed() < 300 : (waited.start(), true);) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(surface.isVisible());
    EXPECT_EQ(surface.windowOpacity(), 1);
    if (realDisplay) {
        EXPECT_EQ(QApplication::activeWindow(), &work);
    }
    EXPECT_EQ(surface.geometry(), QRect(40, 16, int(panel->fittingSize().width), int(panel->fittingSize().height)));
    panel->orderOut();
    EXPECT_FALSE(surface.isVisible());
}

} // namespace
} // namespace lorvo
