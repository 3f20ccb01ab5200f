// SPDX-License-Identifier: MIT
#pragma once

#include "base/UUID.h"
#include "engine/GestureAssignment.h"
#include "engine/KeyCodeSet.h"
#include "engine/KeyEvent.h"
#include "engine/KeyEventDisposition.h"
#include "engine/KeyMappingTable.h"
#include "engine/LayerActivity.h"
#include "model/Action.h"
#include "model/EventFlags.h"
#include "model/Layer.h"
#include "model/LayerMapping.h"
#include "model/LayerOutputMode.h"
#include "model/LayerTarget.h"
#include "model/LayerTrigger.h"
#include "model/MacAction.h"
#include "model/Profile.h"
#include "model/ProfileError.h"
#include "model/SyntheticKey.h"
#include "model/TriggerKey.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lorvo {

// Turns each key event into a disposition for that event, extra synthetic key
// events and queued Mac actions, through the active layers of a profile.
//
// A plain value with no input or output of its own: synthetic keys leave
// through the emit callback of each call, Mac actions wait in a queue for the
// owner, as places in the loaded profile's layers (a queued action copies
// nothing). Owned and changed by one thread only. In steady state no call on
// the key-event path allocates.
class LayerEngine {
public:
    // How many layers, from the lowest, the active-layer masks can tell
    // apart: one bit each. Layers past it never count as active.
    static constexpr std::size_t maskedLayerLimit = 32;
    static_assert(maskedLayerLimit == std::numeric_limits<std::uint32_t>::digits);
    // A profile's base layer and its triggered layers all fit.
    static_assert(ProfileError::maximumTriggeredLayers + 1 <= static_cast<int>(maskedLayerLimit));

    // The emit callback: a reference to a callable taking one SyntheticKey. It
    // does not own the callable, which must outlive the call it is passed to
    // (a lambda written in the call's argument list does).
    class Emit {
    public:
        // The constraint keeps Emit's own copies out, which clang-tidy 14 does not read.
        template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Emit> && std::invocable<F&, const SyntheticKey&>)
            // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
            Emit(F&& function) // implicit, so that a lambda can be passed where an Emit is expected
            : object_(const_cast<void*>(static_cast<const void*>(std::addressof(function)))),
              call_(&invoke<std::remove_reference_t<F>>) {}

        void operator()(const SyntheticKey& key) const { call_(object_, key); }

    private:
        template <class F> static void invoke(void* object, const SyntheticKey& key) {
            (*static_cast<F*>(object))(key);
        }

