// SPDX-License-Identifier: MIT
// The drawn keyboard as a widget, offscreen: its size for a width, clicks
// that follow the keys' outlines, keyboard focus, help texts, the
// accessibility children, the key menu, and that painting reuses the layout.
#include "KitTestSupport.h"
#include "editing/EditingTestSupport.h"

#include "editing/AppModel.h"
#include "platform/sim/ManualScheduler.h"
#include "platform/sim/SimFilePanels.h"
#include "support/WidgetTest.h"
#include "ui/kit/KeyMenu.h"
#include "ui/kit/KeyTexts.h"
#include "ui/kit/KeyboardLayoutView.h"
#include "ui/kit/KitStyle.h"
#include "ui/kit/TooltipWidgets.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace lorvo {
namespace {

using Shape = KeyboardPresentation::Shape;

class KeyboardLayoutViewTest : public test::WidgetTest {
protected:
    // The state most tests start from: h has a mapping of its own, j inherits one, and Caps Lock
    // is the trigger. Help texts and accessibility values below are spelled out for exactly these
    // keys. Each call builds a new value, so a test can change its copy freely.
    KeyboardLayoutView::Inputs interactive() {
        KeyboardLayoutView::Inputs inputs;
        inputs.isInteractive = true;
        inputs.mappings["h"] = LayerMapping::action(Action::sendKey(KeyBinding{"leftArrow", {}}));
        inputs.inherited["j"] = LayerMapping::blocked();
        inputs.triggerName = "Caps Lock";
        inputs.triggerKey = TriggerKey::capsLock();
        return inputs;
    }

