// SPDX-License-Identifier: MIT
// The tooltip bubble driven offscreen on a manual clock: when it comes and
// goes, where it sits, and that it never takes focus or clicks.
#include "support/WidgetTest.h"

#include "platform/sim/ManualScheduler.h"
#include "ui/kit/TooltipWidgets.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace lorvo {
namespace {

using std::chrono::milliseconds;

// Sends enter and leave events straight to widgets, moves the clock by hand and reads the result
// from the one panel that `Tooltips` holds. A bubble is due 200 ms after the enter, is fully
// opaque within another 140 ms and is gone within 120 ms of the leave. Panel and clock are shared
// by all tests here, so a test that brings up a bubble must also see it out before it ends.
class TooltipWidgetTests : public test::WidgetTest {
protected:
    void SetUp() override { Tooltips::install(scheduler()); }
    // Made on first use and kept for the whole run, so time carries on from one test to the next.
    // Tests may rely on elapsed time only, never on the clock's absolute value.
    static ManualScheduler& scheduler() {
        static ManualScheduler clock;
        return clock;
    }

    // A window at `position` holding one widget with a tooltip.
    std::unique_ptr<QWidget> anchorAt(QPoint position, QSize size, const std::string& title) {
        auto window = std::make_unique<QWidget>();
        window->setGeometry(QRect(position, size));
        TooltipModifier::set(*window, title);
        window->show();
        return window;
    }
    // `sendEvent` delivers before it returns, so the tooltip has reacted by the next line. The
    // real pointer is not involved, and the same point is sent wherever the widget sits.
    static void enter(QWidget& widget) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&widget, &event);
    }
    static void leave(QWidget& widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }
    static TooltipPanel& panel() { return Tooltips::panel(); }
    static void advance(int ms) { scheduler().advance(milliseconds(ms)); }
};

