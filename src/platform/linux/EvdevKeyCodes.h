// SPDX-License-Identifier: MIT
#pragma once

#include <linux/input-event-codes.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace lorvo::EvdevKeyCodes {

// One key as three numbering schemes name it: the kernel's input event code
// (KEY_…), the virtual key code that key events carry above the event system,
// and the HID usage (page shifted left by 32, plus the usage) that the user key
// mapping is written in.
struct Key {
    std::uint16_t evdevCode;
    std::uint16_t virtualCode;
    std::uint64_t usage;
};

// Every key that reaches the event tap with a virtual key code. Keys of a real
// keyboard that are not here (media keys, Insert, Menu, the Japanese
// conversion keys, …) pass to the virtual keyboard untouched.
std::span<const Key> keys();

namespace detail {
// The two numberings of the keys above, by code: read on the key path, so
// the look-ups below are one load each. 0xFFFF is no key.
inline constexpr std::uint16_t noKey = 0xFFFF;
extern const std::array<std::uint16_t, KEY_CNT> virtualByEvdev;
extern const std::array<std::uint16_t, 128> evdevByVirtual;
} // namespace detail

inline std::optional<std::uint16_t> virtualCode(std::uint16_t evdevCode) {
    if (evdevCode >= detail::virtualByEvdev.size() || detail::virtualByEvdev[evdevCode] == detail::noKey)
        return std::nullopt;
    return detail::virtualByEvdev[evdevCode];
}
inline std::optional<std::uint16_t> evdevCode(std::uint16_t virtualCode) {
    if (virtualCode >= detail::evdevByVirtual.size() || detail::evdevByVirtual[virtualCode] == detail::noKey)
        return std::nullopt;
    return detail::evdevByVirtual[virtualCode];
}
std::optional<std::uint64_t> usage(std::uint16_t virtualCode);
std::optional<std::uint16_t> virtualCodeForUsage(std::uint64_t usage);

} // namespace lorvo::EvdevKeyCodes
