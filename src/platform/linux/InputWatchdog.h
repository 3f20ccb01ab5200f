// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"
#include "platform/linux/InputGrabs.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

namespace lorvo {

// A stalled input thread must not leave the session without a keyboard: when
// a grabbed device has had input waiting for `timeout` while the input loop
// read nothing, or while the loop has been busy with one turn for `timeout`,
// a thread of its own lets go of every grab and every key the virtual keyboard
// holds, in one write, and tells the owner (on that thread).
//
// The thread sleeps while nothing is grabbed and while nobody types: it wakes
// when input arrives on a grabbed device, and then looks again once the
// timeout has passed (and again while keys keep coming), so that it wakes at
// most once a timeout while keys come in.
class InputWatchdog {
public:
    static constexpr Duration defaultTimeout = std::chrono::seconds(1);

    // The decision on unread input, apart from the thread and its clock.
    class StallDetector {
    public:
        explicit StallDetector(Duration timeout) : timeout_(timeout) {}
        // One look: whether input is waiting and how often the input loop has
        // read so far. True when input has waited unread for the timeout.
        bool observe(bool inputWaiting, std::uint64_t serviceCount, MonotonicTime now);
        // Since when unread input has been seen waiting; none when it was not.
        std::optional<MonotonicTime> waitingSince() const { return waitingSince_; }

    private:
        Duration timeout_;
        std::optional<MonotonicTime> waitingSince_;
        std::uint64_t serviceCount_ = 0;
    };

    // `busySince` tells when the input loop's turn in progress began, in
    // nanoseconds of CLOCK_MONOTONIC_COARSE, and 0 while the loop waits
    // (EpollLoop::busySince); without it only unread input counts.
    InputWatchdog(InputGrabs& grabs, std::function<void()> onRelease, Duration timeout = defaultTimeout,
                  std::function<std::int64_t()> busySince = {});
    // Stops the thread and waits for it.
    ~InputWatchdog();
    InputWatchdog(const InputWatchdog&) = delete;
    InputWatchdog& operator=(const InputWatchdog&) = delete;

    // How often the thread has woken to look; for tests and the wake-up count.
    std::uint64_t looks() const { return looks_.load(); }

private:
    void run();
    // One look; when the next is due without an arrival, if ever.
    std::optional<MonotonicTime> look(MonotonicTime now, bool arrived);

    InputGrabs& grabs_;
    std::function<void()> onRelease_;
    std::function<std::int64_t()> busySince_;
    Duration timeout_;
    StallDetector detector_;
    std::uint64_t lastServiceCount_ = 0;
    int control_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> looks_{0};
    std::thread thread_;
};

} // namespace lorvo