    // A view shown at a width, 760 points of board by default.
    std::unique_ptr<KeyboardLayoutView> shown(KeyboardLayoutView::Inputs inputs, int width = 796) {
        // The default width of 796 is the 760 board plus 18 on either side for the shadow. The
        // height is asked for first because nothing else sizes a top-level view here. The wait
        // uses EXPECT, since ASSERT can't be used in a function that returns a value.
        auto view = std::make_unique<KeyboardLayoutView>(presentation, std::move(inputs));
        view->resize(width, view->heightForWidth(width));
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // In the view's own coordinates, as QTest's mouse functions expect. The name must exist on the
    // board's current shape, because the lookup is dereferenced unchecked. Ask again after a
    // resize or a change of shape, when the frames have moved.
    QPoint centreOf(const KeyboardLayoutView& view, std::string_view name) {
        return view.cellFrame(*view.layout().cellNamed(name)).center().toPoint();
    }

    test::PresentationFixture fixture;
    // Initialised from the fixture, so it has to stay declared after it.
    KeyboardPresentation& presentation = fixture.make();
};

TEST_F(KeyboardLayoutViewTest, TheBoardTakesTheWidthOfferedUpTo760OrExactlyItsFixedWidth) {
    struct Case {
        std::optional<double> fixed;
        int viewWidth;
        double boardWidth;
        double boardX;
    };
    // A flexible board loses 36 of the view's width to the shadow and is centred: 508 - 36 = 472,
    // and (1200 - 760) / 2 = 220. A board of fixed width gets no such margin: it starts at 0 and
    // fills the view.
    const Case cases[] = {
        {std::nullopt, 796, 760, 18},   // the shadow's room on both sides
        {std::nullopt, 1200, 760, 220}, // wider than the board: centred
        {std::nullopt, 508, 472, 18},   {472.0, 472, 472, 0}, {432.0, 432, 432, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewWidth);
        KeyboardLayoutView::Inputs inputs;
        inputs.width = c.fixed;
        auto view = std::make_unique<KeyboardLayoutView>(presentation, inputs);
        EXPECT_EQ(view->hasHeightForWidth(), !c.fixed);
        // The height comes from a different place in each mode: a fixed board states it in its
        // size hint, a flexible one works it out from the width.
        const int height = c.fixed ? view->sizeHint().height() : view->heightForWidth(c.viewWidth);
        view->resize(c.viewWidth, height);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        const QRectF board = view->boardRect();
        EXPECT_NEAR(board.width(), c.boardWidth, 1e-9);
        EXPECT_NEAR(board.height(), c.boardWidth / BoardLayout::aspectRatio(), 1e-9);
        EXPECT_NEAR(board.x(), c.boardX, 1e-9);
        EXPECT_NEAR(view->layout().width, c.boardWidth, 1e-9);
        // Room for the whole board, and for the elevated board's shadow below it.
        const double below = c.fixed ? 0 : BoardSizing::shadowBottom;
        // The view's height is a whole number and the board's bottom edge is not, hence the small
        // tolerance against rounding in the sum.
        EXPECT_GE(height + 1e-9, board.bottom() + below);
        if (c.fixed) {
            // The hint rounds the height up; rounding down would cut off the board's last fraction
            // of a pixel.
            EXPECT_EQ(view->sizeHint(), QSize(c.viewWidth, static_cast<int>(std::ceil(board.height()))));
            EXPECT_EQ(view->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        }
    }
    // In a layout, the height follows the width.
    QWidget window;
    // Without margins the view gets the full 508 of the window, and the stretch takes the height
    // left over. The window owns the layout and the view, so neither is deleted by hand.
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new KeyboardLayoutView(presentation, {});
    column->addWidget(view);
    column->addStretch();
    window.resize(508, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(view->height(), view->heightForWidth(508));
    // A width of 508 leaves a board of 472. Its unit is less than 472 / 14.5, about 32.55, because
    // the padding and the gaps between the keys come out of the same width.
    EXPECT_NEAR(view->layout().unit, 28.96, 0.005);
}

TEST_F(KeyboardLayoutViewTest, ClicksFollowTheKeysOutlines) {
    auto view = shown(interactive());
    QSignalSpy clicks(view.get(), &KeyboardLayoutView::keyClicked);
    // Gives the name of the key clicked, or an empty text if the view sent no signal. The spy is
    // cleared first so that a click left from an earlier step can't be taken for this one.
    const auto clickAt = [&](QPoint point) {
        clicks.clear();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, point);
        return clicks.isEmpty() ? QString() : clicks.takeFirst().at(0).toString();
    };
    EXPECT_EQ(clickAt(centreOf(*view, "h")), "h");
    EXPECT_EQ(clickAt(centreOf(*view, "upArrow")), "upArrow");
    EXPECT_EQ(clickAt(centreOf(*view, "leftCommand")), "leftCommand");
    // Between two keys, in the padding, on the Touch ID key (no name): nothing.
    const QRectF g = view->cellFrame(*view->layout().cellNamed("g"));
    // Half a gap to the right of g is a point that belongs to neither g nor its neighbour.
    EXPECT_EQ(clickAt(QPoint(static_cast<int>(g.right() + view->layout().gap / 2), g.center().y())), "");
    EXPECT_EQ(clickAt(view->boardRect().topLeft().toPoint() + QPoint(4, 4)), "");
    // Cells are numbered row by row from 0, so 13 is the fourteenth and last key of the top row.
    EXPECT_EQ(clickAt(view->cellFrame(13).center().toPoint()), "");
    // A press that leaves its key before the release is no click.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, centreOf(*view, "a"));
    // Press, move and release are sent one by one, since mouseClick would do both ends at the same
    // point. The pressed cell is checked in between to show that the press itself did register.
    EXPECT_EQ(view->pressedCell(), view->layout().cellNamed("a"));
    QTest::mouseMove(view.get(), centreOf(*view, "s"));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centreOf(*view, "s"));
    EXPECT_TRUE(clicks.isEmpty());

    // On an ISO board the tall Return takes clicks in its upper and lower
    // part, and its notch belongs to the key left of it or to nothing.
    presentation.setShapeOverride(Shape::iso);
    // The view is already laid out anew for the ISO shape, so frames are read again from here on;
    // those taken above belong to the ANSI board.
    const QRectF tall = view->cellFrame(*view->layout().cellNamed("return"));
    EXPECT_EQ(clickAt(QPoint(tall.center().x(), tall.top() + 4)), "return");
    EXPECT_EQ(clickAt(QPoint(tall.right() - 4, tall.bottom() - 4)), "return");
    // Under the notch: the end of the backslash key below, then the gap before the Return's lower part.
    const QRectF backslash = view->cellFrame(*view->layout().cellNamed("backslash"));
    // Makes sure the next point lies inside both the backslash key and the Return's bounding
    // rectangle. If they did not overlap there, the click would not show that the outline, rather
    // than the rectangle, decides.
    ASSERT_GT(backslash.right(), tall.left() + 2);
    EXPECT_EQ(clickAt(QPoint(tall.left() + 2, tall.bottom() - 4)), "backslash");
    // The Return's lower part starts one notch to the right of its bounding rectangle. Halfway
    // between the backslash key's right edge and that start is the gap, where a click must hit
    // nothing.
    const double lowerLeft = tall.left() + view->layout().cells[*view->layout().cellNamed("return")].notch;
    EXPECT_EQ(clickAt(QPoint(std::lround((backslash.right() + lowerLeft) / 2), tall.bottom() - 4)), "");

    // A board that is not interactive takes no clicks.
    auto still = shown({});
    QSignalSpy none(still.get(), &KeyboardLayoutView::keyClicked);
    QTest::mouseClick(still.get(), Qt::LeftButton, {}, centreOf(*still, "h"));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(still->focusPolicy(), Qt::NoFocus);
}

// The counter is compared with its value once the view is shown, so the layouts made on the way
// there don't matter. Rendering again and changing the selection must leave it alone; a new width
// and a new shape must each add exactly one.
TEST_F(KeyboardLayoutViewTest, PaintingReusesTheLayoutUntilTheWidthOrShapeChanges) {
    auto view = shown(interactive());
    const std::size_t made = view->layoutsMade();
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 3; ++i) view->render(&image);
    auto inputs = interactive();
    inputs.selected = "k";
    view->setInputs(inputs);
    view->render(&image);
    EXPECT_EQ(view->layoutsMade(), made);
    // The new selection has reached the cells although the layout was kept: what a key shows is
    // worked out apart from where it lies.
    EXPECT_TRUE(view->cells()[*view->layout().cellNamed("k")].isSelected);