TEST_F(TooltipWidgetTests, ComesUpAfterTheDelayFadesInAndFadesOutOnLeave) {
    auto a = anchorAt({100, 300}, {80, 30}, "Add a layer");
    enter(*a);
    advance(199);
    EXPECT_FALSE(panel().isOrderedIn());
    advance(1);
    ASSERT_TRUE(panel().isOrderedIn());
    advance(60);
    // 60 ms into the fade the bubble should be about half opaque; the wide tolerance leaves room
    // for the curve and for the size of the animation steps.
    EXPECT_NEAR(panel().alpha(), 0.5, 0.15);
    advance(80);
    EXPECT_DOUBLE_EQ(panel().alpha(), 1.0);
    EXPECT_EQ(panel().shownTitle(), QStringLiteral("Add a layer"));

    // Never a window that takes focus, key status or clicks.
    const Qt::WindowFlags flags = panel().window()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(flags & Qt::WindowTransparentForInput);
    EXPECT_TRUE(panel().window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_NE(QApplication::activeWindow(), panel().window());

    leave(*a);
    advance(50);
    // Halfway out, the window must still be up and partly visible; it is ordered out only when the
    // fade has ended.
    EXPECT_TRUE(panel().isOrderedIn());
    EXPECT_GT(panel().alpha(), 0.0);
    advance(70);
    EXPECT_FALSE(panel().isOrderedIn());
    EXPECT_DOUBLE_EQ(panel().alpha(), 0.0);
}

// The offscreen desktop blends nothing, as an X server without a compositing
// manager: the window is the bubble itself, opaque and cut to its rounded
// shape, with no shadow that would be drawn on a black square around it.
TEST_F(TooltipWidgetTests, WithoutACompositorTheBubbleIsAnOpaqueWindowOfItsOwnShape) {
    auto a = anchorAt({100, 300}, {80, 30}, "Add a layer");
    enter(*a);
    advance(400);
    ASSERT_TRUE(panel().isOrderedIn());
    QWidget& window = *panel().window();
    const QRectF bubble = panel().bubbleFrame();
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
    // The bubble's size may be fractional, so the window rounds it up in order not to cut the last
    // row or column; the position goes to the nearest pixel.
    EXPECT_EQ(window.size(), QSize(int(std::ceil(bubble.width())), int(std::ceil(bubble.height()))));
    EXPECT_EQ(window.pos(), QPoint(int(std::lround(bubble.x())), int(std::lround(bubble.y()))));
    for (const QWidget* child : window.findChildren<QWidget*>()) EXPECT_EQ(child->graphicsEffect(), nullptr);
    const QRegion shape = window.mask();
    // Qt returns an empty region for a widget without a mask, so this check must come before those
    // on the shape.
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "the corners are cut";
    EXPECT_TRUE(shape.contains(window.rect().center()));
    window.grab().save(QString::fromStdString(std::string(LORVO_SCREENSHOT_DIR) + "/control-tooltip-opaque.png"));
    // Takes the bubble down and lets the fade finish, so that the next test starts with no panel
    // up.
    leave(*a);
    advance(200);
}

TEST_F(TooltipWidgetTests, AnotherViewTakesOverAtOnceAndTheWindowIsReused) {
    auto a = anchorAt({100, 300}, {80, 30}, "A");
    auto b = anchorAt({300, 300}, {80, 30}, "B");
    enter(*a);
    advance(400);
    // Kept to show later that B's bubble appears in the same window, not in a new one.
    QWidget* window = panel().window();
    ASSERT_TRUE(panel().isOrderedIn());
    // B's enter comes before A's leave, as the pointer crosses.
    enter(*b);
    leave(*a);
    // No time has passed since B's enter, so A's bubble must have gone without a fade. B's own
    // delay is still running and must survive A's leave.
    EXPECT_FALSE(panel().isOrderedIn());
    EXPECT_DOUBLE_EQ(panel().alpha(), 0.0);
    advance(200);
    EXPECT_TRUE(panel().isOrderedIn());
    EXPECT_EQ(panel().window(), window);
    EXPECT_EQ(panel().shownTitle(), QStringLiteral("B"));
    // The title was taken at the enter.
    TooltipModifier::set(*b, std::string("B, renamed"));
    // Longer than the delay, so a rename that scheduled a new show would have changed the title by
    // now.
    advance(200);
    EXPECT_EQ(panel().shownTitle(), QStringLiteral("B"));
    leave(*b);
    advance(200);
}

TEST_F(TooltipWidgetTests, SitsAboveItsViewWhenThereIsRoomElseBelowAndStaysOnTheScreen) {
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint position;
        bool above;
    };
    // A view 10 below the top has no room above, as the 8 margin and the 6 gap alone need 14. The
    // positions start from the available area, whose corner need not be at 0, 0.
    const Case cases[] = {
        {"middle", visible.topLeft() + QPoint(200, 200), true},
        {"at the top", visible.topLeft() + QPoint(200, 10), false},
        {"at the left edge", visible.topLeft() + QPoint(0, 200), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = anchorAt(c.position, {20, 30}, "A tooltip of some width");
        enter(*view);
        advance(200);
        const QRectF bubble = panel().bubbleFrame();
        // `QRect::bottom()` is one less than top plus height, so the lower edge is worked out from
        // the height below. `QRectF` has no such offset.
        const QRect anchor(view->mapToGlobal(QPoint(0, 0)), view->size());
        if (c.above)
            EXPECT_DOUBLE_EQ(bubble.bottom(), anchor.top() - 6);
        else
            EXPECT_DOUBLE_EQ(bubble.top(), anchor.top() + anchor.height() + 6);
        // Matters for the view at the left edge: its centre is only 10 from the edge, so a wide
        // bubble centred on it would stick out.
        EXPECT_GE(bubble.left(), visible.left() + 8);
        leave(*view);
        advance(200);
    }
}

TEST_F(TooltipWidgetTests, BubbleTextIsAtMostTwoLinesAndThreeHundredPointsWide) {
    const TooltipTextLayout empty = layoutTooltipText("");
    // Even an empty title gets a text width of 1, which with the 18 of padding gives 19.
    EXPECT_DOUBLE_EQ(empty.textWidth, 1);
    EXPECT_DOUBLE_EQ(empty.bubbleSize().width, 19);
    std::string longTitle;
    // 240 characters, meant to be too long for two lines of 300, so that the text has to be cut.
    for (int i = 0; i < 40; ++i) longTitle += "layer ";
    const TooltipTextLayout cut = layoutTooltipText(longTitle);
    EXPECT_DOUBLE_EQ(cut.bubbleSize().width, 318);
    ASSERT_EQ(cut.lines.size(), 2);
    // The second line ends in an ellipsis, the sign that text was left out.
    EXPECT_TRUE(cut.lines[1].endsWith(QChar(0x2026)));
    // Two lines are separated by one extra point, which is not part of the line height.
    EXPECT_DOUBLE_EQ(cut.textHeight(), 2 * cut.lineHeight + 1);
    // Markup is text like any other.
    const TooltipTextLayout markup = layoutTooltipText("<b>Gaming</b>");
    EXPECT_EQ(markup.lines, QStringList{QStringLiteral("<b>Gaming</b>")});
}

TEST_F(TooltipWidgetTests, NoBubbleIsLeftBehindByAViewThatLosesItsTitleOrGoes) {
    auto a = anchorAt({100, 300}, {80, 30}, "A");
    enter(*a);
    advance(300);
    ASSERT_TRUE(panel().isOrderedIn());
    // No leave is sent here: losing the title must be enough to bring the bubble down.
    TooltipModifier::set(*a, std::nullopt);
    EXPECT_TRUE(a->accessibleDescription().isEmpty());
    advance(200);
    EXPECT_FALSE(panel().isOrderedIn());
    // Without a title the view does not react at all.
    enter(*a);
    advance(300);
    EXPECT_FALSE(panel().isOrderedIn());

    auto b = anchorAt({100, 300}, {80, 30}, "B");
    EXPECT_EQ(b->accessibleDescription(), QStringLiteral("B"));
    enter(*b);
    advance(300);
    ASSERT_TRUE(panel().isOrderedIn());
    // The widget is destroyed while its bubble is up and without a leave from the test, so the
    // bubble has to go by itself.
    b.reset();
    advance(200);
    EXPECT_FALSE(panel().isOrderedIn());
}

// Draws a short and a long tooltip below each other into one image to look at. Nothing is
// compared; the test fails only if the file cannot be written.
TEST_F(TooltipWidgetTests, Picture) {
    // 720 × 300 pixels which, at a device pixel ratio of 2, are addressed as 360 × 150 points.
    QImage image(QSize(360, 150) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(KitStyle::color(Palette::background));
    int y = 0;
    const std::string titles[] = {"Add a layer", "A profile holds at most 16 layers; remove one before adding "
                                                 "another, or start a new profile for the rest."};
    for (const std::string& title : titles) {
        auto view = anchorAt({100, 300}, {80, 30}, title);
        enter(*view);
        advance(400);
        QWidget* window = panel().window();
        // With `DrawChildren` alone the window's own background is left out, so the palette
        // background filled in above shows around the bubble.
        window->render(&image, QPoint(0, y), QRegion(), QWidget::DrawChildren);
        // Moves down by the window's height in points, so the second bubble lands below the first.
        y += window->height();
        leave(*view);
        advance(200);
    }
    const std::string path = std::string(LORVO_SCREENSHOT_DIR) + "/control-tooltip.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

} // namespace
} // namespace lorvo
