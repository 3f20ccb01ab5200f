// SPDX-License-Identifier: MIT
#include "app/BackgroundWork.h"

#include <system_error>
#include <thread>

namespace lorvo {

BackgroundStarter detachedThreads() {
    return [](std::function<void()> work) {
        auto shared = std::make_shared<std::function<void()>>(std::move(work));
        try {
            std::thread([shared] { (*shared)(); }).detach();
        } catch (const std::system_error&) {
            // No thread can be had: doing the work here is late, but it is never lost.
            (*shared)();
        }
    };
}

BackgroundStarter onQueue(std::shared_ptr<SerialQueue> queue) {
    return [queue = std::move(queue)](std::function<void()> work) { queue->async(std::move(work)); };
}

} // namespace lorvo
