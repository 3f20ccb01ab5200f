#pragma once

#include "platform/Scheduler.h"
#include "platform/linux/InputGrabs.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace lorvo {

// A stalled main loop must not leave the session without a keyboard: when a
// grabbed device has had input waiting for `timeout` while the main loop read
// nothing, a thread of its own lets go of every grab and every key the virtual
// keyboard holds, and tells the owner (on that thread).
class InputWatchdog {
public:
    static constexpr Duration defaultTimeout = std::chrono::seconds(1);
    static constexpr Duration defaultInterval = std::chrono::milliseconds(100);

    // The decision, apart from the thread and its clock.
    class StallDetector {
    public:
        explicit StallDetector(Duration timeout) : timeout_(timeout) {}
        // One look: whether input is waiting and how often the main loop has
        // read so far. True when input has waited unread for the timeout.
        bool observe(bool inputWaiting, std::uint64_t serviceCount, MonotonicTime now);

    private:
        Duration timeout_;
        std::optional<MonotonicTime> waitingSince_;
        std::uint64_t serviceCount_ = 0;
    };

    InputWatchdog(InputGrabs& grabs, std::function<void()> onRelease, Duration timeout = defaultTimeout,
                  Duration interval = defaultInterval);
    // Stops the thread and waits for it.
    ~InputWatchdog();
    InputWatchdog(const InputWatchdog&) = delete;
    InputWatchdog& operator=(const InputWatchdog&) = delete;

private:
    void run();

    InputGrabs& grabs_;
    std::function<void()> onRelease_;
    StallDetector detector_;
    Duration interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace lorvo
