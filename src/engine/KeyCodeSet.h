// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lorvo {

// A set of 16-bit key codes. Every virtual key code a keyboard sends is below
// 128, so those live in a bitmap and cost nothing to insert or test; any other
// code goes to a small sorted list, which allocates only the first time one
// arrives. Iteration is in ascending order.
class KeyCodeSet {
public:
    bool contains(std::uint16_t code) const {
        if (code < bitmapSize) return (bitmap_[code >> 6] >> (code & 63)) & 1u;
        return std::binary_search(others_.begin(), others_.end(), code);
    }

    // Whether the code was not in the set before.
    bool insert(std::uint16_t code) {
        if (code < bitmapSize) {
            const std::uint64_t bit = std::uint64_t{1} << (code & 63);
            if (bitmap_[code >> 6] & bit) return false;
            bitmap_[code >> 6] |= bit;
            return true;
        }
        const auto at = std::lower_bound(others_.begin(), others_.end(), code);
        if (at != others_.end() && *at == code) return false;
        others_.insert(at, code);
        return true;
    }

    // Whether the code was in the set.
    bool erase(std::uint16_t code) {
        if (code < bitmapSize) {
            const std::uint64_t bit = std::uint64_t{1} << (code & 63);
            if (!(bitmap_[code >> 6] & bit)) return false;
            bitmap_[code >> 6] &= ~bit;
            return true;
        }
        const auto at = std::lower_bound(others_.begin(), others_.end(), code);
        if (at == others_.end() || *at != code) return false;
        others_.erase(at);
        return true;
    }

    bool empty() const { return bitmap_[0] == 0 && bitmap_[1] == 0 && others_.empty(); }

    std::size_t size() const {
        return static_cast<std::size_t>(std::popcount(bitmap_[0]) + std::popcount(bitmap_[1])) + others_.size();
    }

    // Keeps the storage of the list of large codes.
    void clear() {
        bitmap_ = {};
        others_.clear();
    }

    // Calls `visit(code)` for every code, in ascending order.
    template <class F> void forEach(F&& visit) const {
        for (std::size_t word = 0; word < bitmap_.size(); ++word) {
            for (std::uint64_t bits = bitmap_[word]; bits != 0; bits &= bits - 1) {
                visit(static_cast<std::uint16_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
            }
        }
        for (const std::uint16_t code : others_) visit(code);
    }

    std::vector<std::uint16_t> codes() const {
        std::vector<std::uint16_t> out;
        forEach([&](std::uint16_t code) { out.push_back(code); });
        return out;
    }

    friend bool operator==(const KeyCodeSet& a, const KeyCodeSet& b) {
        return a.bitmap_ == b.bitmap_ && a.others_ == b.others_;
    }

private:
    static constexpr std::uint16_t bitmapSize = 128;

    std::array<std::uint64_t, 2> bitmap_{};
    std::vector<std::uint16_t> others_;
};

} // namespace lorvo
