// SPDX-License-Identifier: MIT
#pragma once

#include "engine/HIDUtilOutputParser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo::HIDKeyMapping {

// HID usages as mapping entries write them: the usage page shifted left by 32
// bits, plus the usage (keyboard page 7).
inline constexpr std::uint64_t capsLockUsage = 0x700000039;
inline constexpr std::uint64_t f18Usage = 0x70000006D;

inline constexpr std::string_view sourceKey = "HIDKeyboardModifierMappingSrc";
inline constexpr std::string_view destinationKey = "HIDKeyboardModifierMappingDst";
inline constexpr std::string_view propertyKey = "UserKeyMapping";

// A value read as a usage: a number gives its unsigned 64-bit value, a text of
// decimal digits (with an optional leading "+") gives its value; hexadecimal
// text and everything else give none.
std::optional<std::uint64_t> usageValue(const PropertyList& value);
// The usage under `key` of an entry; none when it is missing.
std::optional<std::uint64_t> usageValue(const HIDKeyMappingEntry& entry, std::string_view key);

// An entry whose source is Caps Lock.
bool isCapsLockEntry(const HIDKeyMappingEntry& entry);
// A Caps Lock entry whose destination is F18.
bool isRemapEntry(const HIDKeyMappingEntry& entry);
bool containsRemapEntry(const std::vector<HIDKeyMappingEntry>& entries);
// Caps Lock to F18, with both usages as numbers.
HIDKeyMappingEntry remapEntry();

// The entry with its source and destination, where they read as usages,
// replaced by numbers of that value; everything else as it was.
HIDKeyMappingEntry normalized(HIDKeyMappingEntry entry);

// The compact JSON document {"UserKeyMapping":[…]} with numbers as decimal
// integers; none when an entry holds a value JSON cannot express (data, a date).
std::optional<std::string> document(const std::vector<HIDKeyMappingEntry>& entries);

} // namespace lorvo::HIDKeyMapping
