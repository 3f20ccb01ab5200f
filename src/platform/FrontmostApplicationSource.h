// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Subscription.h"

#include <functional>
#include <optional>
#include <string>

namespace lorvo {

// The application whose window is in front, by the identifier the workspace
// uses for it (on Linux its desktop-entry id). Main thread.
class FrontmostApplicationSource {
public:
    virtual ~FrontmostApplicationSource() = default;

    // None when no application is in front or it cannot be known (no X11 display).
    virtual std::optional<std::string> frontmostApplication() const = 0;
    // `onChange` runs on the main thread each time the frontmost application
    // changes, until the subscription is dropped.
    virtual Subscription observe(std::function<void()> onChange) = 0;
};

} // namespace lorvo
