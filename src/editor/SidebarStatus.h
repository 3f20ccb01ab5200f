// SPDX-License-Identifier: MIT
#pragma once

#include "app/LorvoProblem.h"

#include <optional>
#include <string>

namespace lorvo {

class AppModel;

// The status line at the top of the editor's sidebar: a text and the colour
// of the dot beside the application's name.
struct SidebarStatus {
    enum class Dot { orange, green, tertiary };

    std::string text;
    Dot dot = Dot::tertiary;

    // A missing permission wins over the switch; the switch over a problem.
    static SidebarStatus of(bool isTrusted, bool isEnabled, std::optional<LorvoProblem> problem, bool isActive);
    // From the model's last refresh and the enable switch as stored now.
    static SidebarStatus of(const AppModel& model);

    friend bool operator==(const SidebarStatus&, const SidebarStatus&) = default;
};

} // namespace lorvo
