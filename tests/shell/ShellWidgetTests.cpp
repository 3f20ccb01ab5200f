// SPDX-License-Identifier: MIT
// The shell's widgets offscreen: the feedback panel's window, drawn into
// shell-*.png in the build folder to be looked at, its place and its timing on
// the manual clock, a window's menu bar routing its items, the cheat sheet
// and the onboarding window as the running application opens them, and the
// status item the delegate is given.
#include "app/AccessibilityManager.h"
#include "app/ActionFeedbackController.h"
#include "app/ControllerProfileSync.h"
#include "app/ProblemReport.h"
#include "cheatsheet/CheatSheetView.h"
#include "editor/LayerEditorView.h"
#include "onboarding/PermissionView.h"
#include "platform/linux/SystemDescription.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/SimPasteboard.h"
#include "shell/ApplicationHost.h"
#include "shell/DelegateHarness.h"
#include "shell/FeedbackMessageLayout.h"
#include "shell/FeedbackPanelWindow.h"
#include "shell/HelpPages.h"
#include "shell/MainMenu.h"
#include "shell/MenuBarBuilder.h"
#include "shell/ProblemReportAlertBox.h"
#include "shell/QuitSignals.h"
#include "shell/ShellWindowFactories.h"
#include "storage/SQLiteProfileStore.h"
#include "support/TemporaryFolder.h"
#include "support/WidgetTest.h"
#include "syncviews/ProfileSyncSettingsView.h"
#include "ui/kit/Alerts.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"
#include "ui/kit/EditorWindow.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/OverlaySurface.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"
#include "windows/MenuPanelWindow.h"
#include "windows/ModelFixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// Exercises the windows in two ways. The small tests build a panel, an alert or a menu bar
// directly, read its properties and often save a picture for a person to judge. The larger ones go
// through RunningApplication or QuittingApplication, which put real window factories into the host
// of a DelegateHarness; the test then presses simulated keys or clicks, moves the simulated time
// on with wait or settle, and looks for the result among Qt's top-level widgets. That list belongs
// to the whole process, so the searches filter it by visibility and by type, content or title.
class ShellWidgets : public test::WidgetTest {};

// The assertion returns from this function alone, so a picture that cannot be written fails the
// test but does not stop it. The folder must exist, as QImage::save does not create one.
void save(const QImage& image, const std::string& name) {
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/" + name;
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// The panel over a window-coloured backdrop, at twice the pixels.
QImage picture(FeedbackMessageView& view) {
    const QSize size = view.sizeHint();
    // The logical size is doubled for the pixel ratio of 2, and the extra 80 pixels leave 20
    // logical units on each side: a view of 360 by 60 gives an image of 800 by 200.
    QImage image(size * 2 + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    // Set before rendering, so that the painter works in logical units and the offset of 20 below
    // means 40 pixels.
    image.setDevicePixelRatio(2);
    image.fill(KitStyle::color(Palette::backgroundSecondary));
    view.resize(size);
    // Without DrawWindowBackground the view's own background is not painted, so the backdrop stays
    // visible where the panel draws nothing.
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
    // testFlag asks for all the bits of a flag. That matters for Qt::Tool, which contains the bits
    // of both Qt::Popup and Qt::Dialog, so a plain popup would not pass.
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
    // Asks for clear growth and not for an exact height, since line heights depend on the
    // installed font.
    EXPECT_GT(large.height, small.height * 1.8);
    // One line: the padding around the taller of the symbol and the text.
    EXPECT_LT(small.height, 2 * FeedbackMessageLayout::padding + 24);

    // The cast checks nothing at run time; it relies on FeedbackPanelWindow using a
    // FeedbackMessageView as its window.
    auto* shortView = static_cast<FeedbackMessageView*>(one.window());
    auto* longView = static_cast<FeedbackMessageView*>(many.window());
    save(picture(*shortView), "shell-feedback-short.png");
    save(picture(*longView), "shell-feedback-long.png");
}

// An action named with 200 letters without a space: the name is cut in its
// middle to the text's width, and the panel keeps its width and a few lines.
TEST_F(ShellWidgets, ALongUnbrokenNameInAMessageIsCutToThePanel) {
    const std::string name(200, 'A');
    FeedbackPanelWindow panel("Open " + name + ": App not found. Choose a replacement in the key’s settings.");
    auto* view = static_cast<FeedbackMessageView*>(panel.window());
    const QString shown = view->shownMessage();
    EXPECT_TRUE(shown.startsWith("Open AAA")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("AAA: App not found."))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QString::fromStdString(name)));
    // Measures the shown text again in the label font, wrapped at the text width and with a height
    // too large to matter. A word that does not fit would stretch the bounds past that width, so
    // the next check proves that enough was cut.
    const QRectF bounds =
        QFontMetricsF(KitStyle::font(TypeScale::label))
            .boundingRect(QRectF(0, 0, FeedbackMessageLayout::textWidth(), 100000), Qt::TextWordWrap, shown);
    EXPECT_LE(bounds.width(), FeedbackMessageLayout::textWidth());
    EXPECT_EQ(panel.fittingSize().width, 360);
    // Room for four lines, rounded up because the line spacing can be fractional.
    EXPECT_LE(view->textHeight(), std::ceil(4 * QFontMetricsF(KitStyle::font(TypeScale::label)).lineSpacing()));
    save(picture(*view), "shell-feedback-long-name.png");
}

