// SPDX-License-Identifier: MIT
#include "app/SingleInstance.h"

#include <thread>

namespace lorvo {

MonotonicTime InstanceWait::currentTime() const {
    if (now) return now();
    // A steady clock keeps the wait unaffected by changes to the wall clock.
    return std::chrono::duration_cast<MonotonicTime>(std::chrono::steady_clock::now().time_since_epoch());
}

void InstanceWait::pause() const {
    if (sleep)
        sleep(pollInterval);
    else
        std::this_thread::sleep_for(pollInterval);
}

void terminateOtherInstances(RunningInstances& instances, const InstanceWait& wait) {
    const auto launched = instances.currentLaunchTime();
    if (!launched) return;
    for (const auto& instance : instances.instances()) {
        const auto other = instance->launchTime();
        // An instance whose launch time is unknown is left alone as well.
        if (!other || *other >= *launched) continue;
        instance->requestQuit();
        // The limit starts anew for each instance: with the default 5 s, three that do not quit
        // can block the caller for about 15 s.
        const MonotonicTime deadline = wait.currentTime() + wait.limit;
        while (instance->isRunning() && wait.currentTime() < deadline) wait.pause();
        instance->forceTerminate();
    }
}

} // namespace lorvo
