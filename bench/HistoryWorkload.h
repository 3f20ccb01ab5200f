// SPDX-License-Identifier: MIT
#pragma once

#include "history/ProfileHistoryBrowser.h"
#include "platform/sim/ManualScheduler.h"
#include "ui/kit/FixedHistoryCalendar.h"
#include "ui/kit/KitTestSupport.h"

#include <utility>
#include <vector>

namespace lorvo::bench {

// A history page's browser over a profile and its saved versions, on a
// manual main loop with the fixed calendar and the US layout; nothing is
// restored or closed.
struct HistoryWorkload {
    HistoryWorkload(Profile profile, std::vector<ProfileHistoryEntry> versions)
        : current(std::move(profile)), history(std::move(versions)),
          browser(current, history, std::nullopt, {}, {}, {loop, calendar, announcer, keyboard}) {}

    ManualScheduler loop;
    FixedHistoryCalendar calendar;
    RecordingAnnouncer announcer;
    test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    Profile current;
    std::vector<ProfileHistoryEntry> history;
    ProfileHistoryBrowser browser;
};

} // namespace lorvo::bench
