// SPDX-License-Identifier: MIT
#include "model/Layer.h"

#include "model/SourceKeyCode.h"

namespace lorvo {
namespace {

// The layer's own map with every entry of the override's map replacing the same name.
Mappings merged(const Mappings& own, const Mappings& override) {
    Mappings result = own;
    // Names missing from the layer's own map are added too. Own {a: action, b: blocked} with
    // override {b: transparent, c: action} gives a: action, b: transparent, c: action, so a
    // transparent override hides the layer's own mapping.
    for (const auto& [name, mapping] : override) result.insert_or_assign(name, mapping);
    return result;
}

Mappings remapped(const Mappings& mappings, const std::map<UUID, UUID>& replacements) {
    Mappings result;
    for (const auto& [name, mapping] : mappings) result.emplace(name, mapping.replacingLayerTargets(replacements));
    return result;
}

// Blocked mappings count as mapped, since the layer still has to deal with those keys. The set is
// added to and never cleared, so several maps can be collected into it.
void addMappedKeyCodes(const Mappings& mappings, std::set<std::uint16_t>& codes) {
    for (const auto& [name, mapping] : mappings) {
        if (mapping.isTransparent()) continue;
        if (const auto code = sourceKeyCode(name)) codes.insert(*code);
    }
}

} // namespace

// The trigger stays empty, which is what marks a layer as the base layer.
Layer Layer::makeBase() {
    Layer layer;
    layer.id = UUID::random();
    layer.name = "Base";
    return layer;
}

// The number goes into the name alone. The random identifier tells layers apart, so a repeated
// number does no harm to references.
Layer Layer::make(int number) {
    Layer layer;
    layer.id = UUID::random();
    layer.name = "Layer " + std::to_string(number);
    layer.trigger = LayerTrigger{TriggerKey::capsLock(), {ModifierRequirement::leftShift}};
    return layer;
}

// Without an application, or without an override for it, the result is a plain copy of the layer's
// own mappings. Being returned by value, it can be changed without touching the layer.
Mappings Layer::mappingsForApplication(std::optional<std::string_view> application) const {
    if (!application) return mappings;
    const auto found = applications.find(std::string(*application));
    if (found == applications.end()) return mappings;
    return merged(mappings, found->second.mappings);
}

Mappings Layer::gesturesForApplication(std::optional<std::string_view> application) const {
    if (!application) return gestures;
    const auto found = applications.find(std::string(*application));
    if (found == applications.end()) return gestures;
    return merged(gestures, found->second.gestures);
}

// Forms the union over all applications. A key that one override makes transparent stays in the
// set if the layer itself or another override maps it.
std::set<std::uint16_t> Layer::mappedKeyCodes() const {
    std::set<std::uint16_t> codes;
    addMappedKeyCodes(mappings, codes);
    for (const auto& [bundleID, override] : applications) addMappedKeyCodes(override.mappings, codes);
    return codes;
}

Layer Layer::remappingLayerTargets(const std::map<UUID, UUID>& replacements) const {
    // Starting from a copy carries over the name, trigger and output mode, which hold nothing to
    // rewrite here. An identifier absent from the map is kept.
    Layer layer = *this;
    if (const auto found = replacements.find(id); found != replacements.end()) layer.id = found->second;
    if (tapAction) layer.tapAction = tapAction->replacingLayerTargets(replacements);
    layer.mappings = remapped(mappings, replacements);
    layer.gestures = remapped(gestures, replacements);
    // Overrides hold actions of their own, so their targets need the same rewriting. Leaving them
    // out would keep them pointing at the old layers.
    for (auto& [bundleID, override] : layer.applications) {
        override.mappings = remapped(override.mappings, replacements);
        override.gestures = remapped(override.gestures, replacements);
    }
    return layer;
}

Layer Layer::fromJson(const JsonReader& reader) {
    // Read in this order, so that the first failing key is the one reported.
    Layer layer;
    layer.id = reader["id"].uuid();
    layer.name = reader["name"].string();
    if (const auto gestures = reader.optional("gestures")) layer.gestures = mappingsFromJson(*gestures);
    if (const auto applications = reader.optional("applications")) {
        layer.applications = applications->stringMap(ApplicationOverride::fromJson);
    }
    if (const auto trigger = reader.optional("trigger")) layer.trigger = LayerTrigger::fromJson(*trigger);
    // An absent key leaves the member's default, here LayerOutputMode::layer. The other optional
    // keys work the same way and leave an empty value.
    if (const auto holdMode = reader.optional("holdMode")) layer.outputMode = enumFromJson<LayerOutputMode>(*holdMode);
    if (const auto tapAction = reader.optional("tapAction")) layer.tapAction = Action::fromJson(*tapAction);
    if (const auto mappings = reader.optional("mappings")) layer.mappings = mappingsFromJson(*mappings);
    return layer;
}

Json Layer::toJson() const {
    Json object{{"id", JsonValue::uuid(id)}, {"name", name}};
    if (trigger) object["trigger"] = trigger->toJson();
    // The qualification is needed: inside this member function a plain toJson would find the
    // member and hide the free functions of the namespace.
    object["holdMode"] = lorvo::toJson(outputMode);
    if (tapAction) object["tapAction"] = tapAction->toJson();
    object["mappings"] = lorvo::toJson(mappings);
    // Gestures and applications are left out when empty, and fromJson() restores the absent keys
    // as empty maps. Mappings are written even when empty.
    if (!gestures.empty()) object["gestures"] = lorvo::toJson(gestures);
    if (!applications.empty()) {
        Json overrides = Json::object();
        for (const auto& [bundleID, override] : applications) overrides[bundleID] = override.toJson();
        object["applications"] = std::move(overrides);
    }
    return object;
}

} // namespace lorvo
