// SPDX-License-Identifier: MIT
#include "platform/linux/EpollLoop.h"

#include "platform/linux/ThreadSerialQueue.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace lorvo {
namespace {

// Runs a single-threaded event loop on one epoll set, with other threads handing in work through a
// lock-free list. Each turn sleeps until a descriptor is readable, the eventfd is written or the
// earliest timer falls due, then runs watchers, posted tasks and due timers in that order.
// Cancelling only marks a shared state; cancelled entries are skipped at once and erased later.
// Callbacks may add or cancel watchers and timers, so the vectors can change under any pass that
// runs them. More ready descriptors than one wait can hold are reported by the next.
constexpr int readyCapacity = 32;

bool isCancelled(const std::shared_ptr<TimerHandle::State>& state) { return !state || state->cancelled; }

} // namespace

EpollLoop::EpollLoop() {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1");
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        // Saved first, since close may overwrite errno. The destructor does not run for a
        // constructor that throws, so the epoll descriptor is closed by hand.
        const int error = errno;
        ::close(epoll_);
        throw std::system_error(error, std::generic_category(), "eventfd");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    watches_.reserve(16);
    timers_.reserve(8);
}

EpollLoop::~EpollLoop() {
    // Comes first, because post uses the list and the eventfd that the next lines empty and close.
    stopBackgroundPosts();
    // Tasks nobody will run: dropped, as a main loop that ends drops them.
    for (Posted* node = posted_.exchange(nullptr); node != nullptr;) delete std::exchange(node, node->next);
    ::close(wake_);
    ::close(epoll_);
}

std::int64_t EpollLoop::coarseNow() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &time);
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

MonotonicTime EpollLoop::now() const {
    return std::chrono::duration_cast<MonotonicTime>(std::chrono::steady_clock::now().time_since_epoch());
}

Date EpollLoop::wallNow() const { return Date::fromSystemClock(std::chrono::system_clock::now()); }

void EpollLoop::run() {
    while (!stopping_.load(std::memory_order_acquire)) turn(Duration(-1));
}

void EpollLoop::stop() {
    // Stored before the write, so the loop that wakes sees it. Nothing clears it again: a later
    // run returns at once.
    stopping_.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

// Gives epoll_wait its timeout: the shorter of the caller's and the time to the earliest live
// timer, or -1 when neither sets a limit. With a timer due in 1.2 ms and a negative timeout the
// result is 2; an overdue timer gives 0.
int EpollLoop::waitMilliseconds(Duration timeout) const {
    std::optional<MonotonicTime> due;
    for (const Timer& timer : timers_)
        if (!isCancelled(timer.state) && (!due || timer.due < *due)) due = timer.due;
    if (due) {
        const Duration untilDue = std::max(*due - now(), Duration::zero());
        if (timeout < Duration::zero() || untilDue < timeout) timeout = untilDue;
    }
    if (timeout < Duration::zero()) return -1;
    // Rounded up: a timer is never run before it is due.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    // A wait too long for an int is cut short; the loop then wakes early, finds nothing due and
    // waits again.
    return static_cast<int>(std::min<std::int64_t>(milliseconds, INT_MAX));
}

bool EpollLoop::turn(Duration timeout) {
    const int wait = waitMilliseconds(timeout);
    busySince_.store(0, std::memory_order_release);
    epoll_event ready[readyCapacity];
    int count = epoll_wait(epoll_, ready, readyCapacity, wait);
    busySince_.store(coarseNow(), std::memory_order_release);
    if (count < 0) count = 0; // interrupted: look again
    bool ran = false;
    bool woken = false;
    for (int i = 0; i < count; ++i) {
        const int fd = ready[i].data.fd;
        if (fd == wake_) {
            woken = true;
            continue;
        }
        serviceDescriptor(fd);
        ran = true;
    }
    if (woken) {
        std::uint64_t value = 0;
        // Resets the counter before the list is taken. The other way round, a post between the two
        // steps would have its wake-up read away and its task left waiting.
        [[maybe_unused]] const ssize_t read = ::read(wake_, &value, sizeof value);
        // The call stands left of the or, so that it is made even when something already ran.
        ran = runPosted() || ran;
    }
    if (!timers_.empty()) ran = runDueTimers() || ran;
    return ran;
}

// Posting

void EpollLoop::post(std::function<void()> task) {
    auto* node = new Posted{std::move(task), nullptr};
    Posted* head = posted_.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads head, so the node is linked again to the newest one. After
        // success head holds the former top, and null means the list was empty.
        node->next = head;
    } while (!posted_.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
    // The first task since the loop last took the list wakes it; later ones ride along.
    if (head == nullptr) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }
}

bool EpollLoop::runPosted() {
    // Takes the whole list in one step. A task posted by one of these tasks starts a new list,
    // writes the eventfd and runs on the next turn.
    Posted* list = posted_.exchange(nullptr, std::memory_order_acquire);
    if (!list) return false;
    // Pushed newest first: turned round, they run in posting order.
    Posted* inOrder = nullptr;
    while (list) {
        Posted* next = list->next;
        list->next = inOrder;
        inOrder = list;
        list = next;
    }
    while (inOrder) {
        Posted* node = inOrder;
        inOrder = node->next;
        if (node->task) node->task();
        delete node;
    }
    return true;
}

