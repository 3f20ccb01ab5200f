// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"

#include <chrono>

namespace lorvo::testing {

// A time as "2024-03-05 09:05:03" in UTC.
inline Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    using namespace std::chrono;
    // The parameters hide chrono's year, month and day, hence the full names here and for seconds
    // below; sys_days counts whole days since 1970-01-01 in UTC, so no time zone enters.
    const sys_days days = year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day));
    const auto seconds = days.time_since_epoch() + hours(hour) + minutes(minute) + std::chrono::seconds(second);
    return Date::fromUnixSeconds(static_cast<double>(duration_cast<std::chrono::seconds>(seconds).count()));
}

} // namespace lorvo::testing
