// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "platform/Scheduler.h"
#include "ui/kit/OverlayWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lorvo {

// Keeps overlays that are fading out until their fade has ended, then orders
// them out and drops them. A new overlay may fade in meanwhile: each fading
// one is on its own. Whatever is still fading when this goes is dropped at once.
class OverlayFades {
public:
    explicit OverlayFades(Scheduler& scheduler) : scheduler_(scheduler) {}
    OverlayFades(const OverlayFades&) = delete;
    OverlayFades& operator=(const OverlayFades&) = delete;

    // Fades `window` to transparent over `duration`, then orders it out; with
    // a zero duration it is ordered out at once.
    void fadeOut(std::unique_ptr<OverlayWindow> window, Duration duration);

    std::size_t fadingCount() const { return fading_.size(); }

private:
    struct Fading {
        std::uint64_t id;
        std::unique_ptr<OverlayWindow> window;
        TimerHandle timer;
    };
    void finish(std::uint64_t id);

    Scheduler& scheduler_;
    std::vector<Fading> fading_;
    std::uint64_t nextID_ = 0;
    LivenessToken<OverlayFades> self_{this};
};

} // namespace lorvo