    view->resize(600, view->heightForWidth(600));
    EXPECT_EQ(view->layoutsMade(), made + 1);
    // No render is needed for the count to rise: the view hears of the new shape by itself.
    presentation.setShapeOverride(Shape::jis);
    EXPECT_EQ(view->layoutsMade(), made + 2);
    EXPECT_TRUE(view->layout().cellNamed("jisKana"));
    // cells() and layout().cells share their indices, so they must stay equally long after the
    // number of keys changes.
    EXPECT_EQ(view->cells().size(), view->layout().cells.size());
}

TEST_F(KeyboardLayoutViewTest, TabWalksTheKeysAndSpacePressesTheFocusedOne) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // The widgets before and after the board give Tab somewhere to come from and to go to. Without
    // them, entering and leaving the board could not be told from staying in it.
    auto* before = new QWidget;
    before->setFocusPolicy(Qt::StrongFocus);
    auto* view = new KeyboardLayoutView(presentation, interactive());
    auto* after = new QWidget;
    after->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(before);
    column->addWidget(view);
    column->addWidget(after);
    window.resize(820, 500);
    window.show();
    // Keyboard focus is only given in an active window, so being exposed is not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::OtherFocusReason);
    QSignalSpy clicks(view, &KeyboardLayoutView::keyClicked);
    // Needs a focused cell, as the optional is dereferenced unchecked. A key without a name would
    // show up as "?" in the failure.
    const auto focusedName = [&] { return view->layout().cells[*view->focusedCell()].key.name.value_or("?"); };

    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(focusedName(), "escape");
    // Twelve steps from escape lead through f1 to f12, one key for each Tab.
    for (int i = 0; i < 12; ++i) QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "f12");
    // The Touch ID key has no name, takes no focus and is skipped.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "grave");
    QTest::keyClick(view, Qt::Key_Space);
    // An ASSERT, because takeFirst on an empty list is not allowed.
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.takeFirst().at(0).toString(), "grave");

    // The key without a name is skipped backwards as well: from grave straight to f12.
    QTest::keyClick(view, Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), "f12");
    // Past the last key the focus leaves the board.
    view->focusCell(*view->layout().cellNamed("rightArrow"));
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Backwards into the board starts at its last key.
    QTest::keyClick(after, Qt::Key_Backtab);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(focusedName(), "rightArrow");
}

