// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace lorvo {

// The HID system's user key mapping property, kept in process: what the
// emulated hidutil reads and writes and what the HID layer (the evdev layer in
// the application, the simulated one in sim/) obeys when it turns a physical
// key into the key the window server sees.
// Shared between threads (the tool runs on a background queue).
class HIDUserKeyMapping {
public:
    // A usage on the keyboard page (7), as the mapping entries write it.
    static constexpr std::uint64_t keyboardUsage(std::uint32_t usage) { return (std::uint64_t{7} << 32) | usage; }

    // The property as last set (a list of entry objects); none while it was never set.
    std::optional<Json> value() const;
    void setValue(std::optional<Json> value);
    // Counts the changes, so that a view kept of the mapping knows when it is stale.
    std::uint64_t version() const { return version_.load(); }

    // The usage that a key with `usage` produces: the destination of the first
    // entry whose source is `usage`, or `usage` itself. Entries whose source or
    // destination is not an unsigned integer have no effect.
    std::uint64_t destination(std::uint64_t usage) const;

private:
    mutable std::mutex mutex_;
    std::optional<Json> value_;
    std::atomic<std::uint64_t> version_{0};
};

} // namespace lorvo
