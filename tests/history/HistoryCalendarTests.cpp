// SPDX-License-Identifier: MIT
#include "HistoryTestSupport.h"
#include "ui/kit/LocaleHistoryCalendar.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// The cases sit at the hours where a twelve-hour clock is easily wrong: hour 0 is written as 12
// AM, hour 12 as 12 PM and hour 13 as 1 PM. The short form drops the seconds instead of rounding,
// so 23:59:59 stays 11:59 PM on March 4 and doesn't move to the next day.
TEST(FixedHistoryCalendar, WritesEnglishTimesOnATwelveHourClockInUTC) {
    struct Case {
        Date date;
        const char* day;
        const char* seconds;
        const char* shortTime;
    };
    const Case cases[] = {
        {utc(2024, 3, 5, 9, 5, 3), "Mar 5, 2024", "9:05:03 AM", "Mar 5, 2024 at 9:05 AM"},
        {utc(2024, 3, 5), "Mar 5, 2024", "12:00:00 AM", "Mar 5, 2024 at 12:00 AM"},
        {utc(2024, 3, 4, 23, 59, 59), "Mar 4, 2024", "11:59:59 PM", "Mar 4, 2024 at 11:59 PM"},
        {utc(2024, 12, 31, 12, 0, 1), "Dec 31, 2024", "12:00:01 PM", "Dec 31, 2024 at 12:00 PM"},
        {utc(1999, 9, 15, 13, 7), "Sep 15, 1999", "1:07:00 PM", "Sep 15, 1999 at 1:07 PM"},
    };
    const FixedHistoryCalendar calendar;
    for (const Case& c : cases) {
        EXPECT_EQ(calendar.dayText(c.date), c.day);
        EXPECT_EQ(calendar.timeWithSeconds(c.date), c.seconds);
        EXPECT_EQ(calendar.dateAndShortTime(c.date), c.shortTime);
    }
    EXPECT_EQ(calendar.fullDateAndTime(utc(2024, 3, 4, 23, 59, 3)), "Monday, March 4, 2024 at 11:59:03 PM");
    EXPECT_EQ(calendar.timeWithSeconds(utc(2024, 3, 5, 9, 5, 3).adding(0.999)), "9:05:03 AM") << "never rounded up";
}

TEST(FixedHistoryCalendar, SplitsDaysAtMidnightUTC) {
    const FixedHistoryCalendar calendar;
    EXPECT_EQ(calendar.startOfDay(utc(2024, 3, 5, 23, 59, 59)), utc(2024, 3, 5));
    EXPECT_EQ(calendar.startOfDay(utc(2024, 3, 5)), utc(2024, 3, 5));
    EXPECT_FALSE(calendar.isSameDay(utc(2024, 3, 4, 23, 59, 59), utc(2024, 3, 5)));
    EXPECT_EQ(calendar.startOfPreviousDay(utc(2024, 3, 1, 6)), utc(2024, 2, 29));
    // This instant lies 21,600 seconds before 1970. Division that truncates toward zero would put
    // it in the day starting January 1, 1970; the day has to be rounded down.
    EXPECT_EQ(calendar.startOfDay(utc(1969, 12, 31, 18)), utc(1969, 12, 31)) << "before 1970 too";
}

