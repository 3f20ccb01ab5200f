// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvo {

// The enumerations of the model whose values are stored as text. Each one
// specialises RawEnumTraits with its type name and the raw text of every case,
// in declaration order (the enumerators are numbered 0, 1, 2 … in that order):
//
//   template <> struct RawEnumTraits<Modifier> {
//       static constexpr std::string_view typeName = "Modifier";
//       static constexpr std::array<std::string_view, 5> rawValues{"command", …};
//   };
template <class E> struct RawEnumTraits;

template <class E>
concept RawEnum = requires {
    RawEnumTraits<E>::typeName;
    RawEnumTraits<E>::rawValues;
};

// The raw text of a case.
template <RawEnum E> constexpr std::string_view rawValue(E value) {
    return RawEnumTraits<E>::rawValues[static_cast<std::size_t>(value)];
}

// The case whose raw text equals `text` exactly (letter case counts).
template <RawEnum E> constexpr std::optional<E> fromRawValue(std::string_view text) {
    const auto& texts = RawEnumTraits<E>::rawValues;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) return static_cast<E>(i);
    }
    return std::nullopt;
}

// Every case, in declaration order.
template <RawEnum E> constexpr auto allCases() {
    constexpr std::size_t count = RawEnumTraits<E>::rawValues.size();
    std::array<E, count> cases{};
    for (std::size_t i = 0; i < count; ++i) cases[i] = static_cast<E>(i);
    return cases;
}

// JSON: one string, the raw text.
template <RawEnum E> Json toJson(E value) { return std::string(rawValue(value)); }

// A list of cases as an array of raw texts.
template <RawEnum E> Json toJson(const std::vector<E>& values) {
    Json array = Json::array();
    for (const E value : values) array.push_back(toJson(value));
    return array;
}

// Reads one string holding a raw text; any other text is a dataCorrupted error.
template <RawEnum E> E enumFromJson(const JsonReader& reader) {
    const std::string& text = reader.string();
    if (const auto value = fromRawValue<E>(text)) return *value;
    reader.corrupted("Cannot initialize " + std::string(RawEnumTraits<E>::typeName) + " from invalid String value " +
                     text + (reader.path().empty() ? "" : " at " + reader.path()) + ".");
}

} // namespace lorvo

// Hashing a raw enumeration hashes its raw text, so that equal cases hash alike
// whatever their numbering.
template <lorvo::RawEnum E> struct std::hash<E> {
    std::size_t operator()(E value) const noexcept { return std::hash<std::string_view>{}(lorvo::rawValue(value)); }
};
