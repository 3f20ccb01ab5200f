// SPDX-License-Identifier: MIT
#include "cheatsheet/CheatSheetController.h"

#include "support/OverlayFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;

// Drives a CheatSheetController with layer reports and setting changes on a clock the tests move
// by hand, and checks when a panel is requested, where it is placed and how it fades. The
// fixture's factory stores each request in requests and answers with makeOverlay, whose traces the
// tests read in records, so a request and its panel share an index. A test reports layers,
// advances the clock past the reveal delay and then looks at both lists. The last two tests do
// without the fixture class: one checks the width rule alone, the other the controller's
// destruction.
LayerActivity held(int index) { return {index, true, false, false}; }

class CheatSheetTest : public ::testing::Test, public OverlayFixture {
protected:
    CheatSheetTest()
        : sheet(
              model,
              [this](const CheatSheetRequest& request) {
                  requests.push_back(request);
                  return makeOverlay();
              },
              screenSource(), [this] { return reduceMotion; }) {}

    void report(std::vector<LayerActivity> layers) { sheet.activeLayersChanged(layers); }
    void advance(Duration by) { clock().advance(by); }

    std::vector<CheatSheetRequest> requests;
    // The controller reads this through a callback, so a test can flip it between two reveals
    // without building a new controller.
    bool reduceMotion = false;
    // Declared last, so it is destroyed before requests and reduceMotion, which its callbacks
    // reach through this. The OverlayFixture base with the model is built before it and outlives
    // it.
    CheatSheetController sheet;
};

TEST_F(CheatSheetTest, AppearsOnlyAfterTheActiveLayersStayedUnchangedFor550Milliseconds) {
    // A short hold shows nothing.
    report({held(1)});
    advance(300ms);
    // Comes 300 ms into the 550 ms countdown and must cancel it; otherwise the 2 s that follow
    // would build a panel.
    report({});
    advance(2s);
    EXPECT_TRUE(requests.empty());

    // A long hold: nothing at 0.54 s, the sheet at 0.55 s.
    report({held(1)});
    advance(540ms);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(sheet.isRevealPending());
    advance(10ms);
    // An ASSERT, because the next lines index requests and records, which would be out of range
    // had no panel been built.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].activeLayerIndex, 1);
    EXPECT_TRUE(sheet.isShown());
    EXPECT_TRUE(records[0]->isOnScreen());
}

TEST_F(CheatSheetTest, ALayerChangeRestartsTheCountdownForTheTopmostLayer) {
    report({held(1)});
    advance(300ms);
    report({held(1), held(2)});
    // Now 840 ms after the first report but 540 ms after the second, so a countdown still running
    // from the first would have fired.
    advance(540ms);
    EXPECT_TRUE(requests.empty()) << "0.55 s after the first change is too early";
    advance(10ms);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].activeLayerIndex, 2);
}

TEST_F(CheatSheetTest, AShownSheetKeepsItsLayerUntilNoLayerIsActive) {
    report({held(1)});
    advance(600ms);
    report({held(1), held(2)});
    advance(2s);
    ASSERT_EQ(requests.size(), 1u) << "a shown panel is neither rebuilt nor moved";
    EXPECT_EQ(requests[0].activeLayerIndex, 1);
    EXPECT_EQ(records[0]->frameChanges, 1);
    // A toggled or one-shot layer keeps it up as long as the list is not empty.
    report({{1, false, true, false}});
    advance(10s);
    EXPECT_TRUE(records[0]->isOnScreen());
    report({});
    // Turns false with the report itself: no time has passed, so the panel's fade-out is still to
    // run.
    EXPECT_FALSE(sheet.isShown());
    EXPECT_EQ(sheet.activeLayer, std::nullopt);
}

TEST_F(CheatSheetTest, FadesInAndOutOrAtOnceWithReducedMotion) {
    struct Case {
        bool reduceMotion;
        Duration fadeIn;
        Duration fadeOut;
    };
    for (const Case& c : {Case{false, 180ms, 120ms}, Case{true, 0ms, 0ms}}) {
        SCOPED_TRACE(c.reduceMotion);
        reduceMotion = c.reduceMotion;
        // Records pile up over both cases, so each case finds its panel at the size the list had
        // before the reveal: 0, then 1.
        const std::size_t n = records.size();
        report({held(1)});
        advance(550ms);
        ASSERT_EQ(records.size(), n + 1);
        OverlayRecord& panel = *records[n];
        ASSERT_EQ(panel.animations.size(), 1u);
        EXPECT_EQ(panel.animations[0].alpha, 1);
        EXPECT_EQ(panel.animations[0].duration, c.fadeIn);

        report({});
        ASSERT_EQ(panel.animations.size(), 2u);
        EXPECT_EQ(panel.animations[1].alpha, 0);
        EXPECT_EQ(panel.animations[1].duration, c.fadeOut);
        // With motion the panel is still up at 119 ms and gone at 120 ms. With reduced motion the
        // clock is not moved, so the panel must be gone by the time report returns.
        if (c.fadeOut > 0ms) {
            advance(c.fadeOut - 1ms);
            EXPECT_TRUE(panel.isOnScreen());
            advance(1ms);
        }
        EXPECT_FALSE(panel.isOnScreen());
        EXPECT_TRUE(panel.destroyed);
    }
}

