// SPDX-License-Identifier: MIT
// Triggers, active layers, taps and reset.
#include "engine/EngineKeys.h"
#include "engine/LayerEngine.h"
#include "model/KeyCatalog.h"

#include <algorithm>
#include <bit>

namespace lorvo {

using namespace engine_keys;

// Follows the press and release of trigger keys, works out from them which layers are active, and
// runs a trigger's tap action when it is released soon enough and unused. A press stores its time
// and tap candidate. The release runs the tap first and refreshes the layers afterwards, so a
// layer toggled or armed by the tap is active before the call returns. Taps change only the
// activation flags of a layer; the refresh turns those into the mask, the published states and the
// release of held outputs. A reset clears the same state and, if triggers are kept, derives it
// again from them.
KeyEventDisposition LayerEngine::handleTrigger(int slot, const KeyEvent& event, const Emit& emit) {
    TriggerRuntime& trigger = triggers_[static_cast<std::size_t>(slot)];
    const bool isModifier = trigger.isModifierTrigger;
    bool pressed = event.kind == KeyEventKind::keyDown;
    // The event kind does not decide for a modifier: an explicit modifierIsDown wins, and the
    // flags count only without it. The fallback argument is evaluated either way, so a modifier
    // trigger must have a key code.
    if (isModifier) pressed = event.modifierIsDown.value_or(modifierKeyIsDown(*trigger.keyCode, event.flags));

    if (pressed) {
        // A repeated report of a trigger already down changes nothing.
        if (!trigger.isDown) {
            trigger.isDown = true;
            trigger.downTimestamp = event.timestamp;
            trigger.wasUsed = false;
            trigger.tapCandidate = tapCandidate(slot, event.flags);
        }
    } else if (trigger.isDown) {
        trigger.isDown = false;
        const std::optional<TapCandidate> candidate = trigger.tapCandidate;
        trigger.tapCandidate.reset();
        performTap(candidate, trigger.wasUsed, trigger.downTimestamp, event.timestamp, emit);
    }

    // Runs for repeated reports too, because the event's flags may now meet other layer
    // requirements.
    refreshActiveLayers(event.flags, std::nullopt, emit);
    // A modifier trigger still reaches applications, with its flags taken out
    // of other keys; Caps Lock and ordinary trigger keys never do.
    return isModifier ? KeyEventDisposition::pass() : KeyEventDisposition::drop();
}

// `keeping` names a source key whose held output is not released even if the mask changes.
void LayerEngine::refreshActiveLayers(EventFlags flags, std::optional<std::uint16_t> keeping, const Emit& emit) {
    // Among layers sharing a trigger key, those requiring the most modifiers win.
    std::fill(slotBestCount_.begin(), slotBestCount_.end(), -1);
    // This pass must finish before any layer is judged, as the winner may come later. With two
    // layers on one trigger needing 0 and 1 modifiers, the best count is 1 while that modifier is
    // down, so only the second is held; without it, the best is 0 and the first is.
    for (const CompiledLayer& layer : layers_) {
        if (layer.triggerSlot < 0) continue;
        const auto slot = static_cast<std::size_t>(layer.triggerSlot);
        if (!triggers_[slot].isDown || !flags.contains(layer.requiredFlags)) continue;
        slotBestCount_[slot] = std::max(slotBestCount_[slot], layer.requirementCount);
    }

    // Layers without a trigger are skipped below, so their bits can come only from the base mask.
    std::uint32_t mask = baseMask_;
    std::optional<int> activeIndex;
    nextLayerStates_.clear();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        CompiledLayer& layer = layers_[i];
        if (layer.triggerSlot < 0) continue;
        const auto slot = static_cast<std::size_t>(layer.triggerSlot);
        layer.activation.isHeld = triggers_[slot].isDown && flags.contains(layer.requiredFlags) &&
                                  layer.requirementCount == slotBestCount_[slot];
        // The limit also keeps the shift below within 32 bits.
        if (i >= maskedLayerLimit || !layer.activation.isActive()) continue;
        mask |= std::uint32_t{1} << i;
        // Indexes ascend, so the highest active layer remains; with none beyond the base it stays
        // empty.
        activeIndex = static_cast<int>(i);
        nextLayerStates_.push_back(LayerActivity{.index = static_cast<int>(i),
                                                 .isHeld = layer.activation.isHeld,
                                                 .isToggled = layer.activation.isToggled,
                                                 .isOneShot = layer.activation.isOneShotArmed});
    }

    // The states can change under an equal mask, as when a held layer is also toggled. The version
    // then rises, but held outputs stay down.
    const bool maskChanged = mask != activeMask_;
    if (!maskChanged && nextLayerStates_ == activeLayerStates_) return;
    activeMask_ = mask;
    activeLayerIndex_ = activeIndex;
    // Swapping keeps both buffers' storage for the next refresh.
    activeLayerStates_.swap(nextLayerStates_);
    ++activeLayerStatesVersion_;
    if (!maskChanged) return;

    // A key remapped by one set of layers is released as soon as the set changes;
    // its physical release is swallowed later.
    for (HeldKey& entry : held_) {
        if (entry.awaitingSourceRelease || (keeping && *keeping == entry.source)) continue;
        emit(SyntheticKey{.keyCode = entry.output, .flags = entry.flags, .isKeyDown = false});
        // The entry stays in held_ so that the source's own key-up can still be matched to it.
        entry.awaitingSourceRelease = true;
    }
}

