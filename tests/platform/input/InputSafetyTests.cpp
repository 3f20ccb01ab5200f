// SPDX-License-Identifier: MIT
// What lets go of the keyboards when the input loop stalls or the process dies:
// the watchdog's decision and thread, and the fatal-signal table.
#include "platform/linux/FatalSignalRelease.h"
#include "platform/linux/InputGrabs.h"
#include "platform/linux/InputWatchdog.h"

#include <gtest/gtest.h>

#include <linux/input.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;

// A pipe both ends of which the test closes unless something else did.
struct TestPipe {
    int fds[2] = {-1, -1};
    TestPipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~TestPipe() {
        for (const int fd : fds)
            if (fd >= 0 && fcntl(fd, F_GETFD) != -1) ::close(fd);
    }
    void fill() { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
};

// A keyboard and the virtual keyboard as the input layer records them, the
// keyboard grabbed unless asked otherwise.
struct HeldKeyboard {
    explicit HeldKeyboard(bool grabbed = true) {
        if (grabbed) grabs.grabbed(keyboard.fds[0]);
        grabs.setVirtualKeyboard(virtualKeyboard.fds[1]);
    }
    TestPipe keyboard;
    TestPipe virtualKeyboard;
    InputGrabs grabs;
};

struct Look {
    std::chrono::milliseconds at;
    bool inputWaiting;
    std::uint64_t serviceCount;
    bool released;
};

TEST(InputWatchdog, LetsGoOnlyWhenInputWaitedUnreadForTheTimeout) {
    const struct {
        const char* name;
        std::vector<Look> looks;
    } cases[] = {
        {"input waiting and never read",
         {{0ms, true, 5, false}, {500ms, true, 5, false}, {999ms, true, 5, false}, {1000ms, true, 5, true}}},
        {"the loop keeps reading",
         {{0ms, true, 5, false}, {600ms, true, 6, false}, {1200ms, true, 7, false}, {1800ms, true, 8, false}}},
        {"nothing waiting", {{0ms, false, 5, false}, {1000ms, false, 5, false}, {2000ms, false, 5, false}}},
        {"waiting starts again after a quiet spell",
         {{0ms, true, 5, false},
          {900ms, false, 5, false},
          {1000ms, true, 5, false},
          {1900ms, true, 5, false},
          {2000ms, true, 5, true}}},
        {"after a release the wait starts anew",
         {{0ms, true, 5, false}, {1000ms, true, 5, true}, {1100ms, true, 5, false}, {2100ms, true, 5, true}}},
    };
    for (const auto& c : cases) {
        InputWatchdog::StallDetector detector(1s);
        for (const Look& look : c.looks)
            EXPECT_EQ(detector.observe(look.inputWaiting, look.serviceCount, look.at), look.released)
                << c.name << " at " << look.at.count() << " ms";
    }
}

TEST(InputWatchdog, ItsThreadUngrabsAndReleasesTheVirtualKeyboardsKeys) {
    HeldKeyboard held;
    auto& [keyboard, virtualKeyboard, grabs] = held;
    grabs.keyChanged(KEY_A, true);
    grabs.keyChanged(KEY_LEFTSHIFT, true);
    grabs.keyChanged(KEY_LEFTSHIFT, false);
    keyboard.fill(); // a key waits, and the input loop never reads it
    std::atomic<int> told{0};
    {
        InputWatchdog watchdog(
            grabs, [&] { ++told; }, 50ms);
        for (int i = 0; i < 400 && told == 0; ++i) std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(told, 1);
    EXPECT_EQ(grabs.grabCount(), 0u);
    EXPECT_TRUE(grabs.takeWatchdogRelease());
    EXPECT_FALSE(grabs.takeWatchdogRelease());
    // One write: the release of the key held, with its report.
    input_event written[4]{};
    ASSERT_EQ(::read(virtualKeyboard.fds[0], written, sizeof written), static_cast<ssize_t>(2 * sizeof(input_event)));
    EXPECT_EQ(written[0].type, EV_KEY);
    EXPECT_EQ(written[0].code, KEY_A);
    EXPECT_EQ(written[0].value, 0);
    EXPECT_EQ(written[1].type, EV_SYN);
    EXPECT_EQ(written[1].code, SYN_REPORT);
}

// The input loop reads every key at once: the watchdog wakes for the first
// key of a burst, then not before the timeout has passed, and never while
// nobody types or nothing is held. No key makes it let go.
TEST(InputWatchdog, SleepsUntilKeysComeAndThenLooksAtMostOnceATimeout) {
    HeldKeyboard held(false);
    auto& [keyboard, virtualKeyboard, grabs] = held;
    std::atomic<int> told{0};
    constexpr auto timeout = 100ms;
    InputWatchdog watchdog(
        grabs, [&] { ++told; }, timeout, [] { return std::int64_t{0}; });
    // The loop reads each key a moment after it came.
    const auto type = [&](int keys) {
        for (int i = 0; i < keys; ++i) {
            keyboard.fill();
            std::this_thread::sleep_for(2ms);
            char buffer[8];
            ASSERT_EQ(::read(keyboard.fds[0], buffer, sizeof buffer), 1);
            grabs.serviced();
            std::this_thread::sleep_for(8ms);
        }
    };
    type(5);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(watchdog.looks(), 0u) << "nothing grabbed";

    grabs.grabbed(keyboard.fds[0]);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(watchdog.looks(), 0u) << "held, nobody types";

    const auto typingFrom = std::chrono::steady_clock::now();
    type(50); // half a second of typing, or a little more
    const auto typed = std::chrono::steady_clock::now() - typingFrom;
    const std::uint64_t whileTyping = watchdog.looks();
    EXPECT_GE(whileTyping, 1u);
    EXPECT_LE(whileTyping, static_cast<std::uint64_t>(typed / timeout) + 2);
    std::this_thread::sleep_for(500ms);
    EXPECT_LE(watchdog.looks(), whileTyping + 2) << "one last look after the last key";
    const std::uint64_t settled = watchdog.looks();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(watchdog.looks(), settled);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(grabs.grabCount(), 1u);
}

// A key arrives while the input loop has been in one turn for most of the
// timeout: the grabs go a timeout after the turn began, not a timeout after the key.
TEST(InputWatchdog, LetsGoATimeoutAfterTheInputLoopsTurnBegan) {
    HeldKeyboard held;
    auto& [keyboard, virtualKeyboard, grabs] = held;
    grabs.keyChanged(KEY_A, true);
    constexpr auto timeout = 400ms;
    const auto coarseNow = [] {
        timespec time{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &time);
        return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
    };
    const std::int64_t turnBegan = coarseNow();
    std::atomic<std::int64_t> releasedAt{0};
    InputWatchdog watchdog(
        grabs, [&] { releasedAt = coarseNow(); }, timeout, [&] { return turnBegan; });
    std::this_thread::sleep_for(300ms);
    const std::int64_t keyAt = coarseNow();
    keyboard.fill(); // never read: the loop is stuck
    for (int i = 0; i < 300 && releasedAt == 0; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_NE(releasedAt.load(), 0);
    // Both stamps are coarse: a tick of the clock's either way.
    EXPECT_GE(releasedAt - turnBegan, std::chrono::nanoseconds(timeout - 10ms).count());
    EXPECT_LT(releasedAt - keyAt, std::chrono::nanoseconds(timeout).count()) << "not a whole timeout after the key";
    EXPECT_EQ(grabs.grabCount(), 0u);
    EXPECT_EQ(watchdog.looks(), 2u) << "the key, then the turn's timeout";
}

TEST(FatalSignalRelease, ClosesEveryDescriptorItHoldsAndForgetsThem) {
    TestPipe first;
    TestPipe second;
    const std::size_t before = FatalSignalRelease::count();
    ASSERT_TRUE(FatalSignalRelease::add(first.fds[0]));
    ASSERT_TRUE(FatalSignalRelease::add(second.fds[0]));
    FatalSignalRelease::remove(second.fds[0]);
    EXPECT_EQ(FatalSignalRelease::count(), before + 1);
    FatalSignalRelease::releaseAll();
    EXPECT_EQ(fcntl(first.fds[0], F_GETFD), -1);
    EXPECT_NE(fcntl(second.fds[0], F_GETFD), -1);
    EXPECT_EQ(FatalSignalRelease::count(), 0u);
}

TEST(FatalSignalRelease, TheTableRefusesWhatDoesNotFit) {
    std::vector<int> added;
    for (int fd = 10000; added.size() < FatalSignalRelease::capacity; ++fd) {
        if (!FatalSignalRelease::add(fd)) break;
        added.push_back(fd);
    }
    EXPECT_FALSE(FatalSignalRelease::add(20000));
    EXPECT_FALSE(FatalSignalRelease::add(-1));
    for (const int fd : added) FatalSignalRelease::remove(fd);
    EXPECT_EQ(FatalSignalRelease::count(), 0u);
}

// The process still dies of the signal it got, after the keyboards are let go of.
TEST(FatalSignalReleaseDeathTest, TheSignalStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FatalSignalRelease::install();
            int fds[2];
            if (::pipe(fds) != 0) std::_Exit(3);
            FatalSignalRelease::add(fds[0]);
            std::raise(SIGTERM);
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
} // namespace lorvo::testing
