// SPDX-License-Identifier: MIT
#include "engine/KeyMappingTable.h"

#include "model/AsciiText.h"
#include "model/KeyCatalog.h"

#include <algorithm>
#include <string_view>

namespace lorvo {
namespace {

// Whether `a` sorts before `b` by lower-cased name, and then byte-wise.
bool precedes(std::string_view a, std::string_view b) {
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char x = ascii::lower(a[i]);
        const char y = ascii::lower(b[i]);
        // Bytes compare as unsigned, so one above 0x7F sorts after the ASCII letters even where
        // char is signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    // A name that is a prefix of the other sorts first, so "f1" precedes "F10".
    if (a.size() != b.size()) return a.size() < b.size();
    // Only names equal but for letter case get here; the raw bytes decide, so "A" (0x41) comes
    // before "a" (0x61).
    return a < b;
}

} // namespace

EventFlags KeyMappingTable::modifierFlags(const KeyBinding& binding) {
    EventFlags flags;
    for (const Modifier modifier : binding.modifiers) {
        switch (modifier) {
        case Modifier::command: flags |= EventFlags::command; break;
        case Modifier::option: flags |= EventFlags::option; break;
        case Modifier::control: flags |= EventFlags::control; break;
        case Modifier::shift: flags |= EventFlags::shift; break;
        case Modifier::function: flags |= EventFlags::secondaryFn; break;
        }
    }
    return flags;
}

void KeyMappingTable::compile(const Mappings& own, const Mappings* overlay) {
    entries_.clear();
    // The slots index into entries_, so both are emptied together; a slot left over would point
    // past the end.
    slots_.fill(0);
    for (const auto& [name, mapping] : own) {
        // Skipped by name even if the overlay's mapping is then left out: an overlay send-key with
        // an unknown destination leaves that name without an entry, not with the layer's own one.
        if (overlay && overlay->contains(name)) continue;
        consider(name, mapping);
    }
    if (overlay) {
        for (const auto& [name, mapping] : *overlay) consider(name, mapping);
    }
}

void KeyMappingTable::consider(std::string_view name, const LayerMapping& mapping) {
    const KeyCatalog::Key* key = KeyCatalog::anyKey(name);
    if (!key) return;
    // Mappings for F18 and for Caps Lock thus land on one code and compete below.
    const std::uint16_t code = key->code == KeyCatalog::capsLockCode ? KeyCatalog::f18Code : key->code;

    Entry entry;
    entry.code = code;
    entry.name = name;
    entry.mapping = &mapping;
    if (mapping.isTransparent()) {
        entry.kind = Kind::transparent;
    } else if (mapping.isBlocked()) {
        entry.kind = Kind::blocked;
    } else {
        const Action& action = *mapping.asAction();
        switch (action.kind()) {
        case Action::Case::sendKey: {
            const auto destination = KeyCatalog::code(action.asSendKey()->key);
            if (!destination) return;
            entry.kind = Kind::sendKey;
            entry.output = *destination;
            entry.addedFlags = modifierFlags(*action.asSendKey());
            break;
        }
        case Action::Case::toggleLayer: entry.kind = Kind::toggleLayer; break;
        case Action::Case::oneShotLayer: entry.kind = Kind::oneShotLayer; break;
        case Action::Case::macAction: entry.kind = Kind::macAction; break;
        }
    }

    if (const Entry* found = find(code)) {
        // find returns a const pointer, so its offset gives the index of the element to overwrite;
        // the slot stays right because the position does not change.
        Entry& existing = entries_[static_cast<std::size_t>(found - entries_.data())];
        if (precedes(name, existing.name)) existing = entry;
        return;
    }
    entries_.push_back(entry);
    // push_back has already run, so the size is the index plus one: the first entry stores 1, and
    // find reads entries_[0].
    if (code < slotCount) slots_[code] = static_cast<std::uint8_t>(entries_.size());
}

const KeyMappingTable::Entry* KeyMappingTable::findOutsideSlots(std::uint16_t code) const {
    for (const Entry& entry : entries_) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

std::map<std::uint16_t, LayerMapping> KeyMappingTable::dictionary() const {
    std::map<std::uint16_t, LayerMapping> out;
    // consider keeps one entry per code, so no emplace here meets a taken key.
    for (const Entry& entry : entries_) out.emplace(entry.code, *entry.mapping);
    return out;
}

} // namespace lorvo
