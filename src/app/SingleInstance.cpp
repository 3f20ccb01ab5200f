#include "app/SingleInstance.h"

#include "platform/linux/InstanceChannel.h"

#include <thread>

namespace lorvo {

void terminateOtherInstances(RunningInstances& instances, const InstanceWait& wait) {
    const auto now = wait.now ? wait.now : [] {
        return std::chrono::duration_cast<MonotonicTime>(std::chrono::steady_clock::now().time_since_epoch());
    };
    const auto sleep = wait.sleep ? wait.sleep : [](Duration duration) { std::this_thread::sleep_for(duration); };

    const auto launched = instances.currentLaunchTime();
    if (!launched) return;
    for (const auto& instance : instances.instances()) {
        const auto other = instance->launchTime();
        if (!other || *other >= *launched) continue;
        instance->requestQuit();
        const MonotonicTime deadline = now() + wait.limit;
        while (instance->isRunning() && now() < deadline) sleep(wait.pollInterval);
        instance->forceTerminate();
    }
}

void terminateOtherInstances() {
    const auto folder = InstanceChannel::defaultFolder();
    if (!folder) return;
    SocketRunningInstances instances(*folder);
    terminateOtherInstances(instances);
}

} // namespace lorvo
