// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LoopThread.h"

#include <atomic>
#include <functional>

namespace lorvo {

// A doorbell over an eventfd that the answering loop watches. A ring writes
// to it only when no earlier ring waits to be answered: one atomic exchange,
// and a system call only for the first ring of a while.
class EventFDDoorbell final : public Doorbell {
public:
    // Made, watched and destroyed on the thread of `loop`.
    EventFDDoorbell(Scheduler& loop, std::function<void()> onRung);
    ~EventFDDoorbell() override;
    EventFDDoorbell(const EventFDDoorbell&) = delete;
    EventFDDoorbell& operator=(const EventFDDoorbell&) = delete;

    void ring() override;

private:
    void answer();

    int fd_;
    std::function<void()> onRung_;
    std::atomic<bool> pending_{false};
    TimerHandle watch_;
};

} // namespace lorvo
