#include "ui/kit/PixelMerge.h"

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
    for (int y = 0; y < painted.height; ++y) {
        if (clashes(painted.row(y), under.row(y), drawn.row(y), painted.width)) return false;
    }
    for (int y = 0; y < painted.height; ++y) take(painted.row(y), under.row(y), over.row(y), painted.width);
    return true;
}

} // namespace lorvo
