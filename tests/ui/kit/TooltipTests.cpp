// SPDX-License-Identifier: MIT
#include "platform/sim/ManualScheduler.h"
#include "ui/kit/Tooltip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// Checks the arithmetic that sizes and places a tooltip, then the controller that decides when it
// comes and goes. The controller runs on a clock that the tests move by hand and talks to a
// recording surface, which notes each request with its time. A show takes down the bubble of any
// other view and asks for the new one 200 ms later; a hide counts only when it comes from the
// active reference. Comparing the whole event list also catches requests that should not have been
// made.
TEST(TooltipPlacementTests, TextWidthIsRoundedUpAndBounded) {
    const std::pair<double, double> cases[] = {{0, 1}, {0.2, 1}, {41.01, 42}, {299.5, 300}, {812, 300}};
    for (auto [measured, width] : cases) EXPECT_EQ(tooltipTextWidth(measured), width) << measured;
    // The bubble adds 18 to the text's width and 14 to its height: 300 × 30 becomes 318 × 44.
    EXPECT_EQ(tooltipBubbleSize(300, 30), (TooltipSize{318, 44}));
    EXPECT_EQ(tooltipBubbleSize(1, 15), (TooltipSize{19, 29}));
}

// The bubble is centred on the anchor and kept 6 from it and 8 from the frame's edges. For the
// first case x is 620 − 50 = 570 and y is 400 − 6 − 30 = 364.
TEST(TooltipPlacementTests, AboveWhenThereIsRoomElseBelowAndAlwaysInside) {
    // A 1440 × 900 screen whose visible frame starts under a 25 pt menu bar.
    const TooltipRect visible{0, 25, 1440, 875};
    const TooltipSize bubble{100, 30};
    struct Case {
        std::string_view name;
        TooltipRect anchor;
        TooltipPoint expected;
    };
    // Below, the top is the anchor's lower edge plus 6: 68 + 20 + 6 = 94. At the sides x is
    // clamped: 10 − 50 = −40 becomes 8, and 1435 − 50 = 1385 becomes 1440 − 8 − 100 = 1332.
    const Case cases[] = {
        {"centred above", {600, 400, 40, 20}, {570, 364}},
        // The top inset edge is at 33: room above needs anchor top ≥ 33 + 30 + 6.
        {"just room above", {600, 69, 40, 20}, {570, 33}},
        {"one point short goes below", {600, 68, 40, 20}, {570, 94}},
        {"left edge", {0, 400, 20, 20}, {8, 364}},
        {"right edge", {1430, 400, 10, 20}, {1332, 364}},
        {"near the bottom there is room above", {600, 860, 40, 20}, {570, 824}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeTooltip(c.anchor, visible, bubble), c.expected);
    }
    // Wider than the frame: its left edge on the inset left edge; taller: its lower edge on the inset bottom.
    EXPECT_EQ(placeTooltip({600, 400, 40, 20}, visible, {2000, 30}).x, 8);
    // This gives −1108: a bubble too tall for the frame runs out over its top, not its bottom.
    EXPECT_EQ(placeTooltip({600, 400, 40, 20}, visible, {100, 2000}).y, 900 - 8 - 2000);
}

TEST(TooltipPlacementTests, TheScreenIsTheOneHoldingTheAnchorsCentre) {
    const TooltipRect screens[] = {{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    EXPECT_EQ(tooltipScreenIndex({100, 100, 10, 10}, screens), 0u);
    EXPECT_EQ(tooltipScreenIndex({1435, 100, 20, 10}, screens), 1u); // centre at 1445
    // The centre, at −495, is on neither screen, so there is no index rather than a nearest
    // screen.
    EXPECT_EQ(tooltipScreenIndex({-500, 100, 10, 10}, screens), std::nullopt);
}

struct FakeAnchor : TooltipAnchor {
    // Set to false to play a view that still exists but is in no window.
    bool inWindow = true;
    bool isInWindow() const override { return inWindow; }
};

// Records what the bubble window is asked to do, with the time it was asked.
struct RecordingSurface : TooltipSurface {
    explicit RecordingSurface(ManualScheduler& s) : scheduler(s) {}
    void present(const std::string& title, TooltipAnchor&) override { events.push_back(at() + "show " + title); }
    void dismiss(bool animated) override { events.push_back(at() + (animated ? "fade out" : "out at once")); }
    // Time since this surface was made, as a prefix such as "200ms ".
    std::string at() const {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - start).count()) +
               "ms ";
    }
    ManualScheduler& scheduler;
    // Must stay below `scheduler`: members are initialised in the order of declaration, and this
    // one reads the clock through that reference.
    MonotonicTime start = scheduler.now();
    std::vector<std::string> events;
};

