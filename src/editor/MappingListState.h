// SPDX-License-Identifier: MIT
#pragma once

#include "model/LayerMapping.h"
#include "model/TrackpadGesture.h"
#include "ui/kit/ControlLooks.h"
#include "ui/kit/KeyboardPresentation.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvo {

class AppModel;

// What the layer page's list of mappings shows for the set being edited (the
// selected layer's own entries, or its selected application override's): the
// header's title and count, the empty text, and one entry per own key
// mapping, in key-name order, followed by one per own swipe, in the fixed
// order up, down, left, right. Inherited entries are left to the pictures.
class MappingListState {
public:
    static constexpr std::string_view layerTitle = "Mappings";
    static constexpr std::string_view overrideTitle = "App overrides";
    static constexpr std::string_view layerEmptyText = "No mappings yet. Select a key to add one.";
    static constexpr std::string_view overrideEmptyText =
        "Everything uses Default. Select a key to customize it for this app.";
    static constexpr std::string_view addMappingTitle = "Add mapping";
    static constexpr std::string_view addMappingSymbol = "plus";
    static constexpr std::string_view addMappingTooltip = "Choose a key, including keys outside the keyboard view";
    static constexpr std::string_view notShownSuffix = " · Not shown on this keyboard";

    struct KeyEntry {
        std::string key;
        MappingRow row;
        // The mapping's label alone, without the suffix of a key not drawn.
        std::string tooltip;
        bool isSelected = false;
    };
    struct GestureEntry {
        TrackpadGesture gesture;
        std::string symbol;   // "arrow.up" …
        std::string title;    // the mapping's glyph text
        std::string subtitle; // "Swipe up" …
        bool isSelected = false;
    };

    // `drawnKeys`: the key names the current keyboard shape draws.
    MappingListState(const AppModel& model, const KeyboardPresentation& keyboard, std::set<std::string> drawnKeys);
    // Over the presentation's current shape.
    MappingListState(const AppModel& model, const KeyboardPresentation& keyboard);

    const std::string& title() const { return title_; }
    // "12 keys · 2 gestures", "1 key", "0 keys".
    std::string countText() const;
    // None while there is something to list.
    std::optional<std::string> emptyText() const;
    const std::vector<KeyEntry>& keyEntries() const { return keys_; }
    const std::vector<GestureEntry>& gestureEntries() const { return gestures_; }
    std::size_t entryCount() const { return keys_.size() + gestures_.size(); }

    // The "Add mapping" chooser's selection: the one selected key, else empty.
    static std::string chooserSelection(const AppModel& model);

private:
    std::string title_;
    bool isOverride_ = false;
    std::vector<KeyEntry> keys_;
    std::vector<GestureEntry> gestures_;
};

// The adaptive grid the entries flow in, left to right and then down: as many
// columns of at least 180 as fit the width, 16 apart, sharing the width.
struct MappingGrid {
    static constexpr double minimumColumnWidth = 180;
    static constexpr double columnSpacing = 16;
    static constexpr double rowSpacing = 6;
    static constexpr double padding = 16;
    static constexpr double cornerRadius = 20;

    struct Item {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        friend bool operator==(const Item&, const Item&) = default;
    };

    // For the grid's inner width (the card's width less its padding); always at least one.
    static std::size_t columns(double width);
    static double columnWidth(double width);
    // Where each item lies inside the padding, for the items' own heights:
    // each row is as tall as its tallest item.
    static std::vector<Item> layout(const std::vector<double>& heights, double width);
    // The height of those rows, padding excluded.
    static double contentHeight(const std::vector<double>& heights, double width);
};

// A click on a swipe, in the list or on the trackpad picture: the key
// selection empties first (its rule runs), then the swipe is selected.
void selectGesture(AppModel& model, TrackpadGesture gesture);

} // namespace lorvo
