// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/ControlLooks.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"

#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// The shared look of clickable application rows and chips: a white veil while
// the pointer is over it, a slight shrink while pressed, eased out, and no
// shrink and no animation with Reduce Motion on.
struct ApplicationControlMetrics {
    ApplicationControlMetrics() = delete;

    static constexpr double veilCornerRadius = 12;
    static constexpr double hoverVeilOpacity = 0.04;
    static constexpr double pressedScale = 0.96;
    static constexpr AnimationToken pressAnimation = Motion::highlight;
};

struct ApplicationControlLook {
    // White at this opacity over the whole control; 0 is no veil.
    double veilOpacity = 0;
    // About the control's centre.
    double scale = 1;
    // Seconds a change of the press takes, on the ease-out curve; 0 changes it at once.
    double pressAnimation = 0;

    friend constexpr bool operator==(const ApplicationControlLook&, const ApplicationControlLook&) = default;
};

ApplicationControlLook applicationControlLook(bool pressed, bool hovered, bool reduceMotion);

// What an application's icon view shows: the dashed placeholder, inset,
// until the icon is known; the icon itself, edge to edge, once it is.
struct ApplicationIconLook {
    static constexpr std::string_view placeholderSymbol = "app.dashed";

    bool showsPlaceholder = true;
    double inset = 3;

    friend constexpr bool operator==(const ApplicationIconLook&, const ApplicationIconLook&) = default;
};

ApplicationIconLook applicationIconLook(bool hasIcon);

// The chip that names one application context: an application override by
// its icon and name, or the layer's own mappings by the keyboard symbol.
struct ApplicationContextButtonLook {
    static constexpr double spacing = 7;
    static constexpr double iconSize = 22;
    static constexpr double horizontalPadding = 12;
    static constexpr double verticalPadding = 8;
    static constexpr double cornerRadius = 12;
    static constexpr std::string_view defaultSymbol = "keyboard";

    // The application whose icon leads; none: the keyboard symbol instead.
    std::optional<std::string> iconBundleID;
    FontToken font = TypeScale::label;
    ColorUse ink;
    ColorUse fill;
    // Reported to accessibility as the selected context.
    bool isSelected = false;

    friend bool operator==(const ApplicationContextButtonLook&, const ApplicationContextButtonLook&) = default;
};

ApplicationContextButtonLook applicationContextButtonLook(const std::optional<std::string>& id, bool isSelected);

} // namespace lorvo
