// SPDX-License-Identifier: MIT
#include "platform/linux/ThreadSerialQueue.h"
#include "platform/sim/ManualScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// The tests drive ManualScheduler by hand: advance moves its clock and runs the timers that fall
// due, posted work runs on the main loop, and background items wait until drainBackground or a
// sync runs them. A TimerHandle owns its timer or watch, so the tests keep handles in locals for
// as long as the callback should fire. Callbacks write to locals captured by reference, and the
// expectations then compare the order and count of what ran. The last two tests bring in real
// threads, where atomics, joins and a promise fix the order that the manual clock cannot.
TEST(ManualScheduler, RunsDueWorkInTimeOrderWithTiesInSchedulingOrder) {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    // The latest timer is scheduled first, so scheduling order alone would give the wrong log.
    // Inside a callback now() is the timer's own due time, not the end of the advance: the step
    // from 99 ms to 349 ms logs 100 and 300.
    auto late = scheduler.schedule(300ms, [&] { log.push_back("late@" + std::to_string(scheduler.now() / 1ms)); });
    auto early = scheduler.schedule(100ms, [&] { log.push_back("early@" + std::to_string(scheduler.now() / 1ms)); });
    auto tie = scheduler.schedule(100ms, [&] { log.push_back("tie"); });
    scheduler.post([&] { log.push_back("posted"); });

    // Stops 1 ms short of the two 100 ms timers, so only the posted item, which needs no time to
    // pass, has run.
    scheduler.advance(99ms);
    EXPECT_EQ(log, std::vector<std::string>{"posted"});
    scheduler.advance(250ms);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "early@100", "tie", "late@300"}));
    EXPECT_EQ(scheduler.now(), 349ms);
}

TEST(ManualScheduler, DroppingOrCancellingAHandleStopsItsTimer) {
    ManualScheduler scheduler;
    int fired = 0;
    {
        auto dropped = scheduler.schedule(10ms, [&] { ++fired; });
    }
    auto cancelled = scheduler.schedule(10ms, [&] { ++fired; });
    cancelled.cancel();
    TimerHandle moved = scheduler.schedule(10ms, [&] { fired += 10; });
    moved = scheduler.schedule(20ms, [&] { fired += 100; }); // replacing cancels the first
    scheduler.advance(1s);
    // The sum tells which timer fired: the dropped or the cancelled one would add 1, and the
    // replaced one 10.
    EXPECT_EQ(fired, 100);
    EXPECT_FALSE(cancelled.isActive());
}

TEST(ManualScheduler, RepeatsUntilTheHandleIsDropped) {
    ManualScheduler scheduler;
    int ticks = 0;
    auto timer = scheduler.scheduleRepeating(1s, [&] { ++ticks; });
    // Ticks fall at 1, 2 and 3 s. The fourth would come at 4 s, so the handle is dropped while a
    // repeat is still pending.
    scheduler.advance(3500ms);
    EXPECT_EQ(ticks, 3);
    timer = TimerHandle();
    scheduler.advance(10s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(scheduler.activeTimers(), 0u);
}

TEST(ManualScheduler, ATimerMayStopItselfAndScheduleMoreWork) {
    ManualScheduler scheduler;
    int ticks = 0;
    int posted = 0;
    // Declared before it is assigned so that the callback can capture it by reference and cancel
    // its own timer.
    TimerHandle timer;
    timer = scheduler.scheduleRepeating(1s, [&] {
        // The post below still reads the lambda's captures after the cancel, so the scheduler has
        // to keep a running callback alive until it returns. The second posted item shows that it
        // does.
        if (++ticks == 2) timer.cancel();
        scheduler.post([&] { ++posted; });
    });
    scheduler.advance(5s);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(posted, 2);
}

TEST(ManualScheduler, BackgroundWorkRunsWhenDrainedAndCompletesOnTheMainLoop) {
    ManualScheduler scheduler;
    auto queue = scheduler.makeSerialQueue("test");
    std::vector<std::string> log;
    scheduler.runInBackground(
        *queue,
        [&] {
            log.push_back("work 1");
            return 1;
        },
        [&](int result) { log.push_back("done " + std::to_string(result)); });
    queue->async([&] { log.push_back("work 2"); });
    // Passing time does not touch background queues: both items are still pending after a full
    // second.
    scheduler.advance(1s);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scheduler.pendingBackgroundWork(), 2u);
    scheduler.drainBackground();
    // The completion is main-loop work, so it comes after "work 2" although "work 1" finished
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"work 1", "work 2", "done 1"}));

    queue->async([&] { log.push_back("work 3"); });
    // A sync first runs what was queued before it, here without any drainBackground.
    queue->sync([&] { log.push_back("sync"); });
    EXPECT_EQ(log.back(), "sync");
    EXPECT_EQ(log[log.size() - 2], "work 3");
}

