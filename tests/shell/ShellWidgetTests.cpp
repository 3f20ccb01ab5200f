// The shell's widgets offscreen: the feedback panel's window, drawn into
// shell-*.png in the build folder to be looked at, its place and its timing on
// the manual clock, a window's menu bar routing its items, and the cheat
// sheet and the onboarding window as the running application opens them.
#include "app/AccessibilityManager.h"
#include "app/ActionFeedbackController.h"
#include "platform/sim/ManualScheduler.h"
#include "shell/DelegateHarness.h"
#include "shell/FeedbackMessageLayout.h"
#include "shell/FeedbackPanelWindow.h"
#include "shell/MenuBarBuilder.h"
#include "shell/ShellWindowFactories.h"
#include "support/WidgetTest.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/Palette.h"
#include "windows/CheatSheetView.h"
#include "windows/EditorWindow.h"
#include "windows/OverlaySurface.h"
#include "windows/PermissionView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

class ShellWidgets : public test::WidgetTest {};

void save(const QImage& image, const std::string& name) {
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/" + name;
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// The panel over a window-coloured backdrop, at twice the pixels.
QImage picture(FeedbackMessageView& view) {
    const QSize size = view.sizeHint();
    QImage image(size * 2 + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(KitStyle::color(Palette::backgroundSecondary));
    view.resize(size);
    view.render(&image, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
    return image;
}

const std::string shortMessage = "Lorvo could not open “Notes”.";
const std::string longMessage =
    "Lorvo could not run the Shortcut “Make a very long daily summary of everything”: the Shortcuts tool did not "
    "answer within 15 seconds, so it was stopped. Try running it again.";

TEST_F(ShellWidgets, AFeedbackPanelIsAFloatingWindowThatTakesNeitherFocusNorClicks) {
    FeedbackPanelWindow panel(shortMessage);
    const Qt::WindowFlags flags = panel.window()->windowFlags();
    for (Qt::WindowType flag : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                Qt::WindowDoesNotAcceptFocus, Qt::WindowTransparentForInput})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(panel.window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(panel.window()->focusPolicy(), Qt::NoFocus);
    panel.orderFront();
    EXPECT_TRUE(panel.window()->isVisible());
    EXPECT_NE(QApplication::activeWindow(), panel.window());
    panel.orderOut();
    EXPECT_FALSE(panel.window()->isVisible());
}

TEST_F(ShellWidgets, ALongMessageWrapsAndMakesThePanelTallerNotWider) {
    FeedbackPanelWindow one(shortMessage);
    FeedbackPanelWindow many(longMessage);
    const FeedbackRect small = one.fittingSize();
    const FeedbackRect large = many.fittingSize();
    EXPECT_EQ(small.width, 360);
    EXPECT_EQ(large.width, 360);
    EXPECT_GT(large.height, small.height * 1.8);
    // One line: the padding around the taller of the symbol and the text.
    EXPECT_LT(small.height, 2 * FeedbackMessageLayout::padding + 24);

    auto* shortView = static_cast<FeedbackMessageView*>(one.window());
    auto* longView = static_cast<FeedbackMessageView*>(many.window());
    save(picture(*shortView), "shell-feedback-short.png");
    save(picture(*longView), "shell-feedback-long.png");
}

TEST_F(ShellWidgets, OnlyTheLastMessageShowsForItsSixSecondsAtTheTopCentre) {
    ManualScheduler scheduler;
    std::vector<FeedbackPanelWindow*> made;
    ActionFeedbackController controller(scheduler, [&made](const std::string& message) {
        auto panel = std::make_unique<FeedbackPanelWindow>(message);
        made.push_back(panel.get());
        return panel;
    });
    controller.show(shortMessage);
    scheduler.advance(2s);
    controller.show(longMessage);
    ASSERT_EQ(made.size(), 2u);
    // The first panel is gone (replaced, its window dropped); the second is up.
    EXPECT_EQ(controller.panel(), made[1]);
    QWidget* window = made[1]->window();
    EXPECT_TRUE(window->isVisible());

    const auto screen = made[1]->mainScreenVisibleFrame();
    ASSERT_TRUE(screen.has_value());
    const QRect frame = window->geometry();
    EXPECT_EQ(frame.width(), 360);
    EXPECT_NEAR(frame.center().x(), screen->x + screen->width / 2, 1);
    EXPECT_EQ(frame.top(), static_cast<int>(screen->y) + 20);

    scheduler.advance(5900ms);
    EXPECT_TRUE(window->isVisible());
    scheduler.advance(200ms);
    EXPECT_FALSE(window->isVisible());
}

// A content that answers undo and paste to original keys, allowing only undo.
struct EditorContent final : QWidget, MenuResponder {
    bool answers(MenuCommand command) const override {
        return command == MenuCommand::undo || command == MenuCommand::pasteToOriginalKeys;
    }
    bool allows(MenuCommand command) const override { return command == MenuCommand::undo; }
    void perform(MenuCommand command) override { performed.push_back(command); }
    std::vector<MenuCommand> performed;
};

QAction* findAction(QMenuBar& bar, const QString& menu, const QString& title) {
    for (QAction* top : bar.actions()) {
        if (top->text() != menu) continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == title) return action;
    }
    return nullptr;
}

TEST_F(ShellWidgets, AWindowsMenuBarRoutesItsItemsToTheDelegateTheFieldOrTheContent) {
    QMainWindow window;
    auto* content = new EditorContent;
    auto* field = new QLineEdit("profile name");
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(field);
    window.setCentralWidget(content);
    std::vector<std::pair<MenuCommand, int>> delegated;
    QMenuBar* bar = installMenuBar(
        window, mainMenu("Lorvo", {"Navigation", "Vim"}),
        [&delegated](MenuCommand command, int tag) { delegated.emplace_back(command, tag); },
        [content]() -> MenuResponder* { return content; });
    ASSERT_EQ(window.menuBar(), bar);
    window.show();

    QAction* undo = findAction(*bar, "Edit", "Undo");
    QAction* paste = findAction(*bar, "Edit", "Paste to original keys");
    QAction* selectAll = findAction(*bar, "Edit", "Select All");
    QAction* settings = findAction(*bar, "Lorvo", "Settings…");
    ASSERT_TRUE(undo && paste && selectAll && settings);
    EXPECT_EQ(settings->shortcut(), QKeySequence("Ctrl+,"));

    // Nothing focused: the content answers undo, and refuses paste to keys.
    window.setFocus();
    undo->trigger();
    paste->trigger();
    EXPECT_EQ(content->performed, std::vector<MenuCommand>{MenuCommand::undo});

    // The field focused: select all goes to it.
    field->setFocus();
    field->deselect();
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), "profile name");

    settings->trigger();
    QAction* vim = nullptr;
    for (QAction* top : bar->actions())
        if (top->text() == "File")
            for (QAction* action : top->menu()->actions())
                if (action->menu() && action->text() == "New from preset") vim = action->menu()->actions().value(1);
    ASSERT_NE(vim, nullptr);
    vim->trigger();
    EXPECT_EQ(delegated, (std::vector<std::pair<MenuCommand, int>>{{MenuCommand::openSettings, -1},
                                                                   {MenuCommand::newFromPreset, 1}}));
}

