// SPDX-License-Identifier: MIT
#include "editor/MappingInspectorState.h"

#include "editing/AppModel.h"
#include "model/RawEnum.h"
#include "ui/kit/KeyTexts.h"

#include <algorithm>

namespace lorvo {

namespace {

// Holds the rules behind the inspector of one key or swipe: which mapping it shows, how an edit is
// written, and what its notices say. The constructor records a subject, meaning the source with
// the layer and application selected at that moment. Reads look in the current mappings first and
// then in the inherited ones, while writes change only the current ones. Since the model's getters
// and setters act on the current selection, edits first compare that selection with the subject.
// The modifier set is kept here apart from the model, so modifiers can be picked before a key.
const LayerMapping* entry(const Mappings& mappings, std::string_view source) {
    const auto found = mappings.find(std::string(source));
    return found == mappings.end() ? nullptr : &found->second;
}

// A swipe is compared by its raw value, and having no swipe selected counts as no match.
bool selectsSource(const AppModel& model, const MappingInspectorState::Subject& subject) {
    if (subject.isGesture) {
        const auto gesture = model.selectedGesture();
        return gesture && rawValue(*gesture) == subject.source;
    }
    return model.singleSelectedKey() == subject.source;
}

// Two empty application IDs are equal, so a subject without an application matches only while none
// is selected.
bool selectsLayerAndOverride(const AppModel& model, const MappingInspectorState::Subject& subject) {
    return model.selectedLayer().id == subject.layerID && model.selectedApplicationID() == subject.applicationID;
}

} // namespace

MappingInspectorState::MappingInspectorState(AppModel& model, const KeyboardPresentation& keyboard, std::string source,
                                             bool isGesture)
    : model_(model), keyboard_(keyboard), subject_{std::move(source), isGesture, model.selectedLayer().id,
                                                   model.selectedApplicationID()} {}

// True while the selection still points at the subject's layer, application and source. Edits from
// the inspector depend on it, because the model would otherwise apply them to whatever is selected
// now.
bool MappingInspectorState::isCurrent() const {
    if (!selectsLayerAndOverride(model_, subject_) || !selectsSource(model_, subject_)) return false;
    // An override removed under the inspector (an undo, another window).
    const Layer layer = model_.selectedLayer();
    return !subject_.applicationID || layer.applications.contains(*subject_.applicationID);
}

// An entry of its own wins over an inherited one, even a transparent one; an empty result means
// neither map has the source. The maps are held in locals because entry() returns a pointer into
// them.
std::optional<LayerMapping> MappingInspectorState::displayedMapping() const {
    const Mappings own = subject_.isGesture ? model_.currentGestures() : model_.currentMappings();
    if (const LayerMapping* found = entry(own, subject_.source)) return *found;
    const Mappings inherited = subject_.isGesture ? model_.inheritedGestures() : model_.inheritedMappings();
    if (const LayerMapping* found = entry(inherited, subject_.source)) return *found;
    return std::nullopt;
}

// Takes the whole map, changes one entry and sets the map back, so the other sources keep their
// mappings. An empty mapping erases the entry, after which displayedMapping() falls back to the
// inherited one.
void MappingInspectorState::write(AppModel& model, const Subject& subject, const std::optional<LayerMapping>& mapping) {
    Mappings own = subject.isGesture ? model.currentGestures() : model.currentMappings();
    if (mapping) {
        own.insert_or_assign(subject.source, *mapping);
    } else {
        own.erase(subject.source);
    }
    if (subject.isGesture) {
        model.setCurrentGestures(std::move(own));
    } else {
        model.setCurrentMappings(std::move(own));
    }
}

void MappingInspectorState::setDisplayedMapping(const std::optional<LayerMapping>& mapping) {
    if (!isCurrent()) return;
    write(model_, subject_, mapping);
}

// Starts the modifier set again from the mapping. Anything but a key output, or no mapping, leaves
// it empty.
void MappingInspectorState::loadState(const std::optional<LayerMapping>& mapping) {
    modifiers_.clear();
    const Action* action = mapping ? mapping->asAction() : nullptr;
    if (const KeyBinding* binding = action ? action->asSendKey() : nullptr)
        modifiers_.insert(binding->modifiers.begin(), binding->modifiers.end());
}

// Follows the enum's order, not the order of clicks, so the same choice of modifiers gives the
// same list in the written binding.
std::vector<Modifier> MappingInspectorState::selectedModifiers() const {
    std::vector<Modifier> ordered;
    for (const Modifier modifier : allCases<Modifier>())
        if (modifiers_.contains(modifier)) ordered.push_back(modifier);
    return ordered;
}

std::vector<MappingInspectorState::Chip> MappingInspectorState::chips() const {
    std::vector<Chip> chips;
    for (const Modifier modifier : allCases<Modifier>())
        chips.push_back({modifier, std::string(symbol(modifier)), std::string(displayName(modifier)),
                         modifiers_.contains(modifier)});
    return chips;
}

void MappingInspectorState::toggleModifier(Modifier modifier) {
    // erase() returns the number removed: 0 means the modifier was off, so it is inserted; 1 means
    // it was on and is now gone.
    if (!modifiers_.erase(modifier)) modifiers_.insert(modifier);
    applyModifiers();
}

// The binding may be inherited; writing it back with the new modifiers then creates an entry of
// its own.
void MappingInspectorState::applyModifiers() {
    const std::optional<LayerMapping> shown = displayedMapping();
    const Action* action = shown ? shown->asAction() : nullptr;
    const KeyBinding* binding = action ? action->asSendKey() : nullptr;
    // With no key output there is nothing to rewrite. The modifiers stay in the set and
    // setChosenKey() uses them once a key is picked.
    if (!binding) return;
    setDisplayedMapping(LayerMapping::action(Action::sendKey(KeyBinding{binding->key, selectedModifiers()})));
}

std::string MappingInspectorState::chosenKey() const {
    const std::optional<LayerMapping> shown = displayedMapping();
    const Action* action = shown ? shown->asAction() : nullptr;
    const KeyBinding* binding = action ? action->asSendKey() : nullptr;
    return binding ? binding->key : std::string();
}

// Replaces the shown mapping whatever its kind, joining the key with the modifiers currently
// switched on.
void MappingInspectorState::setChosenKey(std::string_view key) {
    setDisplayedMapping(LayerMapping::action(Action::sendKey(KeyBinding{std::string(key), selectedModifiers()})));
}

// Captures the subject by copy and the model by reference, not this, so the function still works
// after the state is gone but needs the model to be alive.
std::function<void(const MacAction&)> MappingInspectorState::macActionAssigner() const {
    return [&model = model_, subject = subject_](const MacAction& action) { assignMacAction(model, subject, action); };
}

// Returns false, with nothing written, when the selection no longer fits the subject.
bool MappingInspectorState::assignMacAction(AppModel& model, const Subject& subject, const MacAction& action) {
    // A key's choice still lands on its key after another key of the same
    // layer and override was selected; a swipe's only while it is selected.
    if (!selectsLayerAndOverride(model, subject)) return false;
    if (subject.isGesture && !selectsSource(model, subject)) return false;
    write(model, subject, LayerMapping::action(Action::macAction(action)));
    return true;
}

// Goes to the first layer this key activates in the manual profile, and does nothing if there is
// none.
void MappingInspectorState::editTrigger() {
    const std::vector<Layer> layers = model_.profileStore().manualProfile().layersActivated(subject_.source);
    if (!layers.empty()) model_.setSelectedLayerID(layers.front().id);
}

std::optional<MappingInspectorState::TriggerNotice> MappingInspectorState::triggerNotice() const {
    if (subject_.isGesture) return std::nullopt;
    std::optional<std::string> message = model_.triggerReservationMessage(subject_.source);
    if (!message) return std::nullopt;
    TriggerNotice notice{std::move(*message), std::nullopt};
    const std::optional<LayerMapping> shown = displayedMapping();
    // A transparent mapping is not worth reporting as saved, so the notice then carries only the
    // model's message.
    if (shown && !shown->isTransparent()) {
        notice.savedMapping = "Saved mapping: " + KeyTexts::glyphText(*shown, keyboard_) +
                              ". This mapping cannot run while the key is a layer trigger.";
    }
    return notice;
}

std::string MappingInspectorState::usingDefaultText(bool isGesture) {
    return isGesture ? "Using Default. Choose an output to customize this swipe."
                     : "Using Default. Choose an output to customize this key.";
}

std::optional<MappingInspectorState::ApplicationHeader> MappingInspectorState::applicationHeader() const {
    std::optional<std::string> name = model_.selectedApplicationName();
    if (!name) return std::nullopt;
    const Layer layer = model_.selectedLayer();
    // Looks in the layer itself, not in the application's mappings, since this line tells what the
    // Default does. The pointer refers into the local copy of the layer.
    const LayerMapping* layerEntry = entry(subject_.isGesture ? layer.gestures : layer.mappings, subject_.source);
    ApplicationHeader header{std::move(*name), "Default: ", std::nullopt};
    if (layerEntry) {
        header.defaultLine += KeyTexts::glyphText(*layerEntry, keyboard_);
    } else {
        header.defaultLine += subject_.isGesture ? "Unassigned" : "Normal key";
    }
    const Mappings own = subject_.isGesture ? model_.currentGestures() : model_.currentMappings();
    // Set only when the current mappings lack the source. For a key with no entry in either place,
    // the header reads "Default: Normal key" along with the "Using Default" line.
    if (!entry(own, subject_.source)) {
        header.usingDefault = usingDefaultText(subject_.isGesture);
    }
    return header;
}

} // namespace lorvo
