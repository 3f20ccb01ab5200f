// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lorvo {

// A deterministic main loop for tests: time moves only when the test says so,
// and due timers and posted tasks run in time order, ties in scheduling order.
// Background queues run their work only when the test drains them. Tasks
// posted from other threads (a test's own worker) wait until the loop next
// looks for work, in the order they were posted.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(Date wallStart = Date{700000000.0});
    ~ManualScheduler() override;

    MonotonicTime now() const override { return now_; }
    Date wallNow() const override {
        return wallStart_.adding(std::chrono::duration<double>(now_).count() + wallOffset_);
    }

    TimerHandle schedule(Duration delay, std::function<void()> action) override;
    TimerHandle scheduleRepeating(Duration interval, std::function<void()> action) override;
    void post(std::function<void()> task) override;
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string& label) override;
    TimerHandle watchReadable(int fd, std::function<void()> onReadable) override;

    // Says that `fd` has become readable: its active watchers run, in the order
    // they were made, followed by the work they make ready. Returns how many ran.
    std::size_t signalReadable(int fd);
    // Active watchers of `fd`.
    std::size_t readableWatchers(int fd) const;

    // Runs posted tasks and timers due now until nothing more is due.
    void runUntilIdle();
    // Moves time forward by `by`, running everything that falls due on the way.
    void advance(Duration by);
    // Runs the work waiting on every background queue, then the main-thread tasks it posted.
    void drainBackground();
    // Work items waiting on background queues.
    std::size_t pendingBackgroundWork() const;
    // Sets the wall clock back or forward without moving monotonic time.
    void shiftWallClock(double seconds) { wallOffset_ += seconds; }

    // Whether any timer is scheduled.
    std::size_t activeTimers() const;

private:
    struct Entry {
        MonotonicTime due;
        std::uint64_t sequence;
        Duration interval; // zero for one-shot
        std::shared_ptr<TimerHandle::State> state;
        std::shared_ptr<std::function<void()>> action;
    };
    class Queue;

    bool runNextDue(MonotonicTime limit);
    // Makes the tasks other threads posted due now.
    void takeForeignPosts();

    Date wallStart_;
    double wallOffset_ = 0;
    MonotonicTime now_{0};
    std::uint64_t sequence_ = 0;
    std::vector<Entry> entries_;
    struct Watch {
        int fd;
        std::shared_ptr<TimerHandle::State> state;
        std::shared_ptr<std::function<void()>> action;
    };
    std::vector<Watch> watches_;
    // Held strongly: like a real queue, work queued before the last owner let go still runs.
    std::vector<std::shared_ptr<Queue>> queues_;
    const std::thread::id owner_ = std::this_thread::get_id();
    std::mutex foreignMutex_;
    std::vector<std::function<void()>> foreignPosts_;
};

} // namespace lorvo
