// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"

#include <cstdint>

namespace lorvo {

// A key event the program makes itself: the layer engine emits them and the
// keyboard monitor posts them, with the modifier presses around remapped keys.
struct SyntheticKey {
    std::uint16_t keyCode = 0;
    EventFlags flags;
    bool isKeyDown = false;

    friend constexpr bool operator==(const SyntheticKey&, const SyntheticKey&) = default;
};

} // namespace lorvo
