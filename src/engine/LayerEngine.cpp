// SPDX-License-Identifier: MIT
#include "engine/LayerEngine.h"

#include "base/OptionalText.h"
#include "engine/EngineKeys.h"
#include "model/KeyCatalog.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace lorvo {

using namespace engine_keys;

namespace {

// Fields that are not parameters, such as isSynthetic, fnIsDown and modifierIsDown, keep the
// defaults of KeyEvent.
KeyEvent keyPress(KeyEventKind kind, std::uint16_t code, EventFlags flags, bool isAutorepeat) {
    KeyEvent event;
    event.kind = kind;
    event.keyCode = code;
    event.flags = flags;
    event.isAutorepeat = isAutorepeat;
    return event;
}

// A key that sends nothing and whose release is dropped.
LayerEngine::HeldKey swallowedKey(std::uint16_t code) {
    // The output code is only a filler: the code here tests awaitingSourceRelease, the last field,
    // before it would send a held entry's output.
    return LayerEngine::HeldKey{code, code, EventFlags{}, EventFlags{}, EventFlags{}, true};
}

} // namespace

// ModifierKeyCodes

bool LayerEngine::ModifierKeyCodes::contains(std::uint16_t code) const {
    return std::find(begin(), end(), code) != end();
}

// Keeps the codes sorted and unique, so that equality does not depend on insertion order. A
// duplicate, or a code that arrives when the array is full, is ignored without notice.
void LayerEngine::ModifierKeyCodes::insert(std::uint16_t code) {
    if (contains(code) || count_ == codes_.size()) return;
    auto* at = std::lower_bound(codes_.data(), codes_.data() + count_, code);
    // Copies from the back because source and target overlap. Inserting 56 into {54, 58} finds the
    // place of 58, moves 58 one to the right and gives {54, 56, 58}. The size check above
    // guarantees the extra place.
    std::copy_backward(at, codes_.data() + count_, codes_.data() + count_ + 1);
    *at = code;
    ++count_;
}

