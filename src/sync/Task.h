// SPDX-License-Identifier: MIT
#pragma once

// Asynchronous work on the main thread, written as C++20 coroutines.
//
// A `Task<T>` is a coroutine that runs only when it is awaited (`co_await
// std::move(task)`, or `co_await f()`) or handed to `spawn`. The tasks that a
// spawned task awaits, down to the innermost one, form one chain. Whenever the
// chain waits for something outside it (the next turn of the main loop, a
// timer, a `Future`, work on a background queue), it is owned by whatever will
// resume it: the posted closure, the timer's action, the `Completion` that
// settles the future. The chain is resumed through the `Scheduler`, always on
// a later turn of the main loop, never from inside the call that settles it.
// When the owner lets go without resuming (a server answer that never comes,
// a scheduler torn down with work posted), the chain is destroyed where it
// waits: destructors run, nothing resumes.
//
// Rules for code that uses this:
// - A coroutine that works on an object takes a `std::shared_ptr` to it as a
//   parameter (parameters are copied into the coroutine when the task is
//   made), so the object outlives every wait of that task; a coroutine member
//   function that only holds `this` may resume into a destroyed object. The
//   public operation is then a plain function that passes `shared_from_this()`.
// - A lambda must not itself be a coroutine: its captures live in the lambda,
//   not in the task. Call a coroutine function with the values instead.
// - A coroutine must not copy its parameters into a lambda's captures: GCC 12
//   gives the lambda a bitwise copy, so a string or a shared pointer is freed
//   twice. Make such a lambda in a plain function and pass what it gives back.
// - An object that stops its own work (a transport, an engine) guards its
//   waits with a `TaskCancellationSource`: once cancelled, every guarded wait
//   resumes with `CancellationError`, so its tasks finish soon and let go.
// - Everything here is for the main thread; only `Completion::resolve`,
//   `Completion::fail` and `Completion::settleWith` may be called from another
//   thread (as `inBackground` does), provided the last copy of the completion
//   is dropped after settling. That copy may go on the other thread: the
//   awaiting task takes the result or the error out of the future.

#include "base/Error.h"
#include "platform/Scheduler.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace lorvo {

// What a wait resumes with once its work was cancelled or abandoned.
class CancellationError : public Error {
public:
    CancellationError() : Error("The operation was cancelled.") {}
};

template <class T = void> class Task;
template <class T = void> class Future;
template <class T = void> class Completion;
class TaskHandle;

namespace task_detail {

// A running chain: it owns the frame of its outermost task, which owns the
// frames of the tasks it awaits.
class Chain : public std::enable_shared_from_this<Chain> {
public:
    explicit Chain(std::coroutine_handle<> root) : root_(root) {}
    ~Chain() {
        if (root_) root_.destroy();
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    std::coroutine_handle<> root() const { return root_; }

    bool cancelled = false;
    bool finished = false;
    // Set while the chain waits in a wait that cancellation ends early (a sleep).
    std::function<void()> wakeOnCancel;

private:
    std::coroutine_handle<> root_;
};

struct PromiseBase {
    // The task that awaits this one; none for the outermost task of a chain.
    std::coroutine_handle<> continuation;
    // Every frame lives inside its chain, so a plain pointer never dangles.
    Chain* chain = nullptr;
    std::exception_ptr error;
    // True while the awaiting task runs this one inside its `co_await`: a task
    // that finishes then hands control back by returning, not by resuming.
    bool startingInline = false;
    bool completed = false;