        void* object_;
        void (*call_)(void*, const SyntheticKey&);
    };

    // The modifier key codes (54 to 63, never Caps Lock's 57) of a small set,
    // in ascending order; a range of 16-bit codes for EventFlags::removing.
    class ModifierKeyCodes {
    public:
        const std::uint16_t* begin() const { return codes_.data(); }
        const std::uint16_t* end() const { return codes_.data() + count_; }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        bool contains(std::uint16_t code) const;
        void insert(std::uint16_t code);

        friend bool operator==(const ModifierKeyCodes& a, const ModifierKeyCodes& b);

    private:
        std::array<std::uint16_t, 10> codes_{};
        std::uint8_t count_ = 0;
    };

    struct LayerActivationState {
        bool isHeld = false;         // the trigger is down with the winning requirements; always for the base layer
        bool isToggled = false;      // latched on by a toggle action
        bool isOneShotArmed = false; // armed by a one-shot action until the next key press

        bool isActive() const { return isHeld || isToggled || isOneShotArmed; }
        friend bool operator==(const LayerActivationState&, const LayerActivationState&) = default;
    };

    // A layer as the event path uses it. The trigger and tap action point
    // into the engine's copy of the profile's layers.
    struct CompiledLayer {
        UUID id;
        const LayerTrigger* trigger = nullptr; // null for a layer without trigger
        LayerOutputMode outputMode = LayerOutputMode::layer;
        LayerActivationState activation;
        const Action* tapAction = nullptr;
        KeyMappingTable mappings;
        // The flags the layer's trigger key and modifier requirements account for.
        EventFlags consumedFlags;
        // Index into triggers() of the trigger key; -1 without trigger.
        int triggerSlot = -1;
        // Every flag the modifier requirements need, and how many requirements there are.
        EventFlags requiredFlags;
        int requirementCount = 0;
    };

    // A trigger's tap action, chosen when the trigger went down.
    struct TapCandidate {
        const Action* action = nullptr;
        int layerIndex = 0; // the layer whose tap action it is; the context of a `current` target
        friend bool operator==(const TapCandidate&, const TapCandidate&) = default;
    };

    // One distinct trigger key and its press.
    struct TriggerRuntime {
        TriggerKey key;
        bool isDown = false;
        std::uint64_t downTimestamp = 0;
        // Another key was resolved while the trigger was down, so its release is no tap.
        bool wasUsed = false;
        std::optional<TapCandidate> tapCandidate;
        // The code the trigger matches (Caps Lock as F18); none for an unknown key name.
        std::optional<std::uint16_t> keyCode;
        // One of the eight sided modifier keys or Fn.
        bool isModifierTrigger = false;
    };

    // A remapped or swallowed key that is down.
    struct HeldKey {
        std::uint16_t source = 0; // the physical key
        std::uint16_t output = 0; // what was sent in its place
        EventFlags flags;         // last sent with the output
        EventFlags addedFlags;    // what the mapping itself adds
        EventFlags consumedFlags; // the resolving layer's consumed flags
        // Nothing more is to be sent: the output was released already, or the
        // key was swallowed. The source's key-up is then dropped.
        bool awaitingSourceRelease = false;
        friend bool operator==(const HeldKey&, const HeldKey&) = default;
    };

    // A profile compiled for the event path and for one frontmost
    // application: made on any thread, loaded on the engine's, so that the
    // thread of the key path does not compile.
    class CompiledProfile {
    public:
        bool hasGestures() const { return hasGestures_; }
        const std::optional<std::string>& applicationID() const { return applicationID_; }

    private:
        friend class LayerEngine;
        std::shared_ptr<const std::vector<Layer>> sourceLayers_;
        std::optional<std::string> applicationID_;
        std::vector<CompiledLayer> layers_;
        std::vector<TriggerRuntime> triggers_;
        std::vector<int> slotBestCount_;
        std::uint32_t baseMask_ = 0;
        bool requiresCapsLockRemap_ = false;
        bool hasGestures_ = false;
        std::uint64_t tapThresholdNanoseconds_ = 0;
    };

    explicit LayerEngine(bool isEnabled = true);

    // Remapping on or off; written by the owner.
    bool isEnabled = true;
    // Set by the owner while the hardware Caps Lock key reports as F18.
    bool isCapsLockRemapped = false;

    // Compiles a profile for the engine's frontmost application and loads it.
    void load(const Profile& profile);
    static CompiledProfile compile(const Profile& profile, std::optional<std::string_view> applicationID);
    // Takes a compiled profile in, with its application. Queued actions, held
    // keys and layer activity are cleared (held outputs are not released: the
    // owner does that first); what is physically down stays known.
    void load(CompiledProfile&& profile);
    // Recompiles the key mappings for a new frontmost application; nothing
    // else changes.
    void setApplication(std::optional<std::string_view> applicationID);
    // Key name to mapping in, key code to mapping out.
    static std::map<std::uint16_t, LayerMapping> compileMappings(const Mappings& mappings);
    // The index of the layer a target names; `current` is the given index.
    std::optional<int> layerIndex(const LayerTarget& target, int current) const;

    // The answer for one key-down, key-up or flags-changed event.
    KeyEventDisposition handle(const KeyEvent& event, const Emit& emit);
    // The modifier keys whose flags are taken out of other events: those down
    // that a layer remapped or swallowed, or that stay swallowed until released.
    // A modifier held as a trigger is not among them: its flags stay on keys
    // that pass, and only a layer's consumed flags take them off its outputs.
    ModifierKeyCodes consumedModifierKeys() const;

    // Releases every held output and drops all layer activity. Without
    // keepingTriggers, keys still down stay swallowed until released.
    void reset(bool keepingTriggers, EventFlags flags, const Emit& emit);
    bool isLayerActive(const UUID& id) const;
    // No layer beyond the base is active, nothing is held or suppressed and no trigger is down.
    bool isIdle() const;

    // The gesture mappings in force, by direction name ("up", "down", "left",
    // "right"). Marks every trigger that is down as used when there is one.
    std::map<std::string, GestureAssignment> activeGestureAssignments();
    // Runs a recognised swipe's assignment (null: none) with tap semantics.
    void performGesture(const GestureAssignment* assignment, EventFlags flags, const Emit& emit);

    // Copies of the queued Mac actions, in order.
    std::vector<MacAction> pendingActions() const;
    // Takes copies of the queued Mac actions out, leaving the queue empty.
    std::vector<MacAction> takePendingActions();
    // Takes the first queued Mac action out, null when there is none: a
    // handle on the action where it lies, which keeps the layers it came from
    // alive after another profile is loaded. Copies and allocates nothing.
    std::shared_ptr<const MacAction> takeNextPendingAction();
    const std::vector<HeldKey>& held() const { return held_; }
    const std::vector<LayerActivity>& activeLayerStates() const { return activeLayerStates_; }
    // Counts the times activeLayerStates() was set anew: equal counts, equal states.
    std::uint64_t activeLayerStatesVersion() const { return activeLayerStatesVersion_; }
    std::optional<int> activeLayerIndex() const { return activeLayerIndex_; }

    const std::vector<Layer>& sourceLayers() const { return *sourceLayers_; }
    const std::optional<std::string>& applicationID() const { return applicationID_; }
    const std::vector<CompiledLayer>& layers() const { return layers_; }
    const std::vector<TriggerRuntime>& triggers() const { return triggers_; }
    std::uint32_t activeMask() const { return activeMask_; }
    std::uint32_t baseMask() const { return baseMask_; }
    const KeyCodeSet& nativePresses() const { return nativePresses_; }
    const KeyCodeSet& suppressedUntilRelease() const { return suppressedUntilRelease_; }
    ModifierKeyCodes modifierKeysDown() const;
    // Forgets what the engine believes is physically down (keys passed through,
    // keys swallowed until released, modifier keys) unless it is in `keysDown`:
    // for an owner that has rebuilt its key state after missing events.
    void forgetKeysNotDown(const KeyCodeSet& keysDown);
    bool profileRequiresCapsLockRemap() const { return profileRequiresCapsLockRemap_; }
    std::uint64_t tapThresholdNanoseconds() const { return tapThresholdNanoseconds_; }

    // The tap window in nanoseconds: 0 for a window of 0 or less, and the
    // largest value for a window too long to express.
    static std::uint64_t tapWindowNanoseconds(std::int64_t milliseconds);