bool operator==(const LayerEngine::ModifierKeyCodes& a, const LayerEngine::ModifierKeyCodes& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// State and compilation

LayerEngine::LayerEngine(bool enabled)
    : isEnabled(enabled), sourceLayers_(std::make_shared<const std::vector<Layer>>()) {
    // sourceLayers_ starts as an empty list rather than null, so it can be dereferenced before a
    // profile is loaded. The reservations keep ordinary typing from allocating memory.
    held_.reserve(16);
    activeLayerStates_.reserve(maskedLayerLimit);
    nextLayerStates_.reserve(maskedLayerLimit);
    pendingActions_.reserve(8);
}

// Zero and negative times give 0, and a time too long for 64 bits is capped at the maximum instead
// of wrapping round. 200 ms gives 200,000,000 ns; the cap applies above 18,446,744,073,709 ms.
std::uint64_t LayerEngine::tapWindowNanoseconds(std::int64_t milliseconds) {
    constexpr std::uint64_t nanosecondsPerMillisecond = 1'000'000;
    if (milliseconds <= 0) return 0;
    const auto value = static_cast<std::uint64_t>(milliseconds);
    if (value > std::numeric_limits<std::uint64_t>::max() / nanosecondsPerMillisecond) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return value * nanosecondsPerMillisecond;
}

namespace {

// Builds a layer's lookup table from its base mappings plus the override for the given
// application. The overlay stays null when there is no application or the layer has no override
// for it.
void compileLayerTable(const Layer& layer, const std::optional<std::string>& applicationID, KeyMappingTable& table) {
    const Mappings* overlay = nullptr;
    if (applicationID) {
        const auto found = layer.applications.find(*applicationID);
        if (found != layer.applications.end()) overlay = &found->second.mappings;
    }
    table.compile(layer.mappings, overlay);
}

} // namespace

// Compiles for the application already set, so a profile change keeps the current overrides. The
// view into applicationID_ is copied by compile before the second load replaces that member.
void LayerEngine::load(const Profile& profile) { load(compile(profile, optionalView(applicationID_))); }

// Prepares a whole profile without touching the state of a running engine; load then only moves
// the result in. The compiled layers point into the shared copy of the source layers made here,
// not into the caller's profile, so the profile may go away afterwards.
LayerEngine::CompiledProfile LayerEngine::compile(const Profile& profile,
                                                  std::optional<std::string_view> applicationID) {
    CompiledProfile compiled;
    compiled.sourceLayers_ = std::make_shared<const std::vector<Layer>>(profile.layers);
    if (applicationID) compiled.applicationID_.emplace(*applicationID);
    compiled.requiresCapsLockRemap_ = profile.requiresCapsLockRemap();
    compiled.hasGestures_ = profile.hasGestures();
    compiled.tapThresholdNanoseconds_ = tapWindowNanoseconds(profile.tapThresholdMilliseconds);

    const std::vector<Layer>& source = *compiled.sourceLayers_;
    // Trigger keys that key events cannot tell apart share one runtime, as
    // equal keys do: key names that differ only in letter case, and Caps Lock
    // with F18 (the key Caps Lock sends while remapped). Otherwise the lookup
    // by key code would only ever find the first, and the other layers would
    // never turn on.
    const auto slotOf = [](const std::vector<TriggerRuntime>& triggers, const TriggerKey& key) {
        const std::optional<std::uint16_t> code = key.keyCode();
        const auto found = std::find_if(triggers.begin(), triggers.end(), [&](const TriggerRuntime& trigger) {
            // The test of code matters: two keys without a key code would otherwise compare as
            // equal empty optionals and wrongly share a runtime.
            return trigger.key == key || (code && trigger.keyCode == code);
        });
        // A key that is not found gives triggers.size(), which is why the caller below compares
        // with the size.
        return static_cast<int>(found - triggers.begin());
    };
    std::vector<TriggerRuntime>& triggers = compiled.triggers_;
    for (const Layer& layer : source) {
        if (!layer.trigger) continue;
        const TriggerKey& key = layer.trigger->key;
        if (slotOf(triggers, key) < static_cast<int>(triggers.size())) continue;
        TriggerRuntime trigger;
        trigger.key = key;
        trigger.keyCode = key.keyCode();
        trigger.isModifierTrigger = isModifierTrigger(key);
        triggers.push_back(std::move(trigger));
    }

    std::vector<CompiledLayer>& layers = compiled.layers_;
    layers.resize(source.size());
    // Bit i stands for layer i, so a higher bit means a later layer in the profile. Layers without
    // a trigger set their bit here and form the mask the engine starts from.
    std::uint32_t baseMask = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const Layer& layer = source[i];
        CompiledLayer& layerCompiled = layers[i];
        layerCompiled.id = layer.id;
        // Points into the shared source layers, as does the trigger pointer below. Both stay valid
        // only as long as that vector is kept alive.
        layerCompiled.tapAction = layer.tapAction ? &*layer.tapAction : nullptr;
        if (layer.trigger) {
            layerCompiled.trigger = &*layer.trigger;
            layerCompiled.outputMode = layer.outputMode;
            layerCompiled.consumedFlags = familyFlags(layer.trigger->key);
            for (const ModifierRequirement requirement : layer.trigger->modifiers) {
                // The flags of the trigger and of its required modifiers are collected so that
                // resolveKey can subtract them from what the layer sends. Otherwise the modifiers
                // that turn the layer on would also reach the application.
                layerCompiled.consumedFlags |= familyFlags(requirement);
                layerCompiled.requiredFlags |= requiredFlags(requirement);
            }
            layerCompiled.requirementCount = static_cast<int>(layer.trigger->modifiers.size());
            // Always a valid index, since the loop above added a runtime for this key or found one
            // that shares its code.
            layerCompiled.triggerSlot = slotOf(triggers, layer.trigger->key);
        } else {
            layerCompiled.outputMode = LayerOutputMode::layer;
            // A layer without a trigger counts as held from the start. Its output mode is fixed to
            // layer, so it never takes part in the Hyper fallback of resolveKey.
            layerCompiled.activation.isHeld = true;
            if (i < 32) baseMask |= std::uint32_t{1} << i;
        }
        compileLayerTable(layer, compiled.applicationID_, layerCompiled.mappings);
    }
    compiled.baseMask_ = baseMask;
    // One entry per trigger slot. The start value of -1 lies below any requirementCount, which can
    // be 0.
    compiled.slotBestCount_.assign(triggers.size(), -1);
    return compiled;
}

