// SPDX-License-Identifier: MIT
#include "platform/linux/EpollLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// Drives EpollLoop with real pipes, threads and the steady clock. Pipe supplies a non-blocking
// pair: fill() makes its read end readable, and a watcher calls drain() to make it quiet again.
// Two tests give the loop to a second thread, pass work in through post() and wait on an atomic
// flag before they stop and join. Elsewhere the test thread turns the loop itself, with a wait of
// zero to poll or a negative one to sleep until something is due.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe() { close(); }
    // Leaves -1 behind, so a second call, such as the destructor's after an explicit close(),
    // cannot close a number that another descriptor has taken since.
    void close() {
        for (int& fd : fds)
            if (fd >= 0) ::close(std::exchange(fd, -1));
    }
    void fill() { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
    void drain() {
        char buffer[64];
        // Ends when the empty pipe makes read() return -1, which needs O_NONBLOCK; a blocking read
        // end would hang the loop inside the watcher.
        while (::read(fds[0], buffer, sizeof buffer) > 0) {
        }
    }
};

TEST(EpollLoop, TasksPostedFromOtherThreadsRunOnTheLoopInTheOrderEachPosted) {
    EpollLoop loop;
    std::thread::id loopThread;
    // Neither ran nor onLoop is locked: the posted tasks touch them on the loop's thread, and the
    // test reads them after join().
    std::vector<std::pair<int, int>> ran;
    bool onLoop = true;
    std::thread turning([&] {
        loopThread = std::this_thread::get_id();
        loop.run();
    });
    const auto produce = [&](int producer) {
        for (int i = 0; i < 2000; ++i)
            loop.post([&, producer, i] {
                onLoop = onLoop && std::this_thread::get_id() == loopThread;
                ran.emplace_back(producer, i);
            });
    };
    std::thread first(produce, 0);
    std::thread second(produce, 1);
    first.join();
    second.join();
    std::atomic<bool> done{false};
    // Posted once both producers are joined, so it queues behind all 4000 tasks; when it has run,
    // so have they, and stop() cannot cut any off.
    loop.post([&] { done = true; });
    while (!done) std::this_thread::sleep_for(1ms);
    loop.stop();
    turning.join();

    ASSERT_EQ(ran.size(), 4000u);
    EXPECT_TRUE(onLoop);
    int next[2] = {0, 0};
    // Each producer's numbers must come as 0, 1, 2 and so on, but the two sequences may interleave
    // freely.
    for (const auto& [producer, i] : ran) EXPECT_EQ(i, next[producer]++) << "producer " << producer;
}

TEST(EpollLoop, AWatcherRunsWhileItsHandleLastsAndADescriptorNumberUsedAgainIsWatchedAfresh) {
    EpollLoop loop;
    auto pipe = std::make_unique<Pipe>();
    int calls = 0;
    TimerHandle watch = loop.watchReadable(pipe->fds[0], [&] {
        ++calls;
        pipe->drain();
    });
    EXPECT_FALSE(loop.turn(0ms));
    pipe->fill();
    EXPECT_TRUE(loop.turn(0ms));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(loop.turn(0ms)) << "read empty, it is quiet again";

    // Dropped while the descriptor still has data: it leaves the set rather than wake every turn.
    watch.cancel();
    pipe->fill();
    // What this turn returns is left open; the next one must report nothing done, although the
    // byte is still unread.
    loop.turn(0ms);
    EXPECT_FALSE(loop.turn(0ms));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loop.watchedDescriptors(), 0u);

    // Watched, dropped and closed without a turn of the loop in between; the
    // next pipe gets the lowest free numbers, the same.
    TimerHandle brief = loop.watchReadable(pipe->fds[0], [&] { ++calls; });
    brief.cancel();
    const int number = pipe->fds[0];
    pipe.reset();
    pipe = std::make_unique<Pipe>();
    // The rest tests reuse only if the new pipe got the old number, so a different one ends the
    // test here.
    ASSERT_EQ(pipe->fds[0], number);
    int callsAgain = 0;
    const TimerHandle again = loop.watchReadable(pipe->fds[0], [&] {
        ++callsAgain;
        pipe->drain();
    });
    pipe->fill();
    EXPECT_TRUE(loop.turn(0ms));
    EXPECT_EQ(callsAgain, 1);
}

TEST(EpollLoop, TimersRunOnceDueInTheirOrderAndACancelledOneNever) {
    EpollLoop loop;
    std::vector<std::string> ran;
    // Scheduled before the earlier one, so running timers in the order they were added would give
    // late, early and fail.
    const TimerHandle late = loop.schedule(40ms, [&] { ran.push_back("late"); });
    const TimerHandle early = loop.schedule(10ms, [&] { ran.push_back("early"); });
    TimerHandle cancelled = loop.schedule(20ms, [&] { ran.push_back("cancelled"); });
    int ticks = 0;
    TimerHandle repeating = loop.scheduleRepeating(15ms, [&] { ++ticks; });
    cancelled.cancel();
    const auto start = std::chrono::steady_clock::now();
    while (ran.size() < 2 && std::chrono::steady_clock::now() - start < 2s) loop.turn(Duration(-1));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late"}));
    EXPECT_GE(took, 40ms) << "never early";
    // The repeats at 15 and 30 ms both fall before the 40 ms timer that ends the loop.
    EXPECT_GE(ticks, 2);
    repeating.cancel();
    EXPECT_EQ(loop.activeTimers(), 0u);
}

// Nothing to do, no timer: the loop sleeps in epoll_wait until something
// comes, and says it is not busy meanwhile.
TEST(EpollLoop, AnIdleLoopSleepsAndSaysSoToOtherThreads) {
    EpollLoop loop;
    Pipe pipe;
    const TimerHandle watch = loop.watchReadable(pipe.fds[0], [&] { pipe.drain(); });
    // Not atomic: the task writes it before setting ran, and this thread reads it after seeing ran
    // true.
    std::int64_t busyInTask = 0;
    std::atomic<bool> stop{false};
    std::thread turning([&] {
        while (!stop) loop.turn(Duration(-1));
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(loop.busySince(), 0) << "waiting";
    std::atomic<bool> ran{false};
    loop.post([&] {
        busyInTask = loop.busySince();
        ran = true;
    });
    while (!ran) std::this_thread::sleep_for(1ms);
    EXPECT_GT(busyInTask, 0);
    EXPECT_LE(busyInTask, EpollLoop::coarseNow());
    // The flag goes first: a thread woken by loop.stop() with the flag still false would go round
    // and sleep again.
    stop = true;
    loop.stop();
    turning.join();

    const auto start = std::chrono::steady_clock::now();
    // With nothing ready, the turn lasts its full 100 ms and returns false; the earlier stop()
    // does not cut it short.
    EXPECT_FALSE(loop.turn(100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

} // namespace
} // namespace lorvo
