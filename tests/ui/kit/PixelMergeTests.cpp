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

Picture picture(std::uint32_t fill) {
    Picture pixels(stride * height, fill);
    for (int y = 0; y < height; ++y) pixels[static_cast<std::size_t>(y * stride + width)] = 0xDEADBEEF;
    return pixels;
}

PixelRows rows(Picture& pixels) { return {pixels.data(), width, height, stride * 4}; }
ConstPixelRows rows(const Picture& pixels) { return {pixels.data(), width, height, stride * 4}; }

struct MergeCase {
    const char* name;
    // Pixels set, at these places (y * stride + x), in what was painted and in what is kept.
    std::vector<int> changed;
    std::vector<int> kept;
    bool taken;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class PixelMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(PixelMergeTest, TakesWhatChangedWhereNothingIsKept) {
    const MergeCase& c = GetParam();
    const Picture under = picture(0x11111111);
    Picture painted = under;
    for (const int at : c.changed) painted[static_cast<std::size_t>(at)] = 0x80402010 + static_cast<std::uint32_t>(at);
    Picture kept = picture(0);
    for (const int at : c.kept) kept[static_cast<std::size_t>(at)] = 0x01000000;
    Picture into = picture(0x22222222);

    EXPECT_EQ(takeChangedPixels(rows(into), rows(std::as_const(painted)), rows(under), rows(std::as_const(kept))),
              c.taken);

    Picture expected = picture(0x22222222);
    if (c.taken) {
        for (const int at : c.changed) expected[static_cast<std::size_t>(at)] = painted[static_cast<std::size_t>(at)];
    }
    EXPECT_EQ(into, expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PixelMergeTest,
                         ::testing::Values(MergeCase{"nothingChanged", {}, {0, 5}, true},
                                           MergeCase{"changedWhereNothingIsKept", {0, 2, 6}, {1, 4}, true},
                                           MergeCase{"changedWhereAPixelIsKept", {0, 6}, {6}, false},
                                           MergeCase{"keptOnlyInTheLastRow", {1, 4}, {4}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lorvo
