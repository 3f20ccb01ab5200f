// SPDX-License-Identifier: MIT
#include "ui/kit/FixedHistoryCalendar.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace lorvo {

namespace {

using namespace std::chrono;

// Formats dates as English text without consulting a locale or time zone: days and clock times are
// read straight from the Unix seconds, so they are UTC. Each date is first floored to a whole
// second, then partsOf splits it into calendar day, weekday and time of day, from which the text
// methods build their strings.
constexpr std::array<const char*, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> weekdayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// The whole seconds since 1970 that hold the date (a fraction never moves a
// time into the next second).
sys_seconds wholeSeconds(Date date) {
    // floor, not truncation, keeps dates before 1970 in the right second: -0.5 becomes -1, which
    // is 23:59:59 on December 31, 1969.
    return sys_seconds(seconds(static_cast<long long>(std::floor(date.unixSeconds()))));
}

struct Parts {
    year_month_day day;
    std::chrono::weekday dayOfWeek;
    hh_mm_ss<seconds> time;
};

Parts partsOf(Date date) {
    const sys_seconds moment = wholeSeconds(date);
    // Rounds down for negative times too, so the time of day left over is between 0 and 86399
    // seconds.
    const sys_days day = floor<days>(moment);
    return {year_month_day(day), std::chrono::weekday(day), hh_mm_ss<seconds>(moment - day)};
}

// Months count from 1 and the array from 0.
const char* monthName(const Parts& parts) { return monthNames[static_cast<unsigned>(parts.day.month()) - 1]; }

std::string abbreviatedDay(const Parts& parts) {
    char text[32];
    // The precision cuts the name to three letters, so September 5, 2024 gives "Sep 5, 2024".
    std::snprintf(text, sizeof text, "%.3s %u, %d", monthName(parts), static_cast<unsigned>(parts.day.day()),
                  static_cast<int>(parts.day.year()));
    return text;
}

std::string clock(const Parts& parts, bool withSeconds) {
    const long hour24 = parts.time.hours().count();
    // Hours 0 and 12 both show as 12, and the marker tells them apart: 00:05 gives "12:05 AM",
    // 12:05 gives "12:05 PM" and 13:05 gives "1:05 PM".
    const long hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    const char* marker = hour24 < 12 ? "AM" : "PM";
    const long minutes = parts.time.minutes().count();
    char text[32];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld %s", hour12, minutes,
                      static_cast<long>(parts.time.seconds().count()), marker);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld %s", hour12, minutes, marker);
    }
    return text;
}

} // namespace

Date FixedHistoryCalendar::startOfDay(Date date) const {
    const sys_days day = floor<days>(wholeSeconds(date));
    // The result is midnight UTC, a multiple of 86400: 90000 seconds gives 86400.
    return Date::fromUnixSeconds(static_cast<double>(sys_seconds(day).time_since_epoch().count()));
}

std::string FixedHistoryCalendar::dayText(Date date) const { return abbreviatedDay(partsOf(date)); }

std::string FixedHistoryCalendar::timeWithSeconds(Date date) const { return clock(partsOf(date), true); }

std::string FixedHistoryCalendar::dateAndShortTime(Date date) const {
    const Parts parts = partsOf(date);
    return abbreviatedDay(parts) + " at " + clock(parts, false);
}

std::string FixedHistoryCalendar::fullDateAndTime(Date date) const {
    const Parts parts = partsOf(date);
    char text[64];
    // c_encoding counts from Sunday as 0, matching the order of weekdayNames; January 1, 1970 has
    // 4, Thursday.
    std::snprintf(text, sizeof text, "%s, %s %u, %d at ", weekdayNames[parts.dayOfWeek.c_encoding()], monthName(parts),
                  static_cast<unsigned>(parts.day.day()), static_cast<int>(parts.day.year()));
    return text + clock(parts, true);
}

} // namespace lorvo