    // NOLINTNEXTLINE(readability-convert-member-functions-to-static): the coroutine protocol's form
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        // NOLINTNEXTLINE(readability-convert-member-functions-to-static): the coroutine protocol's form
        bool await_ready() noexcept { return false; }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
            PromiseBase& promise = handle.promise();
            promise.completed = true;
            if (promise.startingInline) return std::noop_coroutine();
            if (promise.continuation) return promise.continuation;
            promise.chain->finished = true;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static): the coroutine protocol's form
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class P> Chain& chainOf(std::coroutine_handle<P> handle) {
    static_assert(std::is_base_of_v<PromiseBase, P>, "only a Task can await this");
    return *handle.promise().chain;
}

template <class T> struct ValuePromise : PromiseBase {
    std::optional<T> value;
    void return_value(T result) { value.emplace(std::move(result)); }
    T take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <> struct ValuePromise<void> : PromiseBase {
    void return_void() noexcept {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

template <class T> using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// What a future and its completions share.
template <class T> struct Cell {
    explicit Cell(Scheduler& owner) : scheduler(&owner) {}

    // Settles once; false when it was settled or abandoned before.
    bool settle(std::optional<Stored<T>> result, std::exception_ptr failure) {
        std::coroutine_handle<> resume;
        std::shared_ptr<Chain> owner;
        {
            std::lock_guard lock(mutex);
            if (settled || abandoned) return false;
            settled = true;
            value = std::move(result);
            error = std::move(failure);
            resume = std::exchange(waiter, {});
            owner = std::move(waitingChain);
        }
        if (resume) {
            scheduler->post([owner = std::move(owner), resume]() {
                if (owner->wakeOnCancel) owner->wakeOnCancel = nullptr;
                resume.resume();
            });
        }
        return true;
    }

    // The last completion went away unsettled: the waiting chain, if any, is
    // dropped where it waits.
    void abandon() {
        std::shared_ptr<Chain> owner;
        {
            std::lock_guard lock(mutex);
            if (settled) return;
            abandoned = true;
            waiter = {};
            owner = std::move(waitingChain);
        }
    }

    std::mutex mutex;
    Scheduler* scheduler;
    bool settled = false;
    bool abandoned = false;
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    std::shared_ptr<Chain> waitingChain;
};

// Shared by all copies of one completion; its end abandons the cell.
template <class T> struct Link {
    explicit Link(std::shared_ptr<Cell<T>> shared) : cell(std::move(shared)) {}
    ~Link() { cell->abandon(); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    std::shared_ptr<Cell<T>> cell;
};

// The outermost task of a chain, started at once on the current turn.
std::shared_ptr<Chain> startChain(Task<void> task);

} // namespace task_detail

// A coroutine that produces a T (or throws). Move-only; destroying a task that
// has not run destroys it unrun.
template <class T> class [[nodiscard]] Task {
public:
    struct promise_type : task_detail::ValuePromise<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    struct Awaiter {
        Handle child;
        bool await_ready() noexcept { return false; }
        // Runs the task inside the awaiting one: when it finishes without
        // waiting, the awaiting task goes on without a suspension, so loops
        // of such tasks do not deepen the stack.
        template <class P> bool await_suspend(std::coroutine_handle<P> parent) {
            auto& promise = child.promise();
            promise.continuation = parent;
            promise.chain = &task_detail::chainOf(parent);
            promise.startingInline = true;
            child.resume();
            promise.startingInline = false;
            return !promise.completed;
        }
        T await_resume() { return child.promise().take(); }
    };
    // A task is awaited once: `co_await std::move(task)`.
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

    // For `spawn` and the chain machinery.
    Handle release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle handle) : handle_(handle) {}

    Handle handle_;
};

// Awaited by one task: resumes (on a later turn) with what its completion gave.
template <class T> class Future {
public:
    explicit Future(std::shared_ptr<task_detail::Cell<T>> cell) : cell_(std::move(cell)) {}

    // This wait also ends, with CancellationError, when the awaiting chain is
    // cancelled through its TaskHandle.
    Future&& cancellable() && {
        cancellable_ = true;
        return std::move(*this);
    }

    bool await_ready() {
        std::lock_guard lock(cell_->mutex);
        return cell_->settled || cell_->abandoned;
    }
    template <class P> bool await_suspend(std::coroutine_handle<P> handle) {
        task_detail::Chain& chain = task_detail::chainOf(handle);
        if (cancellable_ && chain.cancelled) {
            cell_->settle(std::nullopt, std::make_exception_ptr(CancellationError()));
            return false;
        }
        {
            std::lock_guard lock(cell_->mutex);
            if (cell_->settled || cell_->abandoned) return false;
            cell_->waiter = handle;
            cell_->waitingChain = chain.shared_from_this();
        }
        if (cancellable_) {
            std::weak_ptr<task_detail::Cell<T>> weak = cell_;
            chain.wakeOnCancel = [weak]() {
                if (auto cell = weak.lock()) cell->settle(std::nullopt, std::make_exception_ptr(CancellationError()));
            };
        }
        return true;
    }
    // Takes the outcome out of the cell: a completion settled on a worker
    // thread may drop the cell there later, and then frees nothing that the
    // main thread has read.
    T await_resume() {
        std::lock_guard lock(cell_->mutex);
        if (!cell_->settled) throw CancellationError();
        if (cell_->error) std::rethrow_exception(std::exchange(cell_->error, nullptr));
        if constexpr (!std::is_void_v<T>) {
            T result = std::move(*cell_->value);
            cell_->value.reset();
            return result;
        }
    }

private:
    std::shared_ptr<task_detail::Cell<T>> cell_;
    bool cancellable_ = false;
};

// Settles one future, once: later calls do nothing. Copies share the future;
// when the last copy goes away unsettled, the task waiting for it is dropped
// unresumed (see the top of this file).
template <class T> class Completion {
public:
    explicit Completion(std::shared_ptr<task_detail::Link<T>> link) : link_(std::move(link)) {}

    bool resolve(task_detail::Stored<T> value) const requires(!std::is_void_v<T>) {
        return link_->cell->settle(std::optional<task_detail::Stored<T>>(std::in_place, std::move(value)), nullptr);
    }
    bool resolve() const requires std::is_void_v<T> { return link_->cell->settle(std::monostate{}, nullptr); }
    bool fail(std::exception_ptr error) const { return link_->cell->settle(std::nullopt, std::move(error)); }
    // Settles with what `work` returns, or with what it throws. The failure is
    // settled once its handler has ended, so the calling thread holds no part
    // of the error that the awaiting task goes on to read.
    template <class Work> bool settleWith(Work& work) const {
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                return resolve();
            } else {
                return resolve(work());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        return fail(std::move(failure));
    }
    bool isSettled() const {
        std::lock_guard lock(link_->cell->mutex);
        return link_->cell->settled;
    }

    // Settles without keeping the future's waiter alive (see TaskCancellationSource).
    std::weak_ptr<task_detail::Link<T>> weak() const { return link_; }

private:
    std::shared_ptr<task_detail::Link<T>> link_;
};

// A future and the completion that settles it; results are delivered through `scheduler`.
template <class T> std::pair<Future<T>, Completion<T>> makeCompletion(Scheduler& scheduler) {
    auto cell = std::make_shared<task_detail::Cell<T>>(scheduler);
    return {Future<T>(cell), Completion<T>(std::make_shared<task_detail::Link<T>>(cell))};
}

// A chain started by `spawn`, seen from outside. Holding it keeps nothing alive.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<task_detail::Chain> chain) : chain_(std::move(chain)) {}

    // Marks the chain cancelled (`isTaskCancelled()` answers true inside it)
    // and ends a cancellable wait it is in, such as `sleepFor`. Other waits go on.
    void cancel() const;
    bool isCancelled() const;
    // The chain finished, or was dropped where it waited.
    bool isDone() const;

private:
    std::weak_ptr<task_detail::Chain> chain_;
};

// Runs `task` from the next turn of the main loop, on its own. A failure that
// escapes it is dropped: a spawned task handles its own errors.
TaskHandle spawn(Scheduler& scheduler, Task<void> task);

// Resumes on the next turn of the main loop.
struct NextTurn {
    Scheduler* scheduler;
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static): the coroutine protocol's form
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> handle) const {
        auto owner = task_detail::chainOf(handle).shared_from_this();
        scheduler->post([owner = std::move(owner), handle]() { handle.resume(); });
    }
    void await_resume() const noexcept {}
};
inline NextTurn nextTurn(Scheduler& scheduler) { return NextTurn{&scheduler}; }

// Whether the chain of the awaiting task was cancelled; does not suspend.
struct TaskCancelledQuery {
    bool cancelled = false;
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static): the coroutine protocol's form
    bool await_ready() const noexcept { return false; }
    template <class P> bool await_suspend(std::coroutine_handle<P> handle) noexcept {
        cancelled = task_detail::chainOf(handle).cancelled;
        return false;
    }
    bool await_resume() const noexcept { return cancelled; }
};
inline TaskCancelledQuery isTaskCancelled() { return {}; }

