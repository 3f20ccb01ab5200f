// SPDX-License-Identifier: MIT
#include "base/Date.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

// Checks conversion between the system clock and seconds counted from the start of 2001, then the
// order and distance of dates.
TEST(Date, CountsSecondsFromTheReferenceDate) {
    using namespace std::chrono;
    const sys_seconds reference = sys_days{year{2001} / January / 1};
    EXPECT_EQ(Date::fromSystemClock(reference).secondsSinceReferenceDate, 0.0);
    // From 1970 to 2001 there are 31 years with 8 leap days: 11323 days of 86400 seconds, or
    // 978307200.
    EXPECT_EQ(Date::fromSystemClock(sys_seconds{seconds{0}}).secondsSinceReferenceDate, -978307200.0);

    const auto later = reference + milliseconds(1500);
    EXPECT_DOUBLE_EQ(Date::fromSystemClock(later).secondsSinceReferenceDate, 1.5);
    EXPECT_EQ(Date{1.5}.toSystemClock(), time_point_cast<system_clock::duration>(later));
}

TEST(Date, ComparesAndMeasures) {
    const Date a{100};
    const Date b = a.adding(30.5);
    EXPECT_LT(a, b);
    EXPECT_DOUBLE_EQ(b.secondsSince(a), 30.5);
    EXPECT_DOUBLE_EQ(a.secondsSince(b), -30.5);
}

} // namespace
} // namespace lorvo
