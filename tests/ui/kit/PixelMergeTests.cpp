// SPDX-License-Identifier: MIT
#include "ui/kit/PixelMerge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lorvo {
namespace {

// Three by two pixels in rows of four (the last of each row is padding, which
// must stay as it is).
constexpr int width = 3, height = 2, stride = 4;
using Picture = std::vector<std::uint32_t>;

// Fills all eight places, then marks the padding: with a stride of 4 and a width of 3, places 3
// and 7 get the marker, which no painted or drawn place in the cases below touches.
Picture picture(std::uint32_t fill) {
    Picture pixels(stride * height, fill);
    for (int y = 0; y < height; ++y) pixels[static_cast<std::size_t>(y * stride + width)] = 0xDEADBEEF;
    return pixels;
}

// The last value is the row length in bytes, not pixels: 4 pixels of 4 bytes make 16.
PixelRows rows(Picture& pixels) { return {pixels.data(), width, height, stride * 4}; }
// Picked for const pictures; `std::as_const` in the test selects it for the two inputs that are
// themselves mutable.
ConstPixelRows rows(const Picture& pixels) { return {pixels.data(), width, height, stride * 4}; }

struct MergeCase {
    const char* name;
    // Places (y * stride + x) of the pixels painted over `under`, and of those the other drawing covers.
    std::vector<int> painted;
    std::vector<int> drawn;
    // The expected return value: false as soon as one place is in both lists.
    bool taken;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class PixelMergeTest : public ::testing::TestWithParam<MergeCase> {};

// Builds four pictures: `under` as the common start, `painted` as `under` with some pixels
// changed, `over` as `under` with the other drawing on it, and `drawn` as that drawing's coverage
// alone. The expected result is then worked out pixel by pixel and compared with what the merge
// left in `painted`.
TEST_P(PixelMergeTest, TakesTheOtherPictureWhereNothingWasPainted) {
    const MergeCase& c = GetParam();
    const Picture under = picture(0x11111111);
    Picture drawn = picture(0);
    Picture over = under;
    for (const int at : c.drawn) {
        // Nonzero in the highest byte only, which must already count as covered.
        drawn[static_cast<std::size_t>(at)] = 0x01000000;
        // Each place gets its own value, so a pixel copied from the wrong place shows up: place 5
        // becomes 0x22222227.
        over[static_cast<std::size_t>(at)] = 0x22222222 + static_cast<std::uint32_t>(at);
    }
    Picture painted = under;
    for (const int at : c.painted) painted[static_cast<std::size_t>(at)] = 0x80402010 + static_cast<std::uint32_t>(at);
    const Picture before = painted;

    EXPECT_EQ(takeUnchangedPixels(rows(painted), rows(under), rows(std::as_const(over)), rows(std::as_const(drawn))),
              c.taken);

    Picture expected = before;
    if (c.taken) {
        for (std::size_t at = 0; at < expected.size(); ++at) {
            // With 0, 2 and 6 painted and 1 and 4 drawn, those three keep their paint and 1 and 4
            // take the new values. Place 5 is taken too, but `over` equals `under` there.
            if (at % stride != width && before[at] == under[at]) expected[at] = over[at];
        }
    }
    // When the merge is refused, `expected` is still `before`, so the picture must come back
    // untouched.
    EXPECT_EQ(painted, expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PixelMergeTest,
                         ::testing::Values(MergeCase{"nothingPainted", {}, {0, 5}, true},
                                           MergeCase{"paintedWhereNothingIsDrawn", {0, 2, 6}, {1, 4}, true},
                                           MergeCase{"paintedInTheLastRowOnly", {5}, {0, 1, 6}, true},
                                           MergeCase{"paintedWhereSomethingIsDrawn", {0, 6}, {6}, false},
                                           MergeCase{"drawnOverOnlyInTheLastRow", {1, 4}, {4}, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace lorvo
