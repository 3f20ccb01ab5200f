#pragma once

namespace lorvo {

// How the history page comes in over the layer page: from 12 pt to the
// right, fading in, or at once when the desktop asks for less motion.
struct HistoryTransition {
    double horizontalOffset = 0; // points; the page starts this far right of its place
    bool fades = false;
    double duration = 0; // seconds on the ease-out curve; 0: no animation

    static constexpr double offset = 12;
    static constexpr double seconds = 0.2;

    static HistoryTransition forReduceMotion(bool reduceMotion) {
        if (reduceMotion) return {};
        return {offset, true, seconds};
    }

    friend bool operator==(const HistoryTransition&, const HistoryTransition&) = default;
};

} // namespace lorvo