TEST_F(ShellWidgets, OnlyTheLastMessageShowsForItsSixSecondsAtTheTopCentre) {
    ManualScheduler scheduler;
    // Plain pointers to panels the controller owns. The first one dangles once the second message
    // replaces its panel, so just made[1] may be followed after that.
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

    // The first message came 2 s before the second. Had its timer kept running, it would go off 4
    // s into the second message, and the window would be hidden at this check at 5.9 s. At 6.1 s
    // the second message's own time is over.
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
    // Paste to original keys is answered but not allowed, so the menu routes it here and must then
    // drop it without calling perform.
    bool allows(MenuCommand command) const override { return command == MenuCommand::undo; }
    void perform(MenuCommand command) override { performed.push_back(command); }
    std::vector<MenuCommand> performed;
};

// Searches the direct items of the named menu by exact text, ellipsis included. Items inside a
// submenu are not searched, and null means not found, so callers test the result before they use
// it.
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
    // The window takes ownership of the content through setCentralWidget, and the layout makes the
    // field a child of the content, so neither is deleted here.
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
    // A selection that was already there would let the check below pass without the command having
    // done anything.
    field->deselect();
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), "profile name");

    settings->trigger();
    // findAction does not enter submenus, so the preset is looked up here by hand. value(1) gives
    // the second preset, or null when there are fewer than two, which the assertion catches.
    QAction* vim = nullptr;
    for (QAction* top : bar->actions())
        if (top->text() == "File")
            for (QAction* action : top->menu()->actions())
                if (action->menu() && action->text() == "New from preset") vim = action->menu()->actions().value(1);
    ASSERT_NE(vim, nullptr);
    vim->trigger();
    // The settings command has no index and arrives with tag -1, while the preset brings its
    // position in the list.
    EXPECT_EQ(delegated, (std::vector<std::pair<MenuCommand, int>>{{MenuCommand::openSettings, -1},
                                                                   {MenuCommand::newFromPreset, 1}}));
}

