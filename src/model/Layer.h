// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "base/UUID.h"
#include "model/Action.h"
#include "model/ApplicationOverride.h"
#include "model/LayerMapping.h"
#include "model/LayerOutputMode.h"
#include "model/LayerTrigger.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace lorvo {

// One layer of a profile: the base layer (no trigger, always active) or a
// layer that is active while its trigger is held, toggled or armed.
struct Layer {
    UUID id;
    std::string name;
    std::optional<LayerTrigger> trigger;
    LayerOutputMode outputMode = LayerOutputMode::layer; // JSON key "holdMode"
    std::optional<Action> tapAction;
    Mappings mappings;                                       // source key name → mapping
    std::map<std::string, ApplicationOverride> applications; // bundle identifier → override
    Mappings gestures;                                       // "up", "down", "left", "right" → mapping

    // A new base layer "Base" with a fresh random identifier.
    static Layer makeBase();
    // A new triggered layer "Layer <number>" with a fresh random identifier,
    // triggered by Caps Lock with Left Shift held.
    static Layer make(int number);
    // The base layer of every built-in profile.
    static const Layer& presetBase();

    // The layer's key mappings while `application` is frontmost: its own,
    // with every entry of that application's override replacing the same name.
    Mappings mappingsForApplication(std::optional<std::string_view> application) const;
    // The same for gestures.
    Mappings gesturesForApplication(std::optional<std::string_view> application) const;
    // The codes of every key the layer or its overrides map to anything but
    // transparent, Caps Lock counted as F18; unknown names are skipped.
    std::set<std::uint16_t> mappedKeyCodes() const;
    // The layer with its identifier and the layer targets of its actions
    // rewritten through the map (old identifier → new one).
    Layer remappingLayerTargets(const std::map<UUID, UUID>& replacements) const;

    static Layer fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const Layer&, const Layer&) = default;
};

} // namespace lorvo
