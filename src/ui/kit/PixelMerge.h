#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lorvo {

// 32-bit pixels in memory: `height` rows of `width`, each row `stride` bytes
// after the one before.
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

// Takes into `into` every pixel of `painted` that differs from `under` (what
// `painted` was painted over), unless `kept` holds a pixel other than zero
// there: then it changes nothing and says so. All four are the same size.
bool takeChangedPixels(const PixelRows& into, const ConstPixelRows& painted, const ConstPixelRows& under,
                       const ConstPixelRows& kept);

} // namespace lorvo
