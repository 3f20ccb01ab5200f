// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string_view>

namespace lorvo {

// What the application controller uses of profile sync between machines.
// Main thread only.
class ProfileSync {
public:
    enum class Status { unavailable, off, on };

    virtual ~ProfileSync() = default;

    // Asked before changes from another machine that were held back are
    // applied; the controller answers whether the keyboard is idle.
    std::function<bool()> canApply;

    // Installs the periodic 30 s pass when there is none, then syncs once.
    virtual void start() = 0;
    // Ends the running work and stops the transport.
    virtual void stop() = 0;
    // Invalidates and clears the periodic pass (before `stop` at quit).
    virtual void cancelRetryTimer() = 0;
    // Applies the held-back changes when sync is on and `canApply` allows it.
    virtual void applyDeferredChanges() = 0;
    virtual Status status() const = 0;
};

// Sync where the build names no container: nothing to start, nothing to
// apply, no periodic pass.
class UnavailableProfileSync final : public ProfileSync {
public:
    void start() override {}
    void stop() override {}
    void cancelRetryTimer() override {}
    void applyDeferredChanges() override {}
    Status status() const override { return Status::unavailable; }
};

} // namespace lorvo
