// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LoopThread.h"
#include "platform/linux/EpollLoop.h"

#include <cstdint>
#include <thread>

namespace lorvo {

// The key path's thread: a plain epoll loop (EpollLoop) on a thread of its
// own, named "lorvo-input". The keyboards, the virtual keyboard and the keyboard monitor live on
// it, so that nothing the main thread does delays a key.
class InputThread final : public LoopThread {
public:
    // Starts the thread; its loop sleeps until it has work.
    InputThread();
    // Runs what was sent before, then ends the loop and joins the thread.
    ~InputThread() override;
    InputThread(const InputThread&) = delete;
    InputThread& operator=(const InputThread&) = delete;

    Scheduler& loop() override { return loop_; }
    void send(std::function<void()> work) override { loop_.post(std::move(work)); }
    bool call(std::function<void()> work, Duration timeout) override;
    std::unique_ptr<Doorbell> doorbellTo(Scheduler& loop, std::function<void()> onRung) override;

    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
    // When the loop's turn in progress began (EpollLoop::busySince); any thread.
    std::int64_t busySince() const { return loop_.busySince(); }

private:
    EpollLoop loop_;
    std::thread thread_;
};

} // namespace lorvo
