// SPDX-License-Identifier: MIT
#include "ui/kit/SwipePreviewAnimation.h"
#include "ui/kit/TrackpadPictureState.h"

#include "platform/sim/ManualScheduler.h"
#include "ui/kit/KitTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvo {
namespace {

using State = TrackpadPictureState;
using Kind = State::Content::Kind;
using test::mapping;

// Each test edits inputs and then calls state() or tile(), which build a new State from the inputs
// as they are at that moment. What the pointer is over is passed as an argument and not kept, so a
// test can compare hovered and unhovered states over the same inputs.
class TrackpadPictureStateTest : public ::testing::Test {
protected:
    State state(std::optional<TrackpadGesture> hovered = std::nullopt) const {
        return State(inputs, hovered, keyboard);
    }
    State::Tile tile(TrackpadGesture gesture, std::optional<TrackpadGesture> hovered = std::nullopt) const {
        // 1.62 is the surface's width to height ratio, so this size is one that surface() could
        // give: about 320 by 197.5. Tests that depend on positions pass their own 324 by 200
        // instead.
        return state(hovered).tile(gesture, {320, 320 / 1.62});
    }

    // Must stay above keyboard, because members are initialised in declaration order and keyboard
    // is a reference obtained from this fixture.
    test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    TrackpadInputs inputs;
};

TEST_F(TrackpadPictureStateTest, SurfaceAndTilesSitWhereTheyShould) {
    // The surface is the largest 1.62 to 1 rectangle that fits. Here the width limits it: 324 /
    // 1.62 = 200, which is less than the 400 offered.
    EXPECT_EQ(State::surface({324, 400}), (State::Size{324, 200}));
    // Here the height limits it: 100 * 1.62 = 162, well inside the 400 of width.
    EXPECT_EQ(State::surface({400, 100}), (State::Size{162, 100}));
    // A negative side gives a surface of no size, never one with a negative width or height.
    EXPECT_EQ(State::surface({-5, 100}), (State::Size{0, 0}));
    const State::Size s{324, 200};
    // The tiles are centred on one axis and keep a fixed distance from their own edge on the
    // other: 25 for up and down (200 - 25 = 175) and 28 for left and right (324 - 28 = 296).
    EXPECT_EQ(State::tileCentre(TrackpadGesture::up, s), (State::Point{162, 25}));
    EXPECT_EQ(State::tileCentre(TrackpadGesture::down, s), (State::Point{162, 175}));
    EXPECT_EQ(State::tileCentre(TrackpadGesture::left, s), (State::Point{28, 100}));
    EXPECT_EQ(State::tileCentre(TrackpadGesture::right, s), (State::Point{296, 100}));
    // The height is the surface's, 324 / 1.62 = 200. The flag adds a gap of 10 and the last
    // argument, which counts for nothing when the flag is false.
    EXPECT_DOUBLE_EQ(State::height(324, true, 14), 200 + 10 + 14);
    EXPECT_DOUBLE_EQ(State::height(324, false, 14), 200);
    EXPECT_EQ(State::surfaceLook(AppearanceMatch::darkAqua), (State::SurfaceLook{0.7, 0.55}));
    EXPECT_EQ(State::surfaceLook(AppearanceMatch::aqua), (State::SurfaceLook{0.22, 0.16}));
    EXPECT_EQ(State::scaleAnimation(false), 0.16);
    EXPECT_EQ(State::scaleAnimation(true), 0);
}

TEST_F(TrackpadPictureStateTest, OwnSwipesWinAndInheritedOnesShowFaintly) {
    // "up" is both mapped here and inherited below. The tile must show this ⌘C at full opacity; if
    // the inherited entry won, its content would be the ✕ of a blocked key.
    inputs.mappings = {{"up", mapping(R"({"key":"c","modifiers":["command"]})")}};
    inputs.inherited = {{"up", mapping(R"({"type":"blocked"})")},
                        {"left", mapping(R"({"key":"a"})")},
                        {"sideways", mapping(R"({"key":"b"})")}};
    const auto up = tile(TrackpadGesture::up);
    EXPECT_EQ(up.content, (State::Content{Kind::text, {}, {}, "⌘C"}));
    EXPECT_EQ(up.contentOpacity, 1);
    EXPECT_EQ(up.contentInk, &Palette::textPrimary);
    // "left" is only inherited, so it shows at 0.6 opacity, but its texts name the mapping just as
    // they would for an own one. The tooltip joins the two parts with a colon, the accessibility
    // label with a comma and the caption with a middle dot.
    const auto left = tile(TrackpadGesture::left);
    EXPECT_EQ(left.contentOpacity, 0.6);
    EXPECT_EQ(left.tooltip, "Swipe left: A");
    EXPECT_EQ(left.accessibilityLabel, "Swipe left, A");
    EXPECT_EQ(state(TrackpadGesture::left).caption(), "Swipe left · A");
    // Entries under other names are never looked at.
    const auto right = tile(TrackpadGesture::right);
    // An unassigned swipe has a wording for each place: the tooltip invites an assignment, while
    // the label and the caption state that there is none.
    EXPECT_EQ(right.contentInk, &Palette::textTertiary);
    EXPECT_EQ(right.tooltip, "Swipe right: Assign a shortcut or action");
    EXPECT_EQ(right.accessibilityLabel, "Swipe right, unassigned");
    EXPECT_EQ(state(TrackpadGesture::right).caption(), "Swipe right · Unassigned");
}

TEST_F(TrackpadPictureStateTest, ContentByTheKindOfMapping) {
    inputs.isSelectable = true;
    // A row without JSON leaves the swipe unassigned, and there isSelectable decides between a
    // plus and nothing at all. The content lists its kind, the application whose icon is drawn, a
    // symbol name and a text. Application icons carry a symbol name as well, and a Shortcut uses
    // the icon of the Shortcuts application, not its own id.
    const struct {
        std::optional<std::string_view> json;
        bool selectable;
        State::Content content;
    } cases[] = {
        {std::nullopt, true, {Kind::plus, {}, "plus", {}}},
        {std::nullopt, false, {Kind::empty, {}, {}, {}}},
        {R"({"type":"macAction","destination":{"application":{"_0":{"id":"org.gnome.Maps","name":"Maps"}}}})",
         true,
         {Kind::applicationIcon, "org.gnome.Maps", "app", {}}},
        {R"({"type":"macAction","destination":{"shortcut":{"_0":{"id":"x","name":"Focus"}}}})",
         true,
         {Kind::applicationIcon, "com.apple.shortcuts", "square.stack.3d.up", {}}},
        {R"({"type":"macAction","destination":{"file":{"_0":{"bookmark":"","name":"Notes"}}}})",
         true,
         {Kind::symbol, {}, "folder", {}}},
        {R"({"type":"macAction","destination":{"url":{"_0":"https://example.com"}}})",
         true,
         {Kind::symbol, {}, "link", {}}},
        {R"({"type":"toggleLayer","target":"current"})", true, {Kind::text, {}, {}, "Toggle layer"}},
        {R"({"type":"oneShotLayer","target":"current"})", true, {Kind::text, {}, {}, "One-shot layer"}},
        {R"({"type":"transparent"})", true, {Kind::text, {}, {}, "▽"}},
        {R"({"type":"blocked"})", true, {Kind::text, {}, {}, "✕"}},
    };
    for (const auto& c : cases) {
        inputs.isSelectable = c.selectable;
        // The inputs outlive each row, so without this a row with no JSON would see the mapping of
        // a row before it.
        inputs.mappings.clear();
        if (c.json) inputs.mappings["down"] = mapping(*c.json);
        EXPECT_EQ(tile(TrackpadGesture::down).content, c.content) << c.json.value_or("none");
    }
}

TEST_F(TrackpadPictureStateTest, TheFocusFollowsThePointerFirstButTheTraitStaysOnTheSelection) {
    inputs.selected = TrackpadGesture::down;
    const State::Size s{324, 200};
    EXPECT_EQ(state().focus(), TrackpadGesture::down);
    EXPECT_EQ(state().caption(), "Swipe down · Unassigned");
    // The glow's centre is a fraction of the surface, not a point on it: 162 / 324 = 0.5 across
    // and 175 / 200 = 0.875 down.
    EXPECT_EQ(state().glowCentre(s), (State::Point{0.5, 175.0 / 200}));

    // The pointer is over left while down stays selected. The two flags part here: isActive goes
    // with the focus, isSelected with the stored selection.
    const auto hovered = state(TrackpadGesture::left);
    EXPECT_EQ(hovered.focus(), TrackpadGesture::left);
    EXPECT_EQ(hovered.glowCentre(s), (State::Point{28.0 / 324, 0.5}));
    const auto left = hovered.tile(TrackpadGesture::left, s);
    const auto down = hovered.tile(TrackpadGesture::down, s);
    EXPECT_TRUE(left.isActive);
    EXPECT_FALSE(left.isSelected);
    EXPECT_EQ(left.arrowInk, &Palette::textPrimary);
    EXPECT_EQ(left.contentScale, 1);
    EXPECT_FALSE(down.isActive);
    EXPECT_TRUE(down.isSelected);
    // Ink and scale follow the focus, so the selected tile is dimmed and shrunk to 0.96 while the
    // pointer is over another one.
    EXPECT_EQ(down.arrowInk, &Palette::textTertiary);
    EXPECT_EQ(down.contentScale, 0.96);

    // With neither a pointer nor a selection there is no focus, so the caption turns general and
    // there is no glow to place.
    inputs.selected.reset();
    EXPECT_EQ(state().focus(), std::nullopt);
    EXPECT_EQ(state().caption(), "Two-finger swipes");
    EXPECT_EQ(state().glowCentre(s), std::nullopt);
}

TEST_F(TrackpadPictureStateTest, TilesStackTheirArrowOnTheSwipesSide) {
    // isVertical is true for up and down. The arrow comes before the content for up and left and
    // after it for down and right, which puts it on the side the swipe goes to.
    const struct {
        TrackpadGesture gesture;
        std::string symbol;
        bool vertical;
        bool arrowFirst;
    } cases[] = {
        {TrackpadGesture::up, "arrow.up", true, true},
        {TrackpadGesture::down, "arrow.down", true, false},
        {TrackpadGesture::left, "arrow.left", false, true},
        {TrackpadGesture::right, "arrow.right", false, false},
    };
    for (const auto& c : cases) {
        const auto t = tile(c.gesture);
        EXPECT_EQ(t.arrowSymbol, c.symbol);
        EXPECT_EQ(t.isVertical, c.vertical) << c.symbol;
        EXPECT_EQ(t.arrowFirst, c.arrowFirst) << c.symbol;
    }
    // Raw values are matched whole and by case, so neither "Up" nor "upward" passes for "up".
    for (const std::string_view text : {"Up", "UP", "", " up", "upward"})
        EXPECT_FALSE(fromRawValue<TrackpadGesture>(text)) << text;
    EXPECT_EQ(fromRawValue<TrackpadGesture>("right"), TrackpadGesture::right);
}

// The preview on a manual clock, in a window that can be seen unless a test says otherwise.
class SwipePreviewTest : public ::testing::Test {
protected:
    SwipePreviewTest() {
        preview.onFrame = [this] { ++frames; };
        // Without a visible window update() would start no timer, and the tests that advance the
        // clock would see no frames.
        preview.setWindow(true, true);
    }
    void advance(double seconds) {
        clock.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
    }