// The delegate's status item: without a tray on the offscreen desktop it says
// so once in the log, and its panel still opens; the Accessibility card opens
// Lorvo's own help page and the footer hands over to the delegate.
TEST_F(ShellWidgets, TheMenuBarFactoryBuildsTheTrayItemAndItsPanel) {
    RecordingWorkspace workspace;
    test::PresentationFixture presentation;
    auto log = std::make_shared<InMemoryLog>([] { return Date{1}; });
    ShellWindowFactories factories = makeShellWindowFactories(
        []() -> const std::vector<Menu>& {
            // The function returns a reference, so the empty list has to be static; a local one
            // would be gone on return.
            static const std::vector<Menu> none;
            return none;
        },
        [](MenuCommand, int) {}, workspace, presentation.make(), log);
    ASSERT_TRUE(factories.menuBar);
    testing::ModelFixture fixture({testing::triggeredProfile("Work")});
    std::unique_ptr<MenuBarHandle> menuBar = factories.menuBar(fixture.model, nullptr);
    int editorOpened = 0;
    menuBar->onOpenEditor = [&] { ++editorOpened; };
    const auto entries = log->entries(Date{0});
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().message, "The desktop has no system tray: the status item is not shown");

    menuBar->showPanel();
    fixture.controller.mainLoop.runUntilIdle();
    MenuPanelWindow* panel = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<MenuPanelWindow*>(window); found && found->isVisible()) panel = found;
    }
    ASSERT_NE(panel, nullptr);

    fixture.controller.trusted = false;
    // No delegate is here to pass the loss of access on, so the status item is told by hand to
    // read the state again.
    menuBar->updateStatusButton();
    panel->view().cardButton().click();
    ASSERT_FALSE(workspace.requests.empty());
    EXPECT_EQ(workspace.requests.back().kind, RecordingWorkspace::Request::Kind::openURL);
    EXPECT_EQ(workspace.requests.back().target, HelpPages::inputAccessAddress());
    EXPECT_TRUE(panel->isVisible()) << "the card's button leaves the panel open";

    panel->view().footerButton(0).click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(editorOpened, 1);
    // Still one entry: neither the update nor the panel repeated the note about the missing tray.
    EXPECT_EQ(log->entries(Date{0})->size(), 1u);
}

TEST_F(ShellWidgets, AReportWithoutAMailAppGoesToTheClipboardAndSaysSoInAnAlert) {
    ManualScheduler scheduler;
    auto log = std::make_shared<InMemoryLog>([&scheduler] { return scheduler.wallNow(); });
    // Three equal entries, which the report must fold into a single line that ends in ×3.
    for (int i = 0; i < 3; ++i)
        Logger(log, "monitor").error("Could not take the keyboards; input access is likely missing");
    BundleInfo bundle;
    bundle.shortVersion = "0.1.0";
    bundle.version = "1";
    bundle.supportAddress = "support@lorvo.app";
    // This machine's own description, as the application gives it.
    ProblemEnvironment environment{bundle, [] { return SystemDescription::operatingSystemVersion(); },
                                   [] { return SystemDescription::machineModel(); }, &localeTimeText};
    auto pasteboard = std::make_shared<SimPasteboard>();
    // The mail function answers false at once, which makes the reporter fall back to the
    // pasteboard it is given.
    ProblemReporter reporter(
        scheduler, log, environment,
        [](const std::string&, std::function<void(bool)> completion) { completion(false); }, pasteboard);
    // Keeps the box alive after the callback returns. It is shown without exec, so nothing else
    // would hold it while the test looks at it.
    std::unique_ptr<QMessageBox> shown;
    reporter.onAlert = [&shown](const ProblemReportAlert& alert) {
        shown = problemReportAlertBox(alert);
        shown->show();
    };
    reporter.reportProblem("Needs input access");
    // First the background part of the report runs, then what it left for the main loop; the alert
    // is expected once both are done.
    scheduler.drainBackground();
    scheduler.runUntilIdle();
    ASSERT_NE(shown, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(shown->text(), "Report copied");
    save(shown->grab().toImage(), "shell-problem-report.png");

    const auto body = pasteboard->string(Pasteboard::plainTextType);
    ASSERT_TRUE(body);
    // The searched text runs across line breaks, so it fixes the label, the full value and the
    // start of the line after it.
    EXPECT_NE(body->find("\nLinux: " + SystemDescription::operatingSystemVersion() + "\nComputer: "), std::string::npos)
        << *body;
    EXPECT_EQ(body->find("macOS"), std::string::npos);
    EXPECT_NE(body->find("[monitor] Could not take the keyboards; input access is likely missing (\u00D73)"),
              std::string::npos)
        << *body;
    std::ofstream(std::string(LORVO_SCREENSHOT_DIR) + "/shell-problem-report.txt") << *body;
}

// The alert of a database that cannot be opened comes before anything gave
// the application its look: it takes the dark one itself, names the file,
// sets the cause apart below the message and shows its whole title.
TEST_F(ShellWidgets, TheStoreAlertIsDarkNamesTheFileAndSetsTheCauseApart) {
    // Puts back a palette other than the dark one. If the dark palette were already set, the test
    // could not tell that storeOpeningAlert sets it; the assertion below makes sure of the
    // difference.
    QApplication::setPalette(QApplication::style()->standardPalette());
    ASSERT_NE(QApplication::palette().color(QPalette::Window), KitStyle::color(Palette::background));
    const auto failure = ProfileStoreOpeningFailure::forDatabase("~/.local/share/app.lorvo/profiles.sqlite",
                                                                 "database disk image is malformed");
    std::unique_ptr<QMessageBox> alert = storeOpeningAlert(failure);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), KitStyle::color(Palette::background));
    EXPECT_EQ(alert->palette().color(QPalette::WindowText), KitStyle::color(Palette::ink));
    EXPECT_EQ(alert->text().toStdString(), "Your profiles could not be opened");
    EXPECT_EQ(alert->informativeText().toStdString(), failure.informativeText + "\n\ndatabase disk image is malformed");
    // The label is found by the object name that Qt gives it inside a QMessageBox. Plain text
    // keeps a path or a cause that holds a < or an & from being read as markup.
    EXPECT_EQ(alert->findChild<QLabel*>("qt_msgbox_informativelabel")->textFormat(), Qt::PlainText);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().front()->text().toStdString(), "Quit");
    alert->show();
    // Read after show, because QMessageBox works out its size when it is shown.
    EXPECT_GE(alert->width(), Alerts::widthForTitle(alert->windowTitle()));
    save(alert->grab().toImage(), "shell-store-alert.png");
    alert->hide();
}

