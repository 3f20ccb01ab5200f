// SPDX-License-Identifier: MIT
// The settings window offscreen: its size, its tabs, the slider as a drag
// drives it, the rows that follow the model; and each page rendered into
// settings-*.png in the build folder, to be looked at.
#include "editing/SelectProfile.h"
#include "settings/PreferencesView.h"
#include "settings/SettingsBlocks.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/InspectorCard.h"
#include "ui/kit/InspectorPicker.h"
#include "ui/kit/InspectorRows.h"
#include "ui/kit/WrappedLabel.h"

#include "platform/sim/FixedReduceMotionSetting.h"
#include "settings/SettingsFixture.h"
#include "support/WidgetTest.h"
#include "ui/kit/Controls.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/TooltipWidgets.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

namespace lorvo::testing {
namespace {

// Drives the real settings window through its widgets and checks both what they show and what
// reaches the model, the store and the simulated platform. A test makes a SettingsFixture, calls
// open() to build and show the window over it, and then reaches the pages through view(). Input
// goes in as clicks, slider moves, wheel events or changes to the model, and the pages are
// expected to follow the model's announcements. save() draws the view or a whole page into a
// picture and fails when the file can't be written.
class SettingsWindowTest : public test::WidgetTest {
protected:
    // The pictures show where the switches end, not where their slide is.
    void SetUp() override { ReduceMotion::install(std::make_shared<FixedReduceMotionSetting>(true)); }

    void open(SettingsFixture& settings) {
        controller = std::make_unique<PreferencesWindowController>(
            settingsWindows(settings.model, settings.services, *settings.keyboard));
        controller->show();
        // Lets the pending layout and paint events run, so the sizes a test reads next are the
        // ones laid out.
        QApplication::processEvents();
    }
    // Needs open() first, since the window is built by the first show(). The cast relies on
    // settingsWindows() making SettingsWindow objects.
    SettingsWindow& window() { return *static_cast<SettingsWindow*>(controller->window()); }
    PreferencesView& view() { return window().view(); }

    // The view as the window shows it, or with `whole` the page's content at its full height.
    void save(const std::string& name, bool whole = false) {
        QApplication::processEvents();
        // The view shows just the part of a page that fits. The scroll area's inner widget has the
        // full height, so with `whole` nothing below the edge is missing from the picture.
        QWidget& shown = whole ? *view().pageArea()->widget() : static_cast<QWidget&>(view());
        // Twice the pixels in each direction with a pixel ratio of 2: a view of 560 by 620 gives
        // 1120 by 1240 pixels, while the painter still works in the view's own units.
        QImage image(shown.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // A new QImage holds undefined pixels, so whatever the widget leaves unpainted needs a
        // ground.
        image.fill(Qt::black);
        QPainter painter(&image);
        shown.render(&painter);
        // The painter must be finished with the image before the image is written to disk.
        painter.end();
        const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/settings-" + name + ".png";
        // A failed ASSERT leaves this function only; the test that called save() goes on, marked
        // as failed.
        ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
    }

    // The window goes here, after the test's body and before the test object itself is taken down.
    void TearDown() override { controller.reset(); }

    std::unique_ptr<PreferencesWindowController> controller;
};

// 560 wide and at least 620 tall: as tall as the first page needs, where the screen has the room.
TEST_F(SettingsWindowTest, OpensAt560By620OfContentOrTallerAndLaysOutNoSmallerThan520By560) {
    SettingsFixture settings;
    open(settings);
    EXPECT_EQ(window().windowTitle(), "Settings");
    EXPECT_EQ(view().width(), 560);
    EXPECT_GE(view().height(), 620);
    EXPECT_EQ(view().minimumSize(), QSize(520, 560));
    // Less than the minimum in both directions, so the window has to stop at the size the view
    // allows.
    window().resize(300, 300);
    QApplication::processEvents();
    EXPECT_GE(view().width(), 520);
    EXPECT_GE(view().height(), 560);
    // Closing hides the window; the next showing is the same one.
    window().close();
    EXPECT_FALSE(controller->isVisible());
    // The address is kept to prove that showing again reuses the window; equal content alone would
    // not tell it from a rebuilt one.
    PreferencesWindow* first = controller->window();
    controller->show();
    EXPECT_EQ(controller->window(), first);
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(SettingsWindowTest, TheTabsShareTheTrackAndOnlyTheCurrentOneIsSelected) {
    SettingsFixture settings;
    open(settings);
    // Collects all checked tabs instead of looking for one, so two checked at once, or none, fails
    // as well.
    const auto checkedTabs = [&] {
        std::vector<PreferencesPage> checked;
        for (const PreferencesPage page : allCases<PreferencesPage>())
            if (view().tab(page)->isChecked()) checked.push_back(page);
        return checked;
    };
    EXPECT_EQ(checkedTabs(), std::vector{PreferencesPage::general});
    EXPECT_EQ(view().pageContent(), view().generalPage());
    // Asks what a screen reader would be told: the role of a page tab, the page's title as its
    // name, and whether it is selected. Role and name are checked again with each question, so
    // they must hold whichever tab is current.
    const auto selectedForAccessibility = [&](PreferencesPage page) {
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(view().tab(page));
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name).toStdString(), rawValue(page));
        return bool(tab->state().selected);
    };
    EXPECT_TRUE(selectedForAccessibility(PreferencesPage::general));
    EXPECT_FALSE(selectedForAccessibility(PreferencesPage::about));
    const int width = view().tab(PreferencesPage::general)->width();
    // The track's width need not divide evenly by three, so one pixel of difference is allowed.
    EXPECT_NEAR(view().tab(PreferencesPage::sync)->width(), width, 1);
    EXPECT_NEAR(view().tab(PreferencesPage::about)->width(), width, 1);

