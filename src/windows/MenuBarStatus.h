#pragma once

#include "app/LorvoProblem.h"
#include "windows/StatusItem.h"

#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

class AppModel;

// How the status item shows the state of the remapper: its image, whether it
// looks disabled and its tooltip.
struct MenuBarStatus {
    StatusItemImage image = StatusItemImage::mark;
    bool isDisabled = false;
    std::string toolTip;

    // A missing permission wins over the switch, the switch over a problem.
    static MenuBarStatus of(std::string_view appName, bool isTrusted, bool isEnabled, bool isActive,
                            std::optional<LorvoProblem> problem);
    // From the model's last refresh and the enable switch as stored now.
    static MenuBarStatus of(const AppModel& model, std::string_view appName);
    // What follows the application's name in the tooltip.
    static std::string statusSuffix(bool isTrusted, bool isEnabled, std::optional<LorvoProblem> problem);

    friend bool operator==(const MenuBarStatus&, const MenuBarStatus&) = default;
};

} // namespace lorvo
