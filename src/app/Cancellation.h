// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace lorvo {

class CancellationRegistration;

// The cancelled flag of one piece of work, shared between the side that
// cancels (a CancellationSource) and the work that watches it. Any thread.
// A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;

    bool isCancelled() const;
    // Runs `handler` once the work is cancelled, on the cancelling thread; at
    // once, on this thread, when it already is. The handler is dropped when the
    // registration is.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> handler) const;

private:
    friend class CancellationSource;
    friend class CancellationRegistration;
    struct State {
        mutable std::mutex mutex;
        bool cancelled = false;
        std::uint64_t nextHandler = 0;
        std::map<std::uint64_t, std::function<void()>> handlers;
    };
    explicit CancellationToken(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

// Removes its handler when dropped. Movable.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { reset(); }

    void reset();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<CancellationToken::State> state, std::uint64_t handler)
        : state_(std::move(state)), handler_(handler) {}

    std::weak_ptr<CancellationToken::State> state_;
    std::uint64_t handler_ = 0;
};

// The side that cancels.
class CancellationSource {
public:
    CancellationSource() : state_(std::make_shared<CancellationToken::State>()) {}

    CancellationToken token() const { return CancellationToken(state_); }
    bool isCancelled() const { return token().isCancelled(); }
    // Sets the flag and runs the handlers registered so far, once.
    void cancel();

private:
    std::shared_ptr<CancellationToken::State> state_;
};

} // namespace lorvo
