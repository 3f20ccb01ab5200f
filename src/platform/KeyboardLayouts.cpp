// SPDX-License-Identifier: MIT
#include "platform/KeyboardLayouts.h"

namespace lorvo {

PhysicalKeyboardLayout standardPhysicalLayout(std::uint32_t keyboardType) {
    switch (keyboardType) {
    case KeyboardLayouts::ansiKeyboardType: return PhysicalKeyboardLayout::ansi;
    case KeyboardLayouts::isoKeyboardType: return PhysicalKeyboardLayout::iso;
    case KeyboardLayouts::jisKeyboardType: return PhysicalKeyboardLayout::jis;
    default: return PhysicalKeyboardLayout::unknown;
    }
}

} // namespace lorvo
