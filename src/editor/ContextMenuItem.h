// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace lorvo {

// One entry of a context menu as the sidebar decides it; the widget builds
// the menu from a list of these.
template <typename Command> struct ContextMenuItem {
    Command command;
    std::string title;
    bool isEnabled = true;
    bool isDestructive = false;
    // A divider comes before this entry.
    bool dividerBefore = false;

    friend bool operator==(const ContextMenuItem&, const ContextMenuItem&) = default;
};

// A question before a destructive step: the title, an optional message, the
// destructive button's title; the other button is always "Cancel".
struct Confirmation {
    std::string title;
    std::string message;
    std::string confirmTitle;

    friend bool operator==(const Confirmation&, const Confirmation&) = default;
};

} // namespace lorvo
