// SPDX-License-Identifier: MIT
#include "platform/qt/QtScheduler.h"

#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

// These tests run the scheduler on a real Qt event loop. Each one calls testApplication() before
// it builds a QtScheduler, registers callbacks that write to local variables, and then calls
// spinUntil to process events until the expected state appears or time runs out. To prove that
// something does not happen, a test spins for a fixed time and checks that a counter stayed put.
TEST(QtScheduler, TimersFireOnceOrRepeatAndStopWhenTheirHandleGoes) {
    testApplication();
    QtScheduler scheduler;
    const auto start = scheduler.now();
    std::vector<std::string> fired;
    auto once = scheduler.schedule(30ms, [&] { fired.push_back("once"); });
    auto dropped = scheduler.schedule(10ms, [&] { fired.push_back("dropped"); });
    // No events have been processed yet, so the timer cannot have fired. It was due before "once",
    // so its absence from `fired` shows that the cancel worked.
    dropped.cancel();
    int ticks = 0;
    auto repeating = scheduler.scheduleRepeating(10ms, [&] { ++ticks; });
    ASSERT_TRUE(spinUntil([&] { return !fired.empty() && ticks >= 3; }));
    EXPECT_EQ(fired, std::vector<std::string>{"once"});
    EXPECT_GE(scheduler.now() - start, 30ms);
    // Assigning an empty handle gives up the live one, which must stop the ticks. The count is
    // read only after that.
    repeating = TimerHandle();
    const int stoppedAt = ticks;
    // A condition that is never true makes spinUntil use its whole time-out, here about six
    // periods of the 10 ms timer.
    spinUntil([] { return false; }, 60ms);
    EXPECT_EQ(ticks, stoppedAt);
    EXPECT_NEAR(scheduler.wallNow().unixSeconds(), double(std::time(nullptr)), 2.0);
}

TEST(QtScheduler, PostsFromAnyThreadInOrderAndHandsBackgroundResultsToTheMainThread) {
    testApplication();
    QtScheduler scheduler;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) scheduler.post([&, i] { order.push_back(i); });
    // Joining before any event is processed puts 99 behind the five earlier posts, which makes the
    // expected order definite.
    std::thread other([&] { scheduler.post([&] { order.push_back(99); }); });
    other.join();

    auto queue = scheduler.makeSerialQueue("test");
    std::optional<std::thread::id> workThread, completionThread;
    int result = 0;
    scheduler.runInBackground(
        *queue,
        [&] {
            workThread = std::this_thread::get_id();
            return 42;
        },
        [&](int value) {
            completionThread = std::this_thread::get_id();
            result = value;
        });
    // `result` is written last in the completion, so once it is 42 both thread ids have been set.
    ASSERT_TRUE(spinUntil([&] { return order.size() == 6 && result == 42; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(completionThread, mainThread);
}

TEST(QtScheduler, WatchesADescriptorUntilTheHandleGoes) {
    testApplication();
    QtScheduler scheduler;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    TimerHandle watch = scheduler.watchReadable(fds[0], [&] {
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    });
    ASSERT_EQ(::write(fds[1], "ab", 2), 2);
    ASSERT_TRUE(spinUntil([&] { return received == "ab"; }));

    // Dropped from inside its own call: no further call, no crash.
    int calls = 0;
    // This callback leaves the "c" unread, so the descriptor stays readable and a watch that
    // survived the assignment would be called again.
    watch = scheduler.watchReadable(fds[0], [&] {
        ++calls;
        watch = TimerHandle();
    });
    ASSERT_EQ(::write(fds[1], "c", 1), 1);
    ASSERT_TRUE(spinUntil([&] { return calls == 1; }));
    spinUntil([] { return false; }, 50ms);
    EXPECT_EQ(calls, 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
} // namespace lorvo
