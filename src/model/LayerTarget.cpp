// SPDX-License-Identifier: MIT
#include "model/LayerTarget.h"

#include "base/UnicodeText.h"
#include "model/Hashing.h"

namespace lorvo {

// Stores a layer target as a single string and hashes it by the same two cases. "current" is
// tested before the text is parsed as a UUID, and anything else is reported through the reader as
// corrupted.
LayerTarget LayerTarget::fromJson(const JsonReader& reader) {
    const std::string& text = reader.string();
    if (text == "current") return current();
    if (const auto id = UUID::parse(text)) return layer(*id);
    reader.corrupted("Invalid layer target: " + UnicodeText::shortened(text));
}

Json LayerTarget::toJson() const {
    if (const UUID* id = layerID()) return id->uuidString();
    return "current";
}

} // namespace lorvo

std::size_t std::hash<lorvo::LayerTarget>::operator()(const lorvo::LayerTarget& target) const noexcept {
    std::size_t seed = 0;
    if (const lorvo::UUID* id = target.layerID()) {
        // The 1 or 0 marks which case is held before any identifier is mixed in.
        lorvo::hashCombine(seed, 1);
        lorvo::hashCombine(seed, *id);
    } else {
        lorvo::hashCombine(seed, 0);
    }
    return seed;
}
