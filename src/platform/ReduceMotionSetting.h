// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// The desktop's wish for less motion: when it is on, views change state at once
// instead of animating. Main thread only.
class ReduceMotionSetting {
public:
    virtual ~ReduceMotionSetting() = default;

    // Whether animations should be left out now; false when the desktop does not say.
    virtual bool isOn() const = 0;
};

} // namespace lorvo