void LayerEngine::load(CompiledProfile&& profile) {
    // The queue holds raw pointers into the old source layers, so it has to be emptied before
    // those layers are released.
    pendingActions_.clear();
    sourceLayers_ = std::move(profile.sourceLayers_);
    applicationID_ = std::move(profile.applicationID_);
    profileRequiresCapsLockRemap_ = profile.requiresCapsLockRemap_;
    tapThresholdNanoseconds_ = profile.tapThresholdNanoseconds_;
    triggers_ = std::move(profile.triggers_);
    layers_ = std::move(profile.layers_);
    baseMask_ = profile.baseMask_;
    slotBestCount_ = std::move(profile.slotBestCount_);
    // Entries and activations of the old profile end here. nativePresses_, suppressedUntilRelease_
    // and modifierKeysDown_ are kept, because they describe physical keys that may still be down
    // across the change.
    held_.clear();
    activeMask_ = baseMask_;
    activeLayerIndex_.reset();
    activeLayerStates_.clear();
    // Raised even if the list was already empty, so a reader that compares versions sees that a
    // profile was loaded.
    ++activeLayerStatesVersion_;
}

void LayerEngine::compileLayerMappings(std::size_t index) {
    compileLayerTable((*sourceLayers_)[index], applicationID_, layers_[index].mappings);
}

// Switches the overrides without a reload: activations, held keys and triggers stay as they are,
// and only the lookup tables that can differ are rebuilt. Setting the same application again, or
// none twice, does nothing.
void LayerEngine::setApplication(std::optional<std::string_view> applicationID) {
    if (applicationID.has_value() == applicationID_.has_value() &&
        (!applicationID || *applicationID == *applicationID_)) {
        return;
    }
    const std::optional<std::string> previous = std::move(applicationID_);
    if (applicationID) {
        applicationID_.emplace(*applicationID);
    } else {
        // Needed although the value was moved out above: a moved-from optional still counts as
        // having a value.
        applicationID_.reset();
    }
    // A layer with an override for neither application compiles to the same table again.
    const auto hasOverride = [](const Layer& layer, const std::optional<std::string>& application) {
        return application && layer.applications.contains(*application);
    };
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const Layer& layer = (*sourceLayers_)[i];
        // Both sides matter. A layer that only the previous application overrides must return to
        // its base table, and one that the new application overrides must take that override in.
        if (hasOverride(layer, previous) || hasOverride(layer, applicationID_)) compileLayerMappings(i);
    }
}

std::map<std::uint16_t, LayerMapping> LayerEngine::compileMappings(const Mappings& mappings) {
    KeyMappingTable table;
    table.compile(mappings, nullptr);
    return table.dictionary();
}

// Turns a target into an index: the current layer gives the index passed in, and an ID that no
// layer has gives nullopt. If several layers share an ID, the first one is used.
std::optional<int> LayerEngine::layerIndex(const LayerTarget& target, int current) const {
    if (target.isCurrent()) return current;
    const int index = firstLayerIndex(*target.layerID());
    if (index < 0) return std::nullopt;
    return index;
}

int LayerEngine::firstLayerIndex(const UUID& id) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// Returns copies in queue order and leaves the queue as it is, so the result stays usable after
// another profile is loaded.
std::vector<MacAction> LayerEngine::pendingActions() const {
    std::vector<MacAction> actions;
    actions.reserve(pendingActions_.size());
    for (const MacAction* action : pendingActions_) actions.push_back(*action);
    return actions;
}

std::vector<MacAction> LayerEngine::takePendingActions() {
    std::vector<MacAction> actions = pendingActions();
    pendingActions_.clear();
    return actions;
}

