// SPDX-License-Identifier: MIT
// Tasks that wait for work on real background threads: the completion is
// settled (and its last copy dropped) on the worker thread, the task resumes
// on the main thread. Run under ThreadSanitizer with the "threads" label.
#include "platform/linux/ThreadSerialQueue.h"
#include "sync/Task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// The main loop of these tests: `post` may be called from any thread; the
// test's own thread runs what was posted. It has no timers.
class ThreadedMainLoop final : public Scheduler {
public:
    MonotonicTime now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
    Date wallNow() const override { return Date{0}; }
    TimerHandle schedule(Duration, std::function<void()>) override { throw std::logic_error("no timers here"); }
    TimerHandle scheduleRepeating(Duration, std::function<void()>) override {
        throw std::logic_error("no timers here");
    }
    TimerHandle watchReadable(int, std::function<void()>) override { throw std::logic_error("no descriptors here"); }
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string&) override {
        return std::make_shared<ThreadSerialQueue>();
    }
    void post(std::function<void()> task) override {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    // Runs posted tasks on this thread until `done` holds (checked between
    // tasks) or ten seconds have passed.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            std::unique_lock lock(mutex_);
            if (!wake_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return false;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
};

template <class T> Task<T> awaiting(Future<T> future) { co_return co_await std::move(future); }

Task<void> sumInBackground(Scheduler& scheduler, std::shared_ptr<SerialQueue> queue, int count,
                           std::shared_ptr<long long> sum, std::thread::id mainThread,
                           std::shared_ptr<std::atomic<bool>> resumedElsewhere) {
    for (int i = 0; i < count; ++i) {
        *sum += co_await inBackground(scheduler, *queue, [i]() { return static_cast<long long>(i); });
        if (std::this_thread::get_id() != mainThread) *resumedElsewhere = true;
    }
    try {
        co_await inBackground(scheduler, *queue, []() -> int { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error&) {
        *sum = -*sum;
    }
}

TEST(BackgroundTask, ResultsAndFailuresComeBackFromWorkerThreadsOntoTheMainThread) {
    ThreadedMainLoop loop;
    const auto mainThread = std::this_thread::get_id();
    constexpr int chains = 4;
    constexpr int steps = 200;
    std::vector<std::shared_ptr<long long>> sums;
    std::vector<TaskHandle> handles;
    const auto resumedElsewhere = std::make_shared<std::atomic<bool>>(false);
    for (int chain = 0; chain < chains; ++chain) {
        sums.push_back(std::make_shared<long long>(0));
        handles.push_back(spawn(loop, sumInBackground(loop, loop.makeSerialQueue("work"), steps, sums.back(),
                                                      mainThread, resumedElsewhere)));
    }
    ASSERT_TRUE(loop.runUntil([&] {
        return std::all_of(handles.begin(), handles.end(), [](const TaskHandle& handle) { return handle.isDone(); });
    }));
    for (const auto& sum : sums) EXPECT_EQ(*sum, -(steps * (steps - 1) / 2));
    EXPECT_FALSE(*resumedElsewhere);
}

Task<void> keepResult(Future<std::string> future, std::shared_ptr<std::string> result) {
    *result = co_await std::move(future);
}

TEST(BackgroundTask, WorkThatCapturesStringsAndSharedPointersComesBackWhole) {
    ThreadedMainLoop loop;
    const auto owned = std::make_shared<std::string>(" and a shared tail");
    const auto result = std::make_shared<std::string>();
    // Longer than any string keeps in place, so a copy that is not a real one frees twice.
    const std::string text(80, 'x');
    const auto queue = loop.makeSerialQueue("work");
    const TaskHandle handle =
        spawn(loop, keepResult(inBackground(loop, *queue, [text, owned]() { return text + *owned; }), result));
    ASSERT_TRUE(loop.runUntil([&] { return handle.isDone(); }));
    EXPECT_EQ(*result, text + *owned);
    // The queue lets go of the work (and its copy) on its own thread, possibly
    // just after the result has reached the main loop. Nothing is posted to the
    // main loop then, so waiting for its next task would wait for nothing: look again.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (owned.use_count() != 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(owned.use_count(), 1);
}

// A queue whose worker keeps each finished piece of work, and so its copy of
// the completion, until the main thread lets go. The flag is relaxed on
// purpose: it orders nothing, so ThreadSanitizer sees whatever the worker
// then frees that the main thread read without a lock between them.
class LingeringQueue final : public SerialQueue {
public:
    explicit LingeringQueue(std::shared_ptr<SerialQueue> inner) : inner_(std::move(inner)) {}
    void async(std::function<void()> work) override {
        inner_->async([work = std::move(work), letGo = letGo_]() mutable {
            work();
            while (!letGo->load(std::memory_order_relaxed)) std::this_thread::yield();
            work = nullptr;
        });
    }
    void sync(std::function<void()> work) override { inner_->sync(std::move(work)); }
    void letGo() { letGo_->store(true, std::memory_order_relaxed); }

private:
    std::shared_ptr<SerialQueue> inner_;
    std::shared_ptr<std::atomic<bool>> letGo_ = std::make_shared<std::atomic<bool>>(false);
};

Task<void> readFailure(Future<int> future, std::shared_ptr<std::string> message) {
    try {
        co_await std::move(future);
    } catch (const std::runtime_error& error) {
        *message = error.what();
    }
}

TEST(BackgroundTask, TheWorkerDropsItsLastCopyOfAFailureAfterTheMainThreadReadIt) {
    ThreadedMainLoop loop;
    LingeringQueue queue(loop.makeSerialQueue("work"));
    const auto message = std::make_shared<std::string>();
    const TaskHandle handle = spawn(
        loop, readFailure(inBackground(loop, queue, []() -> int { throw std::runtime_error("refused"); }), message));
    ASSERT_TRUE(loop.runUntil([&] { return handle.isDone(); }));
    EXPECT_EQ(*message, "refused");
    queue.letGo();
    queue.sync([] {});
}

// Done once `count` tasks have run.
std::function<bool()> afterTasks(int count) {
    return [count, ran = -1]() mutable { return ++ran == count; };
}

Task<void> guardedWait(TaskCancellationSource source, Task<int> work, std::shared_ptr<bool> cancelled) {
    try {
        co_await source.guard(std::move(work));
    } catch (const CancellationError&) {
        *cancelled = true;
    }
}

TEST(BackgroundTask, ACancelledWaitEndsAtOnceAndTheWorkersLateAnswerGoesNowhere) {
    ThreadedMainLoop loop;
    const auto queue = loop.makeSerialQueue("slow");
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    TaskCancellationSource source(loop);
    auto cancelled = std::make_shared<bool>(false);
    const TaskHandle handle = spawn(loop, guardedWait(source,
                                                      awaiting(inBackground(loop, *queue,
                                                                            [released, finished]() {
                                                                                released.wait();
                                                                                *finished = true;
                                                                                return 1;
                                                                            })),
                                                      cancelled));
    // The work went to the worker when it was asked for; cancel while it is busy.
    ASSERT_TRUE(loop.runUntil(afterTasks(1)));
    source.cancel();
    ASSERT_TRUE(loop.runUntil([&] { return handle.isDone(); }));
    EXPECT_TRUE(*cancelled);
    EXPECT_FALSE(*finished);

    release->set_value();
    queue->sync([] {});
    EXPECT_TRUE(*finished);
    // The late answer is posted and runs into a wait nobody holds any more.
    EXPECT_TRUE(loop.runUntil(afterTasks(1)));
}

} // namespace
} // namespace lorvo
