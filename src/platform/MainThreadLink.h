// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <mutex>

namespace lorvo {

// The way back from background work to the main thread while the work's owner
// lives. The owner severs it when it goes; work that finishes later posts
// nothing, so no result reaches a scheduler or an owner that is gone. Shared
// between the owner and its work; any thread.
class MainThreadLink {
public:
    explicit MainThreadLink(Scheduler& scheduler) : scheduler_(&scheduler) {}

    // Posts `task` to the main loop; false, and `task` is dropped, once severed.
    bool post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        if (!scheduler_) return false;
        scheduler_->post(std::move(task));
        return true;
    }
    void sever() {
        std::lock_guard lock(mutex_);
        scheduler_ = nullptr;
    }

private:
    std::mutex mutex_;
    Scheduler* scheduler_;
};

} // namespace lorvo