TEST(ManualScheduler, WorkQueuedBeforeTheQueueIsReleasedStillRuns) {
    ManualScheduler scheduler;
    bool ran = false;
    {
        auto queue = scheduler.makeSerialQueue("short-lived");
        queue->async([&] { ran = true; });
    }
    // The queue handle is gone by now, so the pending item must not depend on it.
    EXPECT_EQ(scheduler.pendingBackgroundWork(), 1u);
    scheduler.drainBackground();
    EXPECT_TRUE(ran);
    EXPECT_EQ(scheduler.pendingBackgroundWork(), 0u);
}

TEST(ManualScheduler, WallClockFollowsTimeAndCanBeSetBack) {
    ManualScheduler scheduler(Date{1000});
    scheduler.advance(2500ms);
    EXPECT_DOUBLE_EQ(scheduler.wallNow().secondsSinceReferenceDate, 1002.5);
    // Only the wall clock moves: 1000 + 2.5 - 60 = 942.5, while now() stays at 2500 ms.
    scheduler.shiftWallClock(-60);
    EXPECT_DOUBLE_EQ(scheduler.wallNow().secondsSinceReferenceDate, 942.5);
    EXPECT_EQ(scheduler.now(), 2500ms);
}

TEST(ManualScheduler, ReadableWatchersRunForTheirDescriptorUntilDropped) {
    ManualScheduler scheduler;
    std::vector<std::string> calls;
    TimerHandle first = scheduler.watchReadable(3, [&] {
        calls.push_back("first");
        // Work posted by a watcher waits until both watchers of the descriptor have run, but still
        // runs before signalReadable returns.
        scheduler.post([&] { calls.push_back("posted"); });
    });
    TimerHandle other = scheduler.watchReadable(4, [&] { calls.push_back("other"); });
    TimerHandle second = scheduler.watchReadable(3, [&] {
        calls.push_back("second");
        // A watcher may drop another watch; the dropped one no longer runs.
        first.cancel();
    });

    // The result counts the watchers that ran. "first" had already run when "second" cancelled it,
    // so this call gives 2 and one watcher is left.
    EXPECT_EQ(scheduler.signalReadable(3), 2u);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "posted"}));
    EXPECT_EQ(scheduler.readableWatchers(3), 1u);

    calls.clear();
    second = TimerHandle();
    EXPECT_EQ(scheduler.signalReadable(3), 0u);
    EXPECT_EQ(scheduler.signalReadable(4), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
}

TEST(ManualScheduler, TakesPostsFromOtherThreadsWhileItRuns) {
    ManualScheduler scheduler;
    constexpr int threads = 4;
    constexpr int postsEach = 500;
    // One list per thread, filled by the posted items on the main loop and not by the posters, so
    // it needs no lock.
    std::vector<std::vector<int>> ran(threads);
    std::atomic<int> finished = 0;
    // The posters start once the loop has turned, so that their posts come in
    // while it runs, with timers of its own.
    std::atomic<bool> turning = false;
    int ticks = 0;
    auto timer = scheduler.scheduleRepeating(1ms, [&] {
        ++ticks;
        turning = true;
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            while (!turning) std::this_thread::yield();
            // t and i are copied because the item runs after the loop has moved on.
            for (int i = 0; i < postsEach; ++i) scheduler.post([&ran, t, i] { ran[t].push_back(i); });
            ++finished;
        });
    }
    // The body has to run before the first check: the posters spin until a tick sets turning, and
    // only an advance makes the timer tick.
    do {
        scheduler.advance(1ms);
    } while (finished < threads);
    for (auto& poster : posters) poster.join();
    // A poster may make its last posts after the final advance has ended. Once the threads are
    // joined no more can come, so this runs the remainder.
    scheduler.runUntilIdle();

    EXPECT_GT(ticks, 0);
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(ran[t].size(), std::size_t{postsEach}) << t;
        // Each thread's posts run in the order it made them.
        for (int i = 0; i < postsEach; ++i) EXPECT_EQ(ran[t][i], i);
    }
}

TEST(ManualScheduler, BackgroundResultsAfterTheSchedulerIsGoneAreDropped) {
    // Declared outside the scheduler's scope, so the queue and its running item outlive the
    // scheduler.
    ThreadSerialQueue queue;
    std::promise<void> schedulerGone;
    bool completed = false;
    {
        ManualScheduler scheduler;
        scheduler.runInBackground(
            queue,
            [gone = schedulerGone.get_future().share()] {
                // Holds the work back until the scheduler has been destroyed. The future is shared
                // because a plain one would make the lambda move-only.
                gone.wait();
                return 1;
            },
            [&](int) { completed = true; });
    }
    schedulerGone.set_value();
    // Waits for the work, whose result no longer has a main loop to go to.
    queue.sync([] {});
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace lorvo
