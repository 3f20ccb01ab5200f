#include "ui/kit/PixelMerge.h"

namespace lorvo {
namespace {

// Whether a changed pixel of the row falls where `kept` has one.
bool clashes(const std::uint32_t* __restrict painted, const std::uint32_t* __restrict under,
             const std::uint32_t* __restrict kept, int width) {
    std::uint32_t clash = 0;
    for (int x = 0; x < width; ++x) clash |= (painted[x] != under[x]) & (kept[x] != 0);
    return clash != 0;
}

void take(std::uint32_t* __restrict into, const std::uint32_t* __restrict painted,
          const std::uint32_t* __restrict under, int width) {
    for (int x = 0; x < width; ++x) into[x] = painted[x] != under[x] ? painted[x] : into[x];
}

} // namespace

bool takeChangedPixels(const PixelRows& into, const ConstPixelRows& painted, const ConstPixelRows& under,
                       const ConstPixelRows& kept) {
    for (int y = 0; y < into.height; ++y) {
        if (clashes(painted.row(y), under.row(y), kept.row(y), into.width)) return false;
    }
    for (int y = 0; y < into.height; ++y) take(into.row(y), painted.row(y), under.row(y), into.width);
    return true;
}

} // namespace lorvo
