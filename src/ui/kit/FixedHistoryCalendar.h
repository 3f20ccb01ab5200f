// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/HistoryCalendar.h"

namespace lorvo {

// The Gregorian calendar in UTC with English formats: a 12-hour clock without
// a leading zero on the hour, "AM"/"PM" and English month names. What tests
// and the probe read, so that their texts never depend on the machine.
class FixedHistoryCalendar final : public HistoryCalendar {
public:
    Date startOfDay(Date date) const override;
    // "MMM d, yyyy": "Mar 5, 2024".
    std::string dayText(Date date) const override;
    // "h:mm:ss a": "9:05:03 AM", "12:00:00 AM" at midnight.
    std::string timeWithSeconds(Date date) const override;
    // "MMM d, yyyy 'at' h:mm a": "Mar 4, 2024 at 11:59 PM".
    std::string dateAndShortTime(Date date) const override;
    // "EEEE, MMMM d, yyyy 'at' h:mm:ss a": "Monday, March 4, 2024 at 11:59:03 PM".
    std::string fullDateAndTime(Date date) const override;
};

} // namespace lorvo