class TooltipControllerTests : public ::testing::Test {
protected:
    std::shared_ptr<TooltipReference> reference(const std::shared_ptr<FakeAnchor>& anchor) {
        auto r = std::make_shared<TooltipReference>();
        // The reference does not keep the view alive: once the fixture lets go of the anchor, the
        // view counts as gone.
        r->view = anchor;
        return r;
    }
    ManualScheduler scheduler;
    RecordingSurface surface{scheduler};
    // Declared after the scheduler and the surface it is given, so it is destroyed before them.
    TooltipWindowController controller{scheduler, surface};
    std::shared_ptr<FakeAnchor> anchorA = std::make_shared<FakeAnchor>();
    std::shared_ptr<FakeAnchor> anchorB = std::make_shared<FakeAnchor>();
    std::shared_ptr<TooltipReference> a = reference(anchorA);
    std::shared_ptr<TooltipReference> b = reference(anchorB);
};

using Events = std::vector<std::string>;

// The show itself asks for an immediate dismissal at 0 ms, though no bubble is up yet. One show
// and one hide leave the generation at 2.
TEST_F(TooltipControllerTests, ShowsAfterTheDelayAndFadesOutOnLeave) {
    controller.show("Alpha", a);
    EXPECT_EQ(controller.state(), TooltipWindowController::State::scheduled);
    scheduler.advance(199ms);
    scheduler.advance(1ms);
    EXPECT_EQ(controller.state(), TooltipWindowController::State::shown);
    scheduler.advance(300ms);
    controller.hide(a);
    EXPECT_EQ(controller.state(), TooltipWindowController::State::idle);
    EXPECT_EQ(surface.events, (Events{"0ms out at once", "200ms show Alpha", "500ms fade out"}));
    EXPECT_EQ(controller.generation(), 2);
}

// The hide asks for a fade even though nothing was presented. The further second runs past the 200
// ms mark to prove that the pending show no longer fires.
TEST_F(TooltipControllerTests, LeavingWithinTheDelayShowsNothing) {
    controller.show("Alpha", a);
    scheduler.advance(150ms);
    controller.hide(a);
    scheduler.advance(1s);
    EXPECT_EQ(surface.events, (Events{"0ms out at once", "150ms fade out"}));
}

// The delay counts from B's enter at 100 ms, so Beta is due at 300 ms. If A's late leave were
// obeyed, Beta would never show.
TEST_F(TooltipControllerTests, MovingToAnotherViewRestartsTheDelayAndIgnoresTheOldLeave) {
    controller.show("Alpha", a);
    scheduler.advance(100ms);
    controller.show("Beta", b);
    controller.hide(a); // A's leave arrives after B's enter: changes nothing
    scheduler.advance(199ms);
    EXPECT_EQ(controller.state(), TooltipWindowController::State::scheduled);
    scheduler.advance(1ms);
    EXPECT_EQ(surface.events, (Events{"0ms out at once", "100ms out at once", "300ms show Beta"}));
    EXPECT_EQ(controller.activeReference(), b.get());
}

// A second show for the active reference waits the full 200 ms again but sends no dismissal, so
// the old title stays up until 400 ms. Only the change to `b` takes the bubble down at once.
TEST_F(TooltipControllerTests, AVisibleBubbleOfAnotherViewGoesAtOnceAndTheSameViewIsOnlyPlacedAgain) {
    controller.show("Alpha", a);
    scheduler.advance(200ms);
    controller.show("Alpha again", a); // same anchor: the bubble stays
    scheduler.advance(200ms);
    controller.show("Beta", b);
    scheduler.advance(200ms);
    EXPECT_EQ(surface.events, (Events{"0ms out at once", "200ms show Alpha", "400ms show Alpha again",
                                      "400ms out at once", "600ms show Beta"}));
}

// The delay ends in `unshown` instead of `shown`, and nothing is presented. The reference stays
// active, which is why the later `hide(b)` is still obeyed and brings the state back to idle.
TEST_F(TooltipControllerTests, AGoneOrWindowlessAnchorShowsNothingAndStaysActive) {
    anchorA->inWindow = false;
    controller.show("Alpha", a);
    scheduler.advance(200ms);
    EXPECT_EQ(controller.state(), TooltipWindowController::State::unshown);
    EXPECT_EQ(controller.activeReference(), a.get());

    anchorB.reset(); // the view was released before the delay ended
    controller.show("Beta", b);
    scheduler.advance(200ms);
    EXPECT_EQ(controller.state(), TooltipWindowController::State::unshown);
    controller.hide(b);
    EXPECT_EQ(controller.state(), TooltipWindowController::State::idle);
    EXPECT_EQ(surface.events, (Events{"0ms out at once", "200ms out at once", "400ms fade out"}));
}

// Uses a controller of its own, since the fixture's cannot be destroyed midway. The item it
// scheduled comes due after it is gone and must not reach the surface.
TEST_F(TooltipControllerTests, ADestroyedControllerLeavesItsPendingItemHarmless) {
    auto own = std::make_unique<TooltipWindowController>(scheduler, surface);
    own->show("Alpha", a);
    own.reset();
    scheduler.advance(1s);
    EXPECT_EQ(surface.events, (Events{"0ms out at once"}));
}

} // namespace
} // namespace lorvo
