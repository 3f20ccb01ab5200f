// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lorvo {

// The key that activates a layer: Caps Lock, Fn, one of the eight sided
// modifier keys, or any catalogue key by name. Stored as one JSON string, its code.
class TriggerKey {
public:
    // The cases in declaration order; `key` carries a catalogue key name.
    enum class Case {
        capsLock,
        leftCommand,
        rightCommand,
        leftOption,
        rightOption,
        leftControl,
        rightControl,
        leftShift,
        rightShift,
        function,
        key
    };

    // Caps Lock by default, the most common trigger.
    TriggerKey() = default;

    static TriggerKey capsLock() { return TriggerKey(Case::capsLock); }
    static TriggerKey leftCommand() { return TriggerKey(Case::leftCommand); }
    static TriggerKey rightCommand() { return TriggerKey(Case::rightCommand); }
    static TriggerKey leftOption() { return TriggerKey(Case::leftOption); }
    static TriggerKey rightOption() { return TriggerKey(Case::rightOption); }
    static TriggerKey leftControl() { return TriggerKey(Case::leftControl); }
    static TriggerKey rightControl() { return TriggerKey(Case::rightControl); }
    static TriggerKey leftShift() { return TriggerKey(Case::leftShift); }
    static TriggerKey rightShift() { return TriggerKey(Case::rightShift); }
    static TriggerKey function() { return TriggerKey(Case::function); }
    // A key trigger with the name exactly as given (not normalised).
    static TriggerKey key(std::string name) { return TriggerKey(std::move(name)); }
    // One of the ten fixed cases; `key` is a programming error (std::invalid_argument).
    static TriggerKey fixed(Case fixed);

    // The ten fixed cases match their code texts ignoring letter case; any
    // other text becomes a key trigger carrying the text unchanged.
    static TriggerKey fromCode(std::string_view code);
    // The modifier trigger whose physical key has this code (Caps Lock left
    // out): 55 leftCommand … 63 function; none for every other code.
    static std::optional<TriggerKey> fromModifierKeyCode(std::uint16_t keyCode);

    // The ten fixed cases in the order the keyboard monitor walks them:
    // capsLock, function, leftCommand, leftOption, leftControl, leftShift,
    // rightCommand, rightOption, rightControl, rightShift.
    static std::span<const Case, 10> modifierKeys();
    // The code text of a fixed case ("capsLock", "leftCommand" …).
    static std::string_view codeText(Case fixed);
    // The physical key code of a fixed modifier case, Caps Lock's own 57 included.
    static std::uint16_t physicalKeyCode(Case fixed);

    Case kind() const;
    bool isKey() const { return std::holds_alternative<std::string>(value_); }
    // The key name of a key trigger; null for the fixed cases.
    const std::string* keyName() const { return std::get_if<std::string>(&value_); }

    // The code text, or the name of a key trigger.
    std::string_view code() const;
    // "Caps Lock", "Left Super" …, "Fn"; a key trigger shows its catalogue key's
    // title, or its name when the catalogue lacks it.
    std::string displayName() const;
    // The code the engine matches: Caps Lock as F18 (79), the modifier keys'
    // own codes, a key trigger's catalogue code or none.
    std::optional<std::uint16_t> keyCode() const;

    static TriggerKey fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const TriggerKey&, const TriggerKey&) = default;

private:
    explicit TriggerKey(Case fixed) : value_(fixed) {}
    explicit TriggerKey(std::string name) : value_(std::move(name)) {}

    std::variant<Case, std::string> value_{Case::capsLock};
};

} // namespace lorvo

template <> struct std::hash<lorvo::TriggerKey> {
    std::size_t operator()(const lorvo::TriggerKey& key) const noexcept;
};
