// SPDX-License-Identifier: MIT
#pragma once

#include "model/LayerMapping.h"
#include "model/TriggerKey.h"
#include "ui/kit/ControlLooks.h"
#include "ui/kit/KeyboardGeometry.h"
#include "ui/kit/Keycap.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace lorvo {

class KeyboardPresentation;

// What the drawn keyboard gives each of its key cells.
struct KeyCellInputs {
    const KeyboardPresentation& keyboard;
    const Mappings& mappings;  // the shown layer's own
    const Mappings& inherited; // what earlier layers give the keys it leaves alone
    std::optional<std::string> selected = {};
    std::set<std::string, std::less<>> selectedKeys = {};
    std::string triggerName = {};
    std::optional<TriggerKey> triggerKey = {};
    bool isInteractive = true;
    bool isReadOnly = false;
    bool hasEditingModel = false;
    std::set<std::string, std::less<>> changedKeys = {};
};

// The keycap's second legend.
struct SecondaryLegend {
    std::optional<std::string> text;
    std::optional<std::string> symbol;
    bool above = false;
    bool isMapping = false;
    friend bool operator==(const SecondaryLegend&, const SecondaryLegend&) = default;
};

SecondaryLegend secondaryLegend(const KeyboardGeometry::Key& key, const LayerMapping* shown,
                                const KeyboardPresentation& keyboard);

// The small mark at the top-trailing corner of a key changed since the last save.
struct ChangeBadge {
    static constexpr std::string_view symbol = "diamond.fill";
    static constexpr double pointSize = 5;
    static constexpr double padding = 4;
    ColorUse color;
    friend bool operator==(const ChangeBadge&, const ChangeBadge&) = default;
};

std::optional<ChangeBadge> changeBadge(const KeyboardGeometry::Key& key, bool hasOwnMapping,
                                       const std::set<std::string, std::less<>>& changedKeys);

// The explanation an interactive key gives before its mapping's text.
std::optional<std::string> keyHelpText(const KeyboardGeometry::Key& key, const LayerMapping* own,
                                       const LayerMapping* inherited, bool isTrigger, const KeyCellInputs& inputs);

// Everything one key cell shows and does.
struct KeyCell {
    Keycap keycap;
    std::optional<ChangeBadge> badge;
    // The bundle identifier whose icon stands as the secondary legend, if any.
    std::optional<std::string> iconBundleID;
    double hitRadius = 0;  // the outline clicks follow, notch as the keycap's
    bool isButton = false; // clickable and focusable, with the labels below
    bool hasMenu = false;
    bool isSelected = false;
    std::string accessibilityLabel;
    std::string accessibilityValue;
    std::string help; // empty: no tooltip
};

KeyCell keyCell(const KeyboardGeometry::Key& key, double width, double height, double unit, double notch,
                const KeyCellInputs& inputs);

// The pressed look of a key button.
struct KeyPressLook {
    double offsetDown = 0;
    double opacity = 1;
    friend bool operator==(const KeyPressLook&, const KeyPressLook&) = default;
};

KeyPressLook keyPressLook(bool isPressed, bool reduceMotion);

struct KeyFocusRing {
    KeyFocusRing() = delete;
    static constexpr double cornerRadius = 6;
    static constexpr double lineWidth = 2;
    static constexpr double outset = 3;
};

} // namespace lorvo
