// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "base/UUID.h"
#include "model/KeyBinding.h"
#include "model/LayerTarget.h"
#include "model/MacAction.h"

#include <map>
#include <variant>

namespace lorvo {

// What a mapping, a gesture or a tap does: send a key, toggle a layer, arm a
// one-shot layer, or run a Mac action.
class Action {
public:
    enum class Case { sendKey, toggleLayer, oneShotLayer, macAction };

    static Action sendKey(KeyBinding binding) { return Action(SendKey{std::move(binding)}); }
    static Action toggleLayer(LayerTarget target) { return Action(ToggleLayer{target}); }
    static Action oneShotLayer(LayerTarget target) { return Action(OneShotLayer{target}); }
    static Action macAction(MacAction action) { return Action(RunMacAction{std::move(action)}); }

    Case kind() const { return static_cast<Case>(value_.index()); }
    // The payload of the case, or null for another case.
    const KeyBinding* asSendKey() const;
    const LayerTarget* asToggleLayer() const;
    const LayerTarget* asOneShotLayer() const;
    const MacAction* asMacAction() const;
    // The target of a toggle-layer or one-shot-layer action; null otherwise.
    const LayerTarget* layerTarget() const;

    // A toggle or one-shot action whose target names a layer listed in the map
    // gets the mapped identifier; everything else comes back unchanged.
    Action replacingLayerTargets(const std::map<UUID, UUID>& replacements) const;

    // Read as a key binding first (a send-key action, whatever else the object
    // holds), then by its "type".
    static Action fromJson(const JsonReader& reader);
    // A send-key action is written as the bare binding object.
    Json toJson() const;

    friend bool operator==(const Action&, const Action&) = default;

private:
    struct SendKey {
        KeyBinding value;
        friend bool operator==(const SendKey&, const SendKey&) = default;
    };
    struct ToggleLayer {
        LayerTarget value;
        friend bool operator==(const ToggleLayer&, const ToggleLayer&) = default;
    };
    struct OneShotLayer {
        LayerTarget value;
        friend bool operator==(const OneShotLayer&, const OneShotLayer&) = default;
    };
    struct RunMacAction {
        MacAction value;
        friend bool operator==(const RunMacAction&, const RunMacAction&) = default;
    };
    using Value = std::variant<SendKey, ToggleLayer, OneShotLayer, RunMacAction>;

    explicit Action(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace lorvo

template <> struct std::hash<lorvo::Action> { std::size_t operator()(const lorvo::Action& action) const noexcept; };
