// SPDX-License-Identifier: MIT
#pragma once

#include "model/Layer.h"
#include "model/MacAction.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

class KeyboardPresentation;

// A colour as a view uses it: a token at an opacity, or clear (no token).
struct ColorUse {
    const PaletteColor* token = nullptr;
    double opacity = 1.0;

    bool isClear() const { return token == nullptr; }
    friend bool operator==(const ColorUse& a, const ColorUse& b) {
        if (a.isClear() || b.isClear()) return a.isClear() == b.isClear();
        return *a.token == *b.token && a.opacity == b.opacity;
    }
};

inline ColorUse use(const PaletteColor& token, double opacity = 1.0) { return {&token, opacity}; }

// A line drawn inside a shape's outline; clear colour means no line.
struct StrokeUse {
    ColorUse color;
    double width = 0;
    friend bool operator==(const StrokeUse&, const StrokeUse&) = default;
};

// The lozenge that shows how a layer is triggered.
struct ChordBadge {
    Layer layer;
    bool isSelected = false;
    double width = 0;  // minimum
    double height = 0; // minimum
};

struct ChordBadgeLook {
    std::string text;
    // The trigger in words, for assistive technology.
    std::string spokenText;
    FontToken font;
    ColorUse ink;
    ColorUse fill;
    double horizontalPadding = 6;
    double cornerRadius = 12;
    double minWidth = 0;
    double minHeight = 0;

    // The badge's size around a single line of text measuring `textWidth` × `textHeight`:
    // the given width and height are minimums, so a long trigger widens the badge.
    double frameWidth(double textWidth) const;
    double frameHeight(double textHeight) const;
};

ChordBadgeLook chordBadgeLook(const ChordBadge& badge, const KeyboardPresentation& keyboard);

// One mapping as a line from source key to destination.
struct MappingRow {
    std::string source;
    std::string destination;
    std::optional<std::string> caption;
    std::optional<MacAction> macAction;

    // The caption when there is one, never the destination then.
    const std::string& shownText() const { return caption ? *caption : destination; }
};

// What stands before the row's text for a Mac action.
struct MappingRowIcon {
    enum class Kind { none, applicationIcon, symbol };
    Kind kind = Kind::none;
    std::string bundleID; // applicationIcon: whose icon
    std::string symbol;   // symbol: the symbol's name, drawn in inkSecondary

    friend bool operator==(const MappingRowIcon&, const MappingRowIcon&) = default;
};

struct MappingRowMetrics {
    static constexpr double spacing = 6;
    static constexpr double keycapSize = 24;
    static constexpr double keycapLegendSize = 10;
    static constexpr std::string_view arrowSymbol = "arrow.right";
    static constexpr double arrowPointSize = 8; // semibold, inkTertiary
    static constexpr double iconSize = 18;
    static constexpr std::string_view shortcutsBundleID = "com.apple.shortcuts";
};

// `hasIcon` says whether the application icon cache holds an icon for a bundle identifier.
MappingRowIcon mappingRowIcon(const std::optional<MacAction>& action,
                              const std::function<bool(std::string_view bundleID)>& hasIcon);

// Sidebar rows (layer list, profile section, the add row).
struct SidebarRowState {
    bool isSelected = false;
    bool isMuted = false;
    bool isDestructive = false;
    bool isEnabled = true;
    bool isHovering = false;
    bool isFocused = false;
};

struct SidebarRowLook {
    ColorUse ink;
    FontWeight titleWeight = FontWeight::regular;
    ColorUse fill;
    StrokeUse border;
    StrokeUse focusRing;
    double opacity = 1;
    bool actionRuns = true;
    static constexpr double spacing = 8;
    static constexpr double minimumGap = 6; // the flexible space never gets narrower
    static constexpr double horizontalMargin = 8;
    static constexpr double standardHeight = 38;
    static constexpr double standardCornerRadius = 12;
};

SidebarRowLook sidebarRowLook(const SidebarRowState& state);