    // The click has to reach the controller's navigation, and the tabs then follow that. The same
    // path serves a page named by a caller.
    view().tab(PreferencesPage::about)->click();
    EXPECT_EQ(controller->navigation().page(), PreferencesPage::about);
    EXPECT_EQ(checkedTabs(), std::vector{PreferencesPage::about});
    EXPECT_TRUE(selectedForAccessibility(PreferencesPage::about));
    EXPECT_FALSE(selectedForAccessibility(PreferencesPage::general));
    EXPECT_EQ(view().pageArea()->widget()->isAncestorOf(view().aboutPage()), true);
    // Clicking the current tab keeps it current.
    view().tab(PreferencesPage::about)->click();
    EXPECT_EQ(checkedTabs(), std::vector{PreferencesPage::about});

    // A caller naming a page switches the open window at once.
    controller->show(PreferencesPage::sync);
    EXPECT_EQ(checkedTabs(), std::vector{PreferencesPage::sync});
    EXPECT_TRUE(view().pageArea()->widget()->isAncestorOf(view().syncPage()));
    EXPECT_FALSE(view().aboutPage()->isVisible());
}

TEST_F(SettingsWindowTest, ASliderDragIsOneUndoStepAndItsLabelFollowsTheKnob) {
    SettingsFixture settings;
    open(settings);
    GeneralPage& page = *view().generalPage();
    AppSlider& slider = *page.tapSlider();
    const std::size_t steps = settings.model.edits().undoCount();

    // Stands for pressing the knob, and setting it to false below for letting go. What is moved in
    // between belongs to one drag.
    slider.setSliderDown(true);
    for (const double value : {210.0, 240.0, 300.0, 280.0, 260.0}) {
        // The slider counts in whole positions, not milliseconds, so the value is first turned
        // into its position. The label is expected to follow at once, without waiting for the
        // event loop.
        slider.setSliderPosition(slider.steps().position(value));
        EXPECT_EQ(page.tapValueLabel()->text().toStdString(), std::to_string(static_cast<int>(value)) + " ms");
    }
    // Five moves and still nothing stored: the release alone saves, and it saves the last value,
    // 260, not the highest.
    EXPECT_EQ(settings.controller.store.commits, 0);
    slider.setSliderDown(false);
    EXPECT_EQ(settings.controller.store.commits, 1);
    EXPECT_EQ(settings.model.edits().undoCount(), steps + 1);
    EXPECT_EQ(settings.current().tapThresholdMilliseconds, 260);
    EXPECT_EQ(page.tapValueLabel()->text(), "260 ms");
    EXPECT_EQ(slider.doubleValue(), 260);

    // Undo puts the knob and the label back.
    settings.model.edits().undo();
    // The announcement makes the page read the profile again; the knob and the label are drawn
    // from that reading.
    settings.model.announceChange();
    EXPECT_EQ(page.tapValueLabel()->text(), "200 ms");
    EXPECT_EQ(slider.doubleValue(), 200);

    // A drag cut short by the window closing is saved as it stood.
    slider.setSliderDown(true);
    slider.setSliderPosition(slider.steps().position(330));
    window().close();
    EXPECT_EQ(settings.current().tapThresholdMilliseconds, 330);
    // The first drag, its undo and the drag ended by closing make three commits.
    EXPECT_EQ(settings.controller.store.commits, 3);
    // No drag may stay open behind a hidden window, or the label would go on following it instead
    // of the profile.
    EXPECT_FALSE(page.tapWindow().isDragging());
}

TEST_F(SettingsWindowTest, TheWheelOverTheSliderScrollsThePageAndLeavesTheTapWindow) {
    SettingsFixture settings;
    open(settings);
    // At its smallest the page scrolls.
    window().resize(560, 0);
    QApplication::processEvents();
    AppSlider& slider = *view().generalPage()->tapSlider();
    QScrollBar& bar = *view().pageArea()->verticalScrollBar();
    // The page must have somewhere to scroll; otherwise the last expectation could not hold,
    // whatever the slider did.
    ASSERT_GT(bar.maximum(), 0);
    const QPointF inside(slider.width() / 2.0, slider.height() / 2.0);
    // An angle of -120 is one notch of a usual wheel, turned so that the page moves down.
    QWheelEvent wheel(inside, slider.mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // QApplication offers a wheel event that a widget does not accept to its parents in turn. That
    // is how the scroll area can get one that was sent to the slider.
    QApplication::sendEvent(&slider, &wheel);
    EXPECT_EQ(slider.doubleValue(), 200);
    EXPECT_EQ(settings.controller.store.commits, 0);
    EXPECT_GT(bar.value(), 0);
}

TEST_F(SettingsWindowTest, TheTapWindowFollowsTheProfileChosenElsewhere) {
    Profile home = triggeredProfile("Home");
    home.tapThresholdMilliseconds = 350;
    SettingsFixture settings(true, {triggeredProfile("Work"), home});
    open(settings);
    GeneralPage& page = *view().generalPage();
    // Chosen through the model and not in this window, so the page can learn of it from the
    // model's announcement alone. The value, the slider's spoken name and the footnote must all
    // move to the new profile.
    selectProfile(home, settings.model);
    EXPECT_EQ(page.tapValueLabel()->text(), "350 ms");
    EXPECT_EQ(page.tapSlider()->doubleValue(), 350);
    EXPECT_EQ(page.tapSlider()->accessibleName(), "Tap window for Home");
    EXPECT_EQ(page.tapFootnote()->text(), "Release within this time to count as a tap. Applies to “Home”.");
}

TEST_F(SettingsWindowTest, TheSwitchesAndTheAccessibilityRowsFollowTheModel) {
    SettingsFixture settings;
    open(settings);
    GeneralPage& general = *view().generalPage();
    EXPECT_TRUE(general.enableSwitch()->isOn());
    general.enableSwitch()->click();
    EXPECT_FALSE(settings.controller.prefs.isEnabled());
    // The switch is read again after the preference, since it has to show what was stored and not
    // just that it was clicked.
    EXPECT_FALSE(general.enableSwitch()->isOn());

    general.loginSwitch()->click();
    EXPECT_EQ(settings.loginItem->status(), LoginItemStatus::enabled);
    EXPECT_TRUE(general.loginSwitch()->isOn());

    // isHidden() asks for the widget's own flag, so the answer does not depend on whether the
    // window or page around it is showing.
    EXPECT_TRUE(general.openSettingsButton()->isHidden());
    settings.controller.trusted = false;
    settings.model.refresh();
    EXPECT_FALSE(general.openSettingsButton()->isHidden());
    EXPECT_EQ(general.accessibilityLabel()->text(), "Input access is required");
    general.openSettingsButton()->click();
    EXPECT_EQ(settings.helpPagesOpened, 1);

    controller->show(PreferencesPage::about);
    AboutPage& about = *view().aboutPage();
    // The row's control is a button while access is missing and something else once it is granted,
    // so its type is checked before use. After the refresh the test asks the row for its control
    // again and does not touch this pointer.
    auto* button = qobject_cast<QPushButton*>(about.accessibilityRow()->control());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "How to Allow Access…");
    button->click();
    // Two, because the button on the general page was counted before; both pages use the same
    // opener.
    EXPECT_EQ(settings.helpPagesOpened, 2);
    settings.controller.trusted = true;
    settings.model.refresh();
    EXPECT_EQ(about.accessibilityRow()->control()->accessibleName(), "Granted");
    EXPECT_EQ(about.accessibilityRow()->detailLabel()->text(), "Lorvo can remap your keyboard.");
}

TEST_F(SettingsWindowTest, ChoosingAShapeInTheFieldStoresIt) {
    SettingsFixture settings;
    open(settings);
    InspectorPicker& field = *view().generalPage()->shapeField();
    EXPECT_EQ(field.title(), "Automatic (ISO)");
    EXPECT_EQ(field.width(), GeneralPage::shapeFieldWidth);
    // The menu is read after openMenu(), so its entries and check marks belong to that opening.
    field.openMenu();
    ASSERT_NE(field.menu(), nullptr);
    const QList<QAction*> entries = field.menu()->actions();
    // An ASSERT, since the entries are reached by index below: 0 is the automatic choice and 3 is
    // JIS.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(0)->text(), "Automatic (ISO)");
    EXPECT_TRUE(entries.at(0)->isChecked());
    entries.at(3)->trigger();
    EXPECT_EQ(field.title(), "JIS");
    // Opened a second time to see that the check mark has moved to the stored choice.
    field.openMenu();
    EXPECT_TRUE(field.menu()->actions().at(3)->isChecked());
    EXPECT_EQ(settings.keyboardDefaults->object(KeyboardPresentation::preferenceKey), UserDefaultsValue::text("JIS"));
}

TEST_F(SettingsWindowTest, GeneralPageScreenshots) {
    SettingsFixture settings;
    open(settings);
    // The first page shows whole, without a sliver to scroll.
    EXPECT_EQ(view().pageArea()->verticalScrollBar()->maximum(), 0);
    // frameGeometry() includes the title bar and borders, so the whole window has to fit on the
    // screen, not just its content.
    EXPECT_TRUE(window().screen()->availableGeometry().contains(window().frameGeometry()));
    save("general");
    // Trust, login status and keyboard shape are all changed before the one refresh, so a single
    // picture shows the page in its other states.
    settings.controller.trusted = false;
    settings.loginItem->setStatus(LoginItemStatus::requiresApproval);
    settings.controller.loginItem = LoginItemStatus::requiresApproval;
    settings.keyboard->setShapeOverride(KeyboardPresentation::Shape::jis);
    settings.model.refresh();
    test::expectKitButtons(view());
    save("general-untrusted", true);
    // Every row's detail is shown whole at the narrowest width.
    window().resize(300, 300);
    QApplication::processEvents();
    for (QLabel* label : view().generalPage()->findChildren<QLabel*>()) {
        if (label->isVisible() && label->wordWrap()) {
            // heightForWidth() is the height the wrapped text needs at the label's present width;
            // a label lower than that would cut off its last line.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
    save("general-narrow");
}

// A profile name of 200 letters without a space: the page keeps the window's
// width, every control stays in view, and the footnote names the profile cut
// to its line, whole in its tooltip.
TEST_F(SettingsWindowTest, ALongUnbrokenProfileNameIsCutNotPushingTheControlsOut) {
    Profile profile = triggeredProfile(std::string(200, 'W'));
    SettingsFixture settings(true, {profile});
    open(settings);
    save("general-long-name");
    GeneralPage& page = *view().generalPage();
    QWidget& viewport = *view().pageArea()->viewport();
    EXPECT_LE(page.width(), viewport.width());
    // With no range to scroll sideways, nothing of the page can lie hidden to the right.
    EXPECT_EQ(view().pageArea()->horizontalScrollBar()->maximum(), 0);
    for (QWidget* control : std::initializer_list<QWidget*>{page.enableSwitch(), page.loginSwitch(), page.shapeField(),
                                                            page.cheatSheetSwitch(), page.tapSlider(),
                                                            page.tapValueLabel(), page.tapFootnote()}) {
        const QRect shown(control->mapTo(&viewport, QPoint(0, 0)), control->size());
        // Tests the horizontal extent alone: the rectangle is moved to the top and made one pixel
        // high, because a control below the visible part can still be scrolled to.
        EXPECT_TRUE(viewport.rect().contains(QRect(shown.left(), 0, shown.width(), 1)))
            << control->metaObject()->className() << " at " << shown.left() << "–" << shown.right() << " of "
            << viewport.width();
    }
    const std::string whole = "Release within this time to count as a tap. Applies to “" + profile.name + "”.";
    EXPECT_EQ(page.tapFootnote()->text(), whole);
    // shownText() is what is drawn, cut to fit, while text() stays whole. This copy is kept to be
    // compared after the window grows.
    const std::string shown = page.tapFootnote()->shownText();
    EXPECT_TRUE(shown.starts_with("Release within this time to count as a tap. Applies to “WWW")) << shown;
    // The cut falls inside the name: letters remain on both sides of the ellipsis, and the closing
    // quote and full stop are kept.
    EXPECT_TRUE(shown.ends_with("WWW”.")) << shown;
    EXPECT_NE(shown.find("…"), std::string::npos) << "cut with an ellipsis: " << shown;
    EXPECT_LE(page.tapFootnote()->heightForWidth(page.tapFootnote()->width()), 40) << "two lines";
    EXPECT_EQ(TooltipModifier::title(*page.tapFootnote()), whole);
    // Wider, more of the name shows.
    window().resize(window().width() + 200, window().height());
    QApplication::processEvents();
    // Two hundred more pixels leave the name still cut, but with more of its letters.
    EXPECT_GT(page.tapFootnote()->shownText().size(), shown.size());

    // A name that fits is shown whole, without a tooltip.
    profile.name = "Home";
    // Saved straight to the store, past the page and the model, so the refresh is what brings the
    // new name to the footnote.
    ASSERT_TRUE(settings.controller.store.save(profile));
    settings.model.refresh();
    QApplication::processEvents();
    EXPECT_EQ(page.tapFootnote()->shownText(), "Release within this time to count as a tap. Applies to “Home”.");
    EXPECT_EQ(TooltipModifier::title(*page.tapFootnote()), std::nullopt);
}

TEST_F(SettingsWindowTest, SyncPageScreenshot) {
    SettingsFixture settings;
    open(settings);
    controller->show(PreferencesPage::sync);
    // No factory for the sync page is installed in this test, so the view puts in its own label.
    auto* label = view().syncPage()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Sync is not available in this build. Your profiles are saved locally.");
    save("sync");
}

TEST_F(SettingsWindowTest, TheSyncPageBodyComesFromTheInstalledFactoryOnce) {
    SettingsFixture settings;
    UnavailableProfileSync sync;
    // Set before open(), so that the view is built with it and can hand it on in the request.
    settings.services.sync = &sync;
    int made = 0;
    // The factory is set for the class, not for one view, and the page is built later, when first
    // shown. The lambda refers to locals of this test, so it must not stay installed beyond it.
    PreferencesView::setSyncPageFactory([&](const PreferencesView::SyncPageRequest& request) -> QWidget* {
        ++made;
        EXPECT_EQ(&request.model, &settings.model);
        EXPECT_EQ(request.sync, &sync);
        return new QLabel(QStringLiteral("sync view"));
    });
    open(settings);
    controller->show(PreferencesPage::sync);
    controller->show(PreferencesPage::general);
    controller->show(PreferencesPage::sync);
    // Taken out before the checks: a failing ASSERT below would leave the test early and keep a
    // factory that refers to locals already gone.
    PreferencesView::setSyncPageFactory(nullptr);
    // The sync page was shown twice with another page in between, so the body is kept and not
    // built again.
    EXPECT_EQ(made, 1);
    auto* body = qobject_cast<QLabel*>(view().syncPage());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), "sync view");
    EXPECT_TRUE(body->isVisible());
}

TEST_F(SettingsWindowTest, AboutPageWithoutAFeedHasTwoCards) {
    SettingsFixture settings(false);
    open(settings);
    controller->show(PreferencesPage::about);
    EXPECT_EQ(view().aboutPage()->cards().size(), 2u);
    EXPECT_EQ(view().aboutPage()->versionLabel()->text(), "Version 2.0");
    save("about");
}

TEST_F(SettingsWindowTest, AboutPageUpdateStates) {
    SettingsFixture settings;
    // Started before the window opens, so the page is built over a running updater. Without the
    // start the check button would have nothing to ask.
    SimUpdater& sim = settings.startUpdater();
    open(settings);
    controller->show(PreferencesPage::about);
    AboutPage& about = *view().aboutPage();
    // The feed adds the updates card to the two shown without one. The ASSERT guards the widgets
    // of that card, which are used from here on.
    ASSERT_EQ(about.cards().size(), 3u);
    // A function, not a stored text, so each use reads the label as it is at that moment.
    const auto row = [&] { return about.statusRow()->text()->text(); };
    EXPECT_EQ(row(), "Not checked");
    test::expectKitButtons(view());
    save("about-not-checked");

    about.checkButton()->click();
    // No events are processed in between: the click, the update controller's change and the
    // model's announcement all run before click() returns.
    EXPECT_EQ(row(), "Checking…");
    EXPECT_FALSE(about.checkButton()->isEnabled());
    save("about-checking");

    sim.delegate().updaterDidFindValidUpdate("2.1");
    EXPECT_EQ(row(), "Version 2.1 is available");
    EXPECT_EQ(about.checkButton()->text(), "View update 2.1…");
    EXPECT_TRUE(about.checkButton()->isEnabled());
    // Switched while an update is waiting, so the footer is seen to follow the switch and not the
    // state of the check.
    about.automaticSwitch()->click();
    EXPECT_TRUE(settings.controller.prefs.checksForUpdates());
    EXPECT_EQ(about.updatesFooter()->text().toStdString(),
              "Lorvo checks updates.lorvo.app in the background for new versions. It does not collect usage data or "
              "install updates without asking you.");
    save("about-available");

    sim.delegate().updaterDidFinishUpdateCycle(
        UpdaterError{"network", 5, "The update server could not be reached. Check your connection and try again."});
    // The updater's message is shown word for word; this one is long enough to show in the picture
    // how the row copes with it.
    EXPECT_EQ(row(), "The update server could not be reached. Check your connection and try again.");
    save("about-failed");
}

} // namespace
} // namespace lorvo::testing
