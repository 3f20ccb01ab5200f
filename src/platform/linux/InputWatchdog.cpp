#include "platform/linux/InputWatchdog.h"

namespace lorvo {

bool InputWatchdog::StallDetector::observe(bool inputWaiting, std::uint64_t serviceCount, MonotonicTime now) {
    if (!inputWaiting) {
        waitingSince_.reset();
        return false;
    }
    // The main loop read something since the last look: whatever waits now is new.
    if (!waitingSince_ || serviceCount != serviceCount_) {
        waitingSince_ = now;
        serviceCount_ = serviceCount;
        return false;
    }
    if (now - *waitingSince_ < timeout_) return false;
    waitingSince_.reset();
    return true;
}

InputWatchdog::InputWatchdog(InputGrabs& grabs, std::function<void()> onRelease, Duration timeout, Duration interval)
    : grabs_(grabs), onRelease_(std::move(onRelease)), detector_(timeout), interval_(interval),
      thread_([this] { run(); }) {}

InputWatchdog::~InputWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void InputWatchdog::run() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        if (!detector_.observe(grabs_.hasWaitingInput(), grabs_.serviceCount(), now)) continue;
        grabs_.releaseEverything();
        if (onRelease_) onRelease_();
    }
}

} // namespace lorvo
