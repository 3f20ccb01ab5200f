// SPDX-License-Identifier: MIT
#pragma once

#include "platform/RunningInstances.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace lorvo {

// How long an older instance is given to quit, and how often it is looked at.
struct InstanceWait {
    Duration pollInterval = std::chrono::milliseconds(50);
    Duration limit = std::chrono::milliseconds(5000);
    // The clock and the sleep of the waiting thread (the real ones by default).
    std::function<MonotonicTime()> now;
    std::function<void(Duration)> sleep;

    // Now on `now`, and one `pollInterval` of `sleep`.
    MonotonicTime currentTime() const;
    void pause() const;
};

// Ends every running instance of the application that was launched before
// this one, one after the other: the polite quit request, a wait while it
// still runs (at most `limit`, looking every `pollInterval`), then the forced
// request in every case. Instances launched at the same time as this one or
// later are left alone; without this process's launch time nothing is done.
// Blocks the calling thread (the main thread, before anything else runs).
void terminateOtherInstances(RunningInstances& instances, const InstanceWait& wait = {});

} // namespace lorvo
