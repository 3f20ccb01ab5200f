// SPDX-License-Identifier: MIT
#include "model/TriggerKey.h"

#include "model/AsciiText.h"
#include "model/Hashing.h"
#include "model/KeyCatalog.h"

#include <array>
#include <stdexcept>

namespace lorvo {
namespace {

using Case = TriggerKey::Case;

// Converts trigger keys between stored text, display name and key code. The ten fixed keys are
// rows of one table whose position is the numeric value of their case, so the table and the
// enumeration must keep the same order. `fromCode` decides whether a text is a fixed key or a key
// name; the accessors then use the name if there is one and the table if not. Caps Lock has two
// codes: its own in the table, and F18 from `keyCode`.
struct Fixed {
    std::string_view code;
    std::string_view displayName;
    std::uint16_t physicalCode; // the key's own code; Caps Lock is matched as F18
};

// Indexed by Case, the ten fixed cases in declaration order.
constexpr std::array<Fixed, 10> fixedCases{{
    {"capsLock", "Caps Lock", KeyCatalog::capsLockCode},
    {"leftCommand", "Left Super", 55},
    {"rightCommand", "Right Super", 54},
    {"leftOption", "Left Alt", 58},
    {"rightOption", "Right Alt", 61},
    {"leftControl", "Left Ctrl", 59},
    {"rightControl", "Right Ctrl", 62},
    {"leftShift", "Left Shift", 56},
    {"rightShift", "Right Shift", 60},
    {"function", "Fn", functionKeyCode},
}};

// A separate order for walking the keys. `fromModifierKeyCode` searches this list, so a modifier
// missing here would not be found by its code.
constexpr std::array<Case, 10> modifierKeyOrder{
    Case::capsLock,  Case::function,     Case::leftCommand, Case::leftOption,   Case::leftControl,
    Case::leftShift, Case::rightCommand, Case::rightOption, Case::rightControl, Case::rightShift};

// Must not be called with `key`: its value is 10, one past the last row.
const Fixed& fixedOf(Case fixed) { return fixedCases[static_cast<std::size_t>(fixed)]; }

} // namespace

TriggerKey TriggerKey::fixed(Case fixed) {
    // A trigger that held `key` without a name would have a null `keyName()`, and the accessors
    // would then look for a table row that does not exist.
    if (fixed == Case::key) throw std::invalid_argument("A key trigger needs a key name.");
    return TriggerKey(fixed);
}

// "CAPSLOCK" gives the fixed Caps Lock trigger. Unknown text is not refused here; it is kept as a
// key name, and `Profile::validate` throws `unknownTriggerKey` if that name has no code.
TriggerKey TriggerKey::fromCode(std::string_view code) {
    for (std::size_t i = 0; i < fixedCases.size(); ++i) {
        if (ascii::equalIgnoringCase(fixedCases[i].code, code)) return TriggerKey(static_cast<Case>(i));
    }
    return TriggerKey(std::string(code));
}

std::optional<TriggerKey> TriggerKey::fromModifierKeyCode(std::uint16_t keyCode) {
    for (const Case fixed : modifierKeyOrder) {
        if (fixed != Case::capsLock && fixedOf(fixed).physicalCode == keyCode) return TriggerKey(fixed);
    }
    return std::nullopt;
}

std::span<const Case, 10> TriggerKey::modifierKeys() { return modifierKeyOrder; }

std::string_view TriggerKey::codeText(Case fixed) { return fixed == Case::key ? "" : fixedOf(fixed).code; }

// Callers must rule out `key` before using the result, since 0 is also the macOS code of the A
// key.
std::uint16_t TriggerKey::physicalKeyCode(Case fixed) { return fixed == Case::key ? 0 : fixedOf(fixed).physicalCode; }

TriggerKey::Case TriggerKey::kind() const {
    if (const Case* fixed = std::get_if<Case>(&value_)) return *fixed;
    return Case::key;
}

// For a key trigger the view points into this object's own string, so it must not outlive the
// trigger or a change to it. For the fixed keys it points to constant text.
std::string_view TriggerKey::code() const {
    if (const std::string* name = keyName()) return *name;
    return fixedOf(kind()).code;
}

std::string TriggerKey::displayName() const {
    if (const std::string* name = keyName()) {
        if (const auto* key = KeyCatalog::key(*name)) return key->title();
        return *name;
    }
    return std::string(fixedOf(kind()).displayName);
}

std::optional<std::uint16_t> TriggerKey::keyCode() const {
    if (const std::string* name = keyName()) return KeyCatalog::code(*name);
    // Has to come before the table lookup, because the table holds Caps Lock's own code and the
    // engine sees the key as F18.
    if (kind() == Case::capsLock) return KeyCatalog::f18Code;
    return fixedOf(kind()).physicalCode;
}

TriggerKey TriggerKey::fromJson(const JsonReader& reader) { return fromCode(reader.string()); }

Json TriggerKey::toJson() const { return std::string(code()); }

} // namespace lorvo

// Uses the kind and the name, the same parts that equality compares. Names are hashed as written,
// so two key triggers that differ only in letter case are different entries in a hashed container.
std::size_t std::hash<lorvo::TriggerKey>::operator()(const lorvo::TriggerKey& key) const noexcept {
    std::size_t seed = 0;
    lorvo::hashCombine(seed, static_cast<int>(key.kind()));
    if (const std::string* name = key.keyName()) lorvo::hashCombine(seed, *name);
    return seed;
}
