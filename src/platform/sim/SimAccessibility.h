// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Accessibility.h"

namespace lorvo {

// The trust test as a switch that tests turn, counting how often it was asked.
class SimAccessibility final : public Accessibility {
public:
    explicit SimAccessibility(bool trusted = false) : trusted_(trusted) {}

    bool isProcessTrusted() const override {
        ++tests_;
        return trusted_;
    }

    void setTrusted(bool trusted) { trusted_ = trusted; }
    int tests() const { return tests_; }

private:
    bool trusted_;
    mutable int tests_ = 0;
};

} // namespace lorvo
