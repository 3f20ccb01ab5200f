// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Updater.h"

#include <vector>

namespace lorvo {

// An updater that records what it is asked and lets a test play its part:
// the start result, the session and last-check state, and the delegate's
// callbacks (through `delegate()`).
class SimUpdater final : public Updater {
public:
    explicit SimUpdater(UpdaterDelegate& delegate) : delegate_(delegate) {}

    void setAutomaticallyDownloadsUpdates(bool on) override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyChecksForUpdates() const override { return automaticallyChecks_; }
    void setSendsSystemProfile(bool on) override;
    std::expected<void, UpdaterError> start() override;
    void checkForUpdatesInBackground() override { calls_.push_back("checkInBackground"); }
    void checkForUpdates() override { calls_.push_back("checkForUpdates"); }
    bool sessionInProgress() const override { return sessionInProgress_; }
    std::optional<Date> lastUpdateCheckDate() const override { return lastCheck_; }

    UpdaterDelegate& delegate() { return delegate_; }
    void setStartFailure(std::optional<UpdaterError> error) { startFailure_ = std::move(error); }
    void setSessionInProgress(bool inProgress) { sessionInProgress_ = inProgress; }
    void setLastUpdateCheckDate(std::optional<Date> date) { lastCheck_ = date; }
    // Makes the updater keep automatic checks off whatever it is told, as when
    // the user turned them off in the updater's own prompt.
    void setIgnoresAutomaticChecks(bool ignores) { ignoresAutomaticChecks_ = ignores; }
    // Every call, in order: "downloads=0", "checks=1", "profile=0", "start",
    // "checkInBackground", "checkForUpdates".
    const std::vector<std::string>& calls() const { return calls_; }

private:
    UpdaterDelegate& delegate_;
    bool automaticallyChecks_ = false;
    bool ignoresAutomaticChecks_ = false;
    bool sessionInProgress_ = false;
    std::optional<Date> lastCheck_;
    std::optional<UpdaterError> startFailure_;
    std::vector<std::string> calls_;
};

} // namespace lorvo
