// SPDX-License-Identifier: MIT
#include "platform/sim/ManualScheduler.h"

#include <algorithm>
#include <stdexcept>

namespace lorvo {

// Runs timers, posted tasks, descriptor watchers and serial queues on simulated time, without a
// thread of its own. Timers and posts share one list ordered by due time and sequence number, and
// runNextDue takes one entry at a time from it for advance and runUntilIdle. Queued work waits
// until drainBackground or a sync on its queue runs it, and watchers wait for signalReadable.
class ManualScheduler::Queue final : public SerialQueue {
public:
    void async(std::function<void()> work) override { work_.push_back(std::move(work)); }
    // Nothing runs concurrently here, so waiting means running everything queued up to it now.
    void sync(std::function<void()> work) override {
        drain();
        work();
    }
    bool drain() {
        bool ran = false;
        while (!work_.empty()) {
            // The work leaves the queue before it runs, so it can add more work, which this same
            // loop then reaches.
            auto next = std::move(work_.front());
            work_.pop_front();
            next();
            ran = true;
        }
        return ran;
    }
    std::size_t pending() const { return work_.size(); }

private:
    std::deque<std::function<void()>> work_;
};

ManualScheduler::ManualScheduler(Date wallStart) : wallStart_(wallStart) {}
ManualScheduler::~ManualScheduler() {
    stopBackgroundPosts();
    // Dropping a waiting action can end work whose destructors post or schedule
    // again (a task dropped where it waits): clear until nothing is left, so
    // nothing is added to a list while it is being destroyed.
    while (!entries_.empty() || !watches_.empty() || !queues_.empty()) {
        auto entries = std::move(entries_);
        entries_.clear();
        auto watches = std::move(watches_);
        watches_.clear();
        auto queues = std::move(queues_);
        queues_.clear();
    }
}

TimerHandle ManualScheduler::schedule(Duration delay, std::function<void()> action) {
    auto state = std::make_shared<TimerHandle::State>();
    // A negative delay counts as zero. The entry and the handle share the state, which is how a
    // cancellation reaches runNextDue.
    entries_.push_back(Entry{now_ + std::max(delay, Duration::zero()), sequence_++, Duration::zero(), state,
                             std::make_shared<std::function<void()>>(std::move(action))});
    return TimerHandle(state);
}

TimerHandle ManualScheduler::scheduleRepeating(Duration interval, std::function<void()> action) {
    if (interval <= Duration::zero()) throw std::invalid_argument("A repeating timer needs a positive interval.");
    auto state = std::make_shared<TimerHandle::State>();
    entries_.push_back(Entry{now_ + interval, sequence_++, interval, state,
                             std::make_shared<std::function<void()>>(std::move(action))});
    return TimerHandle(state);
}

void ManualScheduler::post(std::function<void()> task) {
    // entries_ has no lock, so a task from another thread waits in its own guarded list until
    // takeForeignPosts moves it over.
    if (std::this_thread::get_id() != owner_) {
        std::lock_guard lock(foreignMutex_);
        foreignPosts_.push_back(std::move(task));
        return;
    }
    // A posted task is a timer that is due at once and belongs to nobody.
    entries_.push_back(Entry{now_, sequence_++, Duration::zero(), std::make_shared<TimerHandle::State>(),
                             std::make_shared<std::function<void()>>(std::move(task))});
}

std::shared_ptr<SerialQueue> ManualScheduler::makeSerialQueue(const std::string&) {
    auto queue = std::make_shared<Queue>();
    queues_.push_back(queue);
    return queue;
}

TimerHandle ManualScheduler::watchReadable(int fd, std::function<void()> onReadable) {
    auto state = std::make_shared<TimerHandle::State>();
    watches_.push_back(Watch{fd, state, std::make_shared<std::function<void()>>(std::move(onReadable))});
    return TimerHandle(state);
}

std::size_t ManualScheduler::signalReadable(int fd) {
    std::erase_if(watches_, [](const Watch& w) { return w.state->cancelled; });
    // A copy: a watcher may add or drop watches while it runs.
    const auto watches = watches_;
    std::size_t ran = 0;
    for (const auto& watch : watches) {
        // Checked again because a watcher that ran earlier in this loop may have cancelled this
        // one.
        if (watch.fd != fd || watch.state->cancelled) continue;
        (*watch.action)();
        ++ran;
    }
    // Work that the watchers made due at once also runs before the call returns, but it is not
    // counted.
    runUntilIdle();
    return ran;
}

std::size_t ManualScheduler::readableWatchers(int fd) const {
    return static_cast<std::size_t>(std::count_if(watches_.begin(), watches_.end(),
                                                  [fd](const Watch& w) { return w.fd == fd && !w.state->cancelled; }));
}

void ManualScheduler::takeForeignPosts() {
    std::vector<std::function<void()>> posts;
    {
        std::lock_guard lock(foreignMutex_);
        // Swapping keeps the lock short. The tasks get their due time and sequence number when
        // they are taken, so they run behind entries already due at this time.
        posts.swap(foreignPosts_);
    }
    for (auto& task : posts) {
        entries_.push_back(Entry{now_, sequence_++, Duration::zero(), std::make_shared<TimerHandle::State>(),
                                 std::make_shared<std::function<void()>>(std::move(task))});
    }
}

bool ManualScheduler::runNextDue(MonotonicTime limit) {
    takeForeignPosts();
    std::erase_if(entries_, [](const Entry& e) { return e.state->cancelled; });
    auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        // Entries due at the same time run in the order of their sequence numbers.
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    if (next == entries_.end() || next->due > limit) return false;
    // A copy, because the action may add entries and so invalidate the iterator.
    Entry entry = *next;
    if (entry.interval > Duration::zero()) {
        // Counts from the due time, so there is no drift: with an interval of 10 from time 0,
        // advancing by 35 runs it at 10, 20 and 30 and leaves it due at 40.
        next->due += entry.interval;
        // A fresh number puts the repeat behind entries already waiting for that same time.
        next->sequence = sequence_++;
    } else {
        entries_.erase(next);
    }
    // Set before the action runs, so the action sees the time it was due, and a timer it schedules
    // counts from there.
    now_ = std::max(now_, entry.due);
    (*entry.action)();
    return true;
}

void ManualScheduler::runUntilIdle() {
    // Time stands still here, so a repeating timer cannot keep this going, but an action that
    // always posts itself again would.
    while (runNextDue(now_)) {
    }
}

void ManualScheduler::advance(Duration by) {
    // Fixed before anything runs. With an advance of 10, an action due at 4 that schedules another
    // 3 later has that one run too, at 7.
    const MonotonicTime target = now_ + by;
    while (runNextDue(target)) {
    }
    now_ = target;
}

void ManualScheduler::drainBackground() {
    bool ran = true;
    while (ran) {
        ran = false;
        // Indexed: work may make new queues while it runs.
        // NOLINTNEXTLINE(modernize-loop-convert)
        for (std::size_t i = 0; i < queues_.size(); ++i) {
            // Holding a copy matters because work that makes a queue can move the elements of
            // queues_.
            const auto queue = queues_[i];
            // drain comes first in the expression; the other way round, it would be skipped once
            // one queue had run something.
            ran = queue->drain() || ran;
        }
        // Runs what the background work posted back; another pass follows if any queue ran
        // something in this one.
        runUntilIdle();
    }
    // Queues nobody holds any more and that have nothing left to run are done.
    std::erase_if(queues_, [](const std::shared_ptr<Queue>& q) { return q.use_count() == 1 && q->pending() == 0; });
}

std::size_t ManualScheduler::pendingBackgroundWork() const {
    std::size_t count = 0;
    for (const auto& queue : queues_) {
        // Work that is running has already left its queue and is not counted.
        count += queue->pending();
    }
    return count;
}

std::size_t ManualScheduler::activeTimers() const {
    // Posted tasks waiting in entries_ count as well. Cancelled entries stay in the list until the
    // next runNextDue, so they are filtered out here.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.state->cancelled; }));
}

} // namespace lorvo
