// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <optional>

namespace lorvo {

// A size in points.
struct OverlaySize {
    double width = 0;
    double height = 0;

    friend bool operator==(const OverlaySize&, const OverlaySize&) = default;
};

// A rectangle in points. Which way y grows depends on where it is used:
// windows and screens speak Qt's desktop coordinates (y down from the top),
// the placement rules below work with y growing upwards from the bottom.
struct OverlayRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double midX() const { return x + width / 2; }
    double maxY() const { return y + height; }
    OverlaySize size() const { return {width, height}; }

    friend bool operator==(const OverlayRect&, const OverlayRect&) = default;
};

// The screen an overlay appears on, in Qt's desktop coordinates: its whole
// area and the part that panels and docks leave free.
struct OverlayScreen {
    OverlayRect frame;
    OverlayRect visibleFrame;

    // The placement rules' coordinates have y growing upwards from the bottom
    // edge of this screen. Converting there and back is exact.
    OverlayRect flipped(const OverlayRect& rect) const {
        return {rect.x, frame.maxY() - rect.maxY(), rect.width, rect.height};
    }
};

// The screen with the keyboard focus; none when the desktop has no screen.
using MainScreenSource = std::function<std::optional<OverlayScreen>()>;

// One floating overlay: a frameless window above the others and on every
// desktop, that never takes the focus and lets every click through to what
// lies below. Built for one appearance; ordered out and dropped after it.
class OverlayWindow {
public:
    virtual ~OverlayWindow() = default;

    // The size its content asks for.
    virtual OverlaySize fittingSize() const = 0;
    // In Qt's desktop coordinates.
    virtual OverlayRect frame() const = 0;
    virtual void setFrame(const OverlayRect& frame) = 0;
    virtual void setAlpha(double alpha) = 0;
    // Animates the alpha to `alpha` over `duration` (at once for zero).
    virtual void animateAlpha(double alpha, Duration duration) = 0;
    // Shown without activating the application or taking the focus.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

} // namespace lorvo
