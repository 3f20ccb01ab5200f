// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"

#include <string>

namespace lorvo {

// The user's calendar, time zone and date formats, as the history page reads
// them: where a day starts and how a saved time is written. The application
// uses the system's locale and time zone; tests and the probe use a fixed one.
class HistoryCalendar {
public:
    virtual ~HistoryCalendar() = default;

    // The first moment of the calendar day that holds `date`, in the time zone.
    virtual Date startOfDay(Date date) const = 0;

    // The abbreviated month, the day and the year in the locale's order ("Mar 5, 2024").
    virtual std::string dayText(Date date) const = 0;
    // A time of day with hours, minutes and seconds ("9:05:03 AM").
    virtual std::string timeWithSeconds(Date date) const = 0;
    // The abbreviated date with the short time ("Mar 4, 2024 at 11:59 PM").
    virtual std::string dateAndShortTime(Date date) const = 0;
    // The complete date with the standard time ("Monday, March 4, 2024 at 11:59:03 PM").
    virtual std::string fullDateAndTime(Date date) const = 0;

    // Whether both dates fall on the same calendar day.
    bool isSameDay(Date a, Date b) const { return startOfDay(a) == startOfDay(b); }
    // The start of the day before the one that holds `date`: the last second
    // before its start lies in that day, whether the day had 23, 24 or 25 hours.
    Date startOfPreviousDay(Date date) const { return startOfDay(startOfDay(date).adding(-1)); }
};

} // namespace lorvo
