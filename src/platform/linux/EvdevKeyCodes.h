#pragma once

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

std::optional<std::uint16_t> virtualCode(std::uint16_t evdevCode);
std::optional<std::uint16_t> evdevCode(std::uint16_t virtualCode);
std::optional<std::uint64_t> usage(std::uint16_t virtualCode);
std::optional<std::uint16_t> virtualCodeForUsage(std::uint64_t usage);

} // namespace lorvo::EvdevKeyCodes