TEST_F(ShellWidgets, TheApplicationIconDraws) {
    QSvgRenderer icon(QString(LORVO_SOURCE_DIR) + "/packaging/desktop/app.lorvo.svg");
    ASSERT_TRUE(icon.isValid());
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before the icon is painted over it.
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
        // The hook has to be in place before launch builds the host. It captures this object by
        // address, so the object must stay where it is.
        harness.customise = [this](AppDelegateHost& host) {
            // Just these three factories replace the harness's own. The editor stays the
            // harness's, and the onboarding test relies on that when it reads harness.editor.
            host.windows.cheatSheet = windows.cheatSheet;
            host.windows.layerStatus = windows.layerStatus;
            host.windows.permission = windows.permission;
        };
    }
    static const std::vector<Menu>& noMenus() {
        static const std::vector<Menu> menus;
        return menus;
    }
    // Lists the visible top-level widgets of one class, subclasses included. Hidden ones are left
    // out, because a closed window can stay in Qt's list until it is deleted.
    template <class Widget> static std::vector<Widget*> shown() {
        std::vector<Widget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* match = dynamic_cast<Widget*>(widget); match && match->isVisible()) found.push_back(match);
        return found;
    }

    // The presentation and the harness are declared before the factories, whose initializer uses
    // both. Members are built in this order and destroyed in reverse, so the factories also go
    // first.
    test::PresentationFixture presentation;
    testing::DelegateHarness harness;
    ShellWindowFactories windows =
        makeShellWindowFactories(&noMenus, {}, *harness.machine.workspace, presentation.make());
};

constexpr std::uint16_t f18 = 79;

