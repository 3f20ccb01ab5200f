// SPDX-License-Identifier: MIT
#include "engine/EngineKeys.h"

#include "model/KeyCatalog.h"

#include <array>

namespace lorvo::engine_keys {
namespace {

// Translates key codes, trigger keys and modifier requirements into the event flag bits that the
// layer engine compares. Two levels of bits matter: a family bit such as shift, shared by both
// sides, and a device bit that names one side. The trigger and requirement functions are plain
// mappings without state, and the sided requirements build on the family mapping. The per-code
// traits come from a table built on first use and only read afterwards. Codes outside that table
// share one default entry.
constexpr std::uint16_t codeTableSize = 128;

// The implicit flags are stored first and passed along in each later assignment, which replaces
// the whole entry and would otherwise lose them.
std::array<CodeTraits, codeTableSize> makeCodeTraits() {
    std::array<CodeTraits, codeTableSize> table{};
    for (std::uint16_t code = 0; code < codeTableSize; ++code) {
        CodeTraits& traits = table[code];
        traits.implicitFlags = KeyCatalog::implicitFlags(code);
        const KeyCatalog::Key* key = KeyCatalog::keyByCode(code);
        // A code the catalog doesn't know keeps its implicit flags, with no normalisation and
        // nothing to clear.
        if (!key) continue;
        if (key->group == KeyCatalog::Group::function) {
            traits = {Normalisation::function, EventFlags::secondaryFn, traits.implicitFlags};
        } else if (key->group == KeyCatalog::Group::navigation) {
            traits = {Normalisation::navigation, EventFlags::secondaryFn | EventFlags::numericPad,
                      traits.implicitFlags};
        } else if (code == KeyCatalog::forwardDeleteCode) {
            traits = {Normalisation::forwardDelete, EventFlags::secondaryFn, traits.implicitFlags};
        } else if (key->name == "enter") {
            // Enter is recognised by its catalog name, and only after the group tests, so a
            // function or navigation group would take precedence.
            traits = {Normalisation::enter, EventFlags::numericPad, traits.implicitFlags};
        }
    }
    return table;
}

} // namespace

bool modifierKeyIsDown(std::uint16_t code, EventFlags flags) {
    // Fn has no left or right variant, so its one bit decides and the sided lookup is skipped.
    if (code == functionKeyCode) return flags.intersects(EventFlags::secondaryFn);
    const SidedModifierKey* key = sidedModifierKey(code);
    if (!key) return false;
    // The family bit alone can mislead. If left Shift is released while right Shift is held, the
    // flags still hold shift, but only the right device bit, so left Shift is correctly reported
    // as up.
    if (flags.intersects(key->familyDevices())) return flags.intersects(key->device);
    return flags.intersects(key->family);
}

// Defined by exclusion: a case newly added to TriggerKey counts as a modifier trigger unless it is
// ruled out here.
bool isModifierTrigger(const TriggerKey& key) {
    const TriggerKey::Case kind = key.kind();
    return kind != TriggerKey::Case::capsLock && kind != TriggerKey::Case::key;
}

EventFlags familyFlags(const TriggerKey& key) {
    using C = TriggerKey::Case;
    // The switch has no default, so compilers that warn about unhandled enumerators can point out
    // a missing case. The return after it covers values outside the enumeration.
    switch (key.kind()) {
    case C::leftCommand:
    case C::rightCommand: return EventFlags::command;
    case C::leftOption:
    case C::rightOption: return EventFlags::option;
    case C::leftControl:
    case C::rightControl: return EventFlags::control;
    case C::leftShift:
    case C::rightShift: return EventFlags::shift;
    case C::function: return EventFlags::secondaryFn;
    case C::capsLock:
    case C::key: return {};
    }
    return {};
}

EventFlags familyFlags(ModifierRequirement requirement) {
    using R = ModifierRequirement;
    switch (requirement) {
    case R::shift:
    case R::leftShift:
    case R::rightShift: return EventFlags::shift;
    case R::control:
    case R::leftControl:
    case R::rightControl: return EventFlags::control;
    case R::option:
    case R::leftOption:
    case R::rightOption: return EventFlags::option;
    case R::command:
    case R::leftCommand:
    case R::rightCommand: return EventFlags::command;
    case R::function: return EventFlags::secondaryFn;
    }
    return {};
}

// Left Shift gives shift plus the left device bit, while plain shift gives the family bit alone
// and so names no side.
EventFlags requiredFlags(ModifierRequirement requirement) {
    using R = ModifierRequirement;
    EventFlags flags = familyFlags(requirement);
    switch (requirement) {
    case R::leftShift: flags |= EventFlags::leftShift; break;
    case R::rightShift: flags |= EventFlags::rightShift; break;
    case R::leftControl: flags |= EventFlags::leftControl; break;
    case R::rightControl: flags |= EventFlags::rightControl; break;
    case R::leftOption: flags |= EventFlags::leftOption; break;
    case R::rightOption: flags |= EventFlags::rightOption; break;
    case R::leftCommand: flags |= EventFlags::leftCommand; break;
    case R::rightCommand: flags |= EventFlags::rightCommand; break;
    // Unsided requirements and Fn need nothing beyond the family bit.
    default: break;
    }
    return flags;
}

// The returned reference stays valid because both objects are static; the language also makes
// their first initialization thread-safe.
const CodeTraits& codeTraits(std::uint16_t code) {
    static const std::array<CodeTraits, codeTableSize> table = makeCodeTraits();
    static const CodeTraits other{};
    // Code 127 is the last one in the table; from 128 on the index would be out of bounds.
    return code < codeTableSize ? table[code] : other;
}

} // namespace lorvo::engine_keys
