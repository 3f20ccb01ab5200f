// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// The modifier keys held at this moment, as the desktop reports them (not
// those of a stored event). Command is the Control key on Linux, which stands
// for Command in clicks and shortcuts. Main thread only.
class ModifierKeys {
public:
    virtual ~ModifierKeys() = default;

    virtual bool isCommandDown() const = 0;
};

} // namespace lorvo
