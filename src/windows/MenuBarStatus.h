// SPDX-License-Identifier: MIT
#pragma once

#include "app/LorvoProblem.h"
#include "windows/StatusItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The tray's tone on a desktop (the XDG_CURRENT_DESKTOP list) whose settings
// portal reports `colorScheme` (0 no preference, 1 dark, 2 light; none when
// there is no portal), where the tray cannot be looked at: Plasma and LXQt
// draw their panels in the scheme they report, GNOME's top bar is dark;
// anything else is unknown.
PanelTone panelToneFor(std::string_view currentDesktop, std::optional<std::uint32_t> colorScheme);

// The tone of a tray that names the colour its icons are drawn in
// (components from 0 to 1): a light ink stands on a dark panel.
PanelTone panelToneOfInk(double red, double green, double blue);
// The tone of a tray from what its background shows (0xAARRGGBB pixels, the
// icons on it among them): the lightness most of it has; unknown without pixels.
PanelTone panelToneOfBackground(const std::vector<std::uint32_t>& pixels);

} // namespace lorvo
