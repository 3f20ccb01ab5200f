// SPDX-License-Identifier: MIT
// The built-in profiles: constant values with fixed identifiers, so that a
// preset is the same value on every Mac and in every version.
#include "model/Profile.h"

#include <cstdio>
#include <initializer_list>

namespace lorvo {
namespace {

// Builds the built-in profiles from short key tables. Lists of these rows become mappings in
// `sendKeys`, `capsLockLayer` wraps the mappings in a layer triggered by Caps Lock, and `preset`
// puts the shared base layer in front of the triggered ones. Each public accessor keeps its result
// in a local static, built on the first call and returned by const reference from then on. The
// lists and the default profile hold copies of those values.
struct Row {
    const char* source;
    const char* destination;
    std::vector<Modifier> modifiers;
};

// `emplace` does not overwrite, so if a source key is listed twice the first row wins.
Mappings sendKeys(std::initializer_list<Row> rows) {
    Mappings mappings;
    for (const Row& row : rows) {
        mappings.emplace(row.source, LayerMapping::action(Action::sendKey(KeyBinding{row.destination, row.modifiers})));
    }
    return mappings;
}

// `number` becomes the layer's identifier. It must not be 0, which is the base layer, and must
// differ from the other layers of the same profile, or `validate` throws `duplicateLayerIDs`.
// Different profiles may reuse a number: each preset here has a layer 1.
Layer capsLockLayer(int number, std::string name, std::vector<ModifierRequirement> requirements,
                    LayerOutputMode outputMode, bool tapsEscape, Mappings mappings) {
    Layer layer;
    layer.id = Profile::builtInID(number);
    layer.name = std::move(name);
    layer.trigger = LayerTrigger{TriggerKey::capsLock(), std::move(requirements)};
    layer.outputMode = outputMode;
    if (tapsEscape) layer.tapAction = Action::sendKey(KeyBinding{"escape", {}});
    layer.mappings = std::move(mappings);
    return layer;
}

Profile preset(int number, std::string name, std::vector<Layer> triggered) {
    Profile profile;
    profile.id = Profile::builtInID(number);
    profile.name = std::move(name);
    profile.tapThresholdMilliseconds = 200;
    // The base layer is the only one without a trigger, since `capsLockLayer` sets one on each
    // layer it makes. That gives the exactly one base layer that `validate` demands.
    profile.layers.push_back(Layer::presetBase());
    for (Layer& layer : triggered) profile.layers.push_back(std::move(layer));
    return profile;
}

Mappings arrows(const std::vector<Modifier>& modifiers) {
    return sendKeys({{"h", "leftArrow", modifiers},
                     {"j", "downArrow", modifiers},
                     {"k", "upArrow", modifiers},
                     {"l", "rightArrow", modifiers}});
}

} // namespace

// The number is written as four hexadecimal digits: 16 gives 00000010-0000-4000-8000-000000000000
// and 13 gives a first group of 0000000D. The mask keeps it to four digits, so the text has 36
// characters and fits the buffer, but numbers that are 65536 apart share an identifier. Changing
// the pattern would change the identity of every preset.
UUID Profile::builtInID(int number) {
    char text[40];
    std::snprintf(text, sizeof text, "0000%04X-0000-4000-8000-000000000000", static_cast<unsigned>(number) & 0xFFFF);
    return *UUID::parse(text);
}

const Layer& Layer::presetBase() {
    static const Layer base = [] {
        Layer layer;
        layer.id = Profile::builtInID(0);
        layer.name = "Base";
        return layer;
    }();
    return base;
}

const Profile& Profile::navigationPreset() {
    static const Profile profile =
        preset(16, "Navigation", {capsLockLayer(1, "Navigation", {}, LayerOutputMode::layer, true, arrows({}))});
    return profile;
}

const Profile& Profile::vimPreset() {
    static const Profile profile = [] {
        Mappings motion = arrows({});
        // `merge` leaves a key that is already present as it is, so an arrow mapping would win
        // over a row here with the same source. The rows avoid h, j, k and l, so all of them are
        // added.
        motion.merge(sendKeys({{"b", "leftArrow", {Modifier::option}},
                               {"w", "rightArrow", {Modifier::option}},
                               {"a", "leftArrow", {Modifier::command}},
                               {"e", "rightArrow", {Modifier::command}},
                               {"g", "upArrow", {Modifier::command}},
                               {"n", "downArrow", {Modifier::command}},
                               {"u", "pageUp", {}},
                               {"d", "pageDown", {}},
                               {"x", "forwardDelete", {}}}));
        return preset(32, "Vim", {capsLockLayer(1, "Motion", {}, LayerOutputMode::layer, true, std::move(motion))});
    }();
    return profile;
}

// Both layers are triggered by Caps Lock and are told apart by the left Shift requirement of the
// second. Only the first sends Escape on a tap.
const Profile& Profile::stackedPreset() {
    static const Profile profile = [] {
        Mappings select = arrows({Modifier::shift});
        select.merge(sendKeys({{"w", "rightArrow", {Modifier::shift, Modifier::option}},
                               {"b", "leftArrow", {Modifier::shift, Modifier::option}}}));
        return preset(48, "Stacked",
                      {capsLockLayer(1, "Move", {}, LayerOutputMode::layer, true, arrows({})),
                       capsLockLayer(2, "Select", {ModifierRequirement::leftShift}, LayerOutputMode::layer, false,
                                     std::move(select))});
    }();
    return profile;
}

// The layer has no mappings at all; its output mode is what sets it apart from the layers of the
// other presets.
const Profile& Profile::hyperOnlyPreset() {
    static const Profile profile =
        preset(64, "Hyper Only", {capsLockLayer(1, "Hyper", {}, LayerOutputMode::injectAndLayer, true, {})});
    return profile;
}

const std::vector<Profile>& Profile::presets() {
    static const std::vector<Profile> list{navigationPreset(), vimPreset(), stackedPreset(), hyperOnlyPreset()};
    return list;
}

// A list of its own, holding the same four values as `presets()`, so that one can change without
// the other.
const std::vector<Profile>& Profile::defaultProfiles() {
    static const std::vector<Profile> list{navigationPreset(), vimPreset(), stackedPreset(), hyperOnlyPreset()};
    return list;
}

const Profile& Profile::defaultProfile() {
    static const Profile profile = [] {
        // A copy of the navigation preset under its own identifier and name. Its layers keep their
        // identifiers, so a layer identifier alone does not tell the two profiles apart.
        Profile fallback = navigationPreset();
        fallback.id = builtInID(13);
        fallback.name = "Default";
        return fallback;
    }();
    return profile;
}

} // namespace lorvo
