// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <memory>

namespace lorvo {

// The application's main loop: the Qt event loop of the thread that makes the
// scheduler (the main thread, after the application object exists). Timers are
// Qt timers, readable descriptors Qt socket notifiers, posted tasks Qt events
// (posted from any thread, run in posting order), and serial queues threads of
// their own. Dropping a handle stops its timer or notifier at once.
//
// The scheduler outlives everything it schedules and every queue it makes (it
// lives as long as the application); tasks still posted when it goes are
// dropped unrun.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    MonotonicTime now() const override;
    Date wallNow() const override;

    TimerHandle schedule(Duration delay, std::function<void()> action) override;
    TimerHandle scheduleRepeating(Duration interval, std::function<void()> action) override;
    void post(std::function<void()> task) override;
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string& label) override;
    TimerHandle watchReadable(int fd, std::function<void()> onReadable) override;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace lorvo
