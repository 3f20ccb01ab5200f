// SPDX-License-Identifier: MIT
#include "model/Modifier.h"

namespace lorvo {

// Looks up a modifier's symbol and name in tables indexed by the enumerator's value, so both lists
// must keep the declaration order of Modifier.
std::string_view symbol(Modifier modifier) {
    static constexpr std::array<std::string_view, 5> symbols{"⌘", "⌥", "⌃", "⇧", "fn"};
    return symbols[static_cast<std::size_t>(modifier)];
}

std::string_view displayName(Modifier modifier) {
    static constexpr std::array<std::string_view, 5> names{"Super", "Alt", "Ctrl", "Shift", "Fn"};
    return names[static_cast<std::size_t>(modifier)];
}

} // namespace lorvo