// Berlin's days around its two clock changes of 2026: March 29 has 23 hours
// (02:00 becomes 03:00), October 25 has 25 hours (03:00 becomes 02:00).
TEST(LocaleHistoryCalendar, TodayAndYesterdayFollowTheLocalDayAcrossClockChanges) {
    // The United States locale fixes the form of the dated titles below ("Mar 28, 2026"), while
    // the zone alone decides where each day begins.
    const LocaleHistoryCalendar calendar(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("Europe/Berlin"));
    // Needs the system's time zone data; without it the test stops here rather than failing case
    // by case with misleading titles.
    ASSERT_TRUE(QTimeZone("Europe/Berlin").isValid());
    struct Case {
        const char* name;
        Date now;
        Date saved;
        const char* title;
    };
    // Elapsed hours can't decide the title. The second case was saved 23 h 40 min before now, yet
    // at 23:50 on March 28, two local dates back. The first October case is 48 h 25 min old and
    // still "Yesterday", as it was saved at 00:05 on October 25.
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
        // Built directly so that the browser gets the Berlin calendar; the harness supplies the
        // rest, and being declared first it is destroyed after the browser.
        const ProfileHistoryBrowser browser(workProfile(), std::vector<ProfileHistoryEntry>{}, std::nullopt, {}, {},
                                            {harness.loop, calendar, harness.announcer, harness.keyboard});
        // The title is asked for the start of the saved day, so both startOfDay and the browser's
        // comparison with now must agree on local midnight.
        EXPECT_EQ(browser.dayTitle(calendar.startOfDay(c.saved)), c.title) << c.name;
    }
    // Now is 00:30 on March 30, a day that began at 22:00 UTC. The previous midnight is 23 hours
    // before that; stepping back 24 would land at 23:00 on March 28.
    EXPECT_EQ(calendar.startOfPreviousDay(utc(2026, 3, 29, 22, 30)), utc(2026, 3, 28, 23));
    EXPECT_EQ(calendar.startOfDay(utc(2026, 10, 26, 12)).secondsSince(calendar.startOfDay(utc(2026, 10, 25, 12))),
              25 * 3600.0);
}

TEST(LocaleHistoryCalendar, WritesTheLocalesWordsInItsZone) {
    const LocaleHistoryCalendar english(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(english.dayText(utc(2024, 3, 4, 23, 30)), "Mar 5, 2024") << "already March 5 in Berlin";
    const LocaleHistoryCalendar german(QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc());
    EXPECT_EQ(german.timeWithSeconds(utc(2024, 3, 5, 21, 5, 3)), "21:05:03");
    // The expected text comes from Qt because its abbreviated month names depend on its locale
    // data; the pattern still pins the order and the dot after the day.
    EXPECT_EQ(german.dayText(utc(2024, 3, 5)),
              QLocale(QLocale::German).toString(QDate(2024, 3, 5), "d. MMM yyyy").toStdString());
}

TEST(LocaleHistoryCalendar, ShortensTheLocalesLongPatterns) {
    struct Case {
        const char* pattern;
        const char* day;
    };
    // The weekday goes together with its separator, whether it leads or trails, and a full month
    // name becomes the short one. Numeric months stay numeric, and the quoted 'de' survives
    // although d is also a pattern letter.
    const Case dates[] = {
        {"dddd, MMMM d, yyyy", "MMM d, yyyy"},
        {"dddd, d. MMMM yyyy", "d. MMM yyyy"},
        {"dddd d MMMM yyyy", "d MMM yyyy"},
        {"yyyy\u5E74M\u6708d\u65E5dddd", "yyyy\u5E74M\u6708d\u65E5"},
        {"d 'de' MMMM 'de' yyyy", "d 'de' MMM 'de' yyyy"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
    };
    for (const Case& c : dates) {
        EXPECT_EQ(LocaleHistoryCalendar::abbreviatedDatePattern(QString::fromUtf8(c.pattern)),
                  QString::fromUtf8(c.day));
    }
    // Here `day` holds the expected time pattern. The zone may stand at either end and takes its
    // adjoining space with it, while the narrow no-break space before AP must remain.
    const Case times[] = {
        {"h:mm:ss AP t", "h:mm:ss AP"}, {"h:mm:ss\u202FAP t", "h:mm:ss\u202FAP"},
        {"HH:mm:ss t", "HH:mm:ss"},     {"t HH:mm:ss", "HH:mm:ss"},
        {"HH:mm:ss", "HH:mm:ss"},
    };
    for (const Case& c : times) {
        EXPECT_EQ(LocaleHistoryCalendar::withoutTimeZone(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.day));
    }
}

} // namespace
} // namespace lorvo::testing
