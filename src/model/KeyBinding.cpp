// SPDX-License-Identifier: MIT
#include "model/KeyBinding.h"

#include "model/Hashing.h"
#include "model/KeyCatalog.h"

#include <algorithm>

namespace lorvo {

std::string KeyBinding::displayText() const {
    std::string text;
    for (const Modifier modifier : allCases<Modifier>()) {
        if (std::find(modifiers.begin(), modifiers.end(), modifier) != modifiers.end()) text += symbol(modifier);
    }
    if (const auto code = KeyCatalog::code(key)) return text + KeyCatalog::label(*code);
    return text + key;
}

KeyBinding KeyBinding::fromJson(const JsonReader& reader) {
    KeyBinding binding;
    binding.key = reader["key"].string();
    if (const auto modifiers = reader.optional("modifiers")) {
        binding.modifiers = modifiers->array(enumFromJson<Modifier>);
    }
    return binding;
}

Json KeyBinding::toJson() const {
    Json object = Json::object();
    object["key"] = key;
    if (!modifiers.empty()) {
        object["modifiers"] = lorvo::toJson(modifiers);
    }
    return object;
}

} // namespace lorvo

std::size_t std::hash<lorvo::KeyBinding>::operator()(const lorvo::KeyBinding& binding) const noexcept {
    std::size_t seed = 0;
    lorvo::hashCombine(seed, binding.key);
    lorvo::hashCombine(seed, binding.modifiers.size());
    for (const auto modifier : binding.modifiers) lorvo::hashCombine(seed, modifier);
    return seed;
}
