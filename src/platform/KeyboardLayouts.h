// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lorvo {

// The physical arrangement of a keyboard type's keys.
enum class PhysicalKeyboardLayout { unknown, ansi, iso, jis };

// The modifier states a layout translates a key in, with the values the
// layout data uses for them.
enum class KeyTranslationState : std::uint32_t { plain = 0, command = 1, shift = 2 };

// One keyboard layout of the user: what each key types.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // The text that the key with virtual key code `keyCode` types in `state` on
    // a keyboard of `keyboardType`, with dead keys turned off (a dead key types
    // its own accent). None when the layout has nothing for it. The text comes
    // as the layout gives it: callers decide whether it can be shown.
    virtual std::optional<std::string> translate(std::uint16_t keyCode, KeyTranslationState state,
                                                 std::uint32_t keyboardType) const = 0;
};

// The host's keyboard layouts and keyboard types. Main thread only.
class KeyboardLayouts {
public:
    // Keyboard types that stand for each arrangement.
    static constexpr std::uint32_t ansiKeyboardType = 40;
    static constexpr std::uint32_t isoKeyboardType = 41;
    static constexpr std::uint32_t jisKeyboardType = 42;

    virtual ~KeyboardLayouts() = default;

    // The current keyboard layout; null when there is no input source or it
    // has no layout data.
    virtual std::shared_ptr<const KeyboardLayout> currentLayout() = 0;
    // The type of the keyboard used last; 0 when the host cannot tell.
    virtual std::uint32_t currentKeyboardType() const = 0;
    // The arrangement of a keyboard type's keys.
    virtual PhysicalKeyboardLayout physicalLayout(std::uint32_t keyboardType) const = 0;

    // Called on the main thread whenever the selected keyboard layout changes.
    std::function<void()> onLayoutChanged;
};

// The answer of the standard types 40, 41 and 42; unknown for every other type.
PhysicalKeyboardLayout standardPhysicalLayout(std::uint32_t keyboardType);

} // namespace lorvo
