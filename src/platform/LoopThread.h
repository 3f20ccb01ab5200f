// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <memory>

namespace lorvo {

// Wakes a loop on another thread. `ring` never blocks, allocates or takes a
// lock, so the key path may ring; any number of rings before the loop answers
// are answered once.
class Doorbell {
public:
    virtual ~Doorbell() = default;
    // Any thread.
    virtual void ring() = 0;
};

// A thread with a loop of its own, as the main thread sees it: what lives on
// the thread uses `loop()` there; the main thread hands it work, and the
// thread never waits for the main thread.
class LoopThread {
public:
    virtual ~LoopThread() = default;

    // The thread's own loop: for what lives there (its descriptor watches,
    // timers and posts), used only on the thread itself.
    virtual Scheduler& loop() = 0;
    // Runs `work` on the thread after everything sent before it. Any thread.
    virtual void send(std::function<void()> work) = 0;
    // Runs `work` on the thread and waits until it has run, at most `timeout`:
    // false when it has not run by then (it still runs later). On the thread
    // itself `work` runs at once.
    virtual bool call(std::function<void()> work, Duration timeout) = 0;
    // A doorbell rung on this thread that runs `onRung` on `loop` (another
    // thread's), until the doorbell is destroyed. Made and destroyed on the
    // thread of `loop`.
    virtual std::unique_ptr<Doorbell> doorbellTo(Scheduler& loop, std::function<void()> onRung) = 0;
};

} // namespace lorvo
