// SPDX-License-Identifier: MIT
// Two-finger swipe gestures of the active layers.
#include "base/OptionalText.h"
#include "engine/EngineKeys.h"
#include "engine/LayerEngine.h"
#include "model/KeyCatalog.h"

namespace lorvo {

using namespace engine_keys;

std::map<std::string, GestureAssignment> LayerEngine::activeGestureAssignments() {
    std::map<std::string, GestureAssignment> assignments;
    if (!isEnabled) return assignments;

    // Lowest layer first, so that a higher layer's entry replaces a lower one's;
    // the base layer never supplies gestures.
    for (std::size_t i = 0; i < layers_.size() && i < maskedLayerLimit; ++i) {
        const CompiledLayer& layer = layers_[i];
        if (!layer.trigger || (activeMask_ >> i & 1u) == 0) continue;
        for (const auto& [name, mapping] : (*sourceLayers_)[i].gesturesForApplication(optionalView(applicationID_))) {
            if (mapping.isTransparent()) continue;
            assignments.insert_or_assign(
                name, GestureAssignment{.layerID = layer.id, .mapping = mapping, .consumedFlags = layer.consumedFlags});
        }
    }

    // A trigger held for a swipe does not tap on release.
    if (!assignments.empty()) markDownTriggersUsed();
    return assignments;
}

void LayerEngine::performGesture(const GestureAssignment* assignment, EventFlags flags, const Emit& emit) {
    if (!isEnabled) return;
    // The swipe's layer went off since the swipe began.
    if (assignment && !isLayerActive(assignment->layerID)) return;

    // A swipe consumes an armed one-shot layer.
    clearOneShots();
    const int context = assignment ? firstLayerIndex(assignment->layerID) : -1;
    if (context >= 0) {
        if (const Action* action = assignment->mapping.asAction()) {
            if (const KeyBinding* binding = action->asSendKey()) {
                if (const auto code = KeyCatalog::code(binding->key)) {
                    const EventFlags output = KeyMappingTable::modifierFlags(*binding) |
                                              carried(flags, std::nullopt).subtracting(assignment->consumedFlags);
                    emit(SyntheticKey{.keyCode = *code, .flags = output, .isKeyDown = true});
                    emit(SyntheticKey{.keyCode = *code, .flags = output, .isKeyDown = false});
                }
            } else if (!action->asMacAction()) {
                performLayerOrMacAction(*action, context);
            } else if (const Action* inLayers = gestureActionInLayers(*action, context)) {
                // The queue refers to the action where the layers hold it, not to the assignment's copy.
                performLayerOrMacAction(*inLayers, context);
            }
        }
        // A blocked gesture does nothing here: the monitor swallows the swipe.
    }
    refreshActiveLayers(flags, std::nullopt, emit);
}

const Action* LayerEngine::gestureActionInLayers(const Action& action, int context) const {
    const Layer& layer = (*sourceLayers_)[static_cast<std::size_t>(context)];
    const auto find = [&action](const Mappings& gestures) -> const Action* {
        for (const auto& [name, mapping] : gestures) {
            if (const Action* candidate = mapping.asAction(); candidate && *candidate == action) return candidate;
        }
        return nullptr;
    };
    if (applicationID_) {
        if (const auto found = layer.applications.find(*applicationID_); found != layer.applications.end()) {
            if (const Action* inOverride = find(found->second.gestures)) return inOverride;
        }
    }
    return find(layer.gestures);
}

} // namespace lorvo
