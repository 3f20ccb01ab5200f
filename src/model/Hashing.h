// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>

namespace lorvo {

// Folds the hash of `value` into `seed`; the order of the calls counts.
template <class T> void hashCombine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
}

} // namespace lorvo
