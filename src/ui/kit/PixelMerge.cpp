// SPDX-License-Identifier: MIT
#include "ui/kit/PixelMerge.h"

#include <cstring>
#include <vector>

namespace lorvo {
namespace {

// Whether a changed pixel of the row falls where `drawn` has one.
bool clashes(const std::uint32_t* __restrict painted, const std::uint32_t* __restrict under,
             const std::uint32_t* __restrict drawn, int width) {
    std::uint32_t clash = 0;
    for (int x = 0; x < width; ++x) clash |= (painted[x] != under[x]) & (drawn[x] != 0);
    return clash != 0;
}

void take(std::uint32_t* __restrict painted, const std::uint32_t* __restrict under,
          const std::uint32_t* __restrict over, int width) {
    for (int x = 0; x < width; ++x) painted[x] = painted[x] == under[x] ? over[x] : painted[x];
}

} // namespace

bool takeUnchangedPixels(const PixelRows& painted, const ConstPixelRows& under, const ConstPixelRows& over,
                         const ConstPixelRows& drawn) {
    // Most rows of a key's picture hold no legend: such a row is found
    // unchanged at once and takes `over`'s row whole.
    const auto rowBytes = static_cast<std::size_t>(painted.width) * sizeof(std::uint32_t);
    std::vector<bool> changed(static_cast<std::size_t>(painted.height));
    for (int y = 0; y < painted.height; ++y) {
        changed[static_cast<std::size_t>(y)] = std::memcmp(painted.row(y), under.row(y), rowBytes) != 0;
        if (changed[static_cast<std::size_t>(y)] && clashes(painted.row(y), under.row(y), drawn.row(y), painted.width))
            return false;
    }
    for (int y = 0; y < painted.height; ++y) {
        if (changed[static_cast<std::size_t>(y)])
            take(painted.row(y), under.row(y), over.row(y), painted.width);
        else
            std::memcpy(painted.row(y), over.row(y), rowBytes);
    }
    return true;
}

} // namespace lorvo
