// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace lorvo {

// Screen rectangles as the desktop gives them: origin top-left, y growing downward.
struct TooltipRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const TooltipRect&, const TooltipRect&) = default;
};

struct TooltipSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const TooltipSize&, const TooltipSize&) = default;
};

struct TooltipPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const TooltipPoint&, const TooltipPoint&) = default;
};

struct TooltipMetrics {
    TooltipMetrics() = delete;
    static constexpr Duration showDelay = std::chrono::milliseconds(200);
    static constexpr double fadeIn = 0.12;  // seconds
    static constexpr double fadeOut = 0.10; // seconds
    static constexpr double maxTextWidth = 300;
    static constexpr double horizontalMargin = 9;
    static constexpr double verticalMargin = 7;
    static constexpr double cornerRadius = 14;
    static constexpr double lineSpacing = 1;
    static constexpr int maxLines = 2;
    static constexpr double screenInset = 8;
    static constexpr double anchorGap = 6;
    static constexpr double shadowOpacity = 0.38;
    static constexpr double shadowBlur = 10;
    static constexpr double shadowOffsetDown = 4;
};

// The width the title's text is framed to: its measured width rounded up,
// at least 1 (an empty title still gets a bubble) and at most 300.
double tooltipTextWidth(double measuredWidth);
// The bubble around a text frame: the text plus its margins.
TooltipSize tooltipBubbleSize(double textWidth, double textHeight);

// The bubble's top-left corner for an anchor: centred above it when the
// visible frame (inset by 8) has room for it there, else below; always kept
// inside the inset frame, its left edge on the frame's left when wider, its
// lower edge on the frame's bottom when taller.
TooltipPoint placeTooltip(const TooltipRect& anchor, const TooltipRect& visibleFrame, TooltipSize bubble);

// The first screen whose whole frame contains the anchor's centre, if any.
std::optional<std::size_t> tooltipScreenIndex(const TooltipRect& anchor, std::span<const TooltipRect> screenFrames);

// The on-screen stand-in of a view that has a tooltip.
class TooltipAnchor {
public:
    virtual ~TooltipAnchor() = default;
    virtual bool isInWindow() const = 0;
};

// One per identity of a view with a tooltip; only its identity and its anchor matter.
class TooltipReference {
public:
    std::weak_ptr<TooltipAnchor> view;
};

// The single bubble window: sizes, places and shows a title at an anchor
// (fading in only from fully transparent), or removes it.
class TooltipSurface {
public:
    virtual ~TooltipSurface() = default;
    virtual void present(const std::string& title, TooltipAnchor& anchor) = 0;
    // Does nothing while there is no bubble window yet.
    virtual void dismiss(bool animated) = 0;
};

// Decides when the one tooltip of the application comes and goes. Every
// delayed presentation carries a ticket; a later show or hide makes it void.
class TooltipWindowController {
public:
    // `unshown`: the delay ended but the anchor was gone, so the reference
    // stays active with nothing pending until the next enter or its leave.
    enum class State { idle, scheduled, shown, unshown };

    TooltipWindowController(Scheduler& scheduler, TooltipSurface& surface);
    ~TooltipWindowController();
    TooltipWindowController(const TooltipWindowController&) = delete;
    TooltipWindowController& operator=(const TooltipWindowController&) = delete;

    // The pointer entered the view of `reference`: its title comes up after the delay.
    void show(std::string title, const std::shared_ptr<TooltipReference>& reference);
    // The pointer left the view of `reference`: ends its tooltip if it is the active one.
    void hide(const std::shared_ptr<TooltipReference>& reference);

    std::int64_t generation() const { return generation_; }
    State state() const;
    const TooltipReference* activeReference() const { return activeReference_.get(); }

private:
    void fire(std::int64_t ticket, const std::weak_ptr<TooltipReference>& reference, const std::string& title);

    Scheduler& scheduler_;
    TooltipSurface& surface_;
    std::int64_t generation_ = 0;
    TimerHandle showWorkItem_;
    bool shown_ = false;
    std::shared_ptr<TooltipReference> activeReference_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace lorvo
