// SPDX-License-Identifier: MIT
#pragma once

#include "app/BackgroundWork.h"
#include "app/PickableApplication.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

// The applications the pickers offer: the installed ones, scanned on a
// background thread and kept for 60 seconds on the main loop's clock, and the
// ones running now. One per process; main thread.
class ApplicationCatalogue {
public:
    using Applications = std::vector<PickableApplication>;

    struct Dependencies {
        PickableApplication::Environment environment;
        std::shared_ptr<RunningApplications> running;
        // Where scans and reads of desktop files run.
        BackgroundStarter background;
    };

    static constexpr Duration freshness = std::chrono::seconds(60);

    ApplicationCatalogue(Scheduler& scheduler, Dependencies dependencies);
    ~ApplicationCatalogue();
    ApplicationCatalogue(const ApplicationCatalogue&) = delete;
    ApplicationCatalogue& operator=(const ApplicationCatalogue&) = delete;

    // The installed applications, sorted by name: the last scan's when it
    // completed less than 60 seconds ago (handed over before this returns),
    // else a new scan's. A scan always completes and updates the cache; two
    // calls while the cache is stale scan twice, the later result staying.
    void installedApplications(std::function<void(Applications)> completion);
    // The running applications' identifiers and locations.
    RunningApplicationsSnapshot runningApplications();
    // The records of running applications' locations, read on a background thread.
    void records(std::vector<std::filesystem::path> urls, std::function<void(Applications)> completion);

    // The folders it scans, most important first.
    const std::vector<std::filesystem::path>& applicationFolders() const { return dependencies_.environment.folders; }

    // The result of the last completed scan; empty before the first.
    const Applications& cachedApplications() const { return cachedApplications_; }

private:
    Scheduler& scheduler_;
    Dependencies dependencies_;
    std::shared_ptr<MainThreadLink> link_;
    Applications cachedApplications_;
    // Absent: the distant past.
    std::optional<MonotonicTime> cachedAt_;
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace lorvo