// Hands out the oldest action without copying it, or null when the queue is empty. The result
// keeps the layers it came from alive, even if a new profile is loaded while the caller still uses
// it.
std::shared_ptr<const MacAction> LayerEngine::takeNextPendingAction() {
    if (pendingActions_.empty()) return nullptr;
    const MacAction* action = pendingActions_.front();
    pendingActions_.erase(pendingActions_.begin());
    // Shares the ownership of the layers, pointing at the action in them.
    return std::shared_ptr<const MacAction>(sourceLayers_, action);
}

LayerEngine::ModifierKeyCodes LayerEngine::modifierKeysDown() const {
    ModifierKeyCodes codes;
    // Visits the set bits from lowest to highest; bits & (bits - 1) clears the lowest one. With
    // bits 0b0101 the codes are firstModifierKeyCode + 0 and + 2.
    for (std::uint16_t bits = modifierKeysDown_; bits != 0; bits &= static_cast<std::uint16_t>(bits - 1)) {
        codes.insert(static_cast<std::uint16_t>(firstModifierKeyCode + std::countr_zero(bits)));
    }
    return codes;
}

// Brings the key tracking in line with the keys that are really down, for the case that releases
// went unnoticed. A leftover entry would make a later event count as part of an old press. held_
// is not changed here.
void LayerEngine::forgetKeysNotDown(const KeyCodeSet& keysDown) {
    const auto keepDown = [&](KeyCodeSet& set) {
        // Collects the survivors in a new set, so that the set is not changed while forEach walks
        // over it.
        KeyCodeSet kept;
        set.forEach([&](std::uint16_t code) {
            if (keysDown.contains(code)) kept.insert(code);
        });
        set = std::move(kept);
    };
    keepDown(nativePresses_);
    keepDown(suppressedUntilRelease_);
    // Walks over a copy of the bits, so clearing bits in modifierKeysDown_ does not disturb the
    // loop.
    for (std::uint16_t bits = modifierKeysDown_; bits != 0; bits &= static_cast<std::uint16_t>(bits - 1)) {
        const auto code = static_cast<std::uint16_t>(firstModifierKeyCode + std::countr_zero(bits));
        if (!keysDown.contains(code)) modifierKeysDown_ &= static_cast<std::uint16_t>(~modifierKeyBit(code));
    }
}

// Event handling

LayerEngine::ModifierKeyCodes LayerEngine::consumedModifierKeys() const {
    ModifierKeyCodes codes;
    for (std::uint16_t bits = modifierKeysDown_; bits != 0; bits &= static_cast<std::uint16_t>(bits - 1)) {
        const auto code = static_cast<std::uint16_t>(firstModifierKeyCode + std::countr_zero(bits));
        if (suppressedUntilRelease_.contains(code) || heldIndex(code) >= 0) codes.insert(code);
    }
    return codes;
}

// Works out which flags of an event a mapped key may take along. The key being pressed is given as
// extra because it has no entry in held_ yet: a modifier mapped to a letter would otherwise put
// its own flag on that letter.
EventFlags LayerEngine::carried(EventFlags flags, std::optional<std::uint16_t> extra) const {
    ModifierKeyCodes keys = consumedModifierKeys();
    if (extra && isModifierKey(*extra)) keys.insert(*extra);
    return flags.removing(keys).subtracting(capsLockAndDeviceFlags);
}

// Used for events that keep their key code. They pass unchanged if the result equals reference,
// and are rewritten only if a consumed modifier's flag had to go. Flags that the key itself
// implies are put back, but only if the event carried them.
KeyEventDisposition LayerEngine::cleaned(std::uint16_t code, EventFlags flags, EventFlags reference) const {
    const EventFlags value = flags.removing(consumedModifierKeys()) | (codeTraits(code).implicitFlags & flags);
    if (value == reference) return KeyEventDisposition::pass();
    return KeyEventDisposition::rewrite(code, value);
}

