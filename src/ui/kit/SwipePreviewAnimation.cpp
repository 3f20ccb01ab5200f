// SPDX-License-Identifier: MIT
#include "ui/kit/SwipePreviewAnimation.h"

#include <algorithm>
#include <cmath>

namespace lorvo {
namespace {

// The ease-in-ease-out timing curve: a cubic Bézier through (0.42, 0) and
// (0.58, 1), solved for x by bisection (it is monotonic), then read at y.
double easeInEaseOut(double progress) {
    const auto bezier = [](double t, double p1, double p2) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // Forty halvings narrow the bracket to about 1e-12, so no tolerance test is needed. This
    // relies on x rising steadily from 0 to 1 across the bracket.
    double low = 0;
    double high = 1;
    double t = progress;
    for (int step = 0; step < 40; ++step) {
        t = (low + high) / 2;
        if (bezier(t, 0.42, 0.58) < progress)
            low = t;
        else
            high = t;
    }
    // A progress of 0.5 solves to t = 0.5 and reads back as 0.5.
    return bezier(t, 0, 1);
}

// Along the swipe: +1 where the dots travel right or down on the screen.
SwipePreviewAnimation::Point direction(TrackpadGesture gesture) {
    switch (gesture) {
    case TrackpadGesture::up: return {0, -1};
    case TrackpadGesture::down: return {0, 1};
    case TrackpadGesture::left: return {-1, 0};
    case TrackpadGesture::right: return {1, 0};
    }
    return {};
}

} // namespace

SwipePreviewAnimation::SwipePreviewAnimation(Scheduler& scheduler) : scheduler_(scheduler) {}

void SwipePreviewAnimation::update(TrackpadGesture gesture, bool reduceMotion) {
    if (gesture_ == gesture && reduceMotion_ == reduceMotion) return;
    gesture_ = gesture;
    reduceMotion_ = reduceMotion;
    // Seen whenever no run plays: 1 keeps the still dots on screen, 0 leaves nothing behind after
    // a run.
    restingOpacity_ = reduceMotion ? 1 : 0;
    startAnimation();
    // startAnimation() reports a change only when a run begins; this call covers the cases where
    // none does.
    changed();
}

void SwipePreviewAnimation::reset() {
    stopAnimation();
    gesture_.reset();
    reduceMotion_ = false;
    restingOpacity_ = 0;
    changed();
}

void SwipePreviewAnimation::setWindow(bool hasWindow, bool visible) {
    hasWindow_ = hasWindow;
    // Without a window, the view can't count as visible, whatever the caller passes.
    visible_ = hasWindow && visible;
    startAnimation();
}

void SwipePreviewAnimation::windowVisibilityChanged(bool visible) {
    visible_ = hasWindow_ && visible;
    startAnimation();
}

void SwipePreviewAnimation::windowWillClose() {
    stopAnimation();
    changed();
}

std::array<SwipePreviewAnimation::Point, 2> SwipePreviewAnimation::dots() const {
    const bool vertical = !gesture_ || *gesture_ == TrackpadGesture::up || *gesture_ == TrackpadGesture::down;
    std::array<Point, 2> dots;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // The centres fall at 4 and 17, so dots 8 wide fill the 21 box from edge to edge.
        const double across = dotPitch * static_cast<double>(i) + dotSize / 2;
        dots[i] = vertical ? Point{across, contactsSize / 2} : Point{contactsSize / 2, across};
    }
    return dots;
}

SwipePreviewAnimation::Frame SwipePreviewAnimation::frame() const {
    if (!isRunning() || !gesture_) return {restingOpacity_, {}};
    const double seconds = std::chrono::duration<double>(scheduler_.now() - startedAt_).count();
    return frameAt(*gesture_, seconds);
}

SwipePreviewAnimation::Frame SwipePreviewAnimation::frameAt(TrackpadGesture gesture, double seconds) {
    const double total = std::chrono::duration<double>(duration).count();
    // Clamped, so a late timer still gets the last frame, with opacity 0.
    const double time = std::clamp(seconds / total, 0.0, 1.0);
    double along = travel;
    double opacity = 0;
    if (time < moveKeyTime) {
        const double progress = time / moveKeyTime;
        // The position is eased but the opacity is linear. At progress 0.5 the dots are in the
        // middle, half opaque; at 1 they are 9 points ahead.
        along = -travel + 2 * travel * easeInEaseOut(progress);
        opacity = progress;
    } else {
        // The offset stays at `travel` here. A time of 0.885 gives 1 - 0.115 / 0.23 = 0.5.
        opacity = 1 - (time - moveKeyTime) / (1 - moveKeyTime);
    }
    const Point unit = direction(gesture);
    return {std::clamp(opacity, 0.0, 1.0), {unit.x * along, unit.y * along}};
}

void SwipePreviewAnimation::startAnimation() {
    // Stopping comes before the conditions, so a call made when the window is hidden or Reduce
    // Motion is turned on also ends the current run.
    stopAnimation();
    if (!gesture_ || reduceMotion_ || !hasWindow_ || !visible_) return;
    startedAt_ = scheduler_.now();
    // The timer holds no pointer that could outlive the animation: dropping
    // the handle (with the animation) cancels it first.
    timer_ = scheduler_.scheduleRepeating(frameInterval, [this] { tick(); });
    changed();
}

void SwipePreviewAnimation::stopAnimation() { timer_.cancel(); }

void SwipePreviewAnimation::tick() {
    // Cancelled before changed(), so that the repaint finds isRunning() false and frame() returns
    // the resting look.
    if (scheduler_.now() - startedAt_ >= duration) stopAnimation();
    changed();
}

void SwipePreviewAnimation::changed() const {
    if (onFrame) onFrame();
}

} // namespace lorvo
