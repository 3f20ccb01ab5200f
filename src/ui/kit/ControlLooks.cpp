// SPDX-License-Identifier: MIT
#include "ui/kit/ControlLooks.h"

#include "ui/kit/KeyTexts.h"

#include <algorithm>
#include <cmath>

namespace lorvo {

// Turns the state of controls into plain values for painting, and does the arithmetic for row
// layout and slider steps. The look functions draw nothing and keep no state, so a widget can ask
// again whenever hover, selection or enabling changes. Their colours are palette tokens with an
// opacity, and an unset token means clear. SliderSteps does hold data: its constructor settles
// range, step and count, and both conversions rely on them.
double ChordBadgeLook::frameWidth(double textWidth) const {
    return std::max(textWidth + 2 * horizontalPadding, minWidth);
}

double ChordBadgeLook::frameHeight(double textHeight) const { return std::max(textHeight, minHeight); }

ChordBadgeLook chordBadgeLook(const ChordBadge& badge, const KeyboardPresentation& keyboard) {
    ChordBadgeLook look;
    look.text = KeyTexts::badgeText(badge.layer, keyboard);
    look.spokenText = KeyTexts::badgeSpokenText(badge.layer, keyboard);
    look.font = TypeScale::label;
    look.font.weight = FontWeight::semibold;
    // A layer without a trigger keeps the faintest ink even when selected; the fill alone then
    // shows the selection.
    if (badge.layer.trigger)
        look.ink = use(badge.isSelected ? Palette::ink : Palette::inkSecondary);
    else
        look.ink = use(Palette::inkTertiary);
    look.fill = use(badge.isSelected ? Palette::fill : Palette::surface);
    // With a minimum of 40, text 20 wide needs 20 + 2 * 6 = 32 and the badge stays at 40; text 50
    // wide makes it 62.
    look.minWidth = badge.width;
    look.minHeight = badge.height;
    return look;
}

MappingRowIcon mappingRowIcon(const std::optional<MacAction>& action,
                              const std::function<bool(std::string_view bundleID)>& hasIcon) {
    if (!action) return {};
    auto iconOr = [&](std::string_view bundleID, std::string_view fallback) {
        // Calling an empty std::function throws, so a missing lookup is tested first and leads to
        // the fallback symbol.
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
    // The first match wins: a destructive row keeps the danger colour even when it is also muted
    // or selected.
    if (state.isDestructive)
        look.ink = use(Palette::danger);
    else if (state.isMuted)
        look.ink = use(Palette::inkTertiary);
    else if (state.isSelected)
        look.ink = use(Palette::ink);
    else
        look.ink = use(Palette::inkSecondary);
    look.titleWeight = state.isSelected ? FontWeight::medium : FontWeight::regular;
    // Being disabled beats selection and hover for the fill, while the border and title weight
    // below and above still follow the selection.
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

RowSlots sidebarRowSlots(double rowWidth, double leadingWidth, double titleWidth, double trailingWidth) {
    const double spacing = SidebarRowLook::spacing;
    const double margin = SidebarRowLook::horizontalMargin;
    RowSlots parts;
    double x = margin;
    parts.leadingX = x;
    if (leadingWidth > 0) x += leadingWidth + spacing;
    parts.titleX = x;
    // After the title: spacing, the flexible space, and spacing before a trailing view.
    const double trailingRoom = trailingWidth > 0 ? spacing + trailingWidth : 0;
    // With a row of 200, leading 20 and trailing 30, x is 36 and the room is 200 - 8 - 38 - 6 - 8
    // - 36 = 104. A longer title ends at 140, and 8 + 6 + 8 more reaches the trailing view at 162.
    const double room = rowWidth - margin - trailingRoom - SidebarRowLook::minimumGap - spacing - x;
    // In a very narrow row the room is negative, and the title gets 0 instead.
    parts.titleWidth = std::max(0.0, std::min(titleWidth, room));
    parts.trailingX = rowWidth - margin - trailingWidth;
    return parts;
}

RowSlots footerRowSlots(double rowWidth, double leadingWidth, double titleWidth) {
    const double spacing = FooterRowLook::spacing;
    const double margin = FooterRowLook::horizontalMargin;
    RowSlots parts;
    parts.leadingX = margin;
    parts.titleX = margin + (leadingWidth > 0 ? leadingWidth + spacing : 0);
    // In a row of 200 with a leading view of 16, the title starts at 38 and gets at most 200 - 14
    // - 8 - 38 = 140.
    parts.titleWidth = std::max(0.0, std::min(titleWidth, rowWidth - margin - spacing - parts.titleX));
    parts.trailingX = rowWidth - margin;
    return parts;
}

// A disabled row without a reason has no tooltip and an empty hint.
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
    // Hover has no effect on a chip that is on.
    if (isOn)
        look.fill = use(Palette::prominent);
    else
        look.fill = use(isHovering ? Palette::fill : Palette::surface);
    look.ink = use(isOn ? Palette::onProminent : Palette::inkSecondary);
    return look;
}

SwitchLook appSwitchLook(bool isOn, bool isEnabled) {
    SwitchLook look;
    look.track = use(isOn ? Palette::prominent : Palette::fill);
    look.knob = use(isOn ? Palette::onProminent : Palette::inkSecondary);
    if (!isOn) look.trackBorder = {use(Palette::hairlineStrong), 0.5};
    look.opacity = isEnabled ? 1.0 : 0.45;
    return look;
}

SliderSteps::SliderSteps(double lower, double upper, double step)
    : lower_(std::min(lower, upper)), upper_(std::max(lower, upper)), step_(step) {
    const double span = upper_ - lower_;
    // Written as a negation so that a NaN span also ends here, with the lower end as the only
    // position.
    if (!(span > 0)) {
        count_ = 0;
    } else if (!(step_ > 0)) {
        // Without a usable step the range is cut into 1000 equal parts: 0 to 1 moves by 0.001.
        count_ = continuousPositions;
        step_ = span / continuousPositions;
    } else {
        // Whole steps that fit; the upper end is a position of its own when it is not on a step.
        const double steps = std::floor(span / step_ + 1e-9);
        // The cap comes before the cast, so a tiny step cannot overflow int.
        count_ = static_cast<int>(std::min(steps, static_cast<double>(continuousPositions * 100)));
        // A step larger than the range fits zero times; one position beyond the first leaves the
        // two ends.
        if (count_ < 1) count_ = 1;
        // From 0 to 10 by 3, three steps fit and 1 is left over, so the count becomes 4 and the
        // values are 0, 3, 6, 9 and 10. The tolerance keeps rounding error from adding a position.
        if (span - count_ * step_ > 1e-9 * span) ++count_;
    }
}

double SliderSteps::value(int position) const {
    if (position <= 0 || count_ == 0) return lower_;
    // The last position returns the upper end itself; in that example position 4 gives 10, not 12.
    if (position >= count_) return upper_;
    return std::min(upper_, lower_ + position * step_);
}

int SliderSteps::position(double value) const {
    // The negated test also sends NaN to position 0.
    if (count_ == 0 || !(value > lower_)) return 0;
    if (value >= upper_) return count_;
    // The upper end may be less than a step past the last whole step: compare with both neighbours.
    const int below = std::clamp(static_cast<int>(std::floor((value - lower_) / step_)), 0, count_ - 1);
    // From 0 to 10 by 3, 9.4 is 0.4 from 9 and 0.6 from 10, so it takes position 3, while 9.6
    // takes 4. A tie such as 1.5 goes to the lower one.
    return value - this->value(below) <= this->value(below + 1) - value ? below : below + 1;
}

SliderLook appSliderLook(bool isEnabled) {
    SliderLook look;
    look.filledTrack = use(Palette::prominent);
    look.emptyTrack = use(Palette::fill);
    look.knob = use(Palette::ink);
    look.knobBorder = {use(Palette::hairlineStrong), 0.5};
    look.opacity = isEnabled ? 1.0 : 0.45;
    return look;
}

PrimaryButtonLook primaryButtonLook(bool isHovering) {
    PrimaryButtonLook look;
    // The resting fill is slightly translucent, which is what leaves hover room to brighten it.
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
    // A disabled button keeps full scale even when the state says pressed.
    look.scale = state.isEnabled && state.isPressed ? 0.97 : 1.0;
    look.pressAnimation = state.reduceMotion ? 0.0 : Motion::press.duration;
    return look;
}

} // namespace lorvo
