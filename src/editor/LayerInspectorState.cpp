// SPDX-License-Identifier: MIT
#include "editor/LayerInspectorState.h"

#include "editing/AppModel.h"
#include "ui/kit/KeyTexts.h"

namespace lorvo {

// Turns the selected layer into an inspector's texts and choices, and turns the choices made there
// back into model edits. No layer is kept between calls: getters read the model afresh, while
// setters copy the selected layer, change one field and hand the copy to update(). Setters that do
// not fit the layer, such as a trigger for the base layer or a key for a tap that sends none,
// return before writing.
std::string_view title(TapActionChoice choice) {
    switch (choice) {
    case TapActionChoice::none: return "Do nothing";
    case TapActionChoice::macAction: return "Action";
    case TapActionChoice::sendKey: return "Send key";
    case TapActionChoice::toggleLayer: return "Toggle layer";
    case TapActionChoice::oneShotLayer: break;
    }
    return "One-shot layer";
}

bool LayerInspectorState::isBaseLayer() const { return !model_.selectedLayer().trigger; }

LayerTrigger LayerInspectorState::trigger() const {
    // The fallback spares callers an empty case and is not stored, because setTrigger() refuses a
    // layer without a trigger.
    return model_.selectedLayer().trigger.value_or(LayerTrigger{TriggerKey::capsLock(), {}});
}

void LayerInspectorState::update(Layer layer) { model_.updateSelectedLayer(layer); }

void LayerInspectorState::setTrigger(const LayerTrigger& trigger) {
    Layer layer = model_.selectedLayer();
    // setTriggerKey() may arrive here with the fallback trigger. Writing it would give the base
    // layer a trigger, and isBaseLayer() would then answer false.
    if (!layer.trigger) return;
    layer.trigger = trigger;
    update(std::move(layer));
}

void LayerInspectorState::setTriggerKey(const TriggerKey& key) {
    // Starts from the whole trigger so that a new key keeps the chosen modifiers.
    LayerTrigger changed = trigger();
    changed.key = key;
    setTrigger(changed);
}

void LayerInspectorState::cycleModifier(ModifierChipsState::Family family) {
    // Leaves before a group is opened for writes that setTrigger() would drop anyway.
    if (isBaseLayer()) return;
    // The chip writes the trigger without the family, then with its next
    // side; undoing that as two steps would bring back a list nobody chose.
    model_.edits().group(editActionName, [&] {
        // The trigger is handed over as a function, not a value, so a read after the first write
        // sees that write.
        ModifierChipsState::cycle(
            family, [this] { return trigger(); }, [this](const LayerTrigger& written) { setTrigger(written); });
    });
}

std::string LayerInspectorState::triggerHint() const {
    const LayerTrigger current = trigger();
    std::string hint = "Hold " + KeyTexts::glyphText(current, keyboard_) + " to activate this layer.";
    const auto kind = current.key.kind();
    // Caps Lock without a tap action gets both sentences; once a tap action is set, only "Hold …
    // to activate this layer." remains. Other kinds of trigger get the first sentence alone.
    const bool consumed = kind == TriggerKey::Case::capsLock || kind == TriggerKey::Case::key;
    if (consumed && !model_.selectedLayer().tapAction)
        hint += " This key is consumed while held. Add a tap action if you want it to do something when tapped.";
    return hint;
}

LayerOutputMode LayerInspectorState::otherKeysMode() const {
    // Folds each mode other than layer into injectAndLayer for display. The stored mode stays as
    // it is until setOtherKeysMode() writes one.
    return model_.selectedLayer().outputMode == LayerOutputMode::layer ? LayerOutputMode::layer
                                                                       : LayerOutputMode::injectAndLayer;
}

void LayerInspectorState::setOtherKeysMode(LayerOutputMode mode) {
    Layer layer = model_.selectedLayer();
    layer.outputMode = mode;
    update(std::move(layer));
}

std::string_view LayerInspectorState::title(LayerOutputMode mode) {
    return mode == LayerOutputMode::layer ? normalKeysTitle : hyperShortcutsTitle;
}

std::string_view LayerInspectorState::otherKeysTitle() const { return title(otherKeysMode()); }

std::string_view LayerInspectorState::otherKeysFooter() const {
    return otherKeysMode() == LayerOutputMode::layer ? normalKeysFooter : hyperFooter;
}

TapActionChoice LayerInspectorState::tapChoice() const {
    const std::optional<Action> tap = model_.selectedLayer().tapAction;
    if (!tap) return TapActionChoice::none;
    switch (tap->kind()) {
    case Action::Case::sendKey: return TapActionChoice::sendKey;
    case Action::Case::toggleLayer: return TapActionChoice::toggleLayer;
    case Action::Case::oneShotLayer: return TapActionChoice::oneShotLayer;
    case Action::Case::macAction: break;
    }
    return TapActionChoice::macAction;
}

void LayerInspectorState::setTapChoice(TapActionChoice choice) {
    Layer layer = model_.selectedLayer();
    // Choosing the entry already checked keeps the action as it is: an
    // imported toggle or one-shot aimed at another layer is not silently
    // turned onto this one, and a sent key keeps its key and modifiers.
    if (choice == tapChoice()) return;
    switch (choice) {
    case TapActionChoice::none: layer.tapAction.reset(); break;
    // There is no action at hand to fill in, so the layer is left unwritten.
    case TapActionChoice::macAction: return;
    case TapActionChoice::sendKey: layer.tapAction = Action::sendKey(KeyBinding{std::string(defaultTapKey), {}}); break;
    case TapActionChoice::toggleLayer: layer.tapAction = Action::toggleLayer(LayerTarget::current()); break;
    case TapActionChoice::oneShotLayer: layer.tapAction = Action::oneShotLayer(LayerTarget::current()); break;
    }
    update(std::move(layer));
}

// With a send-key tap the list is none, sendKey, toggleLayer, oneShotLayer; with a Mac action it
// has all five, in enum order. The current choice is thus in the list, ready to be checked.
std::vector<TapActionChoice> LayerInspectorState::availableTapChoices() const {
    std::vector<TapActionChoice> choices;
    for (const TapActionChoice choice : allCases<TapActionChoice>())
        if (choice != TapActionChoice::macAction || tapChoice() == TapActionChoice::macAction)
            choices.push_back(choice);
    return choices;
}

bool LayerInspectorState::tapSendsKey() const { return tapChoice() == TapActionChoice::sendKey; }

std::optional<std::string> LayerInspectorState::tapKey() const {
    const std::optional<Action> tap = model_.selectedLayer().tapAction;
    if (const KeyBinding* binding = tap ? tap->asSendKey() : nullptr) return binding->key;
    return std::nullopt;
}

void LayerInspectorState::setTapKey(std::string_view key) {
    Layer layer = model_.selectedLayer();
    const KeyBinding* binding = layer.tapAction ? layer.tapAction->asSendKey() : nullptr;
    if (!binding) return;
    // The new action is complete, with its copy of the old modifiers, before the assignment
    // replaces the action binding was taken from.
    layer.tapAction = Action::sendKey(KeyBinding{std::string(key), binding->modifiers});
    update(std::move(layer));
}

std::optional<std::string> LayerInspectorState::tapMacActionTitle() const {
    const std::optional<Action> tap = model_.selectedLayer().tapAction;
    if (const MacAction* action = tap ? tap->asMacAction() : nullptr) return action->title();
    return std::nullopt;
}

} // namespace lorvo