    // Declared before the preview, which is built on it, and so also destroyed after it.
    ManualScheduler clock;
    SwipePreviewAnimation preview{clock};
    int frames = 0;
};

TEST_F(SwipePreviewTest, KeyframesGlide18PointsWhileFadingInThenFadeOut) {
    using Frame = SwipePreviewAnimation::Frame;
    // frameAt() depends only on the swipe and the time, so the keyframes are checked here without
    // running the clock.
    const auto at = [](TrackpadGesture g, double t) { return SwipePreviewAnimation::frameAt(g, t); };
    // The dots start 9 points behind the centre and invisible. y grows downwards, so a swipe up
    // starts at +9 and ends at -9, 18 points in all.
    EXPECT_EQ(at(TrackpadGesture::up, 0), (Frame{0, {0, 9}}));
    EXPECT_EQ(at(TrackpadGesture::down, 0), (Frame{0, {0, -9}}));
    EXPECT_EQ(at(TrackpadGesture::left, 0), (Frame{0, {9, 0}}));
    EXPECT_EQ(at(TrackpadGesture::right, 0), (Frame{0, {-9, 0}}));
    // At 0.77 of 1.1 s the dots are 9 ahead and fully shown; then they fade in place.
    const double move = 0.77 * 1.1;
    // move is 0.847 s, the end of the glide; the remaining 0.253 s are only the fade.
    EXPECT_NEAR(at(TrackpadGesture::up, move).offset.y, -9, 1e-9);
    EXPECT_NEAR(at(TrackpadGesture::up, move).opacity, 1, 1e-9);
    EXPECT_NEAR(at(TrackpadGesture::up, move / 2).offset.y, 0, 1e-6); // eased in and out: half way at half time
    EXPECT_NEAR(at(TrackpadGesture::up, move / 2).opacity, 0.5, 1e-9);
    // At a quarter of the time a steady glide would have covered 4.5 of the 18 points, so less
    // than 4.5 shows that it eases in.
    EXPECT_LT(std::abs(at(TrackpadGesture::up, move / 4).offset.y - 9), 4.5); // slow start
    // Half way through the fade, at 0.9735 s: the offset already has its final value and only the
    // opacity is still changing.
    EXPECT_NEAR(at(TrackpadGesture::right, (move + 1.1) / 2).offset.x, 9, 1e-9);
    EXPECT_NEAR(at(TrackpadGesture::right, (move + 1.1) / 2).opacity, 0.5, 1e-9);
    // From 1.1 s on the last keyframe holds, so a late tick cannot carry the dots further.
    EXPECT_EQ(at(TrackpadGesture::right, 1.1), (Frame{0, {9, 0}}));
    EXPECT_EQ(at(TrackpadGesture::right, 5), (Frame{0, {9, 0}}));
}

TEST_F(SwipePreviewTest, DotsLieSideBySideAcrossTheSwipe) {
    using Point = SwipePreviewAnimation::Point;
    preview.update(TrackpadGesture::up, false);
    // The dots are 13 apart around the middle, (4 + 17) / 2 = 10.5, on a line at right angles to
    // the swipe: side by side for up, one above the other for left.
    EXPECT_EQ(preview.dots(), (std::array<Point, 2>{Point{4, 10.5}, Point{17, 10.5}}));
    preview.update(TrackpadGesture::left, false);
    EXPECT_EQ(preview.dots(), (std::array<Point, 2>{Point{10.5, 4}, Point{10.5, 17}}));
}

TEST_F(SwipePreviewTest, OneRunOnTheClockThenRestingInvisible) {
    EXPECT_EQ(preview.frame().opacity, 0); // nothing to show before a swipe
    EXPECT_FALSE(preview.isRunning());
    preview.update(TrackpadGesture::up, false);
    EXPECT_TRUE(preview.isRunning());
    // 0.5 s is past the middle of the glide at 0.4235 s, where the opacity is 0.5, so the dots
    // must be more than half shown. Thirty frames in that time means at least 60 a second.
    advance(0.5);
    EXPECT_GT(preview.frame().opacity, 0.5);
    EXPECT_GE(frames, 30);
    // The same inputs on a redraw do not restart the run.
    preview.update(TrackpadGesture::up, false);
    EXPECT_EQ(preview.frame(), SwipePreviewAnimation::frameAt(TrackpadGesture::up, 0.5));
    // This makes 1.2 s in all, past the 1.1 s of a run, so the timer must have been released.
    advance(0.7);
    EXPECT_FALSE(preview.isRunning());
    EXPECT_EQ(clock.activeTimers(), 0u);
    // At rest the offset is zero too, unlike the last keyframe, which is still 9 points ahead.
    EXPECT_EQ(preview.frame(), (SwipePreviewAnimation::Frame{0, {}}));
    // Another swipe plays from its start.
    preview.update(TrackpadGesture::left, false);
    EXPECT_TRUE(preview.isRunning());
    EXPECT_EQ(preview.frame(), SwipePreviewAnimation::frameAt(TrackpadGesture::left, 0));
}

TEST_F(SwipePreviewTest, ReduceMotionShowsStillDotsAndNoTimer) {
    preview.update(TrackpadGesture::down, false);
    advance(0.3);
    // The flag changes in the middle of a run: the timer goes at once and the dots stand centred
    // and fully shown.
    preview.update(TrackpadGesture::down, true);
    EXPECT_FALSE(preview.isRunning());
    EXPECT_EQ(clock.activeTimers(), 0u);
    EXPECT_EQ(preview.frame(), (SwipePreviewAnimation::Frame{1, {}}));
    advance(2);
    EXPECT_EQ(preview.frame(), (SwipePreviewAnimation::Frame{1, {}}));
    // Off again: invisible at rest, and one run plays.
    preview.update(TrackpadGesture::down, false);
    EXPECT_TRUE(preview.isRunning());
    advance(1.2);
    EXPECT_EQ(preview.frame(), (SwipePreviewAnimation::Frame{0, {}}));
}

TEST_F(SwipePreviewTest, NoTimerRunsWhileTheWindowIsHiddenOrClosing) {
    preview.update(TrackpadGesture::right, false);
    advance(0.4);
    preview.windowVisibilityChanged(false);
    EXPECT_FALSE(preview.isRunning());
    EXPECT_EQ(clock.activeTimers(), 0u);
    const int before = frames;
    advance(3);
    EXPECT_EQ(frames, before); // not one repaint while hidden
    // A new swipe while hidden waits too.
    preview.update(TrackpadGesture::up, false);
    EXPECT_EQ(clock.activeTimers(), 0u);
    // Seen again: one run from its start.
    preview.windowVisibilityChanged(true);
    EXPECT_TRUE(preview.isRunning());
    // The run that plays is that of the latest swipe, up, and not the rest of the right swipe that
    // hiding cut short.
    EXPECT_EQ(preview.frame(), SwipePreviewAnimation::frameAt(TrackpadGesture::up, 0));
    // Closing ends the run for good, and so does leaving the window.
    preview.windowWillClose();
    EXPECT_EQ(clock.activeTimers(), 0u);
    // Coming back into a visible window starts a run without another update(), which gives
    // setWindow(false, ...) a live timer to end.
    preview.setWindow(true, true);
    EXPECT_TRUE(preview.isRunning());
    preview.setWindow(false, true);
    EXPECT_EQ(clock.activeTimers(), 0u);
}

} // namespace
} // namespace lorvo
