// SPDX-License-Identifier: MIT
#include "editor/ApplicationStripState.h"

#include "app/NaturalOrder.h"
#include "editing/AppModel.h"

namespace lorvo {

// Works out what the strip shows, removes a confirmed override and picks the chip to scroll to.
// ApplicationStripState is a snapshot taken at construction, so it must be built again after the
// model changes. ApplicationStripScroller remembers the last layer and application between calls,
// and builds such a snapshot when it needs the first chip in display order.
ApplicationStripState::ApplicationStripState(const AppModel& model, std::optional<FrontmostApplication> frontmost) {
    const Layer layer = model.selectedLayer();
    const auto& selected = model.selectedApplicationID();
    isDefaultSelected_ = !selected.has_value();
    // An empty optional equals no id, so no chip is marked while Default is selected.
    for (const auto& [id, entry] : layer.applications) chips_.push_back({id, entry.name, selected == id});
    sortByNaturalName(chips_, [](const Chip& chip) -> const std::string& { return chip.name; });

    const auto name = model.selectedApplicationName();
    contextLine_ = name ? "Editing " + *name + " · Unchanged keys use Default" : std::string(defaultContextLine);
    if (frontmost && frontmost->name) {
        activeLine_ = "Active in " + *frontmost->name;
        activeID_ = frontmost->id;
    }
}

void OverrideRemoval::confirm(AppModel& model) {
    if (!pending_) return;
    // Taken out and cleared before the model is touched, so a second confirm does nothing.
    const std::string id = std::move(*pending_);
    pending_.reset();
    Layer layer = model.selectedLayer();
    layer.applications.erase(id);
    model.updateSelectedLayer(layer);
    // Even when the save failed: the context no longer names what is being removed.
    if (model.selectedApplicationID() == id) model.setSelectedApplicationID(std::nullopt);
}

std::optional<ApplicationStripScroller::Request> ApplicationStripScroller::observe(const AppModel& model,
                                                                                   bool reduceMotion) {
    const auto& layerID = model.selectedLayerID();
    const auto& applicationID = model.selectedApplicationID();
    const bool first = !seen_;
    const bool layerChanged = seen_ && layerID != layerID_;
    // The first call counts as an application change but not as a layer change, so an application
    // already selected is scrolled to by the least movement.
    const bool applicationChanged = first || applicationID != applicationID_;
    seen_ = true;
    layerID_ = layerID;
    applicationID_ = applicationID;

    if (layerChanged) {
        std::optional<std::string> target = applicationID;
        if (!target) {
            const ApplicationStripState state(model, std::nullopt);
            if (!state.chips().empty()) target = state.chips().front().id;
        }
        if (!target) return std::nullopt;
        return Request{*target, true, false};
    }
    // Going back to Default within a layer asks for no scrolling.
    if (applicationChanged && applicationID) return Request{*applicationID, false, !reduceMotion};
    return std::nullopt;
}

} // namespace lorvo
