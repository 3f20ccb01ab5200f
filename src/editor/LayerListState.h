// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "editor/ContextMenuItem.h"
#include "model/Profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// What the sidebar's layer section shows for the current profile: the
// "Layers" detail, one row per layer, the "New layer" row, each row's context
// menu and the question before a layer is removed.
class LayerListState {
public:
    static constexpr std::size_t layerLimit = 6;
    static constexpr std::string_view limitReason =
        "This profile already has 6 layers. Create another profile to add more.";
    static constexpr std::string_view sharedTriggerWarning =
        "This trigger is also used by another layer. Only one layer will activate.";

    struct Row {
        UUID id;
        std::string title;
        bool isSelected = false;
        bool showsSharedTriggerWarning = false;
        // Key mappings and swipes; none when the layer has neither.
        std::optional<std::size_t> mappingCount;

        friend bool operator==(const Row&, const Row&) = default;
    };
    enum class Command { duplicate, remove };

    LayerListState(Profile profile, std::optional<UUID> selectedLayerID);

    std::size_t triggeredLayerCount() const { return triggered_; }
    // "2/6".
    std::string detail() const;
    bool canAddLayer() const { return triggered_ < layerLimit; }
    std::vector<Row> rows() const;
    std::vector<ContextMenuItem<Command>> menu(const Layer& layer) const;

    // The question before `layer` is removed: its name and how many key
    // mappings go with it (swipes and applications are not counted).
    static Confirmation removal(const Layer& layer);

private:
    Profile profile_;
    std::optional<UUID> selected_;
    std::size_t triggered_ = 0;
};

} // namespace lorvo
