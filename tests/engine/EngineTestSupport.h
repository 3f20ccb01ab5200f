// SPDX-License-Identifier: MIT
#pragma once

#include "engine/LayerEngine.h"
#include "model/Profile.h"

#include <string>
#include <vector>

namespace lorvo::testing {

// Builds the inputs that engine tests need, from single mappings up to whole profiles and key
// events, and records what the engine emits. Mappings go into a layer, layers into a profile, and
// the profile is what an engine loads. Fields that a helper does not set keep their defaults.
inline LayerMapping sendKey(std::string key, std::vector<Modifier> modifiers = {}) {
    return LayerMapping::action(Action::sendKey(KeyBinding{std::move(key), std::move(modifiers)}));
}

inline Layer baseLayer(Mappings mappings = {}) {
    Layer layer = Layer::presetBase();
    layer.mappings = std::move(mappings);
    return layer;
}

// The id comes from the number, so two layers of one profile need different numbers.
inline Layer triggeredLayer(int number, TriggerKey key, std::vector<ModifierRequirement> requirements = {},
                            Mappings mappings = {}) {
    Layer layer;
    layer.id = Profile::builtInID(number);
    layer.name = "Layer " + std::to_string(number);
    layer.trigger = LayerTrigger{std::move(key), std::move(requirements)};
    layer.mappings = std::move(mappings);
    return layer;
}

// The id is fixed, so two profiles built here differ in content but not in id.
inline Profile profileWith(std::vector<Layer> layers, std::int64_t tapThresholdMilliseconds = 200) {
    Profile profile;
    profile.id = Profile::builtInID(0x77);
    profile.name = "Test";
    profile.layers = std::move(layers);
    profile.tapThresholdMilliseconds = tapThresholdMilliseconds;
    return profile;
}

// Autorepeat, Fn and modifier-down state stay at their defaults; a test that depends on them sets
// them on the result.
inline KeyEvent keyEvent(KeyEventKind kind, std::uint16_t code, EventFlags flags = {}, std::uint64_t timestamp = 0) {
    KeyEvent event;
    event.kind = kind;
    event.keyCode = code;
    event.flags = flags;
    event.timestamp = timestamp;
    return event;
}

// Collects what the engine emits.
struct EmittedKeys {
    std::vector<SyntheticKey> keys;
    void operator()(const SyntheticKey& key) { keys.push_back(key); }
};

} // namespace lorvo::testing
