// SPDX-License-Identifier: MIT
#include "engine/SwipeRecognizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorvo {
namespace {

using Outcome = SwipeStep::Outcome;
using Phase = ScrollSequencePhase;

// Driver::step maps this set by default, so a test that names no set has every recognised
// direction mapped. Tests pass a smaller or empty set to see events given back or let through.
constexpr TrackpadGestureSet allDirections{TrackpadGesture::up, TrackpadGesture::down, TrackpadGesture::left,
                                           TrackpadGesture::right};

// Builds one precise scroll event. The phase fields stay at their defaults because step passes the
// phase separately. With inverted false, a negative dx travels right and a negative dy travels
// down. Setting inverted flips both: dx -40 then means left, and dy 40 means down.
ScrollEventForm deltas(double dx, double dy, bool inverted = false) {
    ScrollEventForm form;
    form.hasPreciseScrollingDeltas = true;
    form.scrollingDeltaX = dx;
    form.scrollingDeltaY = dy;
    form.isDirectionInvertedFromDevice = inverted;
    return form;
}

// Feeds a sequence the way the monitor does, keeping count of the held events.
struct Driver {
    SwipeRecognizer recognizer;
    // In seconds. Each step adds 0.01, so a sequence stays far below the two seconds of silence
    // that would make it stale unless a test moves the time itself.
    double uptime = 100;
    std::size_t held = 0;
    std::size_t givenBack = 0;

