// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace lorvo {

// The open windows of the session's applications. Main thread.
class ApplicationWindows {
public:
    virtual ~ApplicationWindows() = default;

    // Brings the topmost open window of the application with that identifier
    // (on Linux, its desktop-file id) to the front and gives it the focus,
    // switching to the desktop it is on. False when the application has no
    // window open, or there is no window system to ask: then it is started.
    virtual bool activate(std::string_view applicationID) = 0;
};

} // namespace lorvo