TEST_F(ShellWidgets, TheApplicationIconDraws) {
    QSvgRenderer icon(QString(LORVO_SOURCE_DIR) + "/packaging/desktop/app.lorvo.svg");
    ASSERT_TRUE(icon.isValid());
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.render(&painter);
    painter.end();
    save(image, "shell-icon.png");
}

// The delegate over the simulated machine with this build's overlays and
// onboarding window in place of the fakes.
struct RunningApplication {
    RunningApplication() {
        harness.customise = [this](AppDelegateHost& host) {
            host.windows.cheatSheet = windows.cheatSheet;
            host.windows.layerStatus = windows.layerStatus;
            host.windows.permission = windows.permission;
        };
    }
    static const std::vector<Menu>& noMenus() {
        static const std::vector<Menu> menus;
        return menus;
    }
    template <class Widget> static std::vector<Widget*> shown() {
        std::vector<Widget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* match = dynamic_cast<Widget*>(widget); match && match->isVisible()) found.push_back(match);
        return found;
    }

    testing::DelegateHarness harness;
    ShellWindowFactories windows = makeShellWindowFactories(&noMenus, {}, *harness.machine.workspace);
};

constexpr std::uint16_t f18 = 79;

TEST_F(ShellWidgets, HoldingALayerShowsTheCheatSheetAfterItsDelayAndReleasingItHidesIt) {
    RunningApplication app;
    app.harness.launch();
    app.harness.machine.settle();
    // The Caps Lock layer of the selected profile, held (Caps Lock arrives as F18).
    app.harness.machine.server.press(f18);
    app.harness.machine.wait(540ms);
    EXPECT_TRUE(RunningApplication::shown<OverlaySurface>().empty());
    app.harness.machine.wait(10ms);
    const auto surfaces = RunningApplication::shown<OverlaySurface>();
    ASSERT_EQ(surfaces.size(), 1u);
    OverlaySurface& sheet = *surfaces.front();
    CheatSheetView* view = nullptr;
    for (QWidget* child : sheet.findChildren<QWidget*>())
        if (!view) view = dynamic_cast<CheatSheetView*>(child);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->content().name, "Caps");
    EXPECT_EQ(view->content().countText, "1 mapped key");
    EXPECT_FALSE(sheet.isActiveWindow());
    // Centred near the bottom of the screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(sheet.geometry().center().x(), available.center().x(), 1);
    EXPECT_GT(sheet.geometry().top(), available.center().y());
    save(sheet.grab().toImage(), "shell-cheat-sheet.png");

    app.harness.machine.server.release(f18);
    app.harness.machine.wait(120ms);
    EXPECT_TRUE(RunningApplication::shown<OverlaySurface>().empty());
}