// The editor opens as tall as the screen leaves room for, up to the height
// that shows the mapping list under the keyboard and the trackpad; the run on
// a 1600 × 1000 screen sees the list, the one on a 1024 × 600 screen a window
// that still fits as far as the minimum allows.
TEST_F(ShellWidgets, TheEditorOpensAsTallAsTheScreenAllowsToShowTheMappingList) {
    RunningApplication app;
    AppDelegate& delegate = app.harness.launch();
    // Made straight from the factory, since this application leaves the harness's editor in the
    // delegate's host.
    std::unique_ptr<EditorWindowHandle> editor = app.windows.editor(*delegate.model(), {});
    editor->center();
    editor->showInFront();
    // The page's first showing fades in.
    for (QElapsedTimer waited; waited.isValid() ? waited.elapsed() < 600 : (waited.start(), true);)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    auto windows = RunningApplication::shown<EditorWindow>();
    ASSERT_EQ(windows.size(), 1u);
    EditorWindow& window = *windows.front();
    const QRect room = window.screen()->availableGeometry();
    // The menu bar takes part of the window's height, while the limits below count the content
    // alone.
    const int content = window.height() - window.menuBar()->height();
    EXPECT_EQ(window.width(), EditorWindowHandle::contentWidth);
    EXPECT_GE(content, EditorWindowHandle::minimumContentHeight);
    EXPECT_LE(content, EditorWindowHandle::roomyContentHeight);
    // At the minimum height the window may be taller than the screen, because it shrinks no
    // further. Above the minimum the height was fitted to the screen, so the frame must lie within
    // the room.
    if (content > EditorWindowHandle::minimumContentHeight) {
        EXPECT_LE(window.frameGeometry().height(), room.height());
    }
    // The list has to be in view just at the full height; on a lower screen it may need scrolling,
    // so nothing is asked of it there.
    if (content == EditorWindowHandle::roomyContentHeight) {
        QWidget* title = window.findChild<QWidget*>("mappingListTitle");
        QWidget* page = window.findChild<QWidget*>("pageScroll");
        ASSERT_TRUE(title && page);
        // Brings the title's rectangle into the page's coordinates; mapTo needs the page to be an
        // ancestor of the title.
        const QRect shown(title->mapTo(page, QPoint(0, 0)), title->size());
        EXPECT_TRUE(page->rect().contains(shown)) << "the mapping list is below the fold";
        save(window.grab().toImage(), "shell-editor-roomy.png");
    }
}

TEST(EditorWindowSize, OpensTallerWhereTheScreenHasRoom) {
    // A pair holds the room and the expected height, which is the room kept between 620 and 900:
    // 1200 gives 900, 700 stays 700 and 500 gives 620.
    const std::pair<int, int> cases[] = {{1200, 900}, {900, 900}, {860, 860}, {700, 700}, {640, 640}, {500, 620}};
    for (const auto& [room, height] : cases) EXPECT_EQ(EditorWindowHandle::initialContentHeight(room), height) << room;
}

TEST_F(ShellWidgets, HoldingALayerShowsTheCheatSheetAfterItsDelayAndReleasingItHidesIt) {
    RunningApplication app;
    app.harness.launch();
    app.harness.machine.settle();
    // The Caps Lock layer of the selected profile, held (Caps Lock arrives as F18).
    app.harness.machine.server.press(f18);
    // Looks on both sides of the delay: nothing at 540 ms, the sheet 10 ms later. A change of the
    // delay has to change both steps.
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
    // The sheet need not vanish with the release itself; it has 120 ms of simulated time to go.
    app.harness.machine.wait(120ms);
    EXPECT_TRUE(RunningApplication::shown<OverlaySurface>().empty());
}

