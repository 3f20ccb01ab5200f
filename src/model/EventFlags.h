// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ranges>

namespace lorvo {

// The modifier flag set of a key event, bit for bit as the window server
// defines it, so that flags read from an event and flags written into a posted
// event need no translation.
struct EventFlags {
    std::uint64_t rawValue = 0;

    // Generic bits, set while either key of the family is down.
    static const EventFlags capsLock;    // 0x10000
    static const EventFlags shift;       // 0x20000
    static const EventFlags control;     // 0x40000
    static const EventFlags option;      // 0x80000
    static const EventFlags command;     // 0x100000
    static const EventFlags numericPad;  // 0x200000
    static const EventFlags secondaryFn; // 0x800000
    // Device bits, one per side.
    static const EventFlags leftControl;  // 0x1
    static const EventFlags leftShift;    // 0x2
    static const EventFlags rightShift;   // 0x4
    static const EventFlags leftCommand;  // 0x8
    static const EventFlags rightCommand; // 0x10
    static const EventFlags leftOption;   // 0x20
    static const EventFlags rightOption;  // 0x40
    static const EventFlags rightControl; // 0x2000
    // A family: its generic bit and both device bits.
    static const EventFlags shiftFamily;
    static const EventFlags controlFamily;
    static const EventFlags optionFamily;
    static const EventFlags commandFamily;

    constexpr bool isEmpty() const { return rawValue == 0; }
    // Whether every bit of `other` is set.
    constexpr bool contains(EventFlags other) const { return (rawValue & other.rawValue) == other.rawValue; }
    // Whether any bit of `other` is set.
    constexpr bool intersects(EventFlags other) const { return (rawValue & other.rawValue) != 0; }
    constexpr EventFlags subtracting(EventFlags other) const { return EventFlags{rawValue & ~other.rawValue}; }

    // These flags without what the held modifier keys with these codes
    // contribute: Fn clears SecondaryFn; a sided key clears its device bit and,
    // unless the other side's device bit is set, the family bit. Other codes
    // (Caps Lock included) change nothing; the order of the codes does not matter.
    template <std::ranges::input_range R>
    requires std::integral<std::ranges::range_value_t<R>> EventFlags removing(const R& modifierKeys)
    const {
        EventFlags result = *this;
        for (const auto code : modifierKeys) result = result.removingModifierKey(static_cast<std::uint16_t>(code));
        return result;
    }
    EventFlags removing(std::initializer_list<std::uint16_t> modifierKeys) const {
        EventFlags result = *this;
        for (const auto code : modifierKeys) result = result.removingModifierKey(code);
        return result;
    }
    EventFlags removingModifierKey(std::uint16_t keyCode) const;

