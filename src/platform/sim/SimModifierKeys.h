// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ModifierKeys.h"

namespace lorvo {

// Modifier keys that tests press and release.
class SimModifierKeys final : public ModifierKeys {
public:
    bool isCommandDown() const override { return commandDown; }

    bool commandDown = false;
};

} // namespace lorvo
