// SPDX-License-Identifier: MIT
#include "platform/sim/SimKeyboardLayouts.h"

#include <array>
#include <string_view>

namespace lorvo {
namespace {

// What each key of a US keyboard types, by virtual key code; Command types the plain key.
struct USKey {
    std::uint16_t code;
    // The views point at string literals, which live as long as the program.
    std::string_view plain;
    std::string_view shift;
};

// The size must match the rows: 26 letters, 10 digits and 11 punctuation keys make 47. With a row
// missing, the array would end in an entry with code 0 and empty texts, and `us` would overwrite
// the "a" key with it.
constexpr std::array<USKey, 47> usKeys{{
    {0, "a", "A"},  {11, "b", "B"}, {8, "c", "C"},  {2, "d", "D"},   {14, "e", "E"}, {3, "f", "F"},  {5, "g", "G"},
    {4, "h", "H"},  {34, "i", "I"}, {38, "j", "J"}, {40, "k", "K"},  {37, "l", "L"}, {46, "m", "M"}, {45, "n", "N"},
    {31, "o", "O"}, {35, "p", "P"}, {12, "q", "Q"}, {15, "r", "R"},  {1, "s", "S"},  {17, "t", "T"}, {32, "u", "U"},
    {9, "v", "V"},  {13, "w", "W"}, {7, "x", "X"},  {16, "y", "Y"},  {6, "z", "Z"},  {29, "0", ")"}, {18, "1", "!"},
    {19, "2", "@"}, {20, "3", "#"}, {21, "4", "$"}, {23, "5", "%"},  {22, "6", "^"}, {26, "7", "&"}, {28, "8", "*"},
    {25, "9", "("}, {27, "-", "_"}, {24, "=", "+"}, {33, "[", "{"},  {30, "]", "}"}, {41, ";", ":"}, {39, "'", "\""},
    {43, ",", "<"}, {47, ".", ">"}, {44, "/", "?"}, {42, "\\", "|"}, {50, "`", "~"},
}};

} // namespace

// Builds a new layout on each call, so `setKey` on one leaves the others as they were.
std::shared_ptr<SimKeyboardLayout> SimKeyboardLayout::us() {
    auto layout = std::make_shared<SimKeyboardLayout>();
    for (const auto& key : usKeys) {
        layout->setKey(key.code, {std::string(key.plain), std::string(key.shift), std::string(key.plain)});
    }
    return layout;
}

// Finds the key by its code, then picks the text for the state. In the US layout code 18 gives "1"
// plain, "!" with Shift and "1" with Command. None means either an unknown key or a known key
// without a text for that state.
std::optional<std::string> SimKeyboardLayout::translate(std::uint16_t keyCode, KeyTranslationState state,
                                                        std::uint32_t keyboardType) const {
    // Noted before the lookup, so queries for unknown keys count as well.
    lastKeyboardType_ = keyboardType;
    ++translations_;
    const auto found = keys_.find(keyCode);
    if (found == keys_.end()) return std::nullopt;
    switch (state) {
    case KeyTranslationState::plain: return found->second.plain;
    case KeyTranslationState::shift: return found->second.shift;
    case KeyTranslationState::command: return found->second.command;
    }
    return std::nullopt;
}

} // namespace lorvo
