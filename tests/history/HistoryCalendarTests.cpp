// SPDX-License-Identifier: MIT
// The browser's day titles over the locale's calendar.
#include "HistoryTestSupport.h"
#include "ui/kit/LocaleHistoryCalendar.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Berlin's days around its two clock changes of 2026: March 29 has 23 hours
// (02:00 becomes 03:00), October 25 has 25 hours (03:00 becomes 02:00).
TEST(LocaleHistoryCalendar, TodayAndYesterdayFollowTheLocalDayAcrossClockChanges) {
    const LocaleHistoryCalendar calendar(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("Europe/Berlin"));
    ASSERT_TRUE(QTimeZone("Europe/Berlin").isValid());
    struct Case {
        const char* name;
        Date now;
        Date saved;
        const char* title;
    };
    const Case cases[] = {
        // 00:30 on March 30 (CEST, UTC+2); 24 hours earlier is already March 28, 23:30.
        {"the 23-hour day's first minutes", utc(2026, 3, 29, 22, 30), utc(2026, 3, 28, 23, 10), "Yesterday"},
        {"the evening before the 23-hour day", utc(2026, 3, 29, 22, 30), utc(2026, 3, 28, 22, 50), "Mar 28, 2026"},
        {"the 23-hour day's last minute", utc(2026, 3, 29, 22, 30), utc(2026, 3, 29, 21, 59), "Yesterday"},
        {"just after local midnight is today", utc(2026, 3, 29, 22, 30), utc(2026, 3, 29, 22, 0), "Today"},
        // 23:30 on October 26 (CET, UTC+1); the 25-hour day began at 22:00 UTC on October 24.
        {"the 25-hour day's first minutes", utc(2026, 10, 26, 22, 30), utc(2026, 10, 24, 22, 5), "Yesterday"},
        {"the minute before it", utc(2026, 10, 26, 22, 30), utc(2026, 10, 24, 21, 59), "Oct 24, 2026"},
        {"the repeated hour", utc(2026, 10, 26, 22, 30), utc(2026, 10, 25, 1, 30), "Yesterday"},
    };
    for (const Case& c : cases) {
        BrowserHarness harness(c.now);
        const ProfileHistoryBrowser browser(workProfile(), std::vector<ProfileHistoryEntry>{}, std::nullopt, {}, {},
                                            {harness.loop, calendar, harness.announcer, harness.keyboard});
        EXPECT_EQ(browser.dayTitle(calendar.startOfDay(c.saved)), c.title) << c.name;
    }
    EXPECT_EQ(calendar.startOfPreviousDay(utc(2026, 3, 29, 22, 30)), utc(2026, 3, 28, 23));
    EXPECT_EQ(calendar.startOfDay(utc(2026, 10, 26, 12)).secondsSince(calendar.startOfDay(utc(2026, 10, 25, 12))),
              25 * 3600.0);
}

} // namespace
} // namespace lorvo::testing