TEST_F(KeyboardLayoutViewTest, HelpFollowsThePointerOnlyOnAnInteractiveBoard) {
    for (bool isInteractive : {true, false}) {
        SCOPED_TRACE(isInteractive);
        auto inputs = interactive();
        inputs.isInteractive = isInteractive;
        auto view = shown(inputs);
        std::vector<std::optional<KeyboardLayoutView::KeyHelp>> shownHelp;
        // With a hook set, the view reports its help here. An empty value means that the help is
        // to be hidden, and is written as "-" below.
        view->onHelp = [&](const std::optional<KeyboardLayoutView::KeyHelp>& help) { shownHelp.push_back(help); };
        // Each key stands for one source of the text: the trigger, an inherited mapping, a mapping
        // of its own, and none at all, where the key's own word is given.
        for (const char* name : {"capsLock", "j", "h", "tab"}) QTest::mouseMove(view.get(), centreOf(*view, name));
        QTest::mouseMove(view.get(), view->boardRect().topLeft().toPoint() + QPoint(2, 2));
        std::vector<std::string> texts;
        for (const auto& help : shownHelp) texts.push_back(help ? help->text.toStdString() : "-");
        if (isInteractive) {
            EXPECT_EQ(texts, (std::vector<std::string>{"Caps Lock activates this layer",
                                                       "Inherited from an earlier layer. Click to override", "←", "tab",
                                                       "-"}));
            // The help carries the key's frame in screen coordinates, widened to whole pixels, so
            // that a tooltip can be placed beside the key without knowing the view.
            const QRect frame = view->cellFrame(*view->layout().cellNamed("capsLock")).toAlignedRect();
            EXPECT_EQ(shownHelp.front()->globalFrame, frame.translated(view->mapToGlobal(QPoint(0, 0))));
        } else {
            // Every key hides the tooltip; none shows one.
            for (const auto& text : texts) EXPECT_EQ(text, "-");
        }
    }
}

// Without a hook of its own the view shows the help in the kit's tooltip, next to the key.
TEST_F(KeyboardLayoutViewTest, TheKitsTooltipShowsAKeysHelpBesideIt) {
    // Time stands still until the clock is advanced, so the tooltip's delay is tested without
    // waiting. It is declared outside the inner block to outlive the view, and uninstall comes
    // last because panel() is still used after the view is gone.
    ManualScheduler clock;
    Tooltips::install(clock);
    {
        auto view = shown(interactive());
        QTest::mouseMove(view.get(), centreOf(*view, "j"));
        clock.advance(TooltipMetrics::showDelay);
        TooltipPanel& panel = Tooltips::panel();
        ASSERT_TRUE(panel.isOrderedIn());
        EXPECT_EQ(panel.shownTitle().toStdString(), "Inherited from an earlier layer. Click to override");
        const QRect key = view->globalCellFrame(*view->layout().cellNamed("j"));
        // Both centres come from rectangles of whole pixels, so they may differ by rounding.
        EXPECT_NEAR(panel.bubbleFrame().center().x(), key.center().x(), 1.0);
        // To another key: the first bubble goes at once, the next comes after the delay.
        QTest::mouseMove(view.get(), centreOf(*view, "capsLock"));
        // Checked before the clock moves on: the old bubble must go without any delay.
        EXPECT_FALSE(panel.isOrderedIn());
        clock.advance(TooltipMetrics::showDelay);
        EXPECT_EQ(panel.shownTitle().toStdString(), "Caps Lock activates this layer");
        // Off the keys, and away with the view: no bubble stays behind.
        QTest::mouseMove(view.get(), view->boardRect().topLeft().toPoint() + QPoint(2, 2));
        clock.advance(std::chrono::seconds(1));
        EXPECT_FALSE(panel.isOrderedIn());
        // Brings up a bubble again so that the end of this block destroys the view while one is
        // showing, which is the case checked after it.
        QTest::mouseMove(view.get(), centreOf(*view, "h"));
        clock.advance(TooltipMetrics::showDelay);
        EXPECT_TRUE(panel.isOrderedIn());
    }
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(Tooltips::panel().isOrderedIn());
    Tooltips::uninstall();
}

