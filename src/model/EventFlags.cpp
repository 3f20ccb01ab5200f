// SPDX-License-Identifier: MIT
#include "model/EventFlags.h"

namespace lorvo {

EventFlags EventFlags::removingModifierKey(std::uint16_t keyCode) const {
    if (keyCode == functionKeyCode) return subtracting(secondaryFn);
    const SidedModifierKey* key = sidedModifierKey(keyCode);
    if (!key) return *this;
    EventFlags result = subtracting(key->device);
    // The other key of the family still held keeps the family bit.
    if (!result.intersects(key->sibling)) result = result.subtracting(key->family);
    return result;
}

} // namespace lorvo
