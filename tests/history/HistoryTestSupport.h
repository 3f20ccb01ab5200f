// SPDX-License-Identifier: MIT
#pragma once

#include "history/ProfileHistoryBrowser.h"
#include "model/Profile.h"
#include "platform/sim/ManualScheduler.h"
#include "ui/kit/FixedHistoryCalendar.h"
#include "ui/kit/KitTestSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lorvo::testing {

// A time as "2024-03-05 09:05:03" in UTC.
inline Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    using namespace std::chrono;
    const sys_days days = year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day));
    const auto seconds = days.time_since_epoch() + hours(hour) + minutes(minute) + std::chrono::seconds(second);
    return Date::fromUnixSeconds(static_cast<double>(duration_cast<std::chrono::seconds>(seconds).count()));
}

// A profile with a base layer and two triggered layers, Move and Select.
inline Profile workProfile() { return Profile::stackedPreset().duplicated("Work"); }

// The profile with one more key mapping on the layer at `layer`.
inline Profile withKey(Profile profile, std::size_t layer, const std::string& key) {
    profile.layers.at(layer).mappings[key] = LayerMapping::blocked();
    return profile;
}

// A mapping that sends `key` without modifiers.
inline LayerMapping sends(const std::string& key) { return LayerMapping::action(Action::sendKey({key, {}})); }

inline Profile renamed(Profile profile, const std::string& name) {
    profile.name = name;
    return profile;
}

inline ProfileHistoryEntry entryOf(Profile profile, Date savedAt) {
    return {UUID::random(), std::move(profile), savedAt};
}

// A browser on a manual main loop whose clock reads `now`, the fixed calendar,
// a recording announcer and the US layout, restoring through `restoreAnswer`.
struct BrowserHarness {
    explicit BrowserHarness(Date now = utc(2024, 3, 5, 12)) : loop(now) {}

    ProfileHistoryBrowser& open(std::optional<Profile> profile, ProfileHistory history,
                                std::optional<UUID> initialEntryID = std::nullopt) {
        browser = std::make_unique<ProfileHistoryBrowser>(
            std::move(profile), std::move(history), initialEntryID,
            [this](const ProfileHistoryEntry& entry) {
                pendingDuringRestore = browser->pendingRestore().has_value();
                restored.push_back(entry);
                return restoreAnswer;
            },
            [this] { ++closes; }, ProfileHistoryBrowser::Services{loop, calendar, announcer, keyboard});
        browser->appear();
        return *browser;
    }

    ManualScheduler loop;
    FixedHistoryCalendar calendar;
    RecordingAnnouncer announcer;
    test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    std::optional<std::string> restoreAnswer;
    std::vector<ProfileHistoryEntry> restored;
    bool pendingDuringRestore = false;
    int closes = 0;
    std::unique_ptr<ProfileHistoryBrowser> browser;
};

inline ProfileHistory unreadableHistory() { return std::unexpected(ProfileHistoryError::unreadable()); }

} // namespace lorvo::testing