TEST_F(ShellWidgets, WithTheSettingOffHoldingALayerShowsNoCheatSheetUntilItIsOnAgain) {
    RunningApplication app;
    AppDelegate& delegate = app.harness.launch();
    app.harness.machine.settle();
    delegate.controller().preferences().setShowsCheatSheet(false);
    // Follows the change of the preference, so that the delegate takes up the new value before the
    // key goes down.
    delegate.stateChanged();
    app.harness.machine.server.press(f18);
    // One second is well past the delay, which ends by 550 ms, so an empty list means that the
    // sheet is held back and not merely late.
    app.harness.machine.wait(1s);
    EXPECT_TRUE(RunningApplication::shown<OverlaySurface>().empty());
    app.harness.machine.server.release(f18);
    app.harness.machine.settle();

    delegate.controller().preferences().setShowsCheatSheet(true);
    delegate.stateChanged();
    app.harness.machine.server.press(f18);
    app.harness.machine.wait(1s);
    EXPECT_EQ(RunningApplication::shown<OverlaySurface>().size(), 1u);
    // The key is released and the time to hide passes, so that no sheet is left on the screen when
    // the test ends.
    app.harness.machine.server.release(f18);
    app.harness.machine.wait(120ms);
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
    EXPECT_EQ(window.windowTitle(), "Lorvo needs input access");
    // The policy is regular while this window is open and goes back to accessory when it is
    // closed, as checked further down.
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::regular);
    auto* view = test::findWidget<PermissionView>(window);
    ASSERT_NE(view, nullptr);

    // Emptied first, so that the comparison after the click sees just what the click caused.
    app.harness.calls.clear();
    QTest::mouseClick(&view->openSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(app.harness.calls, testing::Calls{"open " + HelpPages::inputAccessAddress()});
    // The editor is reached without access, and the window stays.
    app.harness.calls.clear();
    QTest::mouseClick(&view->editLayersButton(), Qt::LeftButton);
    EXPECT_NE(app.harness.editor, nullptr);
    EXPECT_EQ(app.harness.calls.front(), "editor.made");
    EXPECT_TRUE(window.isVisible());
    // Closed again, so that the onboarding window is the one left open when the activation policy
    // is checked below.
    app.harness.editor->close();
    // The login switch reaches the controller's login item, which then announces its state.
    QTest::mouseClick(&view->loginRow().toggle(), Qt::LeftButton);
    EXPECT_EQ(delegate.controller().launchAtLoginStatus(), LoginItemStatus::enabled);
    EXPECT_TRUE(view->loginRow().isOn());
    // Searched for anywhere in the list, which still holds the editor's calls since it was last
    // emptied.
    EXPECT_NE(std::find(app.harness.calls.begin(), app.harness.calls.end(), "menuBar.updateStatusButton"),
              app.harness.calls.end());

    window.close();
    EXPECT_TRUE(RunningApplication::shown<EditorWindow>().empty());
    EXPECT_EQ(delegate.activationPolicy(), ActivationPolicy::accessory);
    // Lets work left over from the close run before the delegate is asked for the window again.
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

// The delegate with every window of this build, its main menu, and this
// build's way to quit; the application stops the controller as it ends, as the
// entry point has it do.
struct QuittingApplication {
    QuittingApplication() {
        harness.customise = [this](AppDelegateHost& host) {
            // Takes the whole set of factories, where RunningApplication takes three, so the
            // editor, the settings and the tray panel are real windows here too.
            host.windows = windows;
            host.quit = &quitApplication;
        };
    }
    // The factories get a function that returns a reference to this member, so the list must
    // outlive them. Being declared first, it is destroyed last.
    std::vector<Menu> menus = mainMenu("Lorvo", {"Navigation"});
    test::PresentationFixture presentation;
    testing::DelegateHarness harness;
    ShellWindowFactories windows = makeShellWindowFactories([this]() -> const std::vector<Menu>& { return menus; },
                                                            [this](MenuCommand command, int tag) {
                                                                // There is no delegate before launch, so a command
                                                                // that came that early would be dropped.
                                                                if (harness.delegate)
                                                                    harness.delegate->perform(command, tag);
                                                            },
                                                            *harness.machine.workspace, presentation.make());
};

// The windows draw the keyboard of the presentation they are handed, never one
// of their own: with a layout where "a" types "ä", the editor, the input-access
// window, the tray panel's preview and the cheat sheet all show "Ä" on that key.
TEST_F(ShellWidgets, EveryWindowDrawsTheKeyboardOfThePresentationItIsHanded) {
    QuittingApplication app;
    auto layout = SimKeyboardLayout::us();
    // On the unchanged layout the key would read A, so a window that built a keyboard of its own
    // stands out by its legend.
    layout->setKey(0, {"\u00E4", "\u00C4", "\u00E4"});
    // The factories already hold the presentation, made along with the application object, so the
    // layout is exchanged inside it.
    app.presentation.with(layout);
    AppDelegate& delegate = app.harness.launch();
    app.harness.machine.settle();
    delegate.openEditor();
    delegate.onboarding()->show();
    delegate.menuBar()->showPanel();
    // Reports layer 1 as active without a key press, which calls up the cheat sheet; the wait of
    // one second below covers its delay.
    delegate.activeLayersChanged({LayerActivity{1, true, false, false}});
    app.harness.machine.wait(1s);
    QApplication::processEvents();

    // Collects the legend of the key a from the boards in view. The list must end with four equal
    // entries, so a window that did not open is noticed as well as one with the wrong layout.
    std::vector<std::string> legends;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (const KeyboardLayoutView* board : window->findChildren<KeyboardLayoutView*>()) {
            // A window can hold a board on a page that is not showing; counting it would spoil the
            // total of four.
            if (!board->isVisibleTo(window)) continue;
            const auto cell = board->layout().cellNamed("a");
            ASSERT_TRUE(cell);
            legends.push_back(board->cells().at(*cell).keycap.label);
        }
    }
    // The editor's layer page, the onboarding's layer, the panel's preview and the cheat sheet.
    EXPECT_EQ(legends, std::vector<std::string>(4, "\u00C4"));
}