// Waits `delay` on the scheduler's clock; ends early with CancellationError
// when the chain is cancelled.
Task<void> sleepFor(Scheduler& scheduler, Duration delay);

// Runs `work` on `queue`; the future resumes its awaiting task with the
// result (or the exception) on the main thread: `co_await inBackground(…)`.
// A plain function, not a coroutine: a coroutine that moves its parameter into
// a lambda's capture hands the lambda a bitwise copy under GCC 12, so a work
// that captures a string or a shared pointer would be destroyed twice.
template <class Work>
Future<std::invoke_result_t<Work&>> inBackground(Scheduler& scheduler, SerialQueue& queue, Work work) {
    using Result = std::invoke_result_t<Work&>;
    auto [future, completion] = makeCompletion<Result>(scheduler);
    queue.async(
        [work = std::move(work), completion = std::move(completion)]() mutable { completion.settleWith(work); });
    return std::move(future);
}

// Ends the waits it guards (named apart from the application core's
// CancellationSource, which both end up in one program with): once `cancel` is called, every guarded wait
// resumes with CancellationError and later ones fail at once. The owner of
// long-lived work (an engine, a transport) keeps one and cancels it when it
// stops, so none of its tasks waits on for an answer nobody needs.
class TaskCancellationSource {
public:
    explicit TaskCancellationSource(Scheduler& scheduler)
        : scheduler_(&scheduler), shared_(std::make_shared<Shared>()) {}