std::shared_ptr<SerialQueue> EpollLoop::makeSerialQueue(const std::string&) {
    return std::make_shared<ThreadSerialQueue>();
}

// Descriptors

EpollLoop::Watch* EpollLoop::findWatch(int fd) {
    // The pointer returned holds only until watches_ grows or loses an entry.
    for (Watch& watch : watches_)
        if (watch.fd == fd) return &watch;
    return nullptr;
}

TimerHandle EpollLoop::watchReadable(int fd, std::function<void()> onReadable) {
    auto state = std::make_shared<TimerHandle::State>();
    Watch* watch = findWatch(fd);
    if (!watch) {
        watches_.push_back(Watch{fd, false, {}});
        watch = &watches_.back();
    }
    std::erase_if(watch->watchers, [](const Watcher& w) { return isCancelled(w.state); });
    // A descriptor closed since its last watcher went leaves the epoll set by
    // itself; one still open is there still. Either way it is watched afresh.
    if (watch->watchers.empty()) watch->registered = false;
    // Several watchers may share one descriptor; they sit behind a single epoll registration and
    // run in the order they were added.
    watch->watchers.push_back({state, std::make_shared<std::function<void()>>(std::move(onReadable))});
    if (!watch->registered) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0 && errno == EEXIST)
            epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
        watch->registered = true;
    }
    return TimerHandle(state);
}

void EpollLoop::serviceDescriptor(int fd) {
    // By index, and found again after each call: a watcher may watch or stop
    // watching. Dropped watchers are skipped here and cleared out when the
    // descriptor is watched anew.
    bool active = false;
    for (std::size_t i = 0;; ++i) {
        Watch* watch = findWatch(fd);
        if (!watch || i >= watch->watchers.size()) break;
        if (isCancelled(watch->watchers[i].state)) continue;
        active = true;
        // This copy keeps the function alive while it runs, even if the call makes the vectors
        // move or drop their entries.
        const std::shared_ptr<std::function<void()>> action = watch->watchers[i].action;
        (*action)();
    }
    // A watcher that cancels itself during this pass still counts as active, so the descriptor
    // leaves the set only when it is next ready and finds no live watcher.
    if (active) return;
    // Nobody listens any more: out of the set, or a readable descriptor would wake every turn.
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    std::erase_if(watches_, [fd](const Watch& w) { return w.fd == fd; });
}

std::size_t EpollLoop::watchedDescriptors() const {
    return static_cast<std::size_t>(std::count_if(watches_.begin(), watches_.end(), [](const Watch& watch) {
        return std::any_of(watch.watchers.begin(), watch.watchers.end(),
                           [](const Watcher& w) { return !isCancelled(w.state); });
    }));
}

// Timers

TimerHandle EpollLoop::schedule(Duration delay, std::function<void()> action) {
    return addTimer(delay, Duration::zero(), std::move(action));
}

TimerHandle EpollLoop::scheduleRepeating(Duration interval, std::function<void()> action) {
    // Zero marks a one-shot timer in addTimer, so it cannot stand for a repeating one.
    if (interval <= Duration::zero()) throw std::invalid_argument("A repeating timer needs a positive interval.");
    return addTimer(interval, interval, std::move(action));
}

TimerHandle EpollLoop::addTimer(Duration delay, Duration interval, std::function<void()> action) {
    auto state = std::make_shared<TimerHandle::State>();
    timers_.push_back(Timer{now() + std::max(delay, Duration::zero()), sequence_++, interval, state,
                            std::make_shared<std::function<void()>>(std::move(action))});
    return TimerHandle(state);
}

bool EpollLoop::runDueTimers() {
    std::erase_if(timers_, [](const Timer& timer) { return isCancelled(timer.state); });
    // Fixed once for the pass: a timer that an action sets for later than this moment waits for
    // another turn, so timers cannot keep the loop here for good.
    const MonotonicTime limit = now();
    bool ran = false;
    for (;;) {
        // The earliest due timer, ties in the order they were made.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            // Checked again on every search, so a timer cancelled by an earlier action in this
            // pass does not run.
            if (isCancelled(it->state) || it->due > limit) continue;
            if (next == timers_.end() || std::tie(it->due, it->sequence) < std::tie(next->due, next->sequence))
                next = it;
        }
        if (next == timers_.end()) break;
        // Taken before the timer is erased, and before the action can add timers and so invalidate
        // the iterator.
        const auto action = next->action;
        if (next->interval > Duration::zero()) {
            // Keeps to the original rhythm when on time and skips missed runs when late. With due
            // 100 and interval 10, a limit of 102 gives 110, while a limit of 135 gives 136. The
            // result is always past the limit, or the search would pick the same timer again.
            next->due = std::max(next->due + next->interval, limit + Duration(1));
            next->sequence = sequence_++;
        } else {
            timers_.erase(next);
        }
        (*action)();
        ran = true;
    }
    return ran;
}

// A one-shot timer is erased before its action runs, so it no longer counts during its own action.
std::size_t EpollLoop::activeTimers() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& timer) { return !isCancelled(timer.state); }));
}

} // namespace lorvo
