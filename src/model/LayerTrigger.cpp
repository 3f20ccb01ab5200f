// SPDX-License-Identifier: MIT
#include "model/LayerTrigger.h"

#include "model/Hashing.h"
#include "model/KeyCatalog.h"

namespace lorvo {
namespace {

// Turns a layer trigger into display text and JSON, compares triggers the way the engine sees them
// and hashes them. Named keys take their label from KeyCatalog, while the other kinds use the
// fixed symbols here.
std::string_view keySymbol(TriggerKey::Case key) {
    using C = TriggerKey::Case;
    switch (key) {
    case C::capsLock: return "⇪";
    case C::leftCommand: return "⌘L";
    case C::rightCommand: return "⌘R";
    case C::leftOption: return "⌥L";
    case C::rightOption: return "⌥R";
    case C::leftControl: return "⌃L";
    case C::rightControl: return "⌃R";
    case C::leftShift: return "⇧L";
    case C::rightShift: return "⇧R";
    case C::function: return "fn";
    case C::key: break;
    }
    return {};
}

} // namespace

std::string LayerTrigger::displayText() const {
    std::string text;
    for (const ModifierRequirement requirement : modifiers) text += symbol(requirement);
    if (const std::string* name = key.keyName()) {
        const auto* catalogKey = KeyCatalog::key(*name);
        // A name outside the main table is shown as written.
        return text + (catalogKey ? std::string(catalogKey->label) : *name);
    }
    return text + std::string(keySymbol(key.kind()));
}

LayerTrigger LayerTrigger::fromJson(const JsonReader& reader) {
    LayerTrigger trigger;
    trigger.key = TriggerKey::fromJson(reader["key"]);
    if (const auto modifiers = reader.optional("modifiers")) {
        trigger.modifiers = modifiers->array(enumFromJson<ModifierRequirement>);
    }
    return trigger;
}

Json LayerTrigger::toJson() const {
    Json object{{"key", key.toJson()}};
    if (!modifiers.empty()) {
        object["modifiers"] = lorvo::toJson(modifiers);
    }
    return object;
}

bool LayerTrigger::activatesLike(const LayerTrigger& other) const {
    if (modifiers != other.modifiers) return false;
    if (key == other.key) return true;
    const auto capsLockAndF18 = [](const TriggerKey& capsLock, const TriggerKey& f18) {
        // Asking for a key name first limits the match to a trigger that names its key.
        return capsLock == TriggerKey::capsLock() && f18.keyName() && f18.keyCode() == KeyCatalog::f18Code;
    };
    // The helper expects Caps Lock first, so both orders are tried to keep the relation symmetric.
    return capsLockAndF18(key, other.key) || capsLockAndF18(other.key, key);
}

} // namespace lorvo

// Follows operator==, not activatesLike(): a Caps Lock trigger and one on F18 activate alike but
// are unequal, so a hash container keeps both.
std::size_t std::hash<lorvo::LayerTrigger>::operator()(const lorvo::LayerTrigger& trigger) const noexcept {
    std::size_t seed = 0;
    lorvo::hashCombine(seed, trigger.key);
    lorvo::hashCombine(seed, trigger.modifiers.size());
    for (const auto requirement : trigger.modifiers) lorvo::hashCombine(seed, requirement);
    return seed;
}
