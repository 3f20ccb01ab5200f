// SPDX-License-Identifier: MIT
#include "platform/sim/InMemoryUserDefaults.h"

namespace lorvo {

// Looks a key up among the stored values first and the registered defaults second, so a stored
// value hides a default until it is removed. The public methods here take the mutex, which makes
// each call one step for other threads.
std::optional<UserDefaultsValue> InMemoryUserDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const auto stored = stored_.find(key); stored != stored_.end()) return stored->second;
    if (const auto registered = registered_.find(key); registered != registered_.end()) return registered->second;
    return std::nullopt;
}

// Called with mutex_ held. The failure function therefore runs under the lock and must not call
// back into this object.
bool InMemoryUserDefaults::refuses(std::string_view key) const { return failure_ && failure_(key); }

bool InMemoryUserDefaults::set(std::string_view key, UserDefaultsValue value) {
    std::lock_guard lock(mutex_);
    // A refused write changes nothing and is not recorded.
    if (refuses(key)) return false;
    stored_.insert_or_assign(std::string(key), std::move(value));
    written_.emplace_back(key);
    return true;
}

bool InMemoryUserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (refuses(key)) return false;
    // Removing a key that is not stored still succeeds and is recorded.
    if (const auto stored = stored_.find(key); stored != stored_.end()) stored_.erase(stored);
    written_.emplace_back(key);
    return true;
}

void InMemoryUserDefaults::registerDefaults(const std::map<std::string, UserDefaultsValue>& defaults) {
    std::lock_guard lock(mutex_);
    // A later registration replaces an earlier default for the same key and leaves stored values
    // alone.
    for (const auto& [key, value] : defaults) registered_.insert_or_assign(key, value);
}

std::map<std::string, UserDefaultsValue> InMemoryUserDefaults::storedValues() const {
    std::lock_guard lock(mutex_);
    // Copied by range because the two map types differ in their comparator.
    return {stored_.begin(), stored_.end()};
}

std::vector<std::string> InMemoryUserDefaults::writtenKeys() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void InMemoryUserDefaults::clearWrittenKeys() {
    std::lock_guard lock(mutex_);
    written_.clear();
}

void InMemoryUserDefaults::setWriteFailure(WriteFailure failure) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
}

} // namespace lorvo
