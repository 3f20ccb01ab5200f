// SPDX-License-Identifier: MIT
#pragma once

#include "history/ProfileHistoryBrowser.h"
#include "model/LayerMapping.h"
#include "model/TriggerKey.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lorvo {

// What the read-only keyboard and trackpad of the saved-version preview show:
// the previewed layer of the displayed version in the previewed application
// context, with what it inherits and the keys a restore would change.
struct HistoryPreview {
    Mappings mappings;
    Mappings gestures;
    Mappings inherited;
    std::set<std::string, std::less<>> changedKeys;
    std::string triggerName;
    std::optional<TriggerKey> triggerKey;

    // The detail column's frame.
    static constexpr double spacing = 16;
    static constexpr double inset = 24;
    static constexpr double maximumColumnWidth = 960;
    static constexpr double maximumKeyboardWidth = 720;
    static constexpr double trackpadRatio = 0.46;

    // None without a displayed version or a previewed layer: the column then
    // holds the version card alone.
    static std::optional<HistoryPreview> of(const ProfileHistoryBrowser& browser);
    static double trackpadWidth(double keyboardWidth) { return keyboardWidth * trackpadRatio; }

    friend bool operator==(const HistoryPreview&, const HistoryPreview&) = default;
};

// One chip of the preview's layer strip.
struct HistoryLayerChip {
    UUID layerID;
    std::string glyph; // the trigger's glyph text, "·" for the base layer
    std::string name;
    bool selected = false;

    friend bool operator==(const HistoryLayerChip&, const HistoryLayerChip&) = default;
};

// One chip of the application picker: "Default" (no identifier), an
// override, or the context kept for an application the layer has no override for.
struct HistoryApplicationChip {
    std::optional<std::string> id;
    std::string name;
    bool selected = false;

    friend bool operator==(const HistoryApplicationChip&, const HistoryApplicationChip&) = default;
};

// The row of pickers above the preview's keyboard.
struct HistoryPickers {
    std::vector<HistoryLayerChip> layers;
    // "Default" first, then the overrides by name as a file manager orders
    // them, then "Removed app"; none when the layer strip fills the row alone.
    std::optional<std::vector<HistoryApplicationChip>> applications;

    static constexpr double rowHeight = 44;
    static constexpr double rowSpacing = 10;
    static constexpr double dividerHeight = 22;
    static constexpr double chipSpacing = 6;
    static constexpr double applicationSpacing = 4;
    static constexpr double glyphBox = 24;
    static constexpr double glyphCornerRadius = 7;
    static constexpr double chipCornerRadius = 12;

    static std::optional<HistoryPickers> of(const ProfileHistoryBrowser& browser);
    // The layer strip's width beside the application picker, for a detail area `width` wide.
    static double stripWidth(double width);
    // The layer strip beside the application picker in an area `width` wide:
    // as wide as its chips (`layers` wide) where the row has the room beside
    // the picker's chips (`applications` wide), else what the row leaves the
    // picker, and never narrower than stripWidth(width).
    static double layerStripWidth(double width, double layers, double applications);

    friend bool operator==(const HistoryPickers&, const HistoryPickers&) = default;
};

} // namespace lorvo
