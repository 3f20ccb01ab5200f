// SPDX-License-Identifier: MIT
#pragma once

#include "history/ProfileHistoryBrowser.h"
#include "platform/sim/ManualScheduler.h"
#include "ui/kit/FixedHistoryCalendar.h"

#include <utility>
#include <vector>

namespace lorvo::bench {

// A history page's browser over a profile and its saved versions, on a
// manual main loop with the fixed calendar; nothing is restored or closed.
struct HistoryWorkload {
    HistoryWorkload(Profile profile, std::vector<ProfileHistoryEntry> versions)
        : current(std::move(profile)), history(std::move(versions)),
          browser(current, history, std::nullopt, {}, {}, {loop, calendar, announcer}) {}

    ManualScheduler loop;
    FixedHistoryCalendar calendar;
    RecordingAnnouncer announcer;
    Profile current;
    std::vector<ProfileHistoryEntry> history;
    ProfileHistoryBrowser browser;
};

} // namespace lorvo::bench