    friend constexpr EventFlags operator|(EventFlags a, EventFlags b) { return EventFlags{a.rawValue | b.rawValue}; }
    friend constexpr EventFlags operator&(EventFlags a, EventFlags b) { return EventFlags{a.rawValue & b.rawValue}; }
    friend constexpr EventFlags operator~(EventFlags a) { return EventFlags{~a.rawValue}; }
    constexpr EventFlags& operator|=(EventFlags other) {
        rawValue |= other.rawValue;
        return *this;
    }
    constexpr EventFlags& operator&=(EventFlags other) {
        rawValue &= other.rawValue;
        return *this;
    }
    friend constexpr bool operator==(EventFlags, EventFlags) = default;
};

inline constexpr EventFlags EventFlags::capsLock{0x10000};
inline constexpr EventFlags EventFlags::shift{0x20000};
inline constexpr EventFlags EventFlags::control{0x40000};
inline constexpr EventFlags EventFlags::option{0x80000};
inline constexpr EventFlags EventFlags::command{0x100000};
inline constexpr EventFlags EventFlags::numericPad{0x200000};
inline constexpr EventFlags EventFlags::secondaryFn{0x800000};
inline constexpr EventFlags EventFlags::leftControl{0x1};
inline constexpr EventFlags EventFlags::leftShift{0x2};
inline constexpr EventFlags EventFlags::rightShift{0x4};
inline constexpr EventFlags EventFlags::leftCommand{0x8};
inline constexpr EventFlags EventFlags::rightCommand{0x10};
inline constexpr EventFlags EventFlags::leftOption{0x20};
inline constexpr EventFlags EventFlags::rightOption{0x40};
inline constexpr EventFlags EventFlags::rightControl{0x2000};
inline constexpr EventFlags EventFlags::shiftFamily{0x20000 | 0x2 | 0x4};
inline constexpr EventFlags EventFlags::controlFamily{0x40000 | 0x1 | 0x2000};
inline constexpr EventFlags EventFlags::optionFamily{0x80000 | 0x20 | 0x40};
inline constexpr EventFlags EventFlags::commandFamily{0x100000 | 0x8 | 0x10};

// The four families' generic bits, which a key sent "with Hyper" carries.
inline constexpr EventFlags hyperFlags =
    EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;
// The eight device bits, one per sided modifier key.
inline constexpr EventFlags deviceFlags = EventFlags::leftControl | EventFlags::leftShift | EventFlags::rightShift |
                                          EventFlags::leftCommand | EventFlags::rightCommand | EventFlags::leftOption |
                                          EventFlags::rightOption | EventFlags::rightControl;

// Fn's key code; its events carry the secondary-Fn bit.
inline constexpr std::uint16_t functionKeyCode = 63;

// A modifier key with a left and a right side, as the window server flags it:
// its key code, its own device bit, its family's generic bit (set while
// either key of the family is down) and the device bit of the family's other
// key.
struct SidedModifierKey {
    std::uint16_t keyCode;
    EventFlags device;
    EventFlags family;
    EventFlags sibling;

    // Both device bits of the family.
    constexpr EventFlags familyDevices() const { return device | sibling; }
};

// The eight sided modifier keys, left before right, family by family.
inline constexpr std::array<SidedModifierKey, 8> sidedModifierKeys{{
    {55, EventFlags::leftCommand, EventFlags::command, EventFlags::rightCommand},
    {54, EventFlags::rightCommand, EventFlags::command, EventFlags::leftCommand},
    {58, EventFlags::leftOption, EventFlags::option, EventFlags::rightOption},
    {61, EventFlags::rightOption, EventFlags::option, EventFlags::leftOption},
    {59, EventFlags::leftControl, EventFlags::control, EventFlags::rightControl},
    {62, EventFlags::rightControl, EventFlags::control, EventFlags::leftControl},
    {56, EventFlags::leftShift, EventFlags::shift, EventFlags::rightShift},
    {60, EventFlags::rightShift, EventFlags::shift, EventFlags::leftShift},
}};

namespace detail {
// The sided keys' codes all lie in 54...63: a position per code of that
// range, -1 for the codes there that are no sided key (Caps Lock, Fn).
inline constexpr std::uint16_t firstSidedModifierKeyCode = 54;
inline constexpr std::array<int, 10> sidedModifierKeyIndex = [] {
    std::array<int, 10> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < sidedModifierKeys.size(); ++i) {
        index[sidedModifierKeys[i].keyCode - firstSidedModifierKeyCode] = static_cast<int>(i);
    }
    return index;
}();
} // namespace detail

// The sided modifier key with that code; null for every other code.
constexpr const SidedModifierKey* sidedModifierKey(std::uint16_t keyCode) {
    const unsigned offset = static_cast<unsigned>(keyCode) - detail::firstSidedModifierKeyCode;
    if (offset >= detail::sidedModifierKeyIndex.size()) return nullptr;
    const int index = detail::sidedModifierKeyIndex[offset];
    return index < 0 ? nullptr : &sidedModifierKeys[static_cast<std::size_t>(index)];
}

} // namespace lorvo

template <> struct std::hash<lorvo::EventFlags> {
    std::size_t operator()(lorvo::EventFlags flags) const noexcept {
        return std::hash<std::uint64_t>{}(flags.rawValue);
    }
};