enum class QuitWay { menuInTheEditor, shortcutInTheSettings, trayPanel };

// The parameter comes through WithParamInterface, because TestWithParam would add a second
// ::testing::Test base beside the one ShellWidgets already has.
class QuittingWithWindowsOpen : public ShellWidgets, public ::testing::WithParamInterface<QuitWay> {};

// Null when the window has no menu bar or the menu has no such item. The caller then triggers
// nothing, and the timer around the main loop turns that into a failure.
QAction* quitItem(QWidget& window) {
    auto* bar = window.findChild<QMenuBar*>();
    return bar ? findAction(*bar, "Lorvo", "Quit Lorvo") : nullptr;
}

// The editor, the settings and the input-access window are open; each way to
// quit ends the main loop at once and the controller gives the keyboards back.
TEST_P(QuittingWithWindowsOpen, EndsTheApplicationWhateverWindowsAreOpen) {
    QuittingApplication app;
    AppDelegate& delegate = app.harness.launch();
    app.harness.machine.settle();
    ASSERT_TRUE(delegate.controller().monitorHasTap());
    delegate.openEditor();
    delegate.openSettings();
    delegate.onboarding()->show();
    QApplication::processEvents();
    QWidget* editor = nullptr;
    QWidget* settings = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        auto* main = qobject_cast<QMainWindow*>(window);
        // The editor is told from the other main windows by its central widget, the settings by
        // their title.
        if (main && dynamic_cast<LayerEditorView*>(main->centralWidget())) editor = window;
        if (window->windowTitle() == "Settings") settings = window;
    }
    ASSERT_TRUE(editor && settings && delegate.onboarding()->isVisible());

    // terminate runs from aboutToQuit while exec is ending. The connection is cut after exec,
    // because the function refers to a delegate that ends with this test while the QApplication
    // lives on.
    const auto connection = QObject::connect(QApplication::instance(), &QCoreApplication::aboutToQuit,
                                             [&delegate] { delegate.terminate(); });
    // Posted to the event loop, so that it runs once exec has started. A quit asked for before
    // exec has no effect, and the loop would then go on running.
    QTimer::singleShot(0, [&app, editor, settings] {
        switch (GetParam()) {
        case QuitWay::menuInTheEditor:
            if (QAction* quit = quitItem(*editor)) quit->trigger();
            break;
        case QuitWay::shortcutInTheSettings:
            // A shortcut of a window works while that window is active, so the settings are
            // activated before Ctrl+Q is sent.
            settings->activateWindow();
            QApplication::setActiveWindow(settings);
            QTest::keyClick(settings, Qt::Key_Q, Qt::ControlModifier);
            break;
        case QuitWay::trayPanel:
            app.harness.delegate->menuBar()->showPanel();
            app.harness.machine.settle();
            // The third footer button, at index 2, is the one that quits; the panel is found again
            // here because it has just been opened.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* panel = dynamic_cast<MenuPanelWindow*>(window); panel && panel->isVisible())
                    panel->view().footerButton(2).click();
            // The panel closes, then the application ends on the next turn.
            app.harness.machine.settle();
            break;
        }
    });
    // Only a quit that did not happen reaches this.
    QTimer stuck;
    stuck.setSingleShot(true);
    // Without this timer a failed quit would block the whole test run. Its code of 2 tells that
    // end from a real quit, which makes exec return 0.
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    stuck.start(3000);
    const int status = QApplication::exec();
    QObject::disconnect(connection);
    EXPECT_EQ(status, 0) << "the application kept running";
    // The tap was asserted to be held before the loop started, so its absence now shows that
    // terminate has run.
    EXPECT_FALSE(delegate.controller().monitorHasTap()) << "the keyboards were given back";
}

