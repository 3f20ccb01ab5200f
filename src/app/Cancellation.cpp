// SPDX-License-Identifier: MIT
#include "app/Cancellation.h"

#include <utility>

namespace lorvo {

// A source, its tokens and their registrations meet in one shared state, whose mutex guards the
// flag and the handlers. Registering files a handler under a number, and the registration erases
// it by that number. Cancelling sets the flag and takes the whole map out to run it. Registrations
// hold the state weakly, so they may outlive it.
bool CancellationToken::isCancelled() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> handler) const {
    if (!state_) return {};
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled) {
            const std::uint64_t id = state_->nextHandler++;
            state_->handlers.emplace(id, std::move(handler));
            return CancellationRegistration(state_, id);
        }
    }
    // Reached only when the work is already cancelled, with the lock released, so the handler may
    // use the token itself.
    handler();
    return {};
}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), handler_(other.handler_) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // The handler held so far is removed first; otherwise nothing would be left that could
        // remove it.
        reset();
        state_ = std::move(other.state_);
        handler_ = other.handler_;
    }
    return *this;
}

void CancellationRegistration::reset() {
    if (const auto state = state_.lock()) {
        std::lock_guard lock(state->mutex);
        state->handlers.erase(handler_);
    }
    state_.reset();
}

void CancellationSource::cancel() {
    std::map<std::uint64_t, std::function<void()>> handlers;
    {
        std::lock_guard lock(state_->mutex);
        // A second call ends here, which keeps the handlers to one run.
        if (state_->cancelled) return;
        state_->cancelled = true;
        handlers = std::exchange(state_->handlers, {});
    }
    // Outside the lock: a handler may look at the token or register again.
    for (auto& [id, handler] : handlers) handler();
}

} // namespace lorvo
