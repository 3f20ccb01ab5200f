// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ReduceMotionSetting.h"

namespace lorvo {

// A Reduce Motion setting that tests switch.
class FixedReduceMotionSetting final : public ReduceMotionSetting {
public:
    explicit FixedReduceMotionSetting(bool on = false) : on_(on) {}

    bool isOn() const override { return on_; }
    void set(bool on) { on_ = on; }

private:
    bool on_;
};

} // namespace lorvo
