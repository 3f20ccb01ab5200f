// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace lorvo {

// Keyboards being attached and removed. Main thread.
class KeyboardHotplugSource {
public:
    struct Handlers {
        // Keyboards arrived; one call for all that arrived together.
        std::function<void()> onAttached;
        // Keyboards went away; one call for all that left together.
        std::function<void()> onRemoved;
        // Why watching could not be set up (the system's error text).
        std::function<void(const std::string& reason)> onFailure;
    };

    virtual ~KeyboardHotplugSource() = default;

    // Starts watching; called once. The keyboards attached when it starts are
    // taken as they are and cause no call. Nothing is delivered after the
    // source is destroyed.
    virtual void start(Handlers handlers) = 0;
};

} // namespace lorvo
