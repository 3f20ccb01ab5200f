// SPDX-License-Identifier: MIT
#pragma once

#include "model/TrackpadGesture.h"
#include "platform/EventSystem.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace lorvo {

// A set of swipe directions.
class TrackpadGestureSet {
public:
    constexpr TrackpadGestureSet() = default;
    constexpr TrackpadGestureSet(std::initializer_list<TrackpadGesture> gestures) {
        for (const auto gesture : gestures) insert(gesture);
    }

    constexpr void insert(TrackpadGesture gesture) { bits_ |= bit(gesture); }
    constexpr bool contains(TrackpadGesture gesture) const { return (bits_ & bit(gesture)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }

    friend constexpr bool operator==(TrackpadGestureSet, TrackpadGestureSet) = default;

private:
    static constexpr std::uint8_t bit(TrackpadGesture gesture) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(gesture));
    }

    std::uint8_t bits_ = 0;
};

// Where a scroll event stands in a two-finger sequence.
enum class ScrollSequencePhase { began, changed, ended, cancelled, momentum, momentumEnd };

// The phase of a precise scroll event; none for a phase that is no part of a
// sequence (may-begin, stationary, or no phase at all).
std::optional<ScrollSequencePhase> classifyScrollPhase(const ScrollEventForm& form);

// The state of the current two-finger scroll sequence.
struct TrackpadSequence {
    // The sequence is being recognised; its events are held or swallowed.
    bool isCaptured = false;
    // The fingers are on the trackpad (from the began phase to ended or cancelled).
    bool isTouching = false;
    // The sequence has been decided: a gesture ran, the events were given back or the swipe was cancelled.
    bool fired = false;
    // Accumulated travel in points.
    double x = 0;
    double y = 0;
    // Uptime (seconds) of the sequence's last scroll event.
    double lastTime = 0;
    // The directions that have a mapping, fixed at the began phase.
    TrackpadGestureSet mappedGestures;

    void reset() { *this = TrackpadSequence{}; }
    friend bool operator==(const TrackpadSequence&, const TrackpadSequence&) = default;
};

// What one scroll event of a sequence does.
struct SwipeStep {
    enum class Outcome {
        letThrough,
        swallow,
        // The held events go back into the stream, followed by this one.
        giveBack,
    };

    Outcome outcome = Outcome::letThrough;
    // The direction this event decided, mapped or not.
    std::optional<TrackpadGesture> fired;
    // A copy of this event joins the held events. When neither this nor a give-back
    // happens, the held events are dropped.
    bool holdsEvent = false;

    friend bool operator==(const SwipeStep&, const SwipeStep&) = default;
};

// Tells a two-finger swipe from scrolling, one scroll event at a time: the
// travel of a captured sequence is added up until one axis has moved far
// enough and clearly more than the other. Knows nothing of events or layers;
// the keyboard monitor holds the events and runs the gestures.
class SwipeRecognizer {
public:
    // Seconds without a scroll event after which a sequence starts afresh.
    static constexpr double sequenceTimeout = 2.0;
    // Points the dominant axis must travel.
    static constexpr double recognitionDistance = 32;
    // How many times the other axis the dominant one must travel.
    static constexpr double dominanceFactor = 1.35;
    // Held events beyond this are given back undecided.
    static constexpr std::size_t maximumHeldEvents = 127;

    // One scroll event at `uptime`. `mappedAtBegin` (the directions that have a
    // mapping now) is read at the began phase only; `heldEvents` is how many
    // events are held already.
    SwipeStep advance(ScrollSequencePhase phase, const ScrollEventForm& form, double uptime,
                      TrackpadGestureSet mappedAtBegin, std::size_t heldEvents);

    // The swipe is dropped: nothing more of its sequence is recognised.
    void cancel() { sequence_.fired = true; }
    void reset() { sequence_.reset(); }

    // A captured sequence whose fingers are down and whose last event is at most
    // `sequenceTimeout` old at `uptime`.
    bool holdsSwipe(double uptime) const {
        return sequence_.isCaptured && sequence_.isTouching && uptime - sequence_.lastTime <= sequenceTimeout;
    }

    const TrackpadSequence& sequence() const { return sequence_; }

private:
    TrackpadSequence sequence_;
};

} // namespace lorvo