private:
    // Key resolution.
    KeyEventDisposition resolveKey(const KeyEvent& event, const Emit& emit);
    KeyEventDisposition finishKeyDown(KeyEventDisposition disposition, bool oneShotWasArmed, EventFlags flags,
                                      std::optional<std::uint16_t> key, const Emit& emit);
    HeldKey removeHeld(std::size_t index);
    void storeHeld(const HeldKey& key);
    // The index of the held entry for a source key, or -1.
    int heldIndex(std::uint16_t source) const;
    EventFlags carried(EventFlags flags, std::optional<std::uint16_t> extra) const;
    KeyEventDisposition cleaned(std::uint16_t code, EventFlags flags, EventFlags reference) const;
    void markDownTriggersUsed();
    bool anyOneShotArmed() const;
    void clearOneShots();

    // Triggers, active layers and taps.
    KeyEventDisposition handleTrigger(int slot, const KeyEvent& event, const Emit& emit);
    void refreshActiveLayers(EventFlags flags, std::optional<std::uint16_t> keeping, const Emit& emit);
    std::optional<TapCandidate> tapCandidate(int slot, EventFlags flags) const;
    void performTap(const std::optional<TapCandidate>& candidate, bool wasUsed, std::uint64_t down, std::uint64_t up,
                    const Emit& emit);
    // Runs a toggle, one-shot or Mac action found in the layer at `context`;
    // a Mac action must lie in the loaded layers, where the queue refers to it.
    void performLayerOrMacAction(const Action& action, int context);
    // Where a gesture assignment's action lies in the layer at `context`:
    // among the gestures of the frontmost application's override, or the
    // layer's own. Null when the layers no longer hold it.
    const Action* gestureActionInLayers(const Action& action, int context) const;
    int triggerSlot(std::uint16_t code) const;
    int firstLayerIndex(const UUID& id) const;

    void compileLayerMappings(std::size_t index);

    // Into *sourceLayers_.
    std::vector<const MacAction*> pendingActions_;
    std::shared_ptr<const std::vector<Layer>> sourceLayers_;
    std::optional<std::string> applicationID_;
    std::vector<CompiledLayer> layers_;
    std::vector<TriggerRuntime> triggers_;
    std::uint32_t activeMask_ = 0;
    std::uint32_t baseMask_ = 0;
    std::vector<HeldKey> held_;
    KeyCodeSet nativePresses_;
    KeyCodeSet suppressedUntilRelease_;
    std::uint16_t modifierKeysDown_ = 0; // bit n: key code 54 + n
    bool profileRequiresCapsLockRemap_ = false;
    std::uint64_t tapThresholdNanoseconds_ = 200'000'000;
    std::optional<int> activeLayerIndex_;
    std::vector<LayerActivity> activeLayerStates_;
    std::uint64_t activeLayerStatesVersion_ = 0;

    // Working storage of refreshActiveLayers, kept to avoid allocating per event.
    std::vector<int> slotBestCount_;
    std::vector<LayerActivity> nextLayerStates_;
};

} // namespace lorvo