TEST_F(ShellWidgets, LosingInputAccessShowsTheOnboardingWindowWhoseButtonOpensTheHelpPage) {
    RunningApplication app;
    AppDelegate& delegate = app.harness.launch();
    app.harness.machine.settle();
    EXPECT_TRUE(RunningApplication::shown<EditorWindow>().empty());
    // The poll notices the loss; the check after it finds access still missing.
    app.harness.machine.setTrusted(false);
    app.harness.machine.wait(4s);
    // Reopening the application only brings the same window forward.
    delegate.reopen();
    const auto windows = RunningApplication::shown<EditorWindow>();
    ASSERT_EQ(windows.size(), 1u);
    EditorWindow& window = *windows.front();
    EXPECT_EQ(window.windowTitle(), "Lorvo needs Accessibility access");
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);
    auto* view = dynamic_cast<PermissionView*>(window.centralWidget());
    ASSERT_NE(view, nullptr);

    app.harness.calls.clear();
    QTest::mouseClick(&view->openSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(app.harness.calls, testing::Calls{"open " + AccessibilityManager::settingsURL()});
    // The login switch reaches the controller's login item, which then announces its state.
    QTest::mouseClick(&view->loginRow().toggle(), Qt::LeftButton);
    EXPECT_EQ(delegate.controller().launchAtLoginStatus(), LoginItemStatus::enabled);
    EXPECT_TRUE(view->loginRow().isOn());
    EXPECT_NE(std::find(app.harness.calls.begin(), app.harness.calls.end(), "menuBar.updateStatusButton"),
              app.harness.calls.end());

    window.close();
    EXPECT_TRUE(RunningApplication::shown<EditorWindow>().empty());
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::accessory);
    app.harness.machine.settle();
    // Shown again, it is a new window.
    delegate.reopen();
    ASSERT_EQ(RunningApplication::shown<EditorWindow>().size(), 1u);
    // Access granted: the retry starts the tap and the window closes itself.
    app.harness.machine.setTrusted(true);
    app.harness.machine.wait(1s);
    EXPECT_TRUE(delegate.controller().monitorHasTap());
    EXPECT_TRUE(RunningApplication::shown<EditorWindow>().empty());
}

} // namespace
} // namespace lorvo
