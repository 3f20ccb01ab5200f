// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// What the layer engine publishes about one active triggered layer.
struct LayerActivity {
    int index = 0;
    bool isHeld = false;
    bool isToggled = false;
    bool isOneShot = false;

    friend constexpr bool operator==(const LayerActivity&, const LayerActivity&) = default;
};

} // namespace lorvo
