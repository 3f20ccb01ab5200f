// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace lorvo {

// A serial queue on a thread of its own. Work runs in order; the destructor
// finishes what was queued and joins the thread. A work item that throws ends
// neither the queue nor the process: `sync` hands the exception back to its
// caller, and an item queued with `async` is logged (when there is a log) and
// the queue goes on with the next.
class ThreadSerialQueue final : public SerialQueue {
public:
    static constexpr std::string_view logCategory = "queue";

    explicit ThreadSerialQueue(std::shared_ptr<Log> log = nullptr);
    ~ThreadSerialQueue() override;

    void async(std::function<void()> work) override;
    void sync(std::function<void()> work) override;

private:
    void run();
    void runOne(const std::function<void()>& work) const;

    std::optional<Logger> log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace lorvo
