// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// Whether this process may read the keyboards and post input: on Linux, read
// access to every keyboard's event device and write access to the uinput
// device. Main thread.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // The plain test; it never prompts the user.
    virtual bool isProcessTrusted() const = 0;
};

} // namespace lorvo