// Runs the checks in a fixed order: tracking of modifiers, suppressed keys, the disabled state,
// releases of held keys, triggers and at last the mappings. Earlier steps win, so a held key is
// released as it was pressed even if it has become a trigger since.
KeyEventDisposition LayerEngine::handle(const KeyEvent& event, const Emit& emit) {
    // The program's own events pass untouched.
    if (event.isSynthetic) return KeyEventDisposition::pass();
    const std::uint16_t code = event.keyCode;
    const bool isFlagsChanged = event.kind == KeyEventKind::flagsChanged;

    // The window server leaves a stale Fn or numeric-pad bit on function,
    // navigation, forward-delete and enter events; keep Fn only while Fn is down.
    EventFlags flags = event.flags;
    const CodeTraits& traits = codeTraits(code);
    if (traits.normalisation != Normalisation::none) {
        flags = flags.subtracting(traits.clearedFlags);
        if (traits.normalisation != Normalisation::enter) {
            // The state given with the event takes precedence over the engine's own tracking.
            // Enter keys are left out, so they never get Fn back.
            const bool fnIsDown = event.fnIsDown.value_or((modifierKeysDown_ & modifierKeyBit(functionKeyCode)) != 0);
            if (fnIsDown) flags |= EventFlags::secondaryFn;
        }
    }

    // A modifier's flags-changed event is its press or release.
    KeyEventKind kind = event.kind;
    bool isAutorepeat = event.isAutorepeat;
    // Done before any early return below, so modifierKeysDown_ stays right for suppressed
    // modifiers and while the engine is disabled.
    if (isFlagsChanged && isModifierKey(code)) {
        const std::uint16_t bit = modifierKeyBit(code);
        const bool wasDown = (modifierKeysDown_ & bit) != 0;
        const bool isDown = event.modifierIsDown.value_or(modifierKeyIsDown(code, flags));
        if (isDown) {
            modifierKeysDown_ |= bit;
            kind = KeyEventKind::keyDown;
            // A second "down" without a release between them counts as an autorepeat, so that it
            // does not start the mapping again.
            isAutorepeat = wasDown;
        } else {
            modifierKeysDown_ &= static_cast<std::uint16_t>(~bit);
            kind = KeyEventKind::keyUp;
            isAutorepeat = false;
        }
    }

    if (suppressedUntilRelease_.contains(code)) {
        if (kind == KeyEventKind::keyUp) {
            suppressedUntilRelease_.erase(code);
            // A modifier's release can change which layers are active, so they are refreshed even
            // though the event itself is dropped.
            if (isFlagsChanged && isEnabled) refreshActiveLayers(flags, std::nullopt, emit);
            return KeyEventDisposition::drop();
        }
        if (kind == KeyEventKind::keyDown) {
            if (isAutorepeat) return KeyEventDisposition::drop();
            // A fresh press ends the suppression and is handled as usual.
            suppressedUntilRelease_.erase(code);
        }
    }

    if (!isEnabled) {
        reset(false, EventFlags{}, emit);
        // An autorepeat of an F18 whose press reached the application (it came
        // before the remap) is no Caps Lock press.
        const bool repeatsAPassedPress = event.isAutorepeat && nativePresses_.contains(code);
        if (code == KeyCatalog::f18Code && event.kind == KeyEventKind::keyDown && isCapsLockRemapped &&
            !repeatsAPassedPress) {
            // The suppression makes the rest of this press disappear: the press toggles Caps Lock
            // once, and its autorepeats and its key-up are then dropped by the check above.
            // Without it the application would see a lone F18 key-up.
            suppressedUntilRelease_.insert(KeyCatalog::f18Code);
            return event.isAutorepeat ? KeyEventDisposition::drop() : KeyEventDisposition::toggleNativeCapsLock();
        }
        // A key passing now is a native press like any other, so that once
        // remapping is back on its autorepeats and its key-up still pass.
        if (event.kind == KeyEventKind::keyDown && !event.isAutorepeat) {
            nativePresses_.insert(code);
        } else if (event.kind == KeyEventKind::keyUp) {
            nativePresses_.erase(code);
        }
        // Uses the flags as they arrived, not the normalised ones, so a key that passes keeps its
        // original flags.
        return cleaned(code, event.flags, event.flags);
    }

    if (kind == KeyEventKind::keyUp) {
        if (const int index = heldIndex(code); index >= 0) {
            // The entry, not the present layers, decides what is released. If A was pressed as B
            // and the layer has since been turned off, B still gets its key-up and does not stay
            // stuck.
            const HeldKey entry = removeHeld(static_cast<std::size_t>(index));
            const EventFlags output =
                entry.awaitingSourceRelease ? EventFlags{} : entry.flags | carried(flags, std::nullopt);
            if (!isFlagsChanged) {
                return entry.awaitingSourceRelease ? KeyEventDisposition::drop()
                                                   : KeyEventDisposition::rewrite(entry.output, output);
            }
            refreshActiveLayers(flags, std::nullopt, emit);
            return entry.awaitingSourceRelease
                       ? KeyEventDisposition::drop()
                       : KeyEventDisposition::replace(KeyEventKind::keyUp, entry.output, output);
        }
    }

    bool resolveAsFlagsChange = isFlagsChanged;
    if (const int slot = triggerSlot(code); slot >= 0) {
        const TriggerRuntime& trigger = triggers_[static_cast<std::size_t>(slot)];
        const bool isModifier = trigger.isModifierTrigger;
        // A key that passed through before it became a trigger (a profile was
        // loaded while it was down) goes on passing until it is released, so
        // that applications see its key-up; its next press is a trigger press.
        const bool continuesNativePress = !isModifier && !isFlagsChanged && !trigger.isDown &&
                                          (kind == KeyEventKind::keyUp || isAutorepeat) &&
                                          nativePresses_.contains(code);
        // A modifier trigger reacts to its flags-changed events, the others to their key events.
        if (isModifier == isFlagsChanged && !continuesNativePress) {
            KeyEvent normalised = event;
            normalised.flags = flags;
            const KeyEventDisposition result = handleTrigger(slot, normalised, emit);
            // A pass from the trigger still goes through cleaned, because other consumed modifiers
            // may have left their flags on the event.
            if (result == KeyEventDisposition::pass()) return cleaned(code, event.flags, event.flags);
            return result;
        }
        resolveAsFlagsChange = !isModifier && isFlagsChanged;
    }

    if (resolveAsFlagsChange) {
        // Refreshed before the lookup, so that a layer that depends on this modifier is already on
        // or off when the key is resolved.
        refreshActiveLayers(flags, std::nullopt, emit);
        if (!isModifierKey(code)) return cleaned(code, flags, flags);
        // A repeated flags-changed event of a mapped modifier sends nothing more; its output key
        // went down with the first one.
        if (isAutorepeat && heldIndex(code) >= 0) return KeyEventDisposition::drop();
        const KeyEventDisposition result = resolveKey(keyPress(kind, code, flags, isAutorepeat), emit);
        if (const auto* rewrite = result.asRewrite()) {
            // Turns the flags-changed event into a real key-down or key-up, since the mapping may
            // send an ordinary key.
            return KeyEventDisposition::replace(kind, rewrite->keyCode, rewrite->flags);
        }
        if (result == KeyEventDisposition::pass()) return cleaned(code, flags, flags);
        return result;
    }

    const KeyEventDisposition result = resolveKey(keyPress(event.kind, code, flags, event.isAutorepeat), emit);
    if (result == KeyEventDisposition::pass()) return cleaned(code, event.flags, event.flags);
    return result;
}

