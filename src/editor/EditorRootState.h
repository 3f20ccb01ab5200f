// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "storage/ProfileHistoryEntry.h"
#include "storage/ProfileHistoryError.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class AppModel;

using ProfileHistorySnapshot = std::expected<std::vector<ProfileHistoryEntry>, ProfileHistoryError>;

// The editor root's own state: whose history is shown in place of the
// sidebar and the layer page, the history read when it was opened, and the
// one alert that shows the model's error message.
class EditorRootState {
public:
    static constexpr std::string_view alertTitle = "Could not complete that action";
    static constexpr std::string_view alertButton = "OK";
    // The history page slides and fades in this long, unless motion is reduced.
    static constexpr double historyTransitionSeconds = 0.18;
    static constexpr double historySlide = 12;
    static constexpr double pageSlide = 8;

    explicit EditorRootState(AppModel& model) : model_(model) {}

    const std::optional<UUID>& historyProfileID() const { return historyProfileID_; }
    const ProfileHistorySnapshot& historySnapshot() const { return historySnapshot_; }
    // Reads the profile's history, then shows it.
    void openHistory(const UUID& profileID);
    // Back to the layer page; the history read stays.
    void closeHistory();
    // The sidebar and the page take clicks and focus only while no history is shown.
    bool isPageActive() const { return !historyProfileID_; }
    static double transitionSeconds(bool reduceMotion) { return reduceMotion ? 0 : historyTransitionSeconds; }

    bool showsAlert() const;
    std::string alertMessage() const;
    // "OK" or any other way of closing the alert.
    void dismissAlert();

    // The application became active again: every view reads the model anew.
    void applicationDidBecomeActive();

private:
    void historyDidChange();

    AppModel& model_;
    std::optional<UUID> historyProfileID_;
    ProfileHistorySnapshot historySnapshot_{std::vector<ProfileHistoryEntry>{}};
};

} // namespace lorvo
