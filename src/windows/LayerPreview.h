// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "model/Layer.h"
#include "model/TrackpadGesture.h"
#include "model/TriggerKey.h"
#include "ui/kit/KeyboardPresentation.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

class AppModel;

// The panel's memory of the preview: the layer whose chip was clicked last
// and the chip under the pointer. Never reset, so the choice survives closing
// and reopening the panel.
struct LayerPreviewState {
    std::optional<UUID> previewedLayerID;
    std::optional<UUID> hoveredLayerID;
};

// One layer's chip above the keyboard.
struct LayerChip {
    enum class Fill { none, selection, hover };

    UUID id;
    std::string name;
    // The trigger's glyph text; none for a layer without trigger.
    std::optional<std::string> trigger;
    bool isPreviewed = false;
    Fill fill = Fill::none;

    friend bool operator==(const LayerChip&, const LayerChip&) = default;
};

// One assigned swipe direction under the keyboard.
struct SwipeTileContent {
    TrackpadGesture gesture = TrackpadGesture::up;
    std::string_view symbol;
    std::string_view title;
    std::string mappingText;
    // Whose application icon stands before the mapping text; none for
    // mappings without one and icons the cache cannot supply.
    std::optional<std::string> iconBundleID;

    friend bool operator==(const SwipeTileContent&, const SwipeTileContent&) = default;
};

// What the panel's layer preview shows, worked out afresh on each redraw for
// the frontmost application: the chips, the previewed layer's keys and count,
// and its swipes.
class LayerPreview {
public:
    // The look, in points.
    static constexpr double keyboardWidth = 432;
    static constexpr double spacing = 10;
    static constexpr double chipSpacing = 4;
    static constexpr double chipLabelSpacing = 6;
    static constexpr double chipPadding = 8;
    static constexpr double chipHeight = 26;
    static constexpr double chipCornerRadius = 8;
    static constexpr double chipFontSize = 12;
    static constexpr double countSpacerMinimum = 8;
    static constexpr double countTrailingPadding = 8;
    static constexpr double countFontSize = 11;
    static constexpr double tileHeight = 32;
    static constexpr double tileSpacing = 8;
    static constexpr double tilePadding = 8;
    static constexpr double tileCornerRadius = 8;
    static constexpr double tileArrowWidth = 12;
    static constexpr double tileIconSize = 16;
    static constexpr double tileMinimumColumnWidth = 10;
    static constexpr std::size_t maximumTileColumns = 2;

    static constexpr std::string_view normalKeys = "Normal keys";
    static constexpr std::string_view hyper = "Hyper";

    // Whether an application's icon is at hand, by bundle identifier.
    using IconAvailability = std::function<bool(std::string_view bundleID)>;

    // The profile's triggered layers; without any, its base layer when that
    // maps keys or swipes in the frontmost application; else none.
    static std::vector<Layer> chipLayers(const AppModel& model);
    // "Normal keys", "Hyper", "1 key", "12 keys".
    static std::string countTextFor(std::size_t mappedKeys, LayerOutputMode outputMode);
    // None when there is no chip: the panel then leaves the section out.
    static std::optional<LayerPreview> make(const AppModel& model, const LayerPreviewState& state,
                                            const KeyboardPresentation& keyboard, const IconAvailability& hasIcon);

    // A click on a chip. Whether it changed the stored choice (the panel then
    // re-fits); a click on the chip already chosen changes nothing.
    static bool choose(LayerPreviewState& state, const UUID& layerID);

    // The chip row: every chip with its name when the row fits the width on
    // offer, else only the previewed chip with its name.
    enum class ChipRow { full, compact };
    // What one chip's label needs, measured in its font.
    struct ChipTextWidths {
        double trigger = 0; // 0 for none
        double name = 0;
    };
    static double chipWidth(const ChipTextWidths& texts, bool showsName);
    // The full row's width when it fits `offered`, else the compact one.
    static ChipRow chipRow(const std::vector<ChipTextWidths>& chips, double offered);
    static bool showsName(const LayerChip& chip, ChipRow row) { return row == ChipRow::full || chip.isPreviewed; }
    // The width the panel's content leaves the chips beside the count text.
    static double chipRowOffer(double contentWidth, double countWidth);

    std::vector<LayerChip> chips;
    Layer layer;
    std::string countText;
    Mappings mappings;
    std::optional<TriggerKey> triggerKey;
    std::vector<SwipeTileContent> tiles;

    // One column for one swipe, two for more.
    std::size_t tileColumns() const { return std::min(tiles.size(), maximumTileColumns); }
};

} // namespace lorvo