    SwipeStep step(Phase phase, ScrollEventForm form = deltas(0, 0), TrackpadGestureSet mapped = allDirections) {
        // The count goes in before this event is added to it, so held tells the recogniser how
        // many earlier events are waiting.
        const SwipeStep result = recognizer.advance(phase, form, uptime, mapped, held);
        if (result.outcome == Outcome::giveBack) {
            // The current event is not counted. With began and one changed event held, a third
            // event that gives them back adds 2.
            givenBack += held;
            held = 0;
        } else {
            // A step that does not hold its event also ends the wait of the earlier ones, so the
            // count drops to zero rather than staying where it was.
            held = result.holdsEvent ? held + 1 : 0;
        }
        uptime += 0.01;
        return result;
    }
};

TEST(SwipeRecognizer, ClassifiesPhasesWithMomentumFirstAndOnlyWhenThereIsSome) {
    struct Case {
        std::uint32_t phase;
        std::uint32_t momentum;
        std::optional<Phase> expected;
    };
    const Case cases[] = {
        {ScrollPhase::began, ScrollPhase::none, Phase::began},
        {ScrollPhase::changed, ScrollPhase::none, Phase::changed},
        {ScrollPhase::ended, ScrollPhase::none, Phase::ended},
        {ScrollPhase::cancelled, ScrollPhase::none, Phase::cancelled},
        {ScrollPhase::none, ScrollPhase::began, Phase::momentum},
        {ScrollPhase::none, ScrollPhase::changed, Phase::momentum},
        {ScrollPhase::none, ScrollPhase::ended, Phase::momentumEnd},
        {ScrollPhase::mayBegin, ScrollPhase::none, std::nullopt},
        {ScrollPhase::stationary, ScrollPhase::none, std::nullopt},
        {ScrollPhase::none, ScrollPhase::none, std::nullopt},
    };
    for (const auto& c : cases) {
        ScrollEventForm form;
        form.phase = c.phase;
        form.momentumPhase = c.momentum;
        // The two raw phase values are printed on failure, since the rows have no names.
        EXPECT_EQ(classifyScrollPhase(form), c.expected) << c.phase << "/" << c.momentum;
    }
}

TEST(SwipeRecognizer, FiresOnceTheDominantAxisHasTravelledFarAndClearlyEnough) {
    struct Case {
        const char* what;
        std::vector<ScrollEventForm> moves;
        std::optional<TrackpadGesture> fired;
    };
    // The rows bracket both conditions. Travel of 40 against 20 or 33 against 20 fires, while 40
    // against 30 does not, although each is beyond 32 points. Travel of 31 stays undecided and 32
    // is enough. Two rows split their travel over two events, so the deltas have to be summed.
    const Case cases[] = {
        {"x 40, y 20: right", {deltas(-20, 10), deltas(-20, 10)}, TrackpadGesture::right},
        {"x 40, y 30: not yet", {deltas(-20, 15), deltas(-20, 15)}, std::nullopt},
        {"x -20, y -33: down", {deltas(10, -16.5), deltas(10, -16.5)}, TrackpadGesture::down},
        {"31 points: not yet", {deltas(0, 31)}, std::nullopt},
        {"exactly 32 points up", {deltas(0, 32)}, TrackpadGesture::up},
        {"equal travel never dominates", {deltas(-40, 40)}, std::nullopt},
        {"inverted device: left", {deltas(-40, 0, true)}, TrackpadGesture::left},
        {"inverted device: down", {deltas(0, 40, true)}, TrackpadGesture::down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        EXPECT_EQ(d.step(Phase::began).outcome, Outcome::swallow);
        std::optional<TrackpadGesture> fired;
        for (const auto& move : c.moves) {
            const SwipeStep step = d.step(Phase::changed, move);
            EXPECT_EQ(step.outcome, Outcome::swallow);
            // The last direction fired is kept, because a later move that fires nothing must not
            // erase it.
            if (step.fired) fired = step.fired;
        }
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(d.recognizer.sequence().fired, c.fired.has_value());
        // While undecided, the began event and each move are held, so two moves give 3. Firing
        // drops them all.
        EXPECT_EQ(d.held, c.fired ? 0u : c.moves.size() + 1);
    }
}

TEST(SwipeRecognizer, AnUnmappedDirectionGivesTheEventsBackAndLetsTheRestScroll) {
    Driver d;
    const TrackpadGestureSet horizontal{TrackpadGesture::left, TrackpadGesture::right};
    d.step(Phase::began, deltas(0, 0), horizontal);
    d.step(Phase::changed, deltas(0, 10), horizontal);
    // This brings the travel to 10 + 30 = 40 points, past the limit, in a direction that
    // horizontal lacks. The step still reports the direction it recognised, next to giveBack.
    const SwipeStep recognised = d.step(Phase::changed, deltas(0, 30), horizontal);
    EXPECT_EQ(recognised.outcome, Outcome::giveBack);
    EXPECT_EQ(recognised.fired, TrackpadGesture::up);
    EXPECT_EQ(d.givenBack, 2u);
    EXPECT_EQ(d.step(Phase::changed, deltas(0, 10), horizontal).outcome, Outcome::letThrough);
    EXPECT_EQ(d.step(Phase::ended, deltas(0, 0), horizontal).outcome, Outcome::letThrough);
    // This step uses the full default set, and the sequence still is not captured again after it
    // was given back.
    EXPECT_EQ(d.step(Phase::momentum).outcome, Outcome::letThrough);
    EXPECT_EQ(d.held, 0u);
}

TEST(SwipeRecognizer, AnUndecidedSequenceGivesItsEventsBackWhenItEnds) {
    // Ten points are short of the 32 needed, so each of these phases meets a sequence that has
    // fired nothing. Momentum counts as an end here too.
    for (const Phase end : {Phase::ended, Phase::cancelled, Phase::momentum, Phase::momentumEnd}) {
        Driver d;
        d.step(Phase::began);
        d.step(Phase::changed, deltas(0, 10));
        const SwipeStep step = d.step(end);
        EXPECT_EQ(step.outcome, Outcome::giveBack);
        EXPECT_FALSE(step.fired);
        EXPECT_EQ(d.givenBack, 2u);
        EXPECT_FALSE(d.recognizer.sequence().isCaptured);
    }
}

TEST(SwipeRecognizer, The129thUndecidedEventGivesBackTheHeld128) {
    Driver d;
    d.step(Phase::began);
    // The moves add up to only 1.27 points, so the number of held events decides and not the
    // distance. With began, 128 events are held after the loop.
    for (int i = 0; i < 127; ++i) ASSERT_EQ(d.step(Phase::changed, deltas(0.01, 0)).outcome, Outcome::swallow);
    EXPECT_EQ(d.held, 128u);
    const SwipeStep step = d.step(Phase::changed, deltas(0.01, 0));
    EXPECT_EQ(step.outcome, Outcome::giveBack);
    EXPECT_EQ(d.givenBack, 128u);
    // A travel of 100 points would fire on its own, but a sequence that was given back stays let
    // through.
    EXPECT_EQ(d.step(Phase::changed, deltas(-100, 0)).outcome, Outcome::letThrough);
}

TEST(SwipeRecognizer, AfterAGestureTheRestOfTheSequenceIsSwallowedUntilItsMomentumEnds) {
    Driver d;
    d.step(Phase::began);
    EXPECT_EQ(d.step(Phase::changed, deltas(-40, 0)).fired, TrackpadGesture::right);
    // Another 40 points would be enough to fire again. The expected step has no direction and does
    // not hold its event.
    EXPECT_EQ(d.step(Phase::changed, deltas(-40, 0)), (SwipeStep{Outcome::swallow, std::nullopt, false}));
    EXPECT_EQ(d.step(Phase::ended).outcome, Outcome::swallow);
    EXPECT_TRUE(d.recognizer.sequence().isCaptured);
    EXPECT_EQ(d.step(Phase::momentum).outcome, Outcome::swallow);
    EXPECT_EQ(d.step(Phase::momentumEnd).outcome, Outcome::swallow);
    EXPECT_FALSE(d.recognizer.sequence().isCaptured);
    // The capture ended with the momentum, so a stray momentum event afterwards belongs to nothing
    // and passes.
    EXPECT_EQ(d.step(Phase::momentum).outcome, Outcome::letThrough);
    EXPECT_EQ(d.held, 0u);
}

TEST(SwipeRecognizer, ACancelledSwipeSwallowsTheRestOfItsSequence) {
    Driver d;
    d.step(Phase::began);
    d.step(Phase::changed, deltas(0, 10));
    // The call goes straight to the recogniser, so the driver's count of 2 held events stays until
    // the next step clears it.
    d.recognizer.cancel();
    EXPECT_EQ(d.step(Phase::changed, deltas(0, 100)), (SwipeStep{Outcome::swallow, std::nullopt, false}));
    EXPECT_EQ(d.step(Phase::ended).outcome, Outcome::swallow);
}

TEST(SwipeRecognizer, NothingIsCapturedWithoutMappedDirections) {
    Driver d;
    EXPECT_EQ(d.step(Phase::began, deltas(0, 0), {}).outcome, Outcome::letThrough);
    EXPECT_EQ(d.step(Phase::changed, deltas(0, 100), {}), (SwipeStep{Outcome::letThrough, std::nullopt, false}));
    EXPECT_FALSE(d.recognizer.sequence().isCaptured);
}

TEST(SwipeRecognizer, TwoSecondsOfSilenceStartTheSequenceAfresh) {
    Driver d;
    d.step(Phase::began);
    // The clock already stands 0.01 s after the began event, so the two probes lie about 2.00 s
    // and 2.02 s after it.
    EXPECT_TRUE(d.recognizer.holdsSwipe(d.uptime + 1.99));
    EXPECT_FALSE(d.recognizer.holdsSwipe(d.uptime + 2.01));
    d.uptime += 2.5;
    // A changed event of a sequence gone stale is not recognised.
    EXPECT_EQ(d.step(Phase::changed, deltas(-100, 0)).outcome, Outcome::letThrough);
    // The delta of the stale event was not added to the travel.
    EXPECT_EQ(d.recognizer.sequence().x, 0);
    EXPECT_FALSE(d.recognizer.holdsSwipe(d.uptime));
}

TEST(SwipeRecognizer, LiftedFingersStopTheIdleHoldButNotTheCapture) {
    Driver d;
    d.step(Phase::began);
    d.step(Phase::changed, deltas(-40, 0));
    // The swipe has already fired, yet it counts as held while the fingers are down.
    EXPECT_TRUE(d.recognizer.holdsSwipe(d.uptime));
    d.step(Phase::ended);
    EXPECT_TRUE(d.recognizer.sequence().isCaptured);
    EXPECT_FALSE(d.recognizer.holdsSwipe(d.uptime));
}

} // namespace
} // namespace lorvo
