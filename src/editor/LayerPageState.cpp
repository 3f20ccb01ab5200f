// SPDX-License-Identifier: MIT
#include "editor/LayerPageState.h"

#include "editing/AppModel.h"
#include "ui/kit/KeyTexts.h"
#include "ui/kit/KeyboardGeometry.h"

#include <algorithm>
#include <utility>

namespace lorvo {

// Works out the layer page's texts and visibility from copies of one profile and one layer; the
// keyboard is kept by reference and must outlive the object. The trigger decides most answers: a
// layer without one counts as the base layer, with a fixed subtitle, no editable name, no trackpad
// and no trigger note. The free functions at the end act on the model's selection instead of on
// this state.
LayerPageState::LayerPageState(Profile profile, Layer layer, const KeyboardPresentation& keyboard)
    : profile_(std::move(profile)), layer_(std::move(layer)), keyboard_(keyboard) {}

LayerPageState::LayerPageState(const AppModel& model, const KeyboardPresentation& keyboard)
    : LayerPageState(model.profileStore().manualProfile(), model.selectedLayer(), keyboard) {}

LayerPageState::Header LayerPageState::header() const {
    Header header;
    header.keycapLabel = layer_.trigger ? KeyTexts::glyphText(*layer_.trigger, keyboard_) : "·";
    header.isRinged = layer_.trigger.has_value();
    header.hasIndicator = layer_.trigger && layer_.trigger->key.kind() == TriggerKey::Case::capsLock;
    header.isNameEditable = layer_.trigger.has_value();
    header.subtitle = subtitle();
    return header;
}

std::string LayerPageState::subtitle() const {
    if (!layer_.trigger) return std::string(baseSubtitle);
    std::string text = "Hold " + KeyTexts::glyphText(*layer_.trigger, keyboard_);
    if (layer_.tapAction) text += " · " + tapPart(*layer_.tapAction);
    return text;
}

// A tap aimed at another layer names it: an imported profile can aim a tap
// anywhere, and "this layer" would then be wrong.
std::string LayerPageState::targetName(const LayerTarget& target) const {
    const UUID* id = target.layerID();
    // A target without an ID reads as this layer, and so does an ID that matches no layer of the
    // profile.
    if (!id || *id == layer_.id) return "this layer";
    const auto found = std::ranges::find(profile_.layers, *id, &Layer::id);
    if (found == profile_.layers.end()) return "this layer";
    return "“" + found->name + "”";
}

std::string LayerPageState::tapPart(const Action& tap) const {
    // With no default case a compiler can warn when a new kind of action has no text; the empty
    // return below covers values outside the cases.
    switch (tap.kind()) {
    case Action::Case::toggleLayer: return "tap toggles " + targetName(*tap.asToggleLayer());
    case Action::Case::oneShotLayer: return "tap uses " + targetName(*tap.asOneShotLayer()) + " once";
    case Action::Case::macAction: return "tap: " + tap.asMacAction()->title();
    case Action::Case::sendKey: return "tap sends " + KeyTexts::legendText(*tap.asSendKey(), keyboard_);
    }
    return {};
}

std::optional<LayerPageState::ReservationCard> LayerPageState::reservationCard() const {
    const auto conflicts = profile_.mappingReservationConflicts();
    if (conflicts.empty()) return std::nullopt;
    return ReservationCard{conflicts.front().message(profile_), conflicts.front()};
}

std::string LayerPageState::keyboardTriggerName() const {
    return layer_.trigger ? KeyTexts::glyphText(*layer_.trigger, keyboard_) : "Base";
}

bool LayerPageState::showsTriggerNote() const {
    if (!layer_.trigger) return false;
    const std::string* name = layer_.trigger->key.keyName();
    // A trigger without a key name gives a null pointer here and shows no note.
    return name && !KeyboardGeometry::keyNames(keyboard_.shape()).contains(*name);
}

// The 48 matches the page content's left and right margins of 24 each. A visible width of 600
// gives 0.46 × 552 = 253.92, and the cap of 320 takes over at about 744. Below 48 the result is
// negative, so the caller has to clamp it.
double LayerPageState::trackpadWidth(double visibleWidth) { return std::min(320.0, 0.46 * (visibleWidth - 48)); }

void reviewMapping(AppModel& model, const MappingReservationConflict& conflict) {
    model.setSelectedLayerID(conflict.mappingLayerID);
    model.setSelectedApplicationID(conflict.applicationID);
    // Replaces the whole key selection, so the conflicting key is the only one left selected.
    model.setSelectedKeys({conflict.source});
}

void clearPageSelection(AppModel& model) {
    model.setSelectedKeys({});
    model.setSelectedGesture(std::nullopt);
}

bool canClearPageSelection(const AppModel& model) {
    // Tests the same two selections that clearPageSelection() empties.
    return !model.selectedKeys().empty() || model.selectedGesture().has_value();
}

} // namespace lorvo