// Decides what a key sends through the active layers. The choice is made at the press and recorded
// in held_ or nativePresses_, so that autorepeats and the release follow it even if the layers
// change in between.
KeyEventDisposition LayerEngine::resolveKey(const KeyEvent& event, const Emit& emit) {
    const std::uint16_t code = event.keyCode;
    const EventFlags flags = event.flags;

    if (event.kind == KeyEventKind::keyUp) {
        if (const int index = heldIndex(code); index >= 0) {
            const HeldKey entry = removeHeld(static_cast<std::size_t>(index));
            if (entry.awaitingSourceRelease) return KeyEventDisposition::drop();
            return KeyEventDisposition::rewrite(entry.output, entry.flags | carried(flags, std::nullopt));
        }
        nativePresses_.erase(code);
        return KeyEventDisposition::pass();
    }
    if (event.kind == KeyEventKind::flagsChanged) return KeyEventDisposition::pass();

    if (event.isAutorepeat) {
        if (const int index = heldIndex(code); index >= 0) {
            HeldKey& entry = held_[static_cast<std::size_t>(index)];
            if (entry.awaitingSourceRelease) return KeyEventDisposition::drop();
            // The output key stays the same, but the flags are worked out anew, so a modifier
            // pressed or released while the key repeats takes effect.
            entry.flags = entry.addedFlags | carried(flags, code).subtracting(entry.consumedFlags);
            return KeyEventDisposition::rewrite(entry.output, entry.flags);
        }
        // A key that went down natively goes on repeating natively, even if a layer that maps it
        // has turned on since.
        if (nativePresses_.contains(code)) return KeyEventDisposition::pass();
    } else {
        nativePresses_.erase(code);
        for (std::size_t i = 0; i < held_.size(); ++i) {
            // A swallowed entry left at a fresh press means that its release was not seen. It must
            // go, or the new press would be treated as the old one. storeHeld keeps one entry per
            // source, so the loop can stop after the first.
            if (held_[i].source == code && held_[i].awaitingSourceRelease) {
                removeHeld(i);
                break;
            }
        }
    }

    // Wrapped in a lambda so that each of its returns reaches the bookkeeping after it, which
    // records native presses.
    const KeyEventDisposition result = [&] {
        if (activeMask_ == 0) return KeyEventDisposition::pass();
        // Read before any action runs: if this press itself arms a one-shot and none was armed
        // before, finishKeyDown leaves the new one for the next key.
        const bool oneShotWasArmed = anyOneShotArmed();

        // The highest active layer that maps the key decides; transparent looks further down.
        for (std::uint32_t mask = activeMask_; mask != 0;) {
            // The highest set bit is the last active layer. With mask 0b1010, countl_zero is 28,
            // so layer 3 is asked first and layer 1 next.
            const int index = 31 - std::countl_zero(mask);
            mask &= ~(std::uint32_t{1} << index);
            const CompiledLayer& layer = layers_[static_cast<std::size_t>(index)];
            const KeyMappingTable::Entry* entry = layer.mappings.find(code);
            if (!entry || entry->kind == KeyMappingTable::Kind::transparent) continue;

            markDownTriggersUsed();
            const HeldKey swallowed = swallowedKey(code);
            switch (entry->kind) {
            case KeyMappingTable::Kind::blocked:
                // The entry makes the release disappear as well, so the application does not get a
                // key-up without a key-down.
                storeHeld(swallowed);
                return finishKeyDown(KeyEventDisposition::drop(), oneShotWasArmed, flags, std::nullopt, emit);
            case KeyMappingTable::Kind::sendKey: {
                // The added flags are joined last, so they survive the subtraction: a layer turned
                // on with Control can still send a Control shortcut, while the Control of its
                // trigger is left out.
                const EventFlags output = entry->addedFlags | carried(flags, code).subtracting(layer.consumedFlags);
                storeHeld(HeldKey{.source = code,
                                  .output = entry->output,
                                  .flags = output,
                                  .addedFlags = entry->addedFlags,
                                  .consumedFlags = layer.consumedFlags,
                                  .awaitingSourceRelease = false});
                return finishKeyDown(KeyEventDisposition::rewrite(entry->output, output), oneShotWasArmed, flags, code,
                                     emit);
            }
            default:
                // Layer switches and Mac actions run once per press, never on autorepeat.
                if (event.isAutorepeat) {
                    return finishKeyDown(KeyEventDisposition::drop(), oneShotWasArmed, flags, std::nullopt, emit);
                }
                performLayerOrMacAction(*entry->mapping->asAction(), index);
                storeHeld(swallowed);
                // Comes after the action, so that a layer it switched on or off counts from this
                // press on.
                refreshActiveLayers(flags, std::nullopt, emit);
                return finishKeyDown(KeyEventDisposition::drop(), oneShotWasArmed, flags, std::nullopt, emit);
            }
        }

        // No active layer maps the key. An unmapped modifier changes nothing.
        if (isModifierKey(code)) return KeyEventDisposition::pass();
        markDownTriggersUsed();
        if (code == KeyCatalog::f18Code && (isCapsLockRemapped || profileRequiresCapsLockRemap_)) {
            // Stored as swallowed, so autorepeats do not toggle Caps Lock again and the F18
            // release is dropped.
            storeHeld(swallowedKey(code));
            return finishKeyDown(KeyEventDisposition::toggleNativeCapsLock(), oneShotWasArmed, flags, std::nullopt,
                                 emit);
        }
        // Fallback for unmapped keys: the highest active layer whose output mode is not layer
        // sends the key with the Hyper flags added. No extra key is passed to carried, since
        // modifiers have already returned above.
        for (std::uint32_t mask = activeMask_; mask != 0;) {
            const int index = 31 - std::countl_zero(mask);
            mask &= ~(std::uint32_t{1} << index);
            const CompiledLayer& layer = layers_[static_cast<std::size_t>(index)];
            if (layer.outputMode == LayerOutputMode::layer) continue;
            const EventFlags output = hyperFlags | carried(flags, std::nullopt).subtracting(layer.consumedFlags);
            storeHeld(HeldKey{.source = code,
                              .output = code,
                              .flags = output,
                              .addedFlags = hyperFlags,
                              .consumedFlags = layer.consumedFlags,
                              .awaitingSourceRelease = false});
            return finishKeyDown(KeyEventDisposition::rewrite(code, output), oneShotWasArmed, flags, code, emit);
        }
        // Even a key that passes unmapped uses up an armed one-shot.
        return finishKeyDown(KeyEventDisposition::pass(), oneShotWasArmed, flags, std::nullopt, emit);
    }();

    // Remembers the press so that its autorepeats keep passing. An autorepeat is not recorded, as
    // it does not begin a press.
    if (!event.isAutorepeat && result == KeyEventDisposition::pass()) nativePresses_.insert(code);
    return result;
}

