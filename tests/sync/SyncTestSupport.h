// SPDX-License-Identifier: MIT
#pragma once

#include "base/Base64.h"
#include "platform/sim/ManualScheduler.h"
#include "sync/Task.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace lorvo::testing {

// The outcome of a task run as a chain of its own: filled in when it ends.
template <class T> struct Outcome {
    bool done = false;
    std::optional<task_detail::Stored<T>> value;
    std::exception_ptr error;

    // The error's text; empty when there is none.
    std::string errorText() const {
        if (!error) return "";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            return caught.what();
        } catch (...) {
            return "(not an exception)";
        }
    }
    template <class E> bool failedWith() const {
        if (!error) return false;
        try {
            std::rethrow_exception(error);
        } catch (const E&) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

// A future as a task, for the helpers below.
template <class T> Task<T> awaiting(Future<T> future) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(future);
    } else {
        co_return co_await std::move(future);
    }
}

template <class T> Task<void> collect(Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Starts `task` on the next turn; the outcome fills in as the loop runs.
template <class T> std::shared_ptr<Outcome<T>> launch(Scheduler& scheduler, Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    spawn(scheduler, collect<T>(std::move(task), outcome));
    return outcome;
}

// Runs `task` until the loop is idle and answers its outcome.
template <class T> Outcome<T> runTask(ManualScheduler& scheduler, Task<T> task) {
    auto outcome = launch(scheduler, std::move(task));
    scheduler.runUntilIdle();
    return *outcome;
}

// Runs `task` and answers its value; the test fails when it did not finish or threw.
template <class T> task_detail::Stored<T> complete(ManualScheduler& scheduler, Task<T> task) {
    Outcome<T> outcome = runTask(scheduler, std::move(task));
    EXPECT_TRUE(outcome.done) << "the task did not finish";
    EXPECT_FALSE(outcome.error) << outcome.errorText();
    if (!outcome.value) return task_detail::Stored<T>{};
    return std::move(*outcome.value);
}

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace lorvo::testing
