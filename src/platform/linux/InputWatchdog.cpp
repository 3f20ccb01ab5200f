// SPDX-License-Identifier: MIT
#include "platform/linux/InputWatchdog.h"

#include <algorithm>
#include <climits>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace lorvo {
namespace {

// CLOCK_MONOTONIC, which the input loop's coarse stamps of its turns lag by a tick at most.
MonotonicTime monotonicNow() {
    return std::chrono::duration_cast<MonotonicTime>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

bool InputWatchdog::StallDetector::observe(bool inputWaiting, std::uint64_t serviceCount, MonotonicTime now) {
    if (!inputWaiting) {
        waitingSince_.reset();
        return false;
    }
    // The loop read something since the last look: whatever waits now is new.
    if (!waitingSince_ || serviceCount != serviceCount_) {
        waitingSince_ = now;
        serviceCount_ = serviceCount;
        return false;
    }
    if (now - *waitingSince_ < timeout_) return false;
    waitingSince_.reset();
    return true;
}

InputWatchdog::InputWatchdog(InputGrabs& grabs, std::function<void()> onRelease, Duration timeout,
                             std::function<std::int64_t()> busySince)
    : grabs_(grabs), onRelease_(std::move(onRelease)), busySince_(std::move(busySince)), timeout_(timeout),
      detector_(timeout), control_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {}

InputWatchdog::~InputWatchdog() {
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(control_, &one, sizeof one);
    thread_.join();
    ::close(control_);
}

void InputWatchdog::run() {
    pthread_setname_np(pthread_self(), "lorvo-watchdog");
    std::optional<MonotonicTime> due;
    while (!stopping_) {
        pollfd fds[2] = {{control_, POLLIN, 0}, {grabs_.arrivals(), POLLIN, 0}};
        // While a look is due, what arrives meanwhile waits for it.
        const nfds_t count = due ? 1 : 2;
        int wait = -1;
        if (due) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::max(*due - monotonicNow(), Duration{}));
            wait = static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX));
        }
        ::poll(fds, count, wait);
        if (stopping_) return;
        const MonotonicTime now = monotonicNow();
        const bool isDue = due && now >= *due;
        // Input came, though the loop may have read it already.
        const bool arrived = count == 2 && (fds[1].revents & POLLIN);
        if (!isDue && !arrived) continue;
        // One look a wake: what arrived while a look was due counts for it.
        ++looks_;
        const bool arrivedMeanwhile = grabs_.takeArrivals();
        due = look(now, arrived || arrivedMeanwhile);
    }
}

std::optional<MonotonicTime> InputWatchdog::look(MonotonicTime now, bool arrived) {
    if (grabs_.grabCount() == 0) {
        detector_ = StallDetector(timeout_);
        return std::nullopt;
    }
    const bool waiting = grabs_.hasWaitingInput();
    // Keys came since the last look, read by now or not.
    const std::uint64_t serviced = grabs_.serviceCount();
    const bool typed = arrived || serviced != lastServiceCount_;
    lastServiceCount_ = serviced;
    const std::int64_t busy = busySince_ ? busySince_() : 0;
    const MonotonicTime busyFrom{busy};
    const bool stuck = waiting && busy != 0 && now - busyFrom >= timeout_;
    const bool unread = detector_.observe(waiting, grabs_.serviceCount(), now);
    if (stuck || unread) {
        grabs_.releaseEverything();
        if (onRelease_) onRelease_();
        detector_ = StallDetector(timeout_);
        return std::nullopt;
    }
    // Input waits while the loop is in a turn: a timeout after the turn began.
    if (waiting && busy != 0) return busyFrom + timeout_;
    if (const auto since = detector_.waitingSince()) return *since + timeout_;
    // Keys come in and the loop reads them: nothing more to look at for a
    // timeout, then once more, until a timeout passes without a key.
    if (typed) return now + timeout_;
    return std::nullopt;
}

} // namespace lorvo
