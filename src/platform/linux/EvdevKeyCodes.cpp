// SPDX-License-Identifier: MIT
#include "platform/linux/EvdevKeyCodes.h"

#include <linux/input-event-codes.h>

#include <array>

namespace lorvo::EvdevKeyCodes {
namespace {

// Translates between three names for a key: the evdev code, the virtual key code and the 64-bit
// HID usage. One constexpr table holds a row per key, and the lookup arrays are derived from it
// during compilation, so a key is added or changed in its row alone. The two arrays in detail map
// evdev and virtual codes to each other directly, while usage() goes through an index back to the
// row and virtualCodeForUsage() searches the rows. Static assertions reject a table in which a
// code repeats or falls out of range. Nothing here changes at run time, so lookups need no locking
// or set-up order.
constexpr std::uint64_t keyboardPage = std::uint64_t{7} << 32;
// Only Fn's row uses this page. The page is part of the usage, so 0x03 here is a different key
// from 0x03 on the keyboard page.
constexpr std::uint64_t appleTopCasePage = std::uint64_t{0xFF} << 32;

// Puts the usage page in the upper 32 bits and the usage ID in the lower: kb(0x04) is 0x700000004.
constexpr std::uint64_t kb(std::uint32_t usage) { return keyboardPage | usage; }

// By HID usage: a key keeps its usage's meaning whatever layout the desktop
// puts on it, the way the kernel's own HID keyboard table maps usages to codes.
constexpr Key table[] = {
    // letters
    {KEY_A, 0, kb(0x04)},
    {KEY_B, 11, kb(0x05)},
    {KEY_C, 8, kb(0x06)},
    {KEY_D, 2, kb(0x07)},
    {KEY_E, 14, kb(0x08)},
    {KEY_F, 3, kb(0x09)},
    {KEY_G, 5, kb(0x0A)},
    {KEY_H, 4, kb(0x0B)},
    {KEY_I, 34, kb(0x0C)},
    {KEY_J, 38, kb(0x0D)},
    {KEY_K, 40, kb(0x0E)},
    {KEY_L, 37, kb(0x0F)},
    {KEY_M, 46, kb(0x10)},
    {KEY_N, 45, kb(0x11)},
    {KEY_O, 31, kb(0x12)},
    {KEY_P, 35, kb(0x13)},
    {KEY_Q, 12, kb(0x14)},
    {KEY_R, 15, kb(0x15)},
    {KEY_S, 1, kb(0x16)},
    {KEY_T, 17, kb(0x17)},
    {KEY_U, 32, kb(0x18)},
    {KEY_V, 9, kb(0x19)},
    {KEY_W, 13, kb(0x1A)},
    {KEY_X, 7, kb(0x1B)},
    {KEY_Y, 16, kb(0x1C)},
    {KEY_Z, 6, kb(0x1D)},
    // digits
    {KEY_1, 18, kb(0x1E)},
    {KEY_2, 19, kb(0x1F)},
    {KEY_3, 20, kb(0x20)},
    {KEY_4, 21, kb(0x21)},
    {KEY_5, 23, kb(0x22)},
    {KEY_6, 22, kb(0x23)},
    {KEY_7, 26, kb(0x24)},
    {KEY_8, 28, kb(0x25)},
    {KEY_9, 25, kb(0x26)},
    {KEY_0, 29, kb(0x27)},
    // return, escape, delete, tab, space and punctuation
    {KEY_ENTER, 36, kb(0x28)},
    {KEY_ESC, 53, kb(0x29)},
    {KEY_BACKSPACE, 51, kb(0x2A)},
    {KEY_TAB, 48, kb(0x2B)},
    {KEY_SPACE, 49, kb(0x2C)},
    {KEY_MINUS, 27, kb(0x2D)},
    {KEY_EQUAL, 24, kb(0x2E)},
    {KEY_LEFTBRACE, 33, kb(0x2F)},
    {KEY_RIGHTBRACE, 30, kb(0x30)},
    {KEY_BACKSLASH, 42, kb(0x31)},
    {KEY_SEMICOLON, 41, kb(0x33)},
    {KEY_APOSTROPHE, 39, kb(0x34)},
    {KEY_GRAVE, 50, kb(0x35)},
    {KEY_COMMA, 43, kb(0x36)},
    {KEY_DOT, 47, kb(0x37)},
    {KEY_SLASH, 44, kb(0x38)},
    {KEY_CAPSLOCK, 57, kb(0x39)},
    // F1 … F12
    {KEY_F1, 122, kb(0x3A)},
    {KEY_F2, 120, kb(0x3B)},
    {KEY_F3, 99, kb(0x3C)},
    {KEY_F4, 118, kb(0x3D)},
    {KEY_F5, 96, kb(0x3E)},
    {KEY_F6, 97, kb(0x3F)},
    {KEY_F7, 98, kb(0x40)},
    {KEY_F8, 100, kb(0x41)},
    {KEY_F9, 101, kb(0x42)},
    {KEY_F10, 109, kb(0x43)},
    {KEY_F11, 103, kb(0x44)},
    {KEY_F12, 111, kb(0x45)},
    // home, page up, forward delete, end, page down, the arrows
    {KEY_HOME, 115, kb(0x4A)},
    {KEY_PAGEUP, 116, kb(0x4B)},
    {KEY_DELETE, 117, kb(0x4C)},
    {KEY_END, 119, kb(0x4D)},
    {KEY_PAGEDOWN, 121, kb(0x4E)},
    {KEY_RIGHT, 124, kb(0x4F)},
    {KEY_LEFT, 123, kb(0x50)},
    {KEY_DOWN, 125, kb(0x51)},
    {KEY_UP, 126, kb(0x52)},
    // the keypad: clear (Num Lock's place), / * - + enter, 1 … 9, 0, the decimal point, =
    {KEY_NUMLOCK, 71, kb(0x53)},
    {KEY_KPSLASH, 75, kb(0x54)},
    {KEY_KPASTERISK, 67, kb(0x55)},
    {KEY_KPMINUS, 78, kb(0x56)},
    {KEY_KPPLUS, 69, kb(0x57)},
    {KEY_KPENTER, 76, kb(0x58)},
    {KEY_KP1, 83, kb(0x59)},
    {KEY_KP2, 84, kb(0x5A)},
    {KEY_KP3, 85, kb(0x5B)},
    {KEY_KP4, 86, kb(0x5C)},
    {KEY_KP5, 87, kb(0x5D)},
    {KEY_KP6, 88, kb(0x5E)},
    {KEY_KP7, 89, kb(0x5F)},
    {KEY_KP8, 91, kb(0x60)},
    {KEY_KP9, 92, kb(0x61)},
    {KEY_KP0, 82, kb(0x62)},
    {KEY_KPDOT, 65, kb(0x63)},
    {KEY_KPEQUAL, 81, kb(0x67)},
    // ISO section, F13 … F19, the JIS keys
    {KEY_102ND, 10, kb(0x64)},
    {KEY_F13, 105, kb(0x68)},
    {KEY_F14, 107, kb(0x69)},
    {KEY_F15, 113, kb(0x6A)},
    {KEY_F16, 106, kb(0x6B)},
    {KEY_F17, 64, kb(0x6C)},
    {KEY_F18, 79, kb(0x6D)},
    {KEY_F19, 80, kb(0x6E)},
    {KEY_KPJPCOMMA, 95, kb(0x85)},
    {KEY_RO, 94, kb(0x87)},
    {KEY_YEN, 93, kb(0x89)},
    {KEY_HANGEUL, 104, kb(0x90)},
    {KEY_HANJA, 102, kb(0x91)},
    // left Control, Shift, Option (Alt), Command (Meta), then the right ones, then Fn
    {KEY_LEFTCTRL, 59, kb(0xE0)},
    {KEY_LEFTSHIFT, 56, kb(0xE1)},
    {KEY_LEFTALT, 58, kb(0xE2)},
    {KEY_LEFTMETA, 55, kb(0xE3)},
    {KEY_RIGHTCTRL, 62, kb(0xE4)},
    {KEY_RIGHTSHIFT, 60, kb(0xE5)},
    {KEY_RIGHTALT, 61, kb(0xE6)},
    {KEY_RIGHTMETA, 54, kb(0xE7)},
    {KEY_FN, 63, appleTopCasePage | 0x03},
};

// Exclusive upper bound of the virtual codes; the highest in the table is 126, the up arrow.
constexpr std::size_t virtualLimit = 128;

// Slots hold a table index plus one; 0 is no key.
constexpr auto byVirtual = [] {
    // Virtual code 0 is a real key, the first row, so its slot holds 1. Without the added one it
    // would look the same as an empty slot.
    std::array<std::uint8_t, virtualLimit> slots{};
    for (std::size_t i = 0; i < std::size(table); ++i) slots[table[i].virtualCode] = static_cast<std::uint8_t>(i + 1);
    return slots;
}();

// Each code of either scheme names one key: the table reads the same both ways.
constexpr bool isOneToOne() {
    std::array<bool, KEY_CNT> evdevSeen{};
    std::array<bool, virtualLimit> virtualSeen{};
    for (const Key& key : table) {
        // The range test has to come before the codes are used as indexes into the two arrays
        // below.
        if (key.evdevCode >= KEY_CNT || key.virtualCode >= virtualLimit) return false;
        if (evdevSeen[key.evdevCode] || virtualSeen[key.virtualCode]) return false;
        evdevSeen[key.evdevCode] = virtualSeen[key.virtualCode] = true;
    }
    return true;
}
static_assert(isOneToOne());
// A slot is one byte and holds the index plus one, so at most 254 rows keep every stored value
// from wrapping round to 0.
static_assert(std::size(table) < 255);

} // namespace

namespace detail {
constinit const std::array<std::uint16_t, KEY_CNT> virtualByEvdev = [] {
    std::array<std::uint16_t, KEY_CNT> codes{};
    // Codes without a row must read as noKey. Left at zero, they would all translate to virtual
    // code 0, which is KEY_A.
    codes.fill(noKey);
    for (const Key& key : table) codes[key.evdevCode] = key.virtualCode;
    return codes;
}();
constinit const std::array<std::uint16_t, virtualLimit> evdevByVirtual = [] {
    std::array<std::uint16_t, virtualLimit> codes{};
    // Gaps exist below the limit too: no row has virtual code 52, so its entry stays noKey.
    codes.fill(noKey);
    for (const Key& key : table) codes[key.virtualCode] = key.evdevCode;
    return codes;
}();
} // namespace detail

namespace {

const Key* byVirtualCode(std::uint16_t code) {
    // The bound is tested first, since callers may pass any 16-bit value.
    if (code >= virtualLimit || byVirtual[code] == 0) return nullptr;
    // Undoes the added one: virtual code 11 has slot 2, which gives table[1], the row of KEY_B.
    return &table[byVirtual[code] - 1];
}

} // namespace

// The span views static storage, so it stays valid for the whole program; rows come in table
// order.
std::span<const Key> keys() { return table; }

std::optional<std::uint64_t> usage(std::uint16_t virtualCode) {
    const Key* key = byVirtualCode(virtualCode);
    return key ? std::optional<std::uint64_t>(key->usage) : std::nullopt;
}

// Compares the whole value, page included, so a bare 0x04 finds nothing while 0x700000004 gives
// virtual code 0. The one-to-one check covers the two codes but not usages; were two rows to share
// one, the earlier would win.
std::optional<std::uint16_t> virtualCodeForUsage(std::uint64_t usage) {
    for (const Key& key : table)
        if (key.usage == usage) return key.virtualCode;
    return std::nullopt;
}

} // namespace lorvo::EvdevKeyCodes