    bool isCancelled() const { return shared_->cancelled; }
    void cancel() const;

    // Runs `work` as a chain of its own and waits for its result. On
    // cancellation the wait ends at once; the work goes on by itself and its
    // result is dropped.
    template <class T> Task<T> guard(Task<T> work) const { return guarded<T>(shared_, scheduler_, std::move(work)); }

private:
    struct GuardedWait {
        virtual ~GuardedWait() = default;
        virtual bool isOver() const = 0;
        virtual void cancel() = 0;
    };
    // Holds the wait's completion weakly: the source never keeps a waiting task alive.
    template <class T> struct GuardedWaitOf final : GuardedWait {
        explicit GuardedWaitOf(std::weak_ptr<task_detail::Link<T>> completion) : link(std::move(completion)) {}
        bool isOver() const override {
            auto held = link.lock();
            if (!held) return true;
            std::lock_guard lock(held->cell->mutex);
            return held->cell->settled;
        }
        void cancel() override {
            if (auto held = link.lock()) held->cell->settle(std::nullopt, std::make_exception_ptr(CancellationError()));
        }
        std::weak_ptr<task_detail::Link<T>> link;
    };
    struct Shared {
        bool cancelled = false;
        std::vector<std::unique_ptr<GuardedWait>> waits;
    };

    template <class T> static Task<T> guarded(std::shared_ptr<Shared> shared, Scheduler* scheduler, Task<T> work) {
        if (shared->cancelled) throw CancellationError();
        auto [future, completion] = makeCompletion<T>(*scheduler);
        std::erase_if(shared->waits, [](const std::unique_ptr<GuardedWait>& wait) { return wait->isOver(); });
        shared->waits.push_back(std::make_unique<GuardedWaitOf<T>>(completion.weak()));
        task_detail::startChain(deliver<T>(std::move(work), std::move(completion)));
        co_return co_await std::move(future);
    }

    template <class T> static Task<void> deliver(Task<T> work, Completion<T> completion) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(work);
                completion.resolve();
            } else {
                completion.resolve(co_await std::move(work));
            }
        } catch (...) {
            completion.fail(std::current_exception());
        }
    }

    Scheduler* scheduler_;
    std::shared_ptr<Shared> shared_;
};

} // namespace lorvo
