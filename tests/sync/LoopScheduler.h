// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"
#include "platform/linux/ThreadSerialQueue.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lorvo::testing {

// A main loop on real time for tests that talk to a real server: posts from
// any thread, timers on the steady clock, descriptors watched with poll(2),
// and background queues on threads of their own. The test's thread is the
// main thread; it turns the loop with `runUntil`.
class LoopScheduler final : public Scheduler {
public:
    ~LoopScheduler() override {
        // Queues finish their work before the loop's state goes.
        queues_.clear();
    }

    MonotonicTime now() const override {
        return std::chrono::duration_cast<MonotonicTime>(std::chrono::steady_clock::now().time_since_epoch());
    }
    Date wallNow() const override {
        const auto since1970 = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
        return Date{since1970.count() - 978307200.0};
    }

    TimerHandle schedule(Duration delay, std::function<void()> action) override {
        auto state = std::make_shared<TimerHandle::State>();
        timers_.push_back(Timer{now() + delay, Duration::zero(), state, std::move(action), sequence_++});
        return TimerHandle(state);
    }
    TimerHandle scheduleRepeating(Duration interval, std::function<void()> action) override {
        auto state = std::make_shared<TimerHandle::State>();
        timers_.push_back(Timer{now() + interval, interval, state, std::move(action), sequence_++});
        return TimerHandle(state);
    }
    void post(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string&) override {
        auto queue = std::make_shared<ThreadSerialQueue>();
        queues_.push_back(queue);
        return queue;
    }
    TimerHandle watchReadable(int fd, std::function<void()> onReadable) override {
        auto state = std::make_shared<TimerHandle::State>();
        watches_.push_back(Watch{fd, state, std::make_shared<std::function<void()>>(std::move(onReadable))});
        return TimerHandle(state);
    }

    // Turns the loop until `done` answers true or `limit` has passed; answers `done()`.
    template <class Done> bool runUntil(Done done, Duration limit = std::chrono::seconds(20)) {
        const MonotonicTime end = now() + limit;
        while (!done()) {
            if (now() >= end) return false;
            turn(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Turns the loop for `span`, whatever happens.
    void runFor(Duration span) {
        const MonotonicTime end = now() + span;
        while (now() < end) turn(std::chrono::milliseconds(5));
    }
    // Turns the loop once: posted work, due timers, then at most `wait` for a descriptor.
    void turn(Duration wait) {
        runPosted();
        runDueTimers();
        std::erase_if(watches_, [](const Watch& watch) { return watch.state->cancelled; });
        std::vector<pollfd> descriptors;
        for (const Watch& watch : watches_) descriptors.push_back(pollfd{watch.fd, POLLIN, 0});
        const int milliseconds = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count());
        if (descriptors.empty() || poll(descriptors.data(), descriptors.size(), milliseconds) <= 0) {
            if (descriptors.empty()) waitForPosts(wait);
            return;
        }
        const auto watches = watches_;
        for (std::size_t i = 0; i < descriptors.size(); ++i) {
            if (descriptors[i].revents == 0 || watches[i].state->cancelled) continue;
            (*watches[i].action)();
        }
    }
    std::size_t watchedDescriptors() {
        std::erase_if(watches_, [](const Watch& watch) { return watch.state->cancelled; });
        return watches_.size();
    }

private:
    struct Timer {
        MonotonicTime due;
        Duration interval;
        std::shared_ptr<TimerHandle::State> state;
        std::function<void()> action;
        std::uint64_t sequence;
    };
    struct Watch {
        int fd;
        std::shared_ptr<TimerHandle::State> state;
        std::shared_ptr<std::function<void()>> action;
    };

    void runPosted() {
        for (;;) {
            std::function<void()> next;
            {
                std::lock_guard lock(mutex_);
                if (posted_.empty()) return;
                next = std::move(posted_.front());
                posted_.pop_front();
            }
            next();
        }
    }
    void runDueTimers() {
        for (;;) {
            std::erase_if(timers_, [](const Timer& timer) { return timer.state->cancelled; });
            auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == timers_.end() || next->due > now()) return;
            auto action = next->action;
            if (next->interval > Duration::zero()) {
                next->due += next->interval;
            } else {
                timers_.erase(next);
            }
            action();
            runPosted();
        }
    }
    void waitForPosts(Duration wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex_);
                if (!posted_.empty()) return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
    std::vector<Timer> timers_;
    std::vector<Watch> watches_;
    std::uint64_t sequence_ = 0;
    std::vector<std::shared_ptr<ThreadSerialQueue>> queues_;
};

} // namespace lorvo::testing
