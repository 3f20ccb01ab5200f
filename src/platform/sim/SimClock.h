// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SystemUptime.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace lorvo {

// The simulated machine's uptime. It moves only when a test moves it; any
// thread may read it.
class SimClock final : public SystemUptime {
public:
    explicit SimClock(std::chrono::nanoseconds start = std::chrono::seconds(1000)) : nanoseconds_(start.count()) {}

    double systemUptime() const override { return static_cast<double>(nanoseconds()) / 1e9; }
    std::uint64_t nanoseconds() const { return static_cast<std::uint64_t>(nanoseconds_.load()); }
    void advance(std::chrono::nanoseconds by) { nanoseconds_ += by.count(); }

private:
    std::atomic<std::int64_t> nanoseconds_;
};

} // namespace lorvo
