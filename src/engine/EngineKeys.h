// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"
#include "model/KeyCatalog.h"
#include "model/ModifierRequirement.h"
#include "model/TriggerKey.h"

#include <cstdint>

// Key codes and flag bits as the layer engine reads them; internal to the engine.
namespace lorvo::engine_keys {

inline constexpr EventFlags capsLockAndDeviceFlags = EventFlags::capsLock | deviceFlags;

// The modifier keys are the codes 54 to 63 (Fn) except Caps Lock's.
inline constexpr std::uint16_t firstModifierKeyCode = 54;
static_assert(functionKeyCode == firstModifierKeyCode + 9);

constexpr bool isModifierKey(std::uint16_t code) {
    return code >= firstModifierKeyCode && code <= functionKeyCode && code != KeyCatalog::capsLockCode;
}
// The bit of a modifier key in a 16-bit set of the codes 54 to 63.
constexpr std::uint16_t modifierKeyBit(std::uint16_t code) {
    return static_cast<std::uint16_t>(1u << (code - firstModifierKeyCode));
}

// Whether a modifier key is down by the flags of its event: Fn by the
// secondary-Fn bit; a sided key by its own device bit when any device bit of
// its family is set, otherwise by the family bit.
bool modifierKeyIsDown(std::uint16_t code, EventFlags flags);

// The eight sided modifier keys and Fn (not Caps Lock, not a key trigger).
bool isModifierTrigger(const TriggerKey& key);
// The family bit a trigger key accounts for (none for Caps Lock and key triggers).
EventFlags familyFlags(const TriggerKey& key);
// The family bit of a requirement, whatever its side.
EventFlags familyFlags(ModifierRequirement requirement);
// Every bit a requirement needs: the family bit and, for a sided one, its device bit.
EventFlags requiredFlags(ModifierRequirement requirement);

enum class Normalisation : std::uint8_t { none, function, navigation, forwardDelete, enter };

struct CodeTraits {
    Normalisation normalisation = Normalisation::none;
    EventFlags clearedFlags;  // the stale bits taken off before the layers see the event
    EventFlags implicitFlags; // what the window server sets on events of the key itself
};

const CodeTraits& codeTraits(std::uint16_t code);

} // namespace lorvo::engine_keys
