// SPDX-License-Identifier: MIT
#include "platform/hid/HIDUserKeyMapping.h"

namespace lorvo {
namespace {

// Keeps one optional JSON value behind a mutex and searches it at each key lookup, so a new value
// counts from the next call. Entries are checked when they are read, not when they are stored.
std::optional<std::uint64_t> usageOf(const Json& entry, const char* key) {
    auto found = entry.find(key);
    if (found == entry.end() || !found->is_number_integer()) return std::nullopt;
    if (found->is_number_unsigned()) return found->get<std::uint64_t>();
    // A JSON number made from a signed integer is kept as signed even when positive, so only its
    // sign rules it out.
    const auto value = found->get<std::int64_t>();
    if (value < 0) return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

} // namespace

std::optional<Json> HIDUserKeyMapping::value() const {
    std::lock_guard lock(mutex_);
    return value_;
}

void HIDUserKeyMapping::setValue(std::optional<Json> value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    ++version_;
}

std::uint64_t HIDUserKeyMapping::destination(std::uint64_t usage) const {
    std::lock_guard lock(mutex_);
    if (!value_ || !value_->is_array()) return usage;
    for (const Json& entry : *value_) {
        if (!entry.is_object()) continue;
        const auto source = usageOf(entry, "HIDKeyboardModifierMappingSrc");
        const auto target = usageOf(entry, "HIDKeyboardModifierMappingDst");
        // The result is not mapped again: with entries A to B and B to C, A gives B.
        if (source && target && *source == usage) return *target;
    }
    return usage;
}

} // namespace lorvo
