// SPDX-License-Identifier: MIT
#include "sync/Task.h"

namespace lorvo {

namespace task_detail {

// Starts chains, cancels and queries them through handles, and ends guarded waits. startChain and
// spawn both set the root promise's chain before the first resume, because awaits inside the task
// read it; startChain then resumes at once, spawn from a posted closure that keeps the chain alive
// until it runs.
std::shared_ptr<Chain> startChain(Task<void> task) {
    auto handle = task.release();
    auto chain = std::make_shared<Chain>(handle);
    handle.promise().chain = chain.get();
    handle.resume();
    return chain;
}

} // namespace task_detail

void TaskHandle::cancel() const {
    const auto chain = chain_.lock();
    if (!chain) return;
    chain->cancelled = true;
    if (chain->wakeOnCancel) {
        // Taken out before the call, so a second cancel finds nothing to wake.
        auto wake = std::move(chain->wakeOnCancel);
        chain->wakeOnCancel = nullptr;
        wake();
    }
}

bool TaskHandle::isCancelled() const {
    const auto chain = chain_.lock();
    return chain && chain->cancelled;
}

bool TaskHandle::isDone() const {
    const auto chain = chain_.lock();
    return !chain || chain->finished;
}

TaskHandle spawn(Scheduler& scheduler, Task<void> task) {
    auto handle = task.release();
    auto chain = std::make_shared<task_detail::Chain>(handle);
    handle.promise().chain = chain.get();
    scheduler.post([chain]() { chain->root().resume(); });
    return TaskHandle(chain);
}

Task<void> sleepFor(Scheduler& scheduler, Duration delay) {
    auto [future, completion] = makeCompletion<void>(scheduler);
    // The completion lives in the timer alone: a timer that is dropped unfired
    // drops this task with it.
    const TimerHandle timer =
        scheduler.schedule(delay, [completion = std::move(completion)]() { completion.resolve(); });
    co_await std::move(future).cancellable();
}

void TaskCancellationSource::cancel() const {
    // The flag goes first, so a guarded task that starts after this throws at once and does not
    // join the list being emptied.
    shared_->cancelled = true;
    auto waits = std::move(shared_->waits);
    shared_->waits.clear();
    for (const auto& wait : waits) wait->cancel();
}

} // namespace lorvo
