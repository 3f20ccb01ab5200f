// SPDX-License-Identifier: MIT
#pragma once

#include "model/TrackpadGesture.h"
#include "platform/Scheduler.h"

#include <array>
#include <functional>
#include <optional>

namespace lorvo {

// Two finger dots acting a two-finger swipe out, once: in 1.1 s they glide
// 18 points in the swipe's direction while fading in (eased in and out over
// the first 0.77 of the run), then fade out in place. With Reduce Motion on
// they stand still in the middle instead. A run plays on the scheduler's
// clock, one repaint per frame, and only while the window showing it can be
// seen: hidden, minimised or closing, no timer runs at all. Main thread.
class SwipePreviewAnimation {
public:
    static constexpr double contactsSize = 21;
    static constexpr double dotSize = 8;
    static constexpr double dotPitch = 13; // between the two dots' centres
    static constexpr double dotFillAlpha = 0.18;
    static constexpr double dotBorderAlpha = 0.4;
    static constexpr double dotBorderWidth = 0.75;
    static constexpr double travel = 9; // behind the centre at the start, ahead of it at the end
    static constexpr double moveKeyTime = 0.77;
    static constexpr Duration duration = std::chrono::milliseconds(1100);
    static constexpr Duration frameInterval = std::chrono::microseconds(16667);

    struct Point {
        double x = 0;
        double y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    // What the dots look like now: the opacity of the pair and their offset
    // from the middle, in screen directions (x to the right, y downwards).
    struct Frame {
        double opacity = 0;
        Point offset;
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    explicit SwipePreviewAnimation(Scheduler& scheduler);
    SwipePreviewAnimation(const SwipePreviewAnimation&) = delete;
    SwipePreviewAnimation& operator=(const SwipePreviewAnimation&) = delete;

    // The owner's every redraw: a new swipe or setting places the dots and
    // plays one run; the same ones change nothing, so a run goes on.
    void update(TrackpadGesture gesture, bool reduceMotion);
    // Back to a fresh preview's state: no swipe, nothing shown, no run.
    void reset();
    // The view went into a window (`visible`: one that can be seen) or out of any.
    void setWindow(bool hasWindow, bool visible);
    // The window was shown, uncovered, hidden or minimised: a run starts over when it can be seen.
    void windowVisibilityChanged(bool visible);
    // The window is closing: the run ends and none starts.
    void windowWillClose();

    const std::optional<TrackpadGesture>& gesture() const { return gesture_; }
    bool reduceMotion() const { return reduceMotion_; }
    bool isRunning() const { return timer_.isActive(); }
    // The two dots' centres inside the 21 × 21 box, side by side across the swipe.
    std::array<Point, 2> dots() const;
    // Now: the run's frame while one plays, else the resting look.
    Frame frame() const;
    // The run's frame `seconds` after its start, for a swipe.
    static Frame frameAt(TrackpadGesture gesture, double seconds);

    // Each frame of a run, and each change of the resting look: repaint.
    std::function<void()> onFrame;

private:
    void startAnimation();
    void stopAnimation();
    void tick();
    void changed() const;

    Scheduler& scheduler_;
    std::optional<TrackpadGesture> gesture_;
    bool reduceMotion_ = false;
    bool hasWindow_ = false;
    bool visible_ = false;
    double restingOpacity_ = 0;
    MonotonicTime startedAt_{0};
    TimerHandle timer_;
};

} // namespace lorvo
