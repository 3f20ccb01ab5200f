// SPDX-License-Identifier: MIT
#pragma once

#include "model/EventFlags.h"
#include "model/SyntheticKey.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lorvo {

// The synthetic presses of left modifier keys with which the keyboard monitor
// wraps a remapped key whose output needs modifiers that are not held. The
// presses are counted, so keys down at the same time share one press of each
// modifier. Allocates nothing in steady state.
class ModifierPresses {
public:
    // The pressable modifiers, in the order they are pressed: Control, Option,
    // Shift, Command (left keys 59, 58, 56, 55).
    static constexpr std::size_t pressableCount = 4;

    // At most one event per pressable modifier comes out of any call.
    class Keys {
    public:
        const SyntheticKey* begin() const { return keys_.data(); }
        const SyntheticKey* end() const { return keys_.data() + count_; }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const SyntheticKey& operator[](std::size_t i) const { return keys_[i]; }
        // Each modifier reaches a count of one, or of zero, once per call, so four always suffice.
        void push_back(const SyntheticKey& key) {
            if (count_ < keys_.size()) keys_[count_++] = key;
        }

        friend bool operator==(const Keys& a, const Keys& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end());
        }

    private:
        std::array<SyntheticKey, pressableCount> keys_{};
        std::size_t count_ = 0;
    };

    ModifierPresses();

    // Before a remapped key-down: the key-downs of the modifiers that `flags`
    // needs and `held` lacks, unless the input key already has presses or is
    // itself a modifier key.
    Keys press(std::uint16_t inputKey, EventFlags flags, EventFlags held);
    // After the remapped key-up: the key-ups of the presses made for the input
    // key that no other input key still holds, last pressed first.
    Keys release(std::uint16_t inputKey, EventFlags held);
    // Releases every input key in ascending key-code order.
    Keys releaseAll(EventFlags held);

    // How many input keys hold a synthetic press of this modifier key now.
    int count(std::uint16_t modifierKeyCode) const;
    // The modifier key codes pressed for an input key, in press order.
    std::span<const std::uint16_t> outputs(std::uint16_t inputKey) const;
    bool isEmpty() const { return entries_.empty(); }
    // The family and device bits of every synthetic modifier in force.
    EventFlags flagsInForce() const;

    friend bool operator==(const ModifierPresses& a, const ModifierPresses& b) {
        return a.counts_ == b.counts_ && a.entries_ == b.entries_;
    }

private:
    struct Entry {
        std::uint16_t inputKey = 0;
        std::uint8_t size = 0;
        std::array<std::uint16_t, pressableCount> codes{};
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The entry of the input key, or where it would go.
    std::vector<Entry>::const_iterator find(std::uint16_t inputKey) const;
    void releaseEntry(const Entry& entry, EventFlags held, Keys& keys);

    std::array<int, pressableCount> counts_{};
    std::vector<Entry> entries_; // sorted by input key
};

} // namespace lorvo
