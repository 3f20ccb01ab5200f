// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <compare>

namespace lorvo {

// A point in time as seconds since 2001-01-01 00:00:00 UTC, fraction included.
struct Date {
    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double unixOffset = 978307200.0;

    double secondsSinceReferenceDate = 0;

    static Date fromSystemClock(std::chrono::system_clock::time_point time);
    static Date fromUnixSeconds(double seconds) { return Date{seconds - unixOffset}; }
    std::chrono::system_clock::time_point toSystemClock() const;
    double unixSeconds() const { return secondsSinceReferenceDate + unixOffset; }

    // Seconds from `earlier` to this date (negative when this date is earlier).
    double secondsSince(const Date& earlier) const {
        return secondsSinceReferenceDate - earlier.secondsSinceReferenceDate;
    }
    Date adding(double seconds) const { return Date{secondsSinceReferenceDate + seconds}; }

    friend bool operator==(const Date&, const Date&) = default;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the 0 of the synthesised comparison for a pointer
    friend auto operator<=>(const Date&, const Date&) = default;
};

} // namespace lorvo
