#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <memory>
#include <mutex>

namespace lorvo {

// Starts one piece of work away from the main thread, on its own, so that a
// long piece (a Shortcut that runs for minutes) holds up no other: a detached
// thread in the application, a queue the test drains in tests.
using BackgroundStarter = std::function<void(std::function<void()> work)>;

BackgroundStarter detachedThreads();
BackgroundStarter onQueue(std::shared_ptr<SerialQueue> queue);

// The way back from background work to the main thread while the work's owner
// lives. The owner severs it when it goes; work that finishes later posts
// nothing, so no result reaches a scheduler or an owner that is gone. Shared
// between the owner and its work; any thread.
class MainThreadLink {
public:
    explicit MainThreadLink(Scheduler& scheduler) : scheduler_(&scheduler) {}

    // Posts `task` to the main loop; false, and `task` is dropped, once severed.
    bool post(std::function<void()> task);
    void sever();

private:
    std::mutex mutex_;
    Scheduler* scheduler_;
};

} // namespace lorvo
