#include "ui/kit/ControlLooks.h"

#include "ui/kit/KeyTexts.h"

#include <algorithm>

namespace lorvo {

double ChordBadgeLook::frameWidth(double textWidth) const {
    return std::max(textWidth + 2 * horizontalPadding, minWidth);
}

double ChordBadgeLook::frameHeight(double textHeight) const { return std::max(textHeight, minHeight); }

ChordBadgeLook chordBadgeLook(const ChordBadge& badge, const KeyboardPresentation& keyboard) {
    ChordBadgeLook look;
    look.text = KeyTexts::badgeText(badge.layer, keyboard);
    look.font = TypeScale::label;
    look.font.weight = FontWeight::semibold;
    if (badge.layer.trigger)
        look.ink = use(badge.isSelected ? Palette::ink : Palette::inkSecondary);
    else
        look.ink = use(Palette::inkTertiary);
    look.fill = use(badge.isSelected ? Palette::fill : Palette::surface);
    look.minWidth = badge.width;
    look.minHeight = badge.height;
    return look;
}

MappingRowIcon mappingRowIcon(const std::optional<MacAction>& action,
                              const std::function<bool(std::string_view bundleID)>& hasIcon) {
    if (!action) return {};
    auto iconOr = [&](std::string_view bundleID, std::string_view fallback) {
        if (hasIcon && hasIcon(bundleID))
            return MappingRowIcon{MappingRowIcon::Kind::applicationIcon, std::string(bundleID), {}};
        return MappingRowIcon{MappingRowIcon::Kind::symbol, {}, std::string(fallback)};
    };
    switch (action->kind()) {
    case MacAction::Case::application: return iconOr(action->asApplication()->id, "app");
    case MacAction::Case::shortcut: return iconOr(MappingRowMetrics::shortcutsBundleID, "square.stack.3d.up");
    case MacAction::Case::file: return {MappingRowIcon::Kind::symbol, {}, "folder"};
    case MacAction::Case::url: return {MappingRowIcon::Kind::symbol, {}, "link"};
    }
    return {};
}

SidebarRowLook sidebarRowLook(const SidebarRowState& state) {
    SidebarRowLook look;
    if (state.isDestructive)
        look.ink = use(Palette::danger);
    else if (state.isMuted)
        look.ink = use(Palette::inkTertiary);
    else if (state.isSelected)
        look.ink = use(Palette::ink);
    else
        look.ink = use(Palette::inkSecondary);
    look.titleWeight = state.isSelected ? FontWeight::medium : FontWeight::regular;
    if (!state.isEnabled)
        look.fill = {};
    else if (state.isSelected)
        look.fill = use(Palette::selection);
    else if (state.isHovering)
        look.fill = use(Palette::hover);
    if (state.isSelected) look.border = {use(Palette::hairlineStrong, 0.5), 0.5};
    if (state.isFocused) look.focusRing = {use(Palette::accent), 2};
    look.opacity = state.isEnabled ? 1.0 : 0.45;
    look.actionRuns = state.isEnabled;
    return look;
}

SidebarAddRowHelp sidebarAddRowHelp(bool isEnabled, const std::optional<std::string>& reason) {
    if (isEnabled) return {};
    return {reason, reason.value_or(std::string())};
}

FooterRowLook footerRowLook(bool isHovering) {
    FooterRowLook look;
    look.ink = use(isHovering ? Palette::ink : Palette::inkSecondary);
    if (isHovering) look.fill = use(Palette::hover);
    return look;
}

CycleChipLook cycleChipLook(bool isOn, bool isHovering) {
    CycleChipLook look;
    if (isOn)
        look.fill = use(Palette::prominent);
    else
        look.fill = use(isHovering ? Palette::fill : Palette::surface);
    look.ink = use(isOn ? Palette::onProminent : Palette::inkSecondary);
    return look;
}

PrimaryButtonLook primaryButtonLook(bool isHovering) {
    PrimaryButtonLook look;
    look.fill = use(Palette::prominent, isHovering ? 1.0 : 0.92);
    look.ink = use(Palette::onProminent);
    look.font = TypeScale::body;
    look.font.weight = FontWeight::medium;
    return look;
}

RoundedActionLook roundedActionLook(const RoundedActionState& state) {
    RoundedActionLook look;
    look.fill = use(state.prominent ? Palette::prominent : Palette::fill);
    look.ink = use(state.prominent ? Palette::onProminent : Palette::ink);
    look.border = {use(Palette::hairlineStrong, 0.4), 0.5};
    look.font = TypeScale::label;
    look.opacity = state.isEnabled ? 1.0 : 0.4;
    look.reactsToPress = state.isEnabled;
    look.scale = state.isEnabled && state.isPressed ? 0.97 : 1.0;
    look.pressAnimation = state.reduceMotion ? 0.0 : Motion::press.duration;
    return look;
}

} // namespace lorvo