std::optional<LayerEngine::TapCandidate> LayerEngine::tapCandidate(int slot, EventFlags flags) const {
    // More requirements first; among equal counts the higher layer.
    std::optional<TapCandidate> best;
    int bestCount = -1;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const CompiledLayer& layer = layers_[i];
        if (layer.triggerSlot != slot || !layer.tapAction || !flags.contains(layer.requiredFlags)) continue;
        // Only a smaller count is skipped, so a tie goes to the later layer: matching counts 1, 0,
        // 1 pick the third.
        if (layer.requirementCount < bestCount) continue;
        bestCount = layer.requirementCount;
        best = TapCandidate{.action = layer.tapAction, .layerIndex = static_cast<int>(i)};
    }
    return best;
}

// The check for up before down guards the unsigned subtraction, which would otherwise wrap. With a
// window of 200,000,000 ns, a press at 1,000,000,000 taps when released at 1,200,000,000 but not
// one nanosecond later.
void LayerEngine::performTap(const std::optional<TapCandidate>& candidate, bool wasUsed, std::uint64_t down,
                             std::uint64_t up, const Emit& emit) {
    // A hold of exactly the window still taps.
    if (!candidate || wasUsed || up < down || up - down > tapThresholdNanoseconds_) return;
    const Action& action = *candidate->action;
    if (const KeyBinding* binding = action.asSendKey()) {
        const auto code = KeyCatalog::code(binding->key);
        if (!code) return;
        // Only the binding's own modifiers are sent; unlike a gesture, a tap adds none that are
        // physically held.
        const EventFlags flags = KeyMappingTable::modifierFlags(*binding);
        emit(SyntheticKey{.keyCode = *code, .flags = flags, .isKeyDown = true});
        emit(SyntheticKey{.keyCode = *code, .flags = flags, .isKeyDown = false});
        return;
    }
    performLayerOrMacAction(action, candidate->layerIndex);
}

// Changes activation flags without touching the mask, so refreshActiveLayers has to follow, as it
// does in handleTrigger and performGesture.
void LayerEngine::performLayerOrMacAction(const Action& action, int context) {
    if (const LayerTarget* target = action.asToggleLayer()) {
        if (const auto index = layerIndex(*target, context)) {
            bool& isToggled = layers_[static_cast<std::size_t>(*index)].activation.isToggled;
            isToggled = !isToggled;
        }
    } else if (const LayerTarget* oneShot = action.asOneShotLayer()) {
        if (const auto index = layerIndex(*oneShot, context)) {
            layers_[static_cast<std::size_t>(*index)].activation.isOneShotArmed = true;
        }
    } else if (const MacAction* macAction = action.asMacAction()) {
        if (macAction->isComplete()) pendingActions_.push_back(macAction);
    }
}

void LayerEngine::reset(bool keepingTriggers, EventFlags flags, const Emit& emit) {
    pendingActions_.clear();
    // Outputs are released before held_ may be cleared, since the entries hold the codes and flags
    // to send.
    for (HeldKey& entry : held_) {
        if (entry.awaitingSourceRelease) continue;
        emit(SyntheticKey{.keyCode = entry.output, .flags = entry.flags, .isKeyDown = false});
        entry.awaitingSourceRelease = true;
    }
    if (!keepingTriggers) {
        // Keys still down stay swallowed until they are released.
        for (const HeldKey& entry : held_) suppressedUntilRelease_.insert(entry.source);
        for (const TriggerRuntime& trigger : triggers_) {
            // Modifier triggers are left out: their press was passed on to applications, so their
            // release must be too.
            if (trigger.isDown && !trigger.isModifierTrigger && trigger.keyCode) {
                suppressedUntilRelease_.insert(*trigger.keyCode);
            }
        }
        held_.clear();
    }
    for (TriggerRuntime& trigger : triggers_) {
        if (!keepingTriggers) trigger.isDown = false;
        // No tap fires from a press made before the reset.
        trigger.wasUsed = true;
    }
    for (CompiledLayer& layer : layers_) {
        layer.activation = LayerActivationState{.isHeld = layer.triggerSlot < 0};
    }
    activeMask_ = baseMask_;
    activeLayerIndex_.reset();
    activeLayerStates_.clear();
    ++activeLayerStatesVersion_;
    // Triggers still down can activate their layers again here; toggled and one-shot layers stay
    // off.
    if (keepingTriggers) refreshActiveLayers(flags, std::nullopt, emit);
}

bool LayerEngine::isLayerActive(const UUID& id) const {
    const int index = firstLayerIndex(id);
    // An unknown id gives a negative index, which must be ruled out before the shift.
    return index >= 0 && index < static_cast<int>(maskedLayerLimit) && (activeMask_ >> index & 1u) != 0;
}

bool LayerEngine::isIdle() const {
    // A latched layer or an entry still awaiting its source's key-up also prevents idleness.
    return (activeMask_ & ~baseMask_) == 0 && held_.empty() && suppressedUntilRelease_.empty() &&
           std::none_of(triggers_.begin(), triggers_.end(),
                        [](const TriggerRuntime& trigger) { return trigger.isDown; });
}

} // namespace lorvo