// A child's index is its cell's index in the layout, and keys without a name count too. Here j's
// inherited mapping gives its value and being among the changed keys adds ", changed", while Caps
// Lock reads "No mapping" although it is the trigger.
TEST_F(KeyboardLayoutViewTest, EveryKeyIsAnAccessibleChildWithItsLabelsAndValue) {
    auto inputs = interactive();
    inputs.selectedKeys = {"h"};
    inputs.changedKeys = {"j"};
    auto view = shown(inputs);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_TRUE(board);
    ASSERT_EQ(board->childCount(), static_cast<int>(view->layout().cells.size()));

    struct Case {
        const char* name;
        QAccessible::Role role;
        const char* label;
        const char* value;
        bool selected;
    };
    const Case cases[] = {
        {"h", QAccessible::Button, "H", "←", true},
        {"j", QAccessible::Button, "J", "✕, changed", false},
        {"leftCommand", QAccessible::Button, "Left Super", "No mapping", false},
        {"capsLock", QAccessible::Button, "Caps Lock", "No mapping", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto index = *view->layout().cellNamed(c.name);
        QAccessibleInterface* key = board->child(static_cast<int>(index));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->role(), c.role);
        EXPECT_EQ(key->text(QAccessible::Name).toStdString(), c.label);
        EXPECT_EQ(key->text(QAccessible::Value).toStdString(), c.value);
        EXPECT_EQ(key->state().selected, c.selected);
        // Index and parent must lead back to the same interface object, as the pointers themselves
        // are compared. A child made anew for each query would fail here.
        EXPECT_EQ(board->indexOfChild(key), static_cast<int>(index));
        EXPECT_EQ(key->parent(), board);
        // Accessibility rectangles and childAt use screen coordinates, so the view's own frame is
        // mapped before it is compared.
        EXPECT_TRUE(key->rect().contains(view->mapToGlobal(view->cellFrame(index).center().toPoint())));
        EXPECT_EQ(board->childAt(key->rect().center().x(), key->rect().center().y()), key);
    }
    // The Touch ID key is no button and does nothing when pressed.
    QAccessibleInterface* touchID = board->child(13);
    EXPECT_EQ(touchID->role(), QAccessible::StaticText);
    EXPECT_FALSE(touchID->actionInterface());

    // Pressing through accessibility is a click.
    QSignalSpy clicks(view.get(), &KeyboardLayoutView::keyClicked);
    // The action runs without any mouse event, yet must send the same signal as a click.
    board->child(static_cast<int>(*view->layout().cellNamed("h")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.takeFirst().at(0).toString(), "h");

    // Not interactive: the keys are plain texts, with no value of their own.
    auto still = shown({});
    QAccessibleInterface* stillBoard = QAccessible::queryAccessibleInterface(still.get());
    QAccessibleInterface* h = stillBoard->child(static_cast<int>(*still->layout().cellNamed("h")));
    EXPECT_EQ(h->role(), QAccessible::StaticText);
    EXPECT_EQ(h->text(QAccessible::Name).toStdString(), "H");
    EXPECT_TRUE(h->text(QAccessible::Value).isEmpty());
    EXPECT_FALSE(h->actionInterface());
}

// Renders a view at twice its size, on the window background, into kit-<name>.png.
void saveView(QWidget& view, const std::string& name) {
    // Twice the pixels with a pixel ratio of 2 keeps the logical size, so the view is drawn in
    // finer detail and not larger.
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(KitStyle::color(Palette::background));
    // DrawChildren alone leaves out the window background that render would paint by default, so
    // the colour filled in above stays visible behind the view.
    view.render(&image, {}, {}, QWidget::DrawChildren);
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/kit-" + name + ".png";
    // A failed ASSERT leaves this function only; the calling test goes on and is reported as
    // failed.
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

Profile menuProfile() {
    Profile profile = testing::triggeredProfile("Menu");
    // Replaces all mappings of the layer, so "a" is the one key with something to copy or clear.
    profile.layers[1].mappings = {{"a", LayerMapping::blocked()}};
    return profile;
}

TEST_F(KeyboardLayoutViewTest, TheKeyMenuShowsTheModelsItemsAndRunsThem) {
    // The controller, panels and desktop are declared before the model that is built on them, and
    // so are destroyed after it.
    testing::TestController controller(testing::libraryOf({menuProfile()}));
    SimFilePanels panels;
    testing::TestDesktop desktop;
    AppModel model(controller, desktop.platform(panels));
    model.setSelectedLayerID(controller.store.manualProfile().layers[1].id);

    // Builds a new menu for each call, because which items are enabled depends on the key and the
    // state of the model. Disabled items are marked "(off)".
    const auto itemsOf = [&](std::optional<std::string> key) {
        KeyMenu menu(model, std::move(key));
        std::vector<std::string> items;
        for (QAction* action : menu.actions())
            items.push_back(
                action->isSeparator() ? "---" : action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
        return items;
    };
    // Both paste items are off as nothing has been copied yet. Copy and clear follow the key: on
    // for "a", which has a mapping, off for "b", which has none.
    EXPECT_EQ(itemsOf("a"), (std::vector<std::string>{"Copy mappings", "Paste mapping (off)",
                                                      "Paste to original keys (off)", "---", "Clear mappings"}));
    EXPECT_EQ(itemsOf("b"), (std::vector<std::string>{"Copy mappings (off)", "Paste mapping (off)",
                                                      "Paste to original keys (off)", "---", "Clear mappings (off)"}));
    KeyMenu menu(model, "a");
    // The menu is never shown, so it has to be given its size before it is drawn.
    menu.adjustSize();
    saveView(menu, "key-menu");
    // The last item is "Clear mappings", as the list above shows. Running it must change the
    // model's layer, not just the menu.
    menu.actions().last()->trigger();
    EXPECT_FALSE(model.currentMappings().contains("a"));
}

// The Stacked profile's Select layer as the editor shows it: its own
// mappings lit, what Move gives it ghosted, one key selected and one changed.
KeyboardLayoutView::Inputs selectLayer(const KeyboardPresentation& presentation) {
    // The layers are taken by position, and at() throws if the preset has fewer than three. The
    // third one must have a trigger, which is dereferenced below.
    const Profile& profile = Profile::stackedPreset();
    const Layer& move = profile.layers.at(1);
    const Layer& select = profile.layers.at(2);
    KeyboardLayoutView::Inputs inputs;
    inputs.isInteractive = true;
    inputs.mappings = select.mappings;
    // A key that Select maps itself is left out, so no key is both mapped and inherited.
    for (const auto& [key, mapping] : move.mappings)
        if (!select.mappings.contains(key)) inputs.inherited.emplace(key, mapping);
    inputs.selected = "j";
    inputs.changedKeys = {"w", "q"};
    inputs.triggerKey = select.trigger->key;
    inputs.triggerName = KeyTexts::glyphText(*select.trigger, presentation);
    return inputs;
}

TEST_F(KeyboardLayoutViewTest, Screenshots) {
    const std::pair<Shape, const char*> shapes[] = {{Shape::ansi, "ansi"}, {Shape::iso, "iso"}, {Shape::jis, "jis"}};
    for (const auto& [shape, name] : shapes) {
        // Set before the view is made, so that it is laid out for this shape from the start.
        presentation.setShapeOverride(shape);
        auto view = shown(selectLayer(presentation));
        // Adds a focused key to the picture, next to the selected "j" and the changed "w" and "q".
        view->focusCell(*view->layout().cellNamed("k"));
        saveView(*view, std::string("keyboard-view-") + name);
    }
    presentation.setShapeOverride(std::nullopt);
    // The onboarding's and the menu-bar panel's boards: fixed widths, not interactive.
    for (double width : {472.0, 432.0}) {
        // The width is given twice: to the inputs, which fix the board, and to shown(), which
        // sizes the view. The two must agree for the board to fill the picture. Selection and
        // change marks are taken out, as they belong to editing.
        auto inputs = selectLayer(presentation);
        inputs.isInteractive = false;
        inputs.width = width;
        inputs.selected.reset();
        inputs.changedKeys.clear();
        auto view = shown(inputs, static_cast<int>(width));
        saveView(*view, "keyboard-view-" + std::to_string(static_cast<int>(width)));
    }
    // A key held down.
    auto view = shown(selectLayer(presentation));
    // The pressed look lasts only until the release, so the picture is taken between the two.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, centreOf(*view, "h"));
    saveView(*view, "keyboard-view-pressed");
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centreOf(*view, "h"));
}

} // namespace
} // namespace lorvo
