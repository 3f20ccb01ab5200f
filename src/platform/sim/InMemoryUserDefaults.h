// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace lorvo {

// A user-defaults suite kept in memory, for tests and the probe. It records
// the keys it was asked to write and can be told to refuse writes, so tests
// can see what a component wrote and how it copes with a failed write.
class InMemoryUserDefaults final : public UserDefaults {
public:
    // Decides, for each write or removal of a key, whether it fails.
    using WriteFailure = std::function<bool(std::string_view key)>;

    InMemoryUserDefaults() = default;
    explicit InMemoryUserDefaults(const std::map<std::string, UserDefaultsValue>& stored)
        : stored_(stored.begin(), stored.end()) {}

    std::optional<UserDefaultsValue> object(std::string_view key) const override;
    bool set(std::string_view key, UserDefaultsValue value) override;
    bool remove(std::string_view key) override;
    void registerDefaults(const std::map<std::string, UserDefaultsValue>& defaults) override;

    // The stored suite alone, without the registration domain.
    std::map<std::string, UserDefaultsValue> storedValues() const;
    // Every key that a successful write or removal touched, in order.
    std::vector<std::string> writtenKeys() const;
    void clearWrittenKeys();
    // Makes the writes for which `failure` answers true fail (nothing stored);
    // an empty function lets every write through again.
    void setWriteFailure(WriteFailure failure);

private:
    bool refuses(std::string_view key) const;

    mutable std::mutex mutex_;
    std::map<std::string, UserDefaultsValue, std::less<>> stored_;
    std::map<std::string, UserDefaultsValue, std::less<>> registered_;
    std::vector<std::string> written_;
    WriteFailure failure_;
};

} // namespace lorvo
