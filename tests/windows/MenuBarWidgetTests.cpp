// SPDX-License-Identifier: MIT
// The status item's panel, its layer preview and the item's images, driven
// offscreen; every state is rendered into menubar-*.png in the build folder.
#include "windows/LayerPreviewView.h"
#include "windows/MenuPanelView.h"
#include "windows/MenuPanelWindow.h"
#include "windows/StatusImages.h"

#include "ModelFixture.h"
#include "platform/sim/InMemoryLog.h"
#include "platform/sim/SimUpdater.h"
#include "support/WidgetTest.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Controls.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/KitTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace lorvo {
namespace {

using testing::baseOnlyProfile;
using testing::ModelFixture;
using testing::triggeredProfile;

// Real Qt widgets are built over a simulated model, clicked and measured, and then painted into
// pictures. The nested Panel ties together a model, a keyboard presentation and the window, and
// its actions append a word to calls instead of doing anything. A test calls make() first, since
// picture() needs the window, then sets a state and reads the view's content and geometry. save(),
// settle() and render() serve the tests for writing, waiting and painting.
void save(const QImage& image, const std::string& name) {
    // The folder is a string literal set by the build, and the .png ending tells Qt which format
    // to write.
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/menubar-" + name + ".png";
    // ASSERT returns from this function only: the failure is recorded and the calling test goes
    // on. It also requires the function to return void.
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// Lets the controls' short animations end.
void settle() {
    // Real time, because the widgets' animations do not follow the fixture's manual clock. Events
    // are processed during the wait, or the animations would not move at all.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 250) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The widget at twice its size, as on a high-density screen.
QImage render(QWidget& widget) {
    // A widget not yet shown may never have been laid out, so it takes its preferred size first. A
    // visible one keeps the size under test.
    if (!widget.isVisible()) widget.adjustSize();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // Set before painting starts, so the painter works in the widget's own units: a widget 462
    // wide fills 924 pixels.
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so it is filled before anything transparent is painted
    // over it.
    image.fill(QColor(0x50, 0x58, 0x66));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The painter has to let go of the image before it is returned.
    painter.end();
    return image;
}

class MenuBarWidgetTest : public test::WidgetTest {
protected:
    // The actions capture this, so a Panel must stay where it was built and not be copied or
    // moved.
    struct Panel {
        explicit Panel(std::vector<Profile> profiles) : fixture(std::move(profiles)) {
            fixture.controller.active = true;
            fixture.controller.tap = true;
            // The flags were set on the controller directly; the model takes them over only when
            // refreshed.
            fixture.model.refresh();
        }
        // The returned view belongs to the window, so the reference is good only as long as the
        // window is, and a second make() replaces both.
        MenuPanelView& make(UpdateController* updates = nullptr) {
            MenuPanelActions actions;
            actions.onOpenEditor = [this] { calls.push_back("editor"); };
            actions.onOpenPreferences = [this] { calls.push_back("settings"); };
            actions.onViewUpdate = [this] { calls.push_back("update"); };
            actions.onQuit = [this] { calls.push_back("quit"); };
            actions.onPreviewChange = [this] { calls.push_back("previewChange"); };
            MenuPanelView::Services services;
            services.updates = updates;
            services.appName = "Lorvo";
            services.openAccessHelp = [this] { calls.push_back("accessHelp"); };
            window = std::make_unique<MenuPanelWindow>(new MenuPanelView(fixture.model, keyboard, actions, services));
            window->setSize(window->fittingSize());
            return window->view();
        }
        void state(bool trusted, bool enabled, std::optional<LorvoProblem> problem) {
            fixture.controller.trusted = trusted;
            // Secure input leaves the controller active, while the other two problems stop it. An
            // empty problem compares unequal to both, so nullopt with access and enabled gives
            // active.
            fixture.controller.active = trusted && enabled && problem != LorvoProblem::notRunning &&
                                        problem != LorvoProblem::capsLockUnavailable;
            fixture.controller.currentProblem = problem;
            fixture.controller.prefs.setEnabled(enabled);
            // Last, so that the view sees access, switch and problem change together in the model.
            fixture.model.refresh();
        }
        // The panel as it opens under an item at the top of the screen, once
        // its switch has moved.
        QImage picture() {
            // Fitted again because the state may have changed the content since make(). The window
            // is closed afterwards, so further pictures can be taken.
            window->setSize(window->fittingSize());
            window->popUp({200, 0, 24, 24});
            settle();
            QImage image = render(*window);
            window->close();
            return image;
        }

        ModelFixture fixture;
        test::PresentationFixture presentation;
        // Refers into presentation, which therefore has to be declared above it.
        KeyboardPresentation& keyboard = presentation.make();
        std::vector<std::string> calls;
        // Declared last, so the window goes before the model and keyboard that its view was given.
        std::unique_ptr<MenuPanelWindow> window;
    };

    // Gives one to three profiles: a count of 0 still gives "Work", and more than 3 gives no
    // further ones. The third has a base layer only.
    static std::vector<Profile> library(std::size_t count) {
        std::vector<Profile> profiles{triggeredProfile("Work")};
        if (count >= 2) profiles.push_back(triggeredProfile("Home"));
        if (count >= 3) profiles.push_back(baseOnlyProfile("Plain"));
        return profiles;
    }
};

TEST_F(MenuBarWidgetTest, PanelInEachState) {
    const struct {
        const char* name;
        bool trusted, enabled;
        std::optional<LorvoProblem> problem;
        std::size_t profiles;
        const char* status;
    } cases[] = {
        {"untrusted", false, true, std::nullopt, 3, "Needs input access"},
        {"off", true, false, std::nullopt, 3, "Off"},
        {"on", true, true, std::nullopt, 3, "On"},
        {"on-one-profile", true, true, std::nullopt, 1, "On"},
        {"not-running", true, true, LorvoProblem::notRunning, 1, "Not running"},
        {"secure-input", true, true, LorvoProblem::secureInput, 1, "Blocked by Secure Input"},
        {"caps-lock", true, true, LorvoProblem::capsLockUnavailable, 3, "Caps Lock layers aren't working"},
    };
    for (const auto& c : cases) {
        // A fresh panel for each case, so that nothing carries over from the one before.
        Panel panel(library(c.profiles));
        MenuPanelView& view = panel.make();
        panel.state(c.trusted, c.enabled, c.problem);
        EXPECT_EQ(view.content().statusLine, c.status) << c.name;
        EXPECT_EQ(view.enableSwitch().isEnabled(), c.trusted) << c.name;
        EXPECT_EQ(view.enableSwitch().isOn(), c.enabled) << c.name;
        // The list appears only with access and a choice to make: a single profile gives no rows,
        // and neither do three without access.
        EXPECT_EQ(view.profileRows().size(), c.trusted && c.profiles >= 2 ? c.profiles : 0u) << c.name;
        // isVisibleTo asks whether the preview would show if the view did. The window is still
        // closed here, so isVisible would be false in every case.
        EXPECT_EQ(view.preview().isVisibleTo(&view), c.trusted) << c.name;
        // 460 points of panel and its hairline.
        EXPECT_EQ(panel.window->fittingSize().width, 462) << c.name;
        save(panel.picture(), std::string("panel-") + c.name);
    }
}

TEST_F(MenuBarWidgetTest, UpdateNoticeBelowTheAccessibilityCard) {
    BundleInfo bundle;
    bundle.updateFeed = "https://updates.example.org/appcast.xml";
    SimUpdater* updater = nullptr;
    // Declared before the panel, which keeps a pointer to it and so has to be destroyed first.
    UpdateController updates(
        std::make_shared<InMemoryLog>(), bundle,
        [&updater](UpdaterDelegate& delegate) {
            auto made = std::make_unique<SimUpdater>(delegate);
            updater = made.get();
            return made;
        },
        [] { return Date{5}; });
    updates.start(false);
    Panel panel(library(2));
    MenuPanelView& view = panel.make(&updates);
    panel.state(false, true, std::nullopt);
    // Taken before the update is found, so that the added notice shows as a greater height.
    const double without = panel.window->fittingSize().height;
    // The panel follows the update status without a change of the model.
    updater->delegate().updaterDidFindValidUpdate("2.4");
    EXPECT_EQ(view.content().update, "Version 2.4 is available");
    EXPECT_GT(panel.window->fittingSize().height, without);
    // The click only runs the action, which here adds a word to calls; starting the update is left
    // to whoever supplied the action.
    QTest::mouseClick(&view.updateButton(), Qt::LeftButton);
    EXPECT_EQ(panel.calls, std::vector<std::string>{"update"});
    save(panel.picture(), "panel-update-untrusted");
}

TEST_F(MenuBarWidgetTest, SwitchCardsProfilesAndFooterDoTheirWork) {
    Panel panel(library(3));
    MenuPanelView& view = panel.make();
    int stored = 0;
    // Counts how often the preferences are stored, so one click on the switch must give exactly
    // one.
    panel.fixture.controller.prefs.onChange = [&] { ++stored; };
    QTest::mouseClick(&view.enableSwitch(), Qt::LeftButton);
    EXPECT_FALSE(panel.fixture.controller.prefs.isEnabled());
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(view.content().statusLine, "Off");

    // A row selects its profile; the list shows the check mark on it at once.
    QTest::mouseClick(view.profileRows()[1], Qt::LeftButton);
    // The view asks for its rows anew after the click, and the store is compared by the profile's
    // id, not its name.
    EXPECT_EQ(panel.fixture.controller.store.manualProfileID(), panel.fixture.controller.store.profiles()[1].id);
    EXPECT_TRUE(view.profileRows()[1]->isSelected());
    EXPECT_NE(view.profileRows()[1]->trailing(), nullptr);
    EXPECT_EQ(view.profileRows()[0]->trailing(), nullptr);

    // The footer's buttons by index: editor, settings, quit.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(&view.footerButton(i), Qt::LeftButton);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"editor", "settings", "quit"}));

    // The Accessibility card opens the help page; the problem card reports.
    panel.calls.clear();
    // Without access the card's button leads to the help page. With the secure input problem
    // below, the same button reports it instead.
    panel.state(false, true, std::nullopt);
    QTest::mouseClick(&view.cardButton(), Qt::LeftButton);
    EXPECT_EQ(panel.calls, std::vector<std::string>{"accessHelp"});
    std::vector<std::string> reported;
    panel.fixture.model.onReportProblem = [&](const std::string& status) { reported.push_back(status); };
    panel.state(true, true, LorvoProblem::secureInput);
    EXPECT_EQ(view.cardButton().text().toStdString(), "Report a Problem\u2026");
    QTest::mouseClick(&view.cardButton(), Qt::LeftButton);
    // The report is put off to the main loop, so nothing arrives until the loop has run.
    panel.fixture.controller.mainLoop.runUntilIdle();
    // The report has a wording of its own; the panel's status line for this problem is "Blocked by
    // Secure Input".
    EXPECT_EQ(reported, std::vector<std::string>{"Secure Input is blocking Lorvo"});
}

TEST_F(MenuBarWidgetTest, ChipsPreviewALayerAndTheRowTurnsCompactWhenNamesAreWide) {
    Panel panel(library(1));
    MenuPanelView& view = panel.make();
    LayerPreviewView& preview = view.preview();
    const std::vector<QWidget*> chips = preview.chipButtons();
    // The profile has three layers, but only the two above the base get a chip. So chips[1] stands
    // for layer 2, "Select".
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(preview.chipRow(), LayerPreview::ChipRow::full);
    // The panel's 460 points less 28 for the margins, the same width that limits the profile rows.
    EXPECT_EQ(preview.keyboard().width(), 432);
    EXPECT_FALSE(preview.keyboard().inputs().isInteractive);

    QTest::mouseClick(chips[1], Qt::LeftButton);
    EXPECT_EQ(view.content().preview->layer.name, "Select");
    QTest::mouseClick(chips[1], Qt::LeftButton);
    EXPECT_EQ(panel.calls, std::vector<std::string>{"previewChange"}) << "the chosen chip again runs nothing";

    // A copy: the model sees the longer names and the added layer only after the save and the
    // refresh.
    Profile profile = panel.fixture.current();
    profile.layers[1].name = "Navigation with the arrows and the page keys";
    profile.layers[2].name = "Selection, extending by words and lines";
    Layer symbols = Layer::make(3);
    symbols.name = "記号と数字のレイヤー";
    symbols.trigger = LayerTrigger{TriggerKey::rightOption(), {}};
    // Three gestures of different kinds, a key, a web address and a blocked one. The blocked one
    // gets a tile as well, which makes the three tiles counted below.
    symbols.gestures = {{"left", LayerMapping::action(Action::sendKey({"leftArrow", {Modifier::command}}))},
                        {"up", LayerMapping::action(Action::macAction(MacAction::url("https://example.org/a/very/"
                                                                                     "long/address/of/a/page")))},
                        {"right", LayerMapping::blocked()}};
    profile.layers.push_back(symbols);
    ASSERT_TRUE(panel.fixture.controller.store.save(profile));
    panel.fixture.model.refresh();
    EXPECT_EQ(preview.chipRow(), LayerPreview::ChipRow::compact);
    save(panel.picture(), "preview-compact");

    // The chips are fetched again because there is one more since the refresh; index 2 is the
    // layer just added.
    QTest::mouseClick(preview.chipButtons()[2], Qt::LeftButton);
    EXPECT_EQ(preview.tileCount(), 3u);
    // The chips never reach past the row into the count.
    const std::vector<QWidget*> compact = preview.chipButtons();
    // QRect::right() is the last column inside, left + width - 1.
    EXPECT_LE(compact.back()->geometry().right(), compact.back()->parentWidget()->width());
    save(panel.picture(), "preview-swipes");
}

TEST_F(MenuBarWidgetTest, TwentyLongProfileNamesElideWithoutOverlap) {
    std::vector<Profile> profiles;
    // Even numbers get spaced Latin names, odd ones long Japanese names with no spaces, so
    // shortening has to work without word breaks.
    for (int i = 0; i < 20; ++i) {
        std::string name;
        if (i % 2 == 0) {
            while (name.size() < 200) name += "Profile " + std::to_string(i) + " with a very long name ";
            // Cuts to exactly 200 bytes. The text is plain ASCII here, so no character is split.
            name.resize(200);
        } else {
            name = "日本語のプロファイル名" + std::to_string(i) + "：とても長い名前のキーボード配列とレイヤーの設定";
        }
        profiles.push_back(triggeredProfile(name));
    }
    Panel panel(std::move(profiles));
    MenuPanelView& view = panel.make();
    ASSERT_EQ(view.profileRows().size(), 20u);
    // Taller than the screen: cut to it, the content scrolls.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    panel.window->popUp({double(screen.center().x()), double(screen.top()), 24, 24});
    EXPECT_LE(panel.window->height(), screen.height());
    // fittingSize still reports the whole content; only the window itself is cut to the screen.
    EXPECT_GT(panel.window->fittingSize().height, screen.height());
    // Starts as a null rectangle, which intersects nothing, so the first row passes.
    QRect previous;
    for (const SidebarRow* row : view.profileRows()) {
        EXPECT_LE(row->width(), 432);
        EXPECT_EQ(row->height(), 28);
        EXPECT_FALSE(row->geometry().intersects(previous));
        EXPECT_LE(row->titleRect().right(), row->width());
        previous = row->geometry();
    }
    settle();
    save(render(*panel.window), "panel-twenty-profiles");
    // The first picture shows the window cut to the screen, this one the view at its full height
    // with all its rows.
    save(render(view), "panel-twenty-profiles-whole");
    panel.window->close();
    EXPECT_FALSE(panel.window->isOpen());
}

// Names of 200 letters without a space, for the profile and its layers: the
// panel keeps its width, and every row, chip and line stays inside it.
TEST_F(MenuBarWidgetTest, LongUnbrokenNamesStayInsideThePanel) {
    Profile profile = triggeredProfile(std::string(200, 'P'));
    // A different letter for each layer, L for 1 and M for 2, which tells them apart in the
    // picture. Layer 0 keeps its name.
    for (std::size_t n = 1; n < profile.layers.size(); ++n) profile.layers[n].name = std::string(200, char('K' + n));
    Panel panel({profile, triggeredProfile("Home")});
    MenuPanelView& view = panel.make();
    EXPECT_EQ(panel.window->fittingSize().width, 462) << "as wide as with short names";
    panel.window->setSize(panel.window->fittingSize());
    panel.window->popUp({200, 0, 24, 24});
    settle();
    EXPECT_EQ(view.width(), 460);
    for (QWidget* widget : view.findChildren<QWidget*>()) {
        // Hidden widgets may have stale or default geometry that says nothing about the layout.
        if (!widget->isVisible()) continue;
        // Positions are relative to the direct parent, so nested widgets are mapped into the panel
        // before their right edge is compared with its width.
        const QRect inPanel(widget->mapTo(&view, QPoint(0, 0)), widget->size());
        EXPECT_LE(inPanel.right(), view.width())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    for (const SidebarRow* row : view.profileRows()) EXPECT_LE(row->titleRect().right(), row->width());
    panel.window->close();
    save(panel.picture(), "panel-long-names");
}

TEST_F(MenuBarWidgetTest, PanelOpensUnderTheItemAndKeepsItsTopWhenItGrows) {
    Panel panel(library(1));
    panel.make();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only 100 points from the right edge, so a panel 462 wide cannot start at the item and has to
    // be moved left to stay on the screen.
    const OverlayRect item{double(screen.right() - 100), double(screen.top()), 24, 24};
    int closed = 0;
    panel.window->onClosed = [&] { ++closed; };
    panel.window->popUp(item);
    ASSERT_TRUE(panel.window->isOpen());
    // Directly below the item, which is 24 high and sits at the top of the screen.
    EXPECT_EQ(panel.window->geometry().top(), screen.top() + 24);
    EXPECT_LE(panel.window->geometry().right(), screen.right() + 1);

    panel.window->setSize({462, 300});
    // A new size moves the bottom edge and leaves the top where it was, so the panel stays
    // attached to the item.
    EXPECT_EQ(panel.window->geometry().top(), screen.top() + 24);
    EXPECT_EQ(panel.window->height(), 300);
    QTest::keyClick(panel.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(panel.window->isOpen());
    // One notice per closing: Escape makes the first, the click beside the panel the second.
    EXPECT_EQ(closed, 1);

    // A click beside the open panel closes it: the popup holds the pointer's
    // grab, so the press outside reaches the panel.
    panel.window->popUp(item);
    ASSERT_TRUE(panel.window->isOpen());
    // The point is relative to the panel, so x = -40 lies 40 points to the left of it.
    QTest::mouseClick(panel.window.get(), Qt::LeftButton, {}, QPoint(-40, 10));
    EXPECT_FALSE(panel.window->isOpen());
    EXPECT_EQ(closed, 2);
}

TEST_F(MenuBarWidgetTest, StatusImagesForDarkAndLightPanels) {

    const int pixels = 64;
    // Four columns of images and four rows of panel colour. A row is 64 + 15 = 79 high, so four
    // fill the 316 exactly; the last column starts at 10 + 3 * 76 = 238 and ends at 302.
    QImage sheet(pixels * 4 + 60, pixels * 4 + 60, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    int row = 0;
    // The outlined images of an unknown tray, on a dark and on a light panel.
    const std::pair<PanelTone, bool> rows[] = {
        {PanelTone::dark, true}, {PanelTone::light, false}, {PanelTone::unknown, true}, {PanelTone::unknown, false}};
    for (const auto& [tone, darkPanel] : rows) {
        const QColor panelColor = darkPanel ? QColor(0x1E, 0x1E, 0x22) : QColor(0xEE, 0xEE, 0xF0);
        painter.fillRect(QRect(0, row * (pixels + 15), sheet.width(), pixels + 15), panelColor);
        int column = 0;
        for (const StatusItemImage kind : {StatusItemImage::mark, StatusItemImage::warning}) {
            for (const bool disabled : {false, true}) {
                const QImage image = StatusImages::image(kind, tone, disabled, pixels);
                ASSERT_EQ(image.size(), QSize(pixels, pixels));
                // The ink stands out from the panel: light on dark, dark on
                // light; outlined, it has both, the one around the other.
                double inkLightness = -1;
                double alpha = 0;
                bool light = false;
                bool dark = false;
                for (int y = 0; y < pixels; ++y) {
                    for (int x = 0; x < pixels; ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        // Keeps the lightness of the most opaque pixel, which is the ink itself
                        // and not its softened edge.
                        if (pixel.alphaF() > alpha) {
                            alpha = pixel.alphaF();
                            inkLightness = pixel.lightnessF();
                        }
                        // Faint edge pixels are left out, since their colour hardly shows and
                        // could pass for a second ink.
                        if (pixel.alphaF() > 0.3) {
                            light = light || pixel.lightnessF() > 0.8;
                            dark = dark || pixel.lightnessF() < 0.3;
                        }
                    }
                }
                // Something must have been drawn. In a blank image the lightness would stay at -1
                // and pass the test for dark ink below.
                EXPECT_GT(alpha, 0.3) << int(kind) << disabled;
                // The disabled look is a lower opacity; the 0.01 leaves room for rounding to 8
                // bits.
                EXPECT_LE(alpha, disabled ? StatusImages::disabledOpacity + 0.01 : 1.0);
                if (tone == PanelTone::dark) {
                    EXPECT_GT(inkLightness, 0.8);
                } else if (tone == PanelTone::light) {
                    EXPECT_LT(inkLightness, 0.3);
                } else if (!disabled) {
                    EXPECT_TRUE(light && dark) << "an outlined image reads on either panel";
                }
                painter.drawImage(10 + column * (pixels + 12), row * (pixels + 15) + 7, image);
                ++column;
            }
        }
        ++row;
    }
    // Painting has to end before the sheet is saved.
    painter.end();
    save(sheet, "status-images");
}

} // namespace
} // namespace lorvo
