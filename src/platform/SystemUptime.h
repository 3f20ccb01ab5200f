// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// Seconds since the machine started, on a clock that never jumps. Safe to read
// from any thread: the trackpad driver's thread reads it too.
class SystemUptime {
public:
    virtual ~SystemUptime() = default;
    virtual double systemUptime() const = 0;
};

} // namespace lorvo