// Ends a one-shot after the key it was meant for. The disposition was worked out before, so this
// key still uses the one-shot layer, and the next press no longer does.
KeyEventDisposition LayerEngine::finishKeyDown(KeyEventDisposition disposition, bool oneShotWasArmed, EventFlags flags,
                                               std::optional<std::uint16_t> key, const Emit& emit) {
    if (oneShotWasArmed) {
        clearOneShots();
        refreshActiveLayers(flags, key, emit);
    }
    return disposition;
}

LayerEngine::HeldKey LayerEngine::removeHeld(std::size_t index) {
    // Copied first, because erasing shifts later entries into this place. Indexes taken earlier
    // are not valid after the call.
    const HeldKey entry = held_[index];
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    return entry;
}

// Replaces an existing entry for the same source, which keeps one entry per physical key.
// heldIndex and the release code rely on that.
void LayerEngine::storeHeld(const HeldKey& key) {
    if (const int index = heldIndex(key.source); index >= 0) {
        held_[static_cast<std::size_t>(index)] = key;
    } else {
        held_.push_back(key);
    }
}

int LayerEngine::heldIndex(std::uint16_t source) const {
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].source == source) return static_cast<int>(i);
    }
    return -1;
}

// Notes on the triggers that are down that another key was handled during their press. Triggers
// that are up stay unchanged.
void LayerEngine::markDownTriggersUsed() {
    for (TriggerRuntime& trigger : triggers_) {
        if (trigger.isDown) trigger.wasUsed = true;
    }
}

bool LayerEngine::anyOneShotArmed() const {
    return std::any_of(layers_.begin(), layers_.end(),
                       [](const CompiledLayer& layer) { return layer.activation.isOneShotArmed; });
}

void LayerEngine::clearOneShots() {
    for (CompiledLayer& layer : layers_) layer.activation.isOneShotArmed = false;
}

// The first match is the only one, because compile gives keys with the same code a shared slot. A
// trigger without a key code never matches.
int LayerEngine::triggerSlot(std::uint16_t code) const {
    for (std::size_t i = 0; i < triggers_.size(); ++i) {
        if (triggers_[i].keyCode == code) return static_cast<int>(i);
    }
    return -1;
}

} // namespace lorvo
