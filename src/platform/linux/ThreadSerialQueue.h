#pragma once

#include "platform/Scheduler.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace lorvo {

// A serial queue on a thread of its own. Work runs in order; the destructor
// finishes what was queued and joins the thread.
class ThreadSerialQueue final : public SerialQueue {
public:
    ThreadSerialQueue();
    ~ThreadSerialQueue() override;

    void async(std::function<void()> work) override;
    void sync(std::function<void()> work) override;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace lorvo
