// SPDX-License-Identifier: MIT
#include "windows/MenuPanel.h"

#include <algorithm>

namespace lorvo {

OverlayRect menuPanelFrame(const OverlaySize& size, const OverlayRect& anchor, const OverlayRect& visibleFrame) {
    // A panel taller than the screen is cut to it (its content then scrolls).
    const double height = std::min(size.height, visibleFrame.height);
    const double width = std::min(size.width, visibleFrame.width);
    // Under an item in the upper half of the screen, over one in the lower half.
    const bool below = anchor.y + anchor.height / 2 <= visibleFrame.y + visibleFrame.height / 2;
    double y = below ? anchor.maxY() : anchor.y - height;
    double x = anchor.midX() - width / 2;
    x = std::clamp(x, visibleFrame.x, visibleFrame.x + visibleFrame.width - width);
    y = std::clamp(y, visibleFrame.y, visibleFrame.maxY() - height);
    return {x, y, width, height};
}

std::optional<OverlaySize> menuPanelRefit(const OverlaySize& fitting, const OverlaySize& current) {
    if (fitting.width <= 1 || fitting.height <= 1) return std::nullopt;
    if (fitting == current) return std::nullopt;
    return fitting;
}

} // namespace lorvo
