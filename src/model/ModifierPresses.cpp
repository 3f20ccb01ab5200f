// SPDX-License-Identifier: MIT
#include "model/ModifierPresses.h"

#include "model/TriggerKey.h"

#include <algorithm>

namespace lorvo {
namespace {

// Works out which left modifier keys to press and release around remapped keys. press() records
// the modifiers taken for an input key and raises their counts; release() and releaseAll() undo
// such records. An event comes out only when a count rises from 0 to 1 or falls back to 0. A row
// of the table below is also the index into counts_, and each count equals the number of entries
// that list its key code.
struct Pressable {
    EventFlags family;
    std::uint16_t keyCode;
    EventFlags device;
};

// Only left modifier keys are ever pressed synthetically, in this order.
constexpr std::array<Pressable, ModifierPresses::pressableCount> pressable{{
    {EventFlags::control, 59, EventFlags::leftControl},
    {EventFlags::option, 58, EventFlags::leftOption},
    {EventFlags::shift, 56, EventFlags::leftShift},
    {EventFlags::command, 55, EventFlags::leftCommand},
}};

std::size_t rowOf(std::uint16_t keyCode) {
    for (std::size_t row = 0; row < pressable.size(); ++row) {
        if (pressable[row].keyCode == keyCode) return row;
    }
    return pressable.size();
}

} // namespace

ModifierPresses::ModifierPresses() {
    // Room for every key a hand can hold, so that steady typing allocates nothing.
    entries_.reserve(32);
}

EventFlags ModifierPresses::flagsInForce() const {
    EventFlags flags;
    for (std::size_t row = 0; row < pressable.size(); ++row) {
        if (counts_[row] > 0) flags |= pressable[row].family | pressable[row].device;
    }
    return flags;
}

ModifierPresses::Keys ModifierPresses::press(std::uint16_t inputKey, EventFlags flags, EventFlags held) {
    Keys keys;
    const auto position = find(inputKey);
    // A repeated key-down must not raise the counts again, because a single release() has to
    // balance them.
    if (position != entries_.end() && position->inputKey == inputKey) return keys;
    if (TriggerKey::fromModifierKeyCode(inputKey)) return keys;

    Entry entry;
    entry.inputKey = inputKey;
    for (std::size_t row = 0; row < pressable.size(); ++row) {
        if (!flags.contains(pressable[row].family) || held.contains(pressable[row].family)) continue;
        entry.codes[entry.size++] = pressable[row].keyCode;
        // The count is raised before the flags are read, so each event includes its own modifier.
        // With Control and Shift needed and none held, the first event carries Control and the
        // second carries both.
        if (++counts_[row] == 1) keys.push_back(SyntheticKey{pressable[row].keyCode, flagsInForce() | held, true});
    }
    // The position from find() is still valid, since entries_ has not changed, and inserting there
    // keeps the order sorted. A key that needed no presses gets no entry.
    if (entry.size > 0) entries_.insert(position, entry);
    return keys;
}

void ModifierPresses::releaseEntry(const Entry& entry, EventFlags held, Keys& keys) {
    for (std::size_t i = entry.size; i-- > 0;) {
        const std::size_t row = rowOf(entry.codes[i]);
        if (row == pressable.size() || counts_[row] == 0) continue;
        // If two input keys share Shift, the first release takes the count from 2 to 1 silently
        // and the second sends the key-up, whose flags no longer include the synthetic Shift.
        if (--counts_[row] == 0) keys.push_back(SyntheticKey{entry.codes[i], flagsInForce() | held, false});
    }
}

ModifierPresses::Keys ModifierPresses::release(std::uint16_t inputKey, EventFlags held) {
    Keys keys;
    const auto position = find(inputKey);
    if (position == entries_.end() || position->inputKey != inputKey) return keys;
    // Copied because erase() invalidates the iterator before the entry is used.
    const Entry entry = *position;
    entries_.erase(position);
    releaseEntry(entry, held, keys);
    return keys;
}

ModifierPresses::Keys ModifierPresses::releaseAll(EventFlags held) {
    Keys keys;
    // The entries are kept in ascending order of input key.
    for (const Entry& entry : entries_) releaseEntry(entry, held, keys);
    entries_.clear();
    counts_ = {};
    return keys;
}

std::vector<ModifierPresses::Entry>::const_iterator ModifierPresses::find(std::uint16_t inputKey) const {
    // Gives the first entry not below the key, so callers must compare inputKey: with entries for
    // 3 and 9, looking for 5 lands on 9.
    return std::lower_bound(entries_.begin(), entries_.end(), inputKey,
                            [](const Entry& entry, std::uint16_t key) { return entry.inputKey < key; });
}

int ModifierPresses::count(std::uint16_t modifierKeyCode) const {
    const std::size_t row = rowOf(modifierKeyCode);
    return row == pressable.size() ? 0 : counts_[row];
}

std::span<const std::uint16_t> ModifierPresses::outputs(std::uint16_t inputKey) const {
    const auto position = find(inputKey);
    if (position == entries_.end() || position->inputKey != inputKey) return {};
    // The span points into entries_ and is good only until a later press or release changes them.
    return std::span<const std::uint16_t>(position->codes.data(), position->size);
}

} // namespace lorvo
