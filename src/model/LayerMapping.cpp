// SPDX-License-Identifier: MIT
#include "model/LayerMapping.h"

#include "model/Hashing.h"

namespace lorvo {

// Converts layer mappings to and from JSON, rewrites the layer targets inside them and hashes
// them. The work on an action is handed to Action, while transparent and blocked mappings carry no
// data and are handled here. Whole maps go through the same per-mapping functions.
LayerMapping LayerMapping::replacingLayerTargets(const std::map<UUID, UUID>& replacements) const {
    if (const Action* action = asAction()) return LayerMapping::action(action->replacingLayerTargets(replacements));
    return *this;
}

LayerMapping LayerMapping::fromJson(const JsonReader& reader) {
    // Without a "key" the attempt could only fail; most mappings of other
    // kinds are spared an exception.
    if (reader.contains("key")) {
        try {
            // A failed attempt is not final: the error is dropped and the same object is read
            // again by its "type" below.
            return action(Action::sendKey(KeyBinding::fromJson(reader)));
        } catch (const DecodingError&) {
        }
    }
    const std::string& type = reader["type"].string();
    if (type == "transparent") return transparent();
    if (type == "blocked") return blocked();
    return action(Action::fromJson(reader));
}

Json LayerMapping::toJson() const {
    if (const Action* action = asAction()) return action->toJson();
    return Json{{"type", isTransparent() ? "transparent" : "blocked"}};
}

Mappings mappingsFromJson(const JsonReader& reader) { return reader.stringMap(LayerMapping::fromJson); }

Json toJson(const Mappings& mappings) {
    Json object = Json::object();
    for (const auto& [name, mapping] : mappings) object[name] = mapping.toJson();
    return object;
}

} // namespace lorvo

std::size_t std::hash<lorvo::LayerMapping>::operator()(const lorvo::LayerMapping& mapping) const noexcept {
    std::size_t seed = 0;
    // Hashing the kind separates transparent from blocked, which have no action to tell them
    // apart.
    lorvo::hashCombine(seed, static_cast<int>(mapping.kind()));
    if (const auto* action = mapping.asAction()) lorvo::hashCombine(seed, *action);
    return seed;
}
