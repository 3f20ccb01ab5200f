// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

#include <string_view>

namespace lorvo {

// An output modifier of a key binding; the raw value is the case name.
enum class Modifier { command, option, control, shift, function };

template <> struct RawEnumTraits<Modifier> {
    static constexpr std::string_view typeName = "Modifier";
    static constexpr std::array<std::string_view, 5> rawValues{"command", "option", "control", "shift", "function"};
};

// "⌘", "⌥", "⌃", "⇧", "fn".
std::string_view symbol(Modifier modifier);
// The key's name in words on this desktop: "Super", "Alt", "Ctrl", "Shift", "Fn".
std::string_view displayName(Modifier modifier);

} // namespace lorvo
