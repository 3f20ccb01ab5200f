// SPDX-License-Identifier: MIT
#pragma once

#include "base/Json.h"
#include "model/Modifier.h"

#include <string>
#include <vector>

namespace lorvo {

// The output of a send-key action: a catalogue key by name and the modifiers to add.
struct KeyBinding {
    std::string key;                 // as stored; matched to the catalogue ignoring letter case
    std::vector<Modifier> modifiers; // in the order stored, possibly repeated

    // The symbols of the modifiers present, each once in case order, then the
    // key's label (or its stored name when the catalogue lacks it): "⌘⇧←".
    std::string displayText() const;

    static KeyBinding fromJson(const JsonReader& reader);
    Json toJson() const;

    friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

} // namespace lorvo

template <> struct std::hash<lorvo::KeyBinding> {
    std::size_t operator()(const lorvo::KeyBinding& binding) const noexcept;
};
