// SPDX-License-Identifier: MIT
#include "ui/kit/Tooltip.h"

#include <algorithm>
#include <cmath>

namespace lorvo {

// For example, 120.2 becomes 121, 0 becomes 1 and 412 becomes 300.
double tooltipTextWidth(double measuredWidth) {
    return std::min(std::max(std::ceil(measuredWidth), 1.0), TooltipMetrics::maxTextWidth);
}

TooltipSize tooltipBubbleSize(double textWidth, double textHeight) {
    return {textWidth + 2 * TooltipMetrics::horizontalMargin, textHeight + 2 * TooltipMetrics::verticalMargin};
}

namespace {

// The placement rules read naturally with y growing upward ("above" is larger
// y); the desktop's rectangles grow downward. Negating y turns one into the
// other, and it is done once on the way in and once on the way out.
struct UpRect {
    double minX, minY, maxX, maxY;
};

// Negating swaps the edges: a rectangle at y 100 with height 20 gets minY -120 and maxY -100.
UpRect up(const TooltipRect& r) { return {r.x, -(r.y + r.height), r.x + r.width, -r.y}; }

} // namespace

TooltipPoint placeTooltip(const TooltipRect& anchor, const TooltipRect& visibleFrame, TooltipSize bubble) {
    const double w = bubble.width;
    const double h = bubble.height;
    const UpRect a = up(anchor);
    UpRect v = up(visibleFrame);
    v.minX += TooltipMetrics::screenInset;
    v.maxX -= TooltipMetrics::screenInset;
    v.minY += TooltipMetrics::screenInset;
    v.maxY -= TooltipMetrics::screenInset;

    const double gap = TooltipMetrics::anchorGap;
    // Below is taken without testing for room; the clamp further down settles that. With the
    // frame's top at 0, an anchor at y 100 and a bubble 30 high, above fits and the bubble spans
    // 64 to 94.
    double y = v.maxY >= a.maxY + gap + h ? a.maxY + gap : a.minY - gap - h;
    const double midX = (a.minX + a.maxX) / 2;
    // The upper limit is itself raised to minX, so a bubble wider than the frame sticks to the
    // left edge.
    const double x = std::min(std::max(v.minX, v.maxX - w), std::max(midX - 0.5 * w, v.minX));
    y = std::min(std::max(v.minY, v.maxY - h), std::max(y, v.minY));
    // The bubble's lower edge at y (upward) is its top edge at -(y + h) downward.
    return {x, -(y + h)};
}

// Edges count as inside, so a centre on the border of two screens goes to the one listed first.
std::optional<std::size_t> tooltipScreenIndex(const TooltipRect& anchor, std::span<const TooltipRect> screenFrames) {
    const double cx = anchor.x + anchor.width / 2;
    const double cy = anchor.y + anchor.height / 2;
    for (std::size_t i = 0; i < screenFrames.size(); ++i) {
        const auto& s = screenFrames[i];
        if (cx >= s.x && cx <= s.x + s.width && cy >= s.y && cy <= s.y + s.height) return i;
    }
    return std::nullopt;
}

TooltipWindowController::TooltipWindowController(Scheduler& scheduler, TooltipSurface& surface)
    : scheduler_(scheduler), surface_(surface) {}

TooltipWindowController::~TooltipWindowController() = default;

TooltipWindowController::State TooltipWindowController::state() const {
    if (!activeReference_) return State::idle;
    if (showWorkItem_.isActive()) return State::scheduled;
    return shown_ ? State::shown : State::unshown;
}

void TooltipWindowController::show(std::string title, const std::shared_ptr<TooltipReference>& reference) {
    if (!reference) return;
    showWorkItem_.cancel();
    // Voids any callback still under way from an earlier show.
    const std::int64_t ticket = ++generation_;
    // Another anchor's bubble goes at once, without fading.
    if (activeReference_ != reference) {
        surface_.dismiss(false);
        shown_ = false;
    }
    activeReference_ = reference;
    // Expires with the controller, so a late callback returns before touching its members.
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<TooltipReference> weakReference = reference;
    showWorkItem_ =
        scheduler_.schedule(TooltipMetrics::showDelay, [this, alive, weakReference, ticket, title = std::move(title)] {
            if (alive.expired()) return;
            fire(ticket, weakReference, title);
        });
}

void TooltipWindowController::fire(std::int64_t ticket, const std::weak_ptr<TooltipReference>& weakReference,
                                   const std::string& title) {
    if (generation_ != ticket) return;
    // Dropped ahead of the early returns, so that state() stops reporting a pending timer when the
    // anchor has gone.
    showWorkItem_ = TimerHandle();
    auto reference = weakReference.lock();
    if (!reference) return;
    auto anchor = reference->view.lock();
    if (!anchor || !anchor->isInWindow()) return;
    surface_.present(title, *anchor);
    shown_ = true;
}

void TooltipWindowController::hide(const std::shared_ptr<TooltipReference>& reference) {
    // When the pointer moves between neighbours, the new view's enter may come before the old
    // one's leave. That late leave must not end the new tooltip.
    if (!activeReference_ || activeReference_ != reference) return;
    ++generation_;
    showWorkItem_.cancel();
    activeReference_.reset();
    shown_ = false;
    // Fades out, unlike the switch to another anchor in show.
    surface_.dismiss(true);
}

} // namespace lorvo
