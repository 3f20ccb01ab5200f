// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lorvo {

// A loop for a thread of its own, without Qt: descriptors watched with one
// epoll set, timers kept by the loop, and tasks posted from any thread through
// a list that takes no lock, with an eventfd to wake the loop. Everything but
// `post`, `stop` and `busySince` is for the thread that turns the loop.
//
// Watching a descriptor, reading what it has and running its watcher neither
// allocates nor locks; a loop with nothing to do sleeps in epoll_wait without
// a timeout, so an idle loop never wakes.
class EpollLoop final : public Scheduler {
public:
    EpollLoop();
    ~EpollLoop() override;
    EpollLoop(const EpollLoop&) = delete;
    EpollLoop& operator=(const EpollLoop&) = delete;

    // Turns the loop on the calling thread until `stop`.
    void run();
    // One turn: waits at most `timeout` (forever when negative) for something
    // to do, then does all of it. True when anything ran.
    bool turn(Duration timeout);
    // Makes `run` return after the turn in progress. Any thread.
    void stop();

    // When the turn in progress began, in nanoseconds of CLOCK_MONOTONIC_COARSE;
    // 0 while the loop waits. Any thread: what a watchdog reads.
    std::int64_t busySince() const { return busySince_.load(std::memory_order_acquire); }
    static std::int64_t coarseNow();

    // Scheduler
    MonotonicTime now() const override;
    Date wallNow() const override;
    TimerHandle schedule(Duration delay, std::function<void()> action) override;
    TimerHandle scheduleRepeating(Duration interval, std::function<void()> action) override;
    // Any thread; a task posted from the loop's own thread runs on its next turn.
    void post(std::function<void()> task) override;
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string& label) override;
    TimerHandle watchReadable(int fd, std::function<void()> onReadable) override;

    // Descriptors and timers with an active handle, for tests.
    std::size_t watchedDescriptors() const;
    std::size_t activeTimers() const;

private:
    struct Posted {
        std::function<void()> task;
        Posted* next = nullptr;
    };
    struct Watcher {
        std::shared_ptr<TimerHandle::State> state;
        std::shared_ptr<std::function<void()>> action;
    };
    struct Watch {
        int fd = -1;
        bool registered = false;
        std::vector<Watcher> watchers;
    };
    struct Timer {
        MonotonicTime due;
        std::uint64_t sequence;
        Duration interval; // zero for one-shot
        std::shared_ptr<TimerHandle::State> state;
        std::shared_ptr<std::function<void()>> action;
    };

    TimerHandle addTimer(Duration delay, Duration interval, std::function<void()> action);
    Watch* findWatch(int fd);
    void serviceDescriptor(int fd);
    bool runPosted();
    bool runDueTimers();
    int waitMilliseconds(Duration timeout) const;

    int epoll_ = -1;
    int wake_ = -1;
    std::atomic<Posted*> posted_{nullptr};
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> busySince_{0};
    std::vector<Watch> watches_;
    std::vector<Timer> timers_;
    std::uint64_t sequence_ = 0;
};

} // namespace lorvo
