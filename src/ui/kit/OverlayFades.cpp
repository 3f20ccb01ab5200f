// SPDX-License-Identifier: MIT
#include "ui/kit/OverlayFades.h"

#include <algorithm>

namespace lorvo {

// Starts the fade, keeps the window in fading_ and schedules finish() under a fresh id, which
// later hides and drops that one window. A null window is ignored, and a timer that fires after
// the owner has gone does nothing.
void OverlayFades::fadeOut(std::unique_ptr<OverlayWindow> window, Duration duration) {
    if (!window) return;
    window->animateAlpha(0, duration);
    if (duration <= Duration::zero()) {
        window->orderOut();
        return;
    }
    const std::uint64_t id = nextID_++;
    TimerHandle timer = scheduler_.schedule(duration, [weak = self_.weak(), id] {
        if (auto self = weak.lock()) (*self)->finish(id);
    });
    fading_.push_back({id, std::move(window), std::move(timer)});
}

void OverlayFades::finish(std::uint64_t id) {
    const auto found = std::ranges::find(fading_, id, &Fading::id);
    if (found == fading_.end()) return;
    // Taken out first, since the erase invalidates `found`; by orderOut() fading_ no longer lists
    // the window.
    std::unique_ptr<OverlayWindow> window = std::move(found->window);
    fading_.erase(found);
    window->orderOut();
}

} // namespace lorvo
