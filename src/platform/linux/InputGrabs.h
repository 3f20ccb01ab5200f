// SPDX-License-Identifier: MIT
#pragma once

#include <linux/input-event-codes.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lorvo {

// What the input layer holds, kept where the watchdog thread and the
// fatal-signal handlers can let go of it: the grabbed devices, the virtual
// keyboard and the keys it holds down, and how often the input loop has read
// input. The input loop records; the watchdog reads and releases.
class InputGrabs {
public:
    InputGrabs();
    // Takes everything out of the fatal-signal table.
    ~InputGrabs();
    InputGrabs(const InputGrabs&) = delete;
    InputGrabs& operator=(const InputGrabs&) = delete;

    // The input loop's thread.
    void grabbed(int fd);
    void ungrabbed(int fd);
    void setVirtualKeyboard(int fd); // -1: none
    void keyChanged(std::uint16_t code, bool down);
    void serviced() { serviceCount_.fetch_add(1, std::memory_order_relaxed); }
    // Whether the watchdog let go of everything since this was last asked.
    bool takeWatchdogRelease() { return released_.exchange(false); }

    // Any thread.
    std::size_t grabCount() const;
    // Readable once input has arrived on a grabbed device since the arrivals
    // were last taken (an edge-triggered epoll set of the grabbed devices):
    // what the watchdog sleeps on.
    int arrivals() const { return arrivals_; }
    // Takes the arrivals; whether there were any.
    bool takeArrivals();
    // A grabbed device has input waiting to be read.
    bool hasWaitingInput() const;
    std::uint64_t serviceCount() const { return serviceCount_.load(std::memory_order_relaxed); }
    // Ungrabs every device and releases every key the virtual keyboard holds,
    // in one write. For the watchdog: the main thread learns of it through
    // `takeWatchdogRelease`.
    void releaseEverything();

private:
    static constexpr std::size_t wordCount = (KEY_CNT + 63) / 64;

    mutable std::mutex mutex_;
    int arrivals_ = -1;
    std::vector<int> grabbed_;
    int virtualKeyboard_ = -1;
    std::array<std::atomic<std::uint64_t>, wordCount> down_{};
    std::atomic<std::uint64_t> serviceCount_{0};
    std::atomic<bool> released_{false};
};

} // namespace lorvo
