// SPDX-License-Identifier: MIT
#include "platform/linux/ThreadSerialQueue.h"

#include <exception>
#include <future>

namespace lorvo {

// Runs work items one after another on a single thread. `async` appends under the mutex and wakes
// `run`, which takes items from the front; `sync` queues a wrapper the same way and blocks on a
// future until it has run. The destructor sets `stopping_` and joins.
ThreadSerialQueue::ThreadSerialQueue(std::shared_ptr<Log> log) {
    if (log) log_.emplace(std::move(log), std::string(logCategory));
    // Started last, once everything it reads is in place.
    thread_ = std::thread([this] { run(); });
}

ThreadSerialQueue::~ThreadSerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ThreadSerialQueue::async(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void ThreadSerialQueue::sync(std::function<void()> work) {
    // On the queue's own thread, waiting for a queued item would deadlock, so the work runs at
    // once, ahead of what is queued.
    if (std::this_thread::get_id() == thread_.get_id()) {
        work();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    async([&] {
        try {
            work();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    // Rethrows what the work threw.
    finished.get();
}

void ThreadSerialQueue::run() {
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            // Empty after the wait means stopping; items still queued are run first, even once
            // `stopping_` is set.
            if (work_.empty()) return;
            next = std::move(work_.front());
            work_.pop_front();
        }
        // The mutex is released by now, so the work may itself call `async`.
        runOne(next);
    }
}

void ThreadSerialQueue::runOne(const std::function<void()>& work) const {
    // An exception leaving the thread would end the process.
    try {
        work();
    } catch (const std::exception& error) {
        if (log_) log_->error("A background task failed: %{public}s", error.what());
    } catch (...) {
        if (log_) log_->error("A background task failed");
    }
}

} // namespace lorvo
