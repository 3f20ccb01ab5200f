// SPDX-License-Identifier: MIT
#include "ui/kit/ApplicationControlLooks.h"

namespace lorvo {

// Turns the state of a control, an icon or a chip into plain values for the painting code, keeping
// no state of its own.
ApplicationControlLook applicationControlLook(bool pressed, bool hovered, bool reduceMotion) {
    ApplicationControlLook look;
    look.veilOpacity = hovered ? ApplicationControlMetrics::hoverVeilOpacity : 0;
    // Reduce Motion overrides the press, so a pressed control then stays at 1; the hover veil is
    // unaffected.
    look.scale = pressed && !reduceMotion ? ApplicationControlMetrics::pressedScale : 1;
    look.pressAnimation = reduceMotion ? 0 : ApplicationControlMetrics::pressAnimation.duration;
    return look;
}

ApplicationIconLook applicationIconLook(bool hasIcon) {
    // A known icon fills its frame; otherwise the defaults apply, a placeholder inset by 3.
    if (hasIcon) return ApplicationIconLook{false, 0};
    return ApplicationIconLook{};
}

ApplicationContextButtonLook applicationContextButtonLook(const std::optional<std::string>& id, bool isSelected) {
    ApplicationContextButtonLook look;
    look.iconBundleID = id;
    look.ink = use(Palette::textPrimary);
    look.fill = isSelected ? use(Palette::rowSelectionFill) : ColorUse{};
    look.isSelected = isSelected;
    return look;
}

} // namespace lorvo
