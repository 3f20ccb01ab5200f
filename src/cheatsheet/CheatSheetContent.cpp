// SPDX-License-Identifier: MIT
#include "cheatsheet/CheatSheetContent.h"

#include "ui/kit/KeyTexts.h"

#include <algorithm>

namespace lorvo {

// Gathers what the sheet displays into one value. make() first picks the layer through
// shownLayer(), then fills in the entries, name, trigger and legend from it; trackpadSize() works
// from the stored keyboard width alone. An index that is negative or past the last layer counts as
// no index. A valid index wins even if its layer has no trigger, while the fallback takes only a
// layer with one.
std::optional<Layer> CheatSheetContent::shownLayer(const Profile& profile, std::optional<int> activeLayerIndex) {
    if (activeLayerIndex && *activeLayerIndex >= 0 &&
        static_cast<std::size_t>(*activeLayerIndex) < profile.layers.size()) {
        return profile.layers[static_cast<std::size_t>(*activeLayerIndex)];
    }
    for (const Layer& layer : profile.layers) {
        if (layer.trigger) return layer;
    }
    return std::nullopt;
}

std::string CheatSheetContent::mappedKeysText(std::size_t mappedKeys) {
    return std::to_string(mappedKeys) + (mappedKeys == 1 ? " mapped key" : " mapped keys");
}

CheatSheetContent CheatSheetContent::make(const AppModel& model, std::optional<int> activeLayerIndex,
                                          double keyboardWidth, const KeyboardPresentation& keyboard) {
    CheatSheetContent content;
    content.keyboardWidth = keyboardWidth;
    content.layer = shownLayer(model.profileStore().manualProfile(), activeLayerIndex);
    if (content.layer) {
        const Layer& layer = *content.layer;
        content.mappings = model.frontmostMappings(layer);
        content.gestures = model.frontmostGestures(layer);
        content.name = layer.name;
        // Without a trigger the label keeps its default, noTrigger, and triggerKey stays empty.
        if (layer.trigger) {
            content.keycapLabel = KeyTexts::glyphText(*layer.trigger, keyboard);
            content.triggerKey = layer.trigger->key;
        }
        content.legendDetail = std::string(layer.outputMode == LayerOutputMode::layer ? useNormally : hyperShortcuts);
    }
    // Outside the block on purpose: without a layer the mappings are empty and the text reads "0
    // mapped keys".
    content.countText = mappedKeysText(content.mappings.size());
    return content;
}

OverlaySize CheatSheetContent::trackpadSize() const {
    // A keyboard 480 wide gives 220.8 by about 160.3, caption included; the cap takes effect from
    // about 696.
    const double width = std::min(trackpadWidthRatio * keyboardWidth, widestTrackpad);
    return {width, width / trackpadAspectRatio + trackpadCaptionHeight};
}

} // namespace lorvo
