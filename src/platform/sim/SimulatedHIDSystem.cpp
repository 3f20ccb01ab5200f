// SPDX-License-Identifier: MIT
#include "platform/sim/SimulatedHIDSystem.h"

namespace lorvo {

// Keeps the lock state, held keys, faults and connection count behind one mutex. Connections work
// on the same state as the public accessors, so a change through either shows in the other. Faults
// affect only opening and using connections.
class SimulatedHIDSystem::Connection final : public HIDSystemConnection {
public:
    explicit Connection(SimulatedHIDSystem& system) : system_(system) {}
    ~Connection() override {
        std::lock_guard lock(system_.mutex_);
        --system_.openConnections_;
    }

    std::optional<bool> capsLockState() override {
        std::lock_guard lock(system_.mutex_);
        // Checked on each call, so a fault set later also reaches connections already open.
        if (system_.faults_.readFails) return std::nullopt;
        return system_.capsLockOn_;
    }
    bool setCapsLockState(bool on) override {
        std::lock_guard lock(system_.mutex_);
        if (system_.faults_.writeFails) return false;
        system_.capsLockOn_ = on;
        return true;
    }

private:
    SimulatedHIDSystem& system_;
};

std::unique_ptr<HIDSystemConnection> SimulatedHIDSystem::openConnection() {
    std::lock_guard lock(mutex_);
    // Returns before the count goes up, so a failed open leaves nothing to undo.
    if (faults_.serviceMissing || faults_.openFails) return nullptr;
    ++openConnections_;
    // The constructor must not lock: the mutex is already held here and is not recursive.
    return std::make_unique<Connection>(*this);
}

bool SimulatedHIDSystem::isKeyDown(std::uint16_t keyCode) const {
    std::lock_guard lock(mutex_);
    return keysDown_.contains(keyCode);
}

// Presses are not counted: after two downs, one up releases the key.
void SimulatedHIDSystem::setKeyDown(std::uint16_t keyCode, bool down) {
    std::lock_guard lock(mutex_);
    if (down) {
        keysDown_.insert(keyCode);
    } else {
        keysDown_.erase(keyCode);
    }
}

bool SimulatedHIDSystem::capsLockIsOn() const {
    std::lock_guard lock(mutex_);
    return capsLockOn_;
}

void SimulatedHIDSystem::setCapsLockOn(bool on) {
    std::lock_guard lock(mutex_);
    capsLockOn_ = on;
}

// Replaces the whole set, so `setFaults({})` clears every fault.
void SimulatedHIDSystem::setFaults(Faults faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

int SimulatedHIDSystem::openConnections() const {
    std::lock_guard lock(mutex_);
    return openConnections_;
}

} // namespace lorvo
