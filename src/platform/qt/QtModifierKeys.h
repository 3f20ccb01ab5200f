// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ModifierKeys.h"

namespace lorvo {

// The modifier keys as the window system has them now (the application object
// must be a QGuiApplication). Control stands for Command on Linux.
class QtModifierKeys final : public ModifierKeys {
public:
    bool isCommandDown() const override;
};

} // namespace lorvo