// Where a sidebar row places its parts, left to right, in a row `rowWidth`
// wide: the leading view, the title, a flexible space and the trailing view,
// 8 apart inside margins of 8. A width of 0 means the view is absent and takes
// no spacing. The title gets what is left once the flexible space has its 6,
// so a long title is cut while the trailing view keeps its place.
struct RowSlots {
    double leadingX = 0;
    double titleX = 0;
    double titleWidth = 0;
    double trailingX = 0;
    friend bool operator==(const RowSlots&, const RowSlots&) = default;
};

RowSlots sidebarRowSlots(double rowWidth, double leadingWidth, double titleWidth, double trailingWidth);
// The footer row's parts: leading view, title, a flexible space of at least 0; margins 14.
RowSlots footerRowSlots(double rowWidth, double leadingWidth, double titleWidth);

// The add row's tooltip title (absent: no tooltip) and accessibility hint.
struct SidebarAddRowHelp {
    std::optional<std::string> tooltip;
    std::string hint;
    friend bool operator==(const SidebarAddRowHelp&, const SidebarAddRowHelp&) = default;
};

SidebarAddRowHelp sidebarAddRowHelp(bool isEnabled, const std::optional<std::string>& reason);

struct FooterRowLook {
    ColorUse ink;
    ColorUse fill;
    static constexpr double spacing = 8;
    static constexpr double horizontalMargin = 14;
};

FooterRowLook footerRowLook(bool isHovering);

struct CycleChipLook {
    ColorUse fill;
    ColorUse ink;
    double detailOpacity = 0.8;
    static constexpr double spacing = 3;
    static constexpr double verticalMargin = 5;
    static constexpr double cornerRadius = 14;
    // Only a change of isOn animates, never one of hover alone.
    static constexpr AnimationToken onAnimation = Motion::highlight;
};

CycleChipLook cycleChipLook(bool isOn, bool isHovering);

// The small switch: a track tinted prominent while on, with its knob.
struct SwitchLook {
    ColorUse track;
    ColorUse knob;
    StrokeUse trackBorder;
    double opacity = 1;
    static constexpr double width = 30;
    static constexpr double height = 17;
    static constexpr double knobInset = 1.5;
};

SwitchLook appSwitchLook(bool isOn, bool isEnabled);

// A slider's values over a closed range in steps: the positions a slider
// with whole-number positions can take, and the value at each. A step that
// is not positive, or larger than the range, leaves the range's two ends.
class SliderSteps {
public:
    SliderSteps(double lower, double upper, double step);

    int count() const { return count_; } // positions beyond the first
    double value(int position) const;
    // The nearest position of a value, the range's ends for values outside it.
    int position(double value) const;
    double lower() const { return lower_; }
    double upper() const { return upper_; }

    static constexpr int continuousPositions = 1000;

private:
    double lower_;
    double upper_;
    double step_;
    int count_;
};

struct SliderLook {
    ColorUse filledTrack;
    ColorUse emptyTrack;
    ColorUse knob;
    StrokeUse knobBorder;
    double opacity = 1;
    static constexpr double height = 17;
    static constexpr double trackHeight = 4;
    static constexpr double knobDiameter = 13;
};

SliderLook appSliderLook(bool isEnabled);

// The filled main-action button: only hover changes it, never press.
struct PrimaryButtonLook {
    ColorUse fill;
    ColorUse ink;
    FontToken font;
    static constexpr double height = 32;
    static constexpr double horizontalMargin = 14;
    static constexpr double cornerRadius = 14;
};

PrimaryButtonLook primaryButtonLook(bool isHovering);

// The capsule style, prominent or plain.
struct RoundedActionState {
    bool prominent = false;
    bool isEnabled = true;
    bool isPressed = false;
    bool reduceMotion = false;
};

struct RoundedActionLook {
    ColorUse fill;
    ColorUse ink;
    StrokeUse border;
    FontToken font;
    double opacity = 1;
    double scale = 1;
    double pressAnimation = 0; // seconds; 0 changes the scale at once
    bool reactsToPress = true;
    static constexpr double height = 32;
    static constexpr double horizontalMargin = 16;
};

RoundedActionLook roundedActionLook(const RoundedActionState& state);

} // namespace lorvo
