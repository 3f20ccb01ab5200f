// SPDX-License-Identifier: MIT
#pragma once

#include "base/Date.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lorvo {

// Time on a clock that never jumps, from an arbitrary origin.
using MonotonicTime = std::chrono::nanoseconds;
using Duration = std::chrono::nanoseconds;

// A scheduled timer; dropping or cancelling it stops it. Movable, not copyable.
class TimerHandle {
public:
    struct State {
        bool cancelled = false;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel() {
        if (state_) state_->cancelled = true;
        state_.reset();
    }
    bool isActive() const { return state_ && !state_->cancelled; }

private:
    std::shared_ptr<State> state_;
};

// A queue that runs its work one item at a time, in order, away from the main
// thread. Work hands results back with Scheduler::post.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual void async(std::function<void()> work) = 0;
    // Runs `work` on the queue after everything queued before it and waits
    // for it; what `work` throws is thrown here.
    virtual void sync(std::function<void()> work) = 0;
};

// The main loop's clock, timers and task queue. Everything it calls runs on
// the main thread; only `post` may be called from other threads.
class Scheduler {
public:
    Scheduler() : mainLoop_(std::make_shared<MainLoopLink>(*this)) {}
    virtual ~Scheduler() { stopBackgroundPosts(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    virtual MonotonicTime now() const = 0;
    virtual Date wallNow() const = 0;

    // Runs `action` once after `delay`, unless the handle is dropped first.
    virtual TimerHandle schedule(Duration delay, std::function<void()> action) = 0;
    // Runs `action` every `interval` until the handle is dropped.
    virtual TimerHandle scheduleRepeating(Duration interval, std::function<void()> action) = 0;
    // Runs `task` on a later turn of the main loop, in posting order.
    virtual void post(std::function<void()> task) = 0;
    virtual std::shared_ptr<SerialQueue> makeSerialQueue(const std::string& label) = 0;
    // Calls `onReadable` on the main thread each time `fd` has data to read (or
    // has hung up), until the handle is dropped. The caller keeps `fd` open
    // while the handle is active; reading is the caller's.
    virtual TimerHandle watchReadable(int fd, std::function<void()> onReadable) = 0;

    // Runs `work` on `queue` and then `completion` with its result on the main
    // thread. Once this scheduler is gone, a result still on its way is dropped.
    template <class Work, class Completion> void runInBackground(SerialQueue& queue, Work work, Completion completion) {
        queue.async([mainLoop = mainLoop_, work = std::move(work), completion = std::move(completion)]() mutable {
            auto result = work();
            mainLoop->post([completion = std::move(completion), result = std::move(result)]() mutable {
                completion(std::move(result));
            });
        });
    }

protected:
    // Makes work still running on background queues drop its results instead
    // of posting them here. An implementation calls it first thing in its
    // destructor, while its `post` still works.
    void stopBackgroundPosts() { mainLoop_->detach(); }

private:
    // What background work holds instead of the scheduler itself: it posts
    // while the scheduler lives and does nothing after.
    class MainLoopLink {
    public:
        explicit MainLoopLink(Scheduler& scheduler) : scheduler_(&scheduler) {}
        void post(std::function<void()> task) {
            std::lock_guard lock(mutex_);
            if (scheduler_) scheduler_->post(std::move(task));
        }
        void detach() {
            std::lock_guard lock(mutex_);
            scheduler_ = nullptr;
        }

    private:
        std::mutex mutex_;
        Scheduler* scheduler_;
    };

    std::shared_ptr<MainLoopLink> mainLoop_;
};

} // namespace lorvo
