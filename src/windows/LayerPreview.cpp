// SPDX-License-Identifier: MIT
#include "windows/LayerPreview.h"

#include "editing/AppModel.h"
#include "ui/kit/ControlLooks.h"
#include "ui/kit/KeyTexts.h"

#include <algorithm>
#include <array>

namespace lorvo {
namespace {

// The texts are views of string literals, which live as long as the program.
struct Direction {
    TrackpadGesture gesture;
    std::string_view symbol;
    std::string_view title;
};

// The order here is the order of the tiles, since make() walks this table and looks each swipe up
// in the layer's gestures.
constexpr std::array<Direction, 4> directions{{
    {TrackpadGesture::up, "arrow.up", "Swipe up"},
    {TrackpadGesture::down, "arrow.down", "Swipe down"},
    {TrackpadGesture::left, "arrow.left", "Swipe left"},
    {TrackpadGesture::right, "arrow.right", "Swipe right"},
}};

// The application whose icon a swipe's output shows: the opened
// application's, the Shortcuts' for a Shortcut; nothing else has one.
std::optional<std::string> iconFor(const LayerMapping& mapping, const LayerPreview::IconAvailability& hasIcon) {
    // A mapping that is no action, or an action that is no Mac action, ends here without an icon.
    const Action* action = mapping.asAction();
    const MacAction* macAction = action ? action->asMacAction() : nullptr;
    if (!macAction) return std::nullopt;
    const MappingRowIcon icon = mappingRowIcon(*macAction, hasIcon);
    if (icon.kind != MappingRowIcon::Kind::applicationIcon) return std::nullopt;
    return icon.bundleID;
}

} // namespace

// If the profile has triggered layers, they alone become chips. Otherwise the first layer without
// a trigger is the single chip, but only if it maps a key or a swipe for the frontmost
// application. An empty result means there is nothing to preview.
std::vector<Layer> LayerPreview::chipLayers(const AppModel& model) {
    const Profile profile = model.profileStore().manualProfile();
    std::vector<Layer> triggered = profile.triggeredLayers();
    if (!triggered.empty()) return triggered;
    const auto base = std::ranges::find_if(profile.layers, [](const Layer& layer) { return !layer.trigger; });
    if (base == profile.layers.end()) return {};
    if (model.frontmostMappings(*base).empty() && model.frontmostGestures(*base).empty()) return {};
    return {*base};
}

// 0 gives a text chosen by the output mode, 1 gives "1 key" and 5 gives "5 keys".
std::string LayerPreview::countTextFor(std::size_t mappedKeys, LayerOutputMode outputMode) {
    if (mappedKeys == 0) return std::string(outputMode == LayerOutputMode::layer ? normalKeys : hyper);
    return std::to_string(mappedKeys) + (mappedKeys == 1 ? " key" : " keys");
}

// Builds the whole preview from the model and the stored choice, changing neither. It returns
// nothing when there are no chips, so a preview that exists has a layer and at least one chip.
std::optional<LayerPreview> LayerPreview::make(const AppModel& model, const LayerPreviewState& state,
                                               const KeyboardPresentation& keyboard, const IconAvailability& hasIcon) {
    const std::vector<Layer> layers = chipLayers(model);
    if (layers.empty()) return std::nullopt;
    // A stored choice that names no chip (another profile, a removed layer)
    // falls back to the first chip and stays stored for when it comes back.
    auto previewed =
        state.previewedLayerID ? std::ranges::find(layers, *state.previewedLayerID, &Layer::id) : layers.end();
    if (previewed == layers.end()) previewed = layers.begin();

    LayerPreview preview;
    preview.layer = *previewed;
    const bool several = layers.size() >= 2;
    for (const Layer& layer : layers) {
        LayerChip chip;
        chip.id = layer.id;
        chip.name = layer.name;
        // A layer without a trigger leaves this text empty, and its chip shows the name only.
        if (layer.trigger) chip.trigger = KeyTexts::glyphText(*layer.trigger, keyboard);
        chip.isPreviewed = layer.id == preview.layer.id;
        // A single chip has nothing to choose from: it is never filled.
        if (several) {
            // The previewed chip is tested first, so pointing at it does not replace its selection
            // fill with the hover fill.
            if (chip.isPreviewed)
                chip.fill = LayerChip::Fill::selection;
            else if (state.hoveredLayerID == layer.id)
                chip.fill = LayerChip::Fill::hover;
        }
        preview.chips.push_back(std::move(chip));
    }

    preview.mappings = model.frontmostMappings(preview.layer);
    // Only keys are counted: a layer that maps swipes alone still gets the text for zero keys.
    preview.countText = countTextFor(preview.mappings.size(), preview.layer.outputMode);
    if (preview.layer.trigger) preview.triggerKey = preview.layer.trigger->key;
    const Mappings gestures = model.frontmostGestures(preview.layer);
    for (const Direction& direction : directions) {
        const auto found = gestures.find(std::string(rawValue(direction.gesture)));
        // Swipes without an output get no tile, so there can be anything from none to four.
        if (found == gestures.end()) continue;
        preview.tiles.push_back({direction.gesture, direction.symbol, direction.title,
                                 KeyTexts::glyphText(found->second, keyboard), iconFor(found->second, hasIcon)});
    }
    return preview;
}

// Returns whether the choice changed. An empty choice equals no ID, so the first one always counts
// as a change. The ID is stored unchecked, as make() copes with one that names no chip.
bool LayerPreview::choose(LayerPreviewState& state, const UUID& layerID) {
    if (state.previewedLayerID == layerID) return false;
    state.previewedLayerID = layerID;
    return true;
}

// The spacing counts only between two texts: a trigger of 20 and a name of 50 take 70 plus the
// spacing and both paddings, while without a trigger the name takes 50 plus the paddings.
double LayerPreview::chipWidth(const ChipTextWidths& texts, bool showsName) {
    double label = 0;
    if (texts.trigger > 0) label += texts.trigger;
    if (showsName) label += (label > 0 ? chipLabelSpacing : 0) + texts.name;
    return label + 2 * chipPadding;
}

// All chips show their names or none do. With a spacing of 4, three chips of 80 need 3 × 80 + 2 ×
// 4 = 248: an offer of 248 still gives the full row, 247 the compact one.
LayerPreview::ChipRow LayerPreview::chipRow(const std::vector<ChipTextWidths>& chips, double offered) {
    double full = 0;
    for (const ChipTextWidths& chip : chips) full += chipWidth(chip, true);
    // Guarded because the size is unsigned, and 0 - 1 would wrap to a huge number.
    if (!chips.empty()) full += chipSpacing * static_cast<double>(chips.size() - 1);
    return full <= offered ? ChipRow::full : ChipRow::compact;
}

// The result can be negative when the content is narrow; chipRow() then answers compact.
double LayerPreview::chipRowOffer(double contentWidth, double countWidth) {
    // The row, the spacer and the count stand 4 points apart; the count keeps
    // its padding at the trailing edge.
    return contentWidth - 2 * chipSpacing - countSpacerMinimum - countWidth - countTrailingPadding;
}

} // namespace lorvo