// The function names the cases, which would otherwise be numbered 0 to 2. GoogleTest needs names
// that are unique, not empty and made of letters, digits and underscores, so a new way to quit
// needs a case of its own in the switch.
INSTANTIATE_TEST_SUITE_P(EveryWay, QuittingWithWindowsOpen,
                         ::testing::Values(QuitWay::menuInTheEditor, QuitWay::shortcutInTheSettings,
                                           QuitWay::trayPanel),
                         [](const ::testing::TestParamInfo<QuitWay>& testInfo) -> std::string {
                             switch (testInfo.param) {
                             case QuitWay::menuInTheEditor: return "TheEditorsMenu";
                             case QuitWay::shortcutInTheSettings: return "CtrlQInTheSettings";
                             case QuitWay::trayPanel: return "ThePanelsQuit";
                             }
                             return "";
                         });

TEST_F(ShellWidgets, TheSettingsWindowsSyncPageIsTheSyncControllersPage) {
    RunningApplication app;
    // Chains the hooks: the one set by the constructor is kept in previous and called first, then
    // the settings factory is added. Assigning a hook without that call would drop the real cheat
    // sheet and onboarding window.
    app.harness.customise = [&app, previous = app.harness.customise](AppDelegateHost& host) {
        previous(host);
        host.windows.preferences = app.windows.preferences;
    };
    // The application controller's sync over a profile database, able to connect.
    testing::TemporaryFolder folder;
    InMemoryUserDefaults legacy;
    auto store = std::make_shared<SQLiteProfileStore>(folder.path() / "profiles.sqlite", legacy);
    // Has to be in place before launch. The function that makes the transport returns null; the
    // test does not turn sync on and reads just the state of the page.
    app.harness.machine.built.sync = std::make_unique<ControllerProfileSync>(std::make_unique<ProfileSyncController>(
        app.harness.machine.scheduler, store,
        [](ProfileSyncTransport::EventCallback,
           ProfileSyncTransport::MaySendCallback) -> std::shared_ptr<ProfileSyncTransport> { return nullptr; }));
    AppDelegate& delegate = app.harness.launch();
    app.harness.machine.settle();
    delegate.openSettings(SettingsPage::sync);
    QApplication::processEvents();
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->findChild<ProfileSyncSettingsView*>()) windows.push_back(widget);
    }
    ASSERT_EQ(windows.size(), 1u);
    auto* page = windows.front()->findChild<ProfileSyncSettingsView*>();
    // findChild also finds pages that are not showing, so this checks that openSettings brought
    // the sync page forward and did not merely build it.
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>("statusLine")->text(), QStringLiteral("Off · saved on this computer"));
    EXPECT_TRUE(page->findChild<AppSwitch*>("syncSwitch")->isEnabled());
    save(windows.front()->grab().toImage(), "shell-settings-sync.png");
    windows.front()->close();
}

} // namespace
} // namespace lorvo
