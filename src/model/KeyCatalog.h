// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"
#include "model/RawEnum.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lorvo {

// The fixed table of keyboard keys. Profiles name keys by the stable
// lowerCamelCase `name` of an entry; the table translates between names, the
// virtual key codes that key events carry, and the legends the interface shows.
// Everything here is constant; the lookups allocate nothing.
class KeyCatalog {
public:
    // The section under which lists of keys show a key; the raw value is its title.
    enum class Group { letters, numbers, navigation, editing, function, punctuation, modifiers, international };

    struct Key {
        std::uint16_t code = 0; // virtual key code of the physical key (ANSI positions)
        std::string_view name;  // stable identifier used in profiles
        std::string_view label; // legend on keycaps and in lists
        Group group = Group::letters;

        // "leftArrow" → "Left Arrow  ←"; just the label when the words equal it ("F12").
        std::string title() const;

        friend constexpr bool operator==(const Key&, const Key&) = default;
    };

    KeyCatalog() = delete;

    // The 82 keys of the main table, in display order.
    static std::span<const Key> keys();
    // The 82 keys followed by the ten modifier and trigger keys (group `modifiers`).
    static std::span<const Key> allKeys();
    // The keys of the main table in `group`, in table order; empty for `modifiers`.
    static std::span<const Key> keys(Group group);

    // One of the 82 keys by name, ignoring letter case; null when there is none.
    // The entry lives as long as the program.
    static const Key* key(std::string_view name);
    // The code of key(name).
    static std::optional<std::uint16_t> code(std::string_view name);
    // The first of the 92 keys of allKeys() whose name equals `name` ignoring
    // letter case; the only lookup that finds the modifier keys.
    static const Key* anyKey(std::string_view name);
    // One of the 82 keys by code; null when there is none (the modifier keys are not found).
    static const Key* keyByCode(std::uint16_t code);

    // The label of the key with that code among the 82, otherwise "Key " and the code.
    static std::string label(std::uint16_t forCode);
    // The flags the window server itself sets on events of that key: read
    // for every key event, so a table look-up.
    static EventFlags implicitFlags(std::uint16_t forCode) {
        return forCode < implicitFlagsByCode.size() ? EventFlags{implicitFlagsByCode[forCode]} : EventFlags{};
    }

    static const std::array<std::uint64_t, 128> implicitFlagsByCode;

    static constexpr std::uint16_t forwardDeleteCode = 117;
    static constexpr std::uint16_t f18Code = 79;
    // Caps Lock's own code; Caps Lock reaches the engine as F18 while it is remapped.
    static constexpr std::uint16_t capsLockCode = 57;
};

template <> struct RawEnumTraits<KeyCatalog::Group> {
    static constexpr std::string_view typeName = "Group";
    static constexpr std::array<std::string_view, 8> rawValues{
        "Letters", "Numbers", "Navigation", "Editing", "Function", "Punctuation", "Modifiers", "International"};
};

} // namespace lorvo

template <> struct std::hash<lorvo::KeyCatalog::Key> {
    std::size_t operator()(const lorvo::KeyCatalog::Key& key) const noexcept;
};
