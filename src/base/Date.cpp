// SPDX-License-Identifier: MIT
#include "base/Date.h"

namespace lorvo {

Date Date::fromSystemClock(std::chrono::system_clock::time_point time) {
    const auto since = std::chrono::duration_cast<std::chrono::duration<double>>(time.time_since_epoch());
    return Date::fromUnixSeconds(since.count());
}

std::chrono::system_clock::time_point Date::toSystemClock() const {
    const std::chrono::duration<double> since(unixSeconds());
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

} // namespace lorvo
