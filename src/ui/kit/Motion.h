// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// An animation of the design: a duration on the ease-out curve.
struct AnimationToken {
    double duration = 0; // seconds

    friend constexpr bool operator==(const AnimationToken&, const AnimationToken&) = default;
};

struct Motion {
    Motion() = delete;

    static constexpr AnimationToken press{0.09};
    static constexpr AnimationToken highlight{0.12};
    static constexpr AnimationToken hover{0.10};

    // The ease-out curve as a cubic Bézier from (0, 0) to (1, 1) through these two control points.
    static constexpr double easeOutControl1X = 0.0;
    static constexpr double easeOutControl1Y = 0.0;
    static constexpr double easeOutControl2X = 0.58;
    static constexpr double easeOutControl2Y = 1.0;
};

} // namespace lorvo
