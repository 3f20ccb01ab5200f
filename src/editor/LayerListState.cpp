// SPDX-License-Identifier: MIT
#include "editor/LayerListState.h"

#include <algorithm>
#include <set>
#include <utility>

namespace lorvo {

// Turns its own copy of one profile into the sidebar's layer rows, context menu entries and
// removal question. The number of triggered layers is taken once, at construction, and both the
// detail text and the Duplicate entry measure it against the limit, so a changed profile needs a
// new object.
LayerListState::LayerListState(Profile profile, std::optional<UUID> selectedLayerID)
    : profile_(std::move(profile)), selected_(selectedLayerID), triggered_(profile_.triggeredLayers().size()) {}

std::string LayerListState::detail() const { return std::to_string(triggered_) + "/" + std::to_string(layerLimit); }

std::vector<LayerListState::Row> LayerListState::rows() const {
    // A pair marks both of its layers, and the set absorbs a layer that occurs in several pairs.
    std::set<UUID> sharing;
    for (const auto& [earlier, later] : profile_.layerPairsSharingTrigger()) {
        sharing.insert(earlier.id);
        sharing.insert(later.id);
    }
    std::vector<Row> rows;
    for (const Layer& layer : profile_.layers) {
        const std::size_t count = layer.mappings.size() + layer.gestures.size();
        // With 3 mappings and 2 gestures the row shows 5; with neither it gets nullopt, not 0.
        rows.push_back({layer.id, layer.name, selected_ == layer.id, sharing.contains(layer.id),
                        count == 0 ? std::nullopt : std::optional(count)});
    }
    return rows;
}

std::vector<ContextMenuItem<LayerListState::Command>> LayerListState::menu(const Layer& layer) const {
    std::vector<ContextMenuItem<Command>> items{{Command::duplicate, "Duplicate", triggered_ < layerLimit}};
    if (layer.trigger) items.push_back({Command::remove, "Remove layer…", true, true, true});
    return items;
}

Confirmation LayerListState::removal(const Layer& layer) {
    const std::size_t count = layer.mappings.size();
    std::string title = "Remove “" + layer.name + "”";
    if (count == 0)
        title += "?";
    else
        title += " and its " + std::to_string(count) + (count == 1 ? " mapping?" : " mappings?");
    return {std::move(title), {}, "Remove layer"};
}

} // namespace lorvo
