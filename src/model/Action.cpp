// SPDX-License-Identifier: MIT
#include "model/Action.h"

#include "model/Hashing.h"
#include "model/TaggedUnion.h"

namespace lorvo {

const KeyBinding* Action::asSendKey() const { return payloadIf<SendKey>(value_); }

const LayerTarget* Action::asToggleLayer() const { return payloadIf<ToggleLayer>(value_); }

const LayerTarget* Action::asOneShotLayer() const { return payloadIf<OneShotLayer>(value_); }

const MacAction* Action::asMacAction() const { return payloadIf<RunMacAction>(value_); }

const LayerTarget* Action::layerTarget() const {
    if (const auto* target = asToggleLayer()) return target;
    return asOneShotLayer();
}

Action Action::replacingLayerTargets(const std::map<UUID, UUID>& replacements) const {
    const LayerTarget* target = layerTarget();
    const UUID* id = target ? target->layerID() : nullptr;
    if (!id) return *this;
    const auto found = replacements.find(*id);
    if (found == replacements.end()) return *this;
    const LayerTarget replaced = LayerTarget::layer(found->second);
    return kind() == Case::toggleLayer ? toggleLayer(replaced) : oneShotLayer(replaced);
}

Action Action::fromJson(const JsonReader& reader) {
    // A bare binding object is a send-key action, whatever else it holds;
    // why it is not one does not matter, only the "type" decides then.
    // Without a "key" the attempt could only fail.
    if (reader.contains("key")) {
        try {
            return sendKey(KeyBinding::fromJson(reader));
        } catch (const DecodingError&) {
        }
    }
    const JsonReader type = reader["type"];
    const std::string& text = type.string();
    if (text == "macAction") return macAction(MacAction::fromJson(reader["destination"]));
    if (text == "sendKey") return sendKey(KeyBinding::fromJson(reader["binding"]));
    if (text == "toggleLayer" || text == "oneShotLayer") {
        const auto targetReader = reader.optional("target");
        const LayerTarget target = targetReader ? LayerTarget::fromJson(*targetReader) : LayerTarget::current();
        return text == "toggleLayer" ? toggleLayer(target) : oneShotLayer(target);
    }
    type.corrupted("Unknown action type");
}

Json Action::toJson() const {
    switch (kind()) {
    case Case::sendKey: return asSendKey()->toJson();
    case Case::toggleLayer: return Json{{"type", "toggleLayer"}, {"target", asToggleLayer()->toJson()}};
    case Case::oneShotLayer: return Json{{"type", "oneShotLayer"}, {"target", asOneShotLayer()->toJson()}};
    case Case::macAction: return Json{{"type", "macAction"}, {"destination", asMacAction()->toJson()}};
    }
    return Json::object();
}

} // namespace lorvo

std::size_t std::hash<lorvo::Action>::operator()(const lorvo::Action& action) const noexcept {
    std::size_t seed = 0;
    lorvo::hashCombine(seed, static_cast<int>(action.kind()));
    if (const auto* binding = action.asSendKey()) lorvo::hashCombine(seed, *binding);
    if (const auto* target = action.layerTarget()) lorvo::hashCombine(seed, *target);
    if (const auto* macAction = action.asMacAction()) lorvo::hashCombine(seed, *macAction);
    return seed;
}
