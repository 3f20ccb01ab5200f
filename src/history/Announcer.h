// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// How urgently assistive technology should read an announcement.
enum class AnnouncementPriority { low, medium, high };

// Speaks a short text through assistive technology, to the application's key
// window, without moving focus. Main thread only.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(std::string_view text, AnnouncementPriority priority) = 0;
};

// Keeps every announcement, for tests and the probe.
class RecordingAnnouncer final : public Announcer {
public:
    struct Announcement {
        std::string text;
        AnnouncementPriority priority;
        friend bool operator==(const Announcement&, const Announcement&) = default;
    };

    void announce(std::string_view text, AnnouncementPriority priority) override {
        announcements.push_back({std::string(text), priority});
    }

    std::vector<Announcement> announcements;
};

} // namespace lorvo
