// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lorvo {

// Pixels in memory: `height` rows of `width`, each row `stride` bytes after
// the one before.
template <class Pixel> struct Pixels {
    Pixel* bits = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    Pixel* row(int y) const {
        using Byte = std::conditional_t<std::is_const_v<Pixel>, const unsigned char, unsigned char>;
        return reinterpret_cast<Pixel*>(reinterpret_cast<Byte*>(bits) + y * stride);
    }
};
using PixelRows = Pixels<std::uint32_t>;
using ConstPixelRows = Pixels<const std::uint32_t>;

// `painted` was painted over a copy of `under`; `over` is `under` with more
// painted on it, and `drawn` what that drew, painted on its own over nothing.
// Where `painted` still holds `under`'s pixel, takes `over`'s; and says so,
// unless `painted` changed a pixel that `drawn` holds too: then it changes
// nothing. All four are the same size.
bool takeUnchangedPixels(const PixelRows& painted, const ConstPixelRows& under, const ConstPixelRows& over,
                         const ConstPixelRows& drawn);

} // namespace lorvo
