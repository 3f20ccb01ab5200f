// SPDX-License-Identifier: MIT
#include "ui/kit/MaskBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace lorvo {
namespace {

// The blur as it is defined, one value at a time: three rounds of a pass
// along each row and then down each column, every value the rounded-down
// mean of the 2r + 1 around it, the edge repeated beyond the mask.
void definedBlur(std::vector<std::uint8_t>& pixels, int width, int height, int stride, int radius) {
    const auto pass = [&](int lines, int length, const std::function<std::uint8_t&(int, int)>& at) {
        std::vector<int> line(static_cast<std::size_t>(length));
        for (int i = 0; i < lines; ++i) {
            for (int j = 0; j < length; ++j) line[static_cast<std::size_t>(j)] = at(i, j);
            for (int j = 0; j < length; ++j) {
                long sum = 0;
                for (int k = j - radius; k <= j + radius; ++k)
                    sum += line[static_cast<std::size_t>(std::clamp(k, 0, length - 1))];
                at(i, j) = static_cast<std::uint8_t>(sum / (2 * radius + 1));
            }
        }
    };
    const auto cell = [&](int x, int y) -> std::uint8_t& { return pixels[static_cast<std::size_t>(y * stride + x)]; };
    for (int round = 0; round < 3; ++round) {
        pass(height, width, [&](int y, int x) -> std::uint8_t& { return cell(x, y); });
        pass(width, height, [&](int x, int y) -> std::uint8_t& { return cell(x, y); });
    }
}

enum class Fill { noise, roundedShape, stripes, bands, solid };

struct BlurCase {
    const char* name;
    int width, height, stride, radius;
    Fill fill;
};

void PrintTo(const BlurCase& c, std::ostream* os) { *os << c.name; }

// Masks with every kind of row the blur treats apart: noise (no two rows
// alike; in a window of 41, where a mean of exact multiples is easily
// rounded a step too low), a filled shape with curved ends and long straight
// sides (runs of like rows and of like values, blank margins), stripes of
// like rows and bands of like values along the rows, shorter and longer
// than the window, one value throughout; rows with room after them; windows wider
// than the mask; a single row or column.
std::vector<std::uint8_t> maskFor(const BlurCase& c) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.stride * c.height), 0);
    std::mt19937 random(7);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.stride; ++x) {
            auto& value = pixels[static_cast<std::size_t>(y * c.stride + x)];
            if (x >= c.width) {
                value = 0xAB; // past the row's end: must stay as it is
                continue;
            }
            switch (c.fill) {
            case Fill::noise: value = static_cast<std::uint8_t>(random() % 256); break;
            case Fill::roundedShape: {
                // A shape inset by a quarter of each side, its corners cut round.
                const int left = c.width / 4, right = c.width - c.width / 4, top = c.height / 4,
                          bottom = c.height - c.height / 4, corner = std::min(c.width, c.height) / 8;
                const int dx = std::max({left + corner - x, x - (right - corner), 0});
                const int dy = std::max({top + corner - y, y - (bottom - corner), 0});
                const bool inside =
                    x >= left && x < right && y >= top && y < bottom && dx * dx + dy * dy <= corner * corner;
                value = inside ? 76 : 0;
                break;
            }
            case Fill::stripes:
                value = (y / 3) % 2 == 0 && y < c.height / 2 ? 255 : (y / 40) % 2 == 0 ? 200 : 10;
                break;
            case Fill::bands: value = (x / 3) % 2 == 0 && x < c.width / 2 ? 255 : (x / 40) % 2 == 0 ? 200 : 10; break;
            case Fill::solid: value = 255; break;
            }
        }
    }
    return pixels;
}

class MaskBlurTest : public ::testing::TestWithParam<BlurCase> {};

TEST_P(MaskBlurTest, GivesExactlyTheDefinedBlur) {
    const BlurCase& c = GetParam();
    std::vector<std::uint8_t> expected = maskFor(c);
    definedBlur(expected, c.width, c.height, c.stride, c.radius);
    std::vector<std::uint8_t> blurred = maskFor(c);
    blurMask({blurred.data(), c.width, c.height, c.stride}, c.radius);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.stride; ++x) {
            const auto at = static_cast<std::size_t>(y * c.stride + x);
            ASSERT_EQ(static_cast<int>(blurred[at]), static_cast<int>(expected[at])) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskBlurTest,
                         ::testing::Values(BlurCase{"noise", 61, 47, 61, 4, Fill::noise},
                                           BlurCase{"noiseWithRoomAfterRows", 33, 29, 40, 2, Fill::noise},
                                           BlurCase{"noiseInAWideWindow", 90, 70, 90, 20, Fill::noise},
                                           BlurCase{"shadowOfABoard", 320, 150, 320, 12, Fill::roundedShape},
                                           BlurCase{"shadowWithRoomAfterRows", 150, 90, 152, 5, Fill::roundedShape},
                                           BlurCase{"stripes", 24, 200, 24, 6, Fill::stripes},
                                           BlurCase{"bands", 200, 24, 200, 6, Fill::bands},
                                           BlurCase{"solid", 17, 19, 17, 3, Fill::solid},
                                           BlurCase{"windowWiderThanTheMask", 9, 7, 9, 15, Fill::noise},
                                           BlurCase{"oneRow", 50, 1, 50, 3, Fill::noise},
                                           BlurCase{"oneColumn", 1, 50, 1, 3, Fill::noise},
                                           BlurCase{"onePixel", 1, 1, 1, 2, Fill::noise},
                                           BlurCase{"windowBeyondTheFastMean", 6, 5, 6, 8200, Fill::noise}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MaskBlurTests, NoRadiusLeavesTheMaskAsItIs) {
    const BlurCase c{"noise", 20, 10, 20, 0, Fill::noise};
    std::vector<std::uint8_t> pixels = maskFor(c);
    const std::vector<std::uint8_t> before = pixels;
    blurMask({pixels.data(), c.width, c.height, c.stride}, 0);
    EXPECT_EQ(pixels, before);
}

} // namespace
} // namespace lorvo
