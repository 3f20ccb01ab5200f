// SPDX-License-Identifier: MIT
#pragma once

#include "ui/kit/PixelMerge.h"

#include <cstdint>

namespace lorvo {

// An 8-bit alpha mask in memory.
using MaskPixels = Pixels<std::uint8_t>;

// Softens a mask as a shadow is softened: three rounds of a box pass across
// every row and then down every column, each value becoming the mean of the
// 2 × radius + 1 values around it (rounded down; beyond the mask's edge its
// edge value repeats). Close enough to a Gaussian for a soft shadow.
//
// Rows and runs of rows that are alike (the blank margin, the straight sides
// of a rounded shape) are worked once and copied, so a large shape costs
// little more than its curved ends.
void blurMask(MaskPixels mask, int radius);

} // namespace lorvo
