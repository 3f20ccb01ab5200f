// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"
#include "model/LayerMapping.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace lorvo {

// A layer's key mappings compiled for the event path: key code to mapping, with
// a send-key destination already turned into its code and modifier flags. It
// refers to the mappings it was compiled from, which must outlive it.
class KeyMappingTable {
public:
    enum class Kind : std::uint8_t { transparent, blocked, sendKey, toggleLayer, oneShotLayer, macAction };

    struct Entry {
        std::uint16_t code = 0;
        Kind kind = Kind::transparent;
        std::uint16_t output = 0; // sendKey: the destination's key code
        EventFlags addedFlags;    // sendKey: the binding's modifier flags
        std::string_view name;    // the key name the entry was compiled from
        const LayerMapping* mapping = nullptr;
    };

    // Replaces the contents with `own` overlaid by `overlay` (an application
    // override's mappings, whose entries win for every name they list). A
    // name the catalogue does not know, and a send-key whose destination it
    // does not know, are left out; Caps Lock is filed under F18. Names that
    // resolve to one code compete: the lower-cased name that sorts first wins,
    // and between names equal but for letter case the byte-wise smaller one
    // (the one a name-ordered dictionary lists first). Keeps its storage.
    void compile(const Mappings& own, const Mappings* overlay);

    const Entry* find(std::uint16_t code) const {
        if (code < slotCount) {
            const std::uint8_t slot = slots_[code];
            return slot ? &entries_[slot - 1] : nullptr;
        }
        return findOutsideSlots(code);
    }

    std::size_t size() const { return entries_.size(); }
    // Key code to mapping, as a dictionary.
    std::map<std::uint16_t, LayerMapping> dictionary() const;

    // The modifier flags of a binding's modifiers.
    static EventFlags modifierFlags(const KeyBinding& binding);

private:
    static constexpr std::uint16_t slotCount = 128;

    void consider(std::string_view name, const LayerMapping& mapping);
    const Entry* findOutsideSlots(std::uint16_t code) const;

    std::vector<Entry> entries_;
    std::array<std::uint8_t, slotCount> slots_{}; // 1 + index into entries_; 0 for none
};

} // namespace lorvo
