// SPDX-License-Identifier: MIT
#include "ui/kit/KeyTexts.h"

#include "model/RawEnum.h"
#include "storage/ProfileHistoryChange.h"

#include <algorithm>

namespace lorvo::KeyTexts {
namespace {

// Builds short strings from triggers, bindings and mappings by joining glyphs from the model with
// legends or names that the presentation supplies. A mapping is first tested for a sent key; a
// sent key gets modifier glyphs plus a legend, and anything else falls to one shared table of
// fixed words, so the glyph text and the keycap label differ for sent keys alone. The functions
// keep no state, so a caller has to ask again after the legends change.
bool contains(const std::vector<Modifier>& modifiers, Modifier modifier) {
    return std::ranges::find(modifiers, modifier) != modifiers.end();
}

// Walks the enum's cases rather than the stored list, so stored order and duplicates have no
// effect: shift, command, shift gives "⌘⇧".
std::string modifierGlyphs(const std::vector<Modifier>& modifiers) {
    std::string glyphs;
    for (const Modifier modifier : allCases<Modifier>()) {
        if (contains(modifiers, modifier)) glyphs += symbol(modifier);
    }
    return glyphs;
}

// The text of a mapping that is not a sent key, shared by the glyph text and the keycap label.
std::string fixedText(const LayerMapping& mapping) {
    switch (mapping.kind()) {
    case LayerMapping::Case::transparent: return "▽";
    case LayerMapping::Case::blocked: return "✕";
    case LayerMapping::Case::action: break;
    }
    // The other two kinds have returned by now, so there is an action to dereference.
    const Action& action = *mapping.asAction();
    switch (action.kind()) {
    case Action::Case::toggleLayer: return "Toggle layer";
    case Action::Case::oneShotLayer: return "One-shot layer";
    case Action::Case::macAction: return action.asMacAction()->title();
    case Action::Case::sendKey: break;
    }
    // A sent key ends up here with an empty text. Both callers therefore test sentKey first and
    // call fixedText when it is null.
    return {};
}

// Null stands for a transparent or blocked mapping as well as for an action other than a sent key.
const KeyBinding* sentKey(const LayerMapping& mapping) {
    const Action* action = mapping.asAction();
    return action ? action->asSendKey() : nullptr;
}

} // namespace

std::string glyphText(const LayerTrigger& trigger, const KeyboardPresentation& keyboard) {
    std::string text;
    for (const ModifierRequirement requirement : trigger.modifiers) text += symbol(requirement);
    if (const std::string* name = trigger.key.keyName()) return text + keyboard.legend(*name);
    // The key is wrapped in a trigger without requirements, because the modifiers' glyphs are
    // already in the text and would otherwise appear twice.
    return text + LayerTrigger{trigger.key, {}}.displayText();
}

std::string legendText(const KeyBinding& binding, const KeyboardPresentation& keyboard) {
    return modifierGlyphs(binding.modifiers) + keyboard.legend(binding.key, binding.modifiers);
}

std::string glyphText(const LayerMapping& mapping, const KeyboardPresentation& keyboard) {
    if (const KeyBinding* binding = sentKey(mapping)) return legendText(*binding, keyboard);
    return fixedText(mapping);
}

std::string describe(const std::optional<LayerMapping>& mapping, const Profile& profile,
                     const KeyboardPresentation& keyboard) {
    if (!mapping) return "No direct mapping";
    switch (mapping->kind()) {
    case LayerMapping::Case::transparent: return "Pass through";
    case LayerMapping::Case::blocked: return "Block key";
    case LayerMapping::Case::action: break;
    }
    const Action& action = *mapping->asAction();
    // Layer actions branch off before the glyph text, which would say just "Toggle layer" and lose
    // the target that the profile can name.
    if (action.layerTarget()) return ProfileHistoryChange::describe(action, profile);
    return glyphText(*mapping, keyboard);
}

std::string keycapLabel(const LayerMapping& mapping, const KeyboardPresentation& keyboard) {
    const KeyBinding* binding = sentKey(mapping);
    if (!binding) return fixedText(mapping);
    const std::string prefix = modifierGlyphs(binding->modifiers);
    // With Command held, the typed legend may differ from the plain one, so the modifiers go into
    // the lookup; otherwise the plain display name is used.
    const std::string key = contains(binding->modifiers, Modifier::command)
                                ? keyboard.legend(binding->key, binding->modifiers)
                                : keyboard.displayName(binding->key);
    return prefix.empty() ? key : prefix + " " + key;
}

std::string badgeText(const Layer& layer, const KeyboardPresentation& keyboard) {
    return layer.trigger ? glyphText(*layer.trigger, keyboard) : "·";
}

std::string badgeSpokenText(const Layer& layer, const KeyboardPresentation& keyboard) {
    if (!layer.trigger) return "No trigger";
    std::string text;
    for (const ModifierRequirement requirement : layer.trigger->modifiers) {
        text += displayName(requirement);
        // The separator can follow each requirement without a check, since the key's name comes
        // after the loop.
        text += " + ";
    }
    return text + triggerKeyName(layer.trigger->key, keyboard);
}

std::string triggerKeyName(const TriggerKey& key, const KeyboardPresentation& keyboard) {
    return key.isKey() ? keyboard.displayName(*key.keyName()) : key.displayName();
}

} // namespace lorvo::KeyTexts
