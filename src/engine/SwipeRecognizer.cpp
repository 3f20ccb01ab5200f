// SPDX-License-Identifier: MIT
#include "engine/SwipeRecognizer.h"

#include <algorithm>
#include <cmath>

namespace lorvo {

std::optional<ScrollSequencePhase> classifyScrollPhase(const ScrollEventForm& form) {
    // Momentum comes first: its events carry no finger phase of their own. A
    // momentum phase counts only when there is one (not the "none" of 0).
    if (form.momentumPhase & ScrollPhase::ended) return ScrollSequencePhase::momentumEnd;
    if (form.momentumPhase != ScrollPhase::none) return ScrollSequencePhase::momentum;
    // The phases are tested as bits, so the order settles a form that carries more than one:
    // cancelled wins over ended, and ended over began.
    if (form.phase & ScrollPhase::cancelled) return ScrollSequencePhase::cancelled;
    if (form.phase & ScrollPhase::ended) return ScrollSequencePhase::ended;
    if (form.phase & ScrollPhase::began) return ScrollSequencePhase::began;
    if (form.phase & ScrollPhase::changed) return ScrollSequencePhase::changed;
    return std::nullopt;
}

// Updates the sequence state first, then derives the outcome from the phase and from what the
// state was before the switch. The caller acts on the result: it holds, drops or gives back
// events, since none are kept here.
SwipeStep SwipeRecognizer::advance(ScrollSequencePhase phase, const ScrollEventForm& form, double uptime,
                                   TrackpadGestureSet mappedAtBegin, std::size_t heldEvents) {
    auto& s = sequence_;
    // A sequence whose end never arrived must not colour the next one. The reset also lifts an
    // earlier `cancel`.
    if (uptime - s.lastTime > sequenceTimeout) s.reset();
    s.lastTime = uptime;

    if (phase == ScrollSequencePhase::began) {
        s.isCaptured = !mappedAtBegin.empty();
        s.mappedGestures = mappedAtBegin;
        s.isTouching = true;
        s.fired = false;
        s.x = 0;
        s.y = 0;
    }

    SwipeStep step;
    const auto giveBack = [&] {
        s.isCaptured = false;
        s.fired = true;
        step.outcome = SwipeStep::Outcome::giveBack;
    };
    // Copies from before the switch, because the cases change the state. The momentum end of a
    // decided sequence clears `isCaptured` below, yet is itself still swallowed.
    const bool captured = s.isCaptured;
    const bool fired = s.fired;

    switch (phase) {
    case ScrollSequencePhase::ended:
    case ScrollSequencePhase::cancelled:
    case ScrollSequencePhase::momentumEnd:
        s.isTouching = false;
        // A decided sequence stays captured past its ended phase, so that its
        // momentum is swallowed too; a cancel or the end of momentum ends it.
        if (phase != ScrollSequencePhase::ended && captured && fired) s.isCaptured = false;
        [[fallthrough]];
    case ScrollSequencePhase::momentum:
        if (!captured)
            step.outcome = SwipeStep::Outcome::letThrough;
        else if (!fired)
            giveBack();
        else
            step.outcome = SwipeStep::Outcome::swallow;
        break;
    case ScrollSequencePhase::began:
    case ScrollSequencePhase::changed:
        if (!captured) {
            step.outcome = SwipeStep::Outcome::letThrough;
            break;
        }
        step.outcome = SwipeStep::Outcome::swallow;
        if (fired || !s.isTouching) break;
        {
            // The sign undoes the inverted scroll direction, so x grows to the right and y upwards
            // either way: a delta x of -40 uninverted, or 40 inverted, adds 40 to x.
            const double sign = form.isDirectionInvertedFromDevice ? -1.0 : 1.0;
            s.x -= sign * form.scrollingDeltaX;
            s.y += sign * form.scrollingDeltaY;
            const double ax = std::abs(s.x);
            const double ay = std::abs(s.y);
            const double big = std::max(ax, ay);
            const double small = std::min(ax, ay);
            // With 40 points across and 30 up, 40 is less than 1.35 * 30 = 40.5 and the swipe
            // stays undecided; with 29 up the limit is 39.15 and it fires. Equal axes never pass.
            if (big >= recognitionDistance && big >= dominanceFactor * small) {
                s.fired = true;
                const TrackpadGesture direction = ax > ay ? (s.x > 0 ? TrackpadGesture::right : TrackpadGesture::left)
                                                          : (s.y > 0 ? TrackpadGesture::up : TrackpadGesture::down);
                step.fired = direction;
                // The direction is still reported in `step.fired`, but without a mapping the
                // events return to the stream as ordinary scrolling.
                if (!s.mappedGestures.contains(direction)) giveBack();
            }
        }
        break;
    }

    // The count excludes this event: at 127 it may still be held, at 128 the sequence is given
    // back.
    if (s.isCaptured && !s.fired && heldEvents > maximumHeldEvents) giveBack();
    step.holdsEvent = step.outcome != SwipeStep::Outcome::giveBack && s.isCaptured && !s.fired;
    return step;
}

} // namespace lorvo