TEST_F(CheatSheetTest, ARevealDuringTheFadeOutBuildsAFreshPanel) {
    report({held(1)});
    advance(550ms);
    report({});
    // Counted from the empty report: layer 2 arrives at 50 ms, the old panel still fades at 90 ms
    // and is done at 120 ms, and the new one appears at 600 ms, 550 ms after its own report.
    advance(50ms);
    report({held(2)});
    advance(40ms);
    EXPECT_EQ(sheet.fadingCount(), 1u);
    advance(510ms);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1]->isOnScreen());
    EXPECT_FALSE(records[0]->isOnScreen());
    EXPECT_EQ(sheet.fadingCount(), 0u);
}

TEST_F(CheatSheetTest, TheSettingKeepsTheSheetAwayAndHidesAShownOne) {
    sheet.settingChanged(false);
    report({held(1)});
    advance(2s);
    EXPECT_TRUE(requests.empty());

    sheet.settingChanged(true);
    advance(2s);
    EXPECT_TRUE(requests.empty()) << "turning it on shows nothing until the layers change";
    // Repeats the list reported while the setting was off; it must still start a countdown.
    report({held(1)});
    advance(550ms);
    ASSERT_EQ(requests.size(), 1u);

    sheet.settingChanged(false);
    EXPECT_FALSE(sheet.isShown());
    EXPECT_EQ(records[0]->animations.back().alpha, 0);
    // Pending reveals are cancelled too.
    sheet.settingChanged(true);
    report({held(2)});
    sheet.settingChanged(false);
    advance(2s);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(CheatSheetTest, SizesAndPlacesThePanelOnTheMainScreen) {
    struct Case {
        std::optional<OverlayScreen> screen;
        double keyboardWidth;
        OverlayRect frame;
    };
    // With y growing downwards, the expected y is the visible bottom edge less 3.5 % of the
    // visible height less the panel's 120. The x centres a panel 300 wide: (1440 − 300) / 2 = 570,
    // and on the second screen 1440 + (500 − 300) / 2 = 1540.
    const Case cases[] = {
        // Centred; the bottom edge 3.5 % of the visible 875 points above its bottom.
        {laptopScreen(), 480, {570, 900 - 0.035 * 875 - 120, 300, 120}},
        // A dock along the bottom lifts it with the visible frame.
        {OverlayScreen{{0, 0, 1440, 900}, {0, 25, 1440, 795}}, 480, {570, 820 - 0.035 * 795 - 120, 300, 120}},
        // A second screen to the right and below the first.
        {OverlayScreen{{1440, 200, 500, 800}, {1440, 200, 500, 800}}, 428, {1540, 1000 - 0.035 * 800 - 120, 300, 120}},
        // No screen: the widest keyboard at the origin.
        {std::nullopt, 480, {0, 0, 300, 120}},
    };
    for (const Case& c : cases) {
        screen = c.screen;
        report({held(1)});
        advance(550ms);
        // Hides the panel so that the next case gets a new one; a shown panel would keep its old
        // place.
        report({});
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().keyboardWidth, c.keyboardWidth);
        const OverlayRect frame = records.back()->frame;
        EXPECT_DOUBLE_EQ(frame.x, c.frame.x);
        EXPECT_DOUBLE_EQ(frame.y, c.frame.y);
        EXPECT_EQ(frame.size(), c.frame.size());
    }
}

// The expected values fit the visible width less 72, kept between 240 and 480: 552 gives just 480,
// 500 gives 428, and 100 would give 28 but is raised to 240. No width counts as wide enough.
TEST(CheatSheetKeyboardWidth, FollowsTheVisibleWidthUpTo480) {
    EXPECT_EQ(CheatSheetController::keyboardWidth(1440), 480);
    EXPECT_EQ(CheatSheetController::keyboardWidth(552), 480);
    EXPECT_EQ(CheatSheetController::keyboardWidth(500), 428);
    EXPECT_EQ(CheatSheetController::keyboardWidth(std::nullopt), 480);
    // A screen too narrow for the sheet still leaves room for its header.
    EXPECT_EQ(CheatSheetController::keyboardWidth(100), 240);
}

TEST(CheatSheetLifetime, APendingRevealDiesWithTheController) {
    OverlayFixture fixture;
    int built = 0;
    {
        CheatSheetController sheet(fixture.model,
                                   [&](const CheatSheetRequest&) {
                                       ++built;
                                       return fixture.makeOverlay();
                                   },
                                   fixture.screenSource(), {});
        // The reveal is still pending when the scope ends, and the 1 s below passes the moment it
        // was due. The timer count of 0 shows that it was cancelled, not merely ignored when it
        // fired.
        sheet.activeLayersChanged({held(1)});
    }
    fixture.clock().advance(1s);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(fixture.clock().activeTimers(), 0u);
}

} // namespace
} // namespace lorvo::testing
