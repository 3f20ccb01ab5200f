// SPDX-License-Identifier: MIT
#include "ui/kit/MaskBlur.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lorvo {
namespace {

// A window's sum divided by its length, rounded down, without a division (so
// that the loops over it vectorise): for a sum of at most 255 × length, the
// true value of (sum + ½) / length lies at least ½ / length from a whole
// number, and the float product misses it by less than 256 × 2⁻²³, which is
// smaller while the length is below 2¹⁴. Truncating it is therefore exact.
struct Mean {
    static constexpr int longestWindow = 16383;
    explicit Mean(int length) : inverse(1.0f / static_cast<float>(length)) {}
    std::uint8_t operator()(std::int32_t sum) const {
        return static_cast<std::uint8_t>(static_cast<std::int32_t>((static_cast<float>(sum) + 0.5f) * inverse));
    }
    float inverse;
};

// The same for longer windows, dividing.
struct DividedMean {
    explicit DividedMean(int window) : length(window) {}
    std::uint8_t operator()(std::int32_t sum) const { return static_cast<std::uint8_t>(sum / length); }
    std::int32_t length;
};

// The running sums of a pass down the columns, over whole rows at a time.
void addRow(std::int32_t* __restrict sums, const std::uint8_t* __restrict row, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) sums[x] += row[x];
}

void slideRows(std::int32_t* __restrict sums, const std::uint8_t* __restrict entering,
               const std::uint8_t* __restrict leaving, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) sums[x] += entering[x] - leaving[x];
}

template <class Average>
void meanRow(std::uint8_t* __restrict out, const std::int32_t* __restrict sums, std::size_t width,
             const Average& mean) {
    for (std::size_t x = 0; x < width; ++x) out[x] = mean(sums[x]);
}

// Whether each row holds the same values as the row before it.
void markRepeatedRows(const MaskPixels& mask, std::vector<char>& repeated) {
    const auto width = static_cast<std::size_t>(mask.width);
    repeated.assign(static_cast<std::size_t>(mask.height), 0);
    for (int y = 1; y < mask.height; ++y) {
        const std::uint8_t* row = mask.bits + y * mask.stride;
        repeated[static_cast<std::size_t>(y)] = static_cast<char>(std::memcmp(row, row - mask.stride, width) == 0);
    }
}

// One pass along a row. Where a run of like values holds the whole window,
// the mean is the value itself; only the rest is summed.
template <class Average>
void blurRow(const std::uint8_t* in, std::uint8_t* out, int length, int radius, const Average& mean) {
    std::int32_t sum = 0;
    bool summed = false;
    const auto averageAt = [&](int j) {
        if (!summed) {
            sum = 0;
            for (int k = j - radius; k <= j + radius; ++k) sum += in[std::clamp(k, 0, length - 1)];
            summed = true;
        }
        out[j] = mean(sum);
        sum += in[std::min(j + radius + 1, length - 1)];
        sum -= in[std::max(j - radius, 0)];
    };
    for (int start = 0; start < length;) {
        // The run's end, eight values at a time while they all match.
        const std::uint64_t alike = 0x0101010101010101ULL * in[start];
        int end = start;
        for (std::uint64_t next = 0; end + 8 < length; end += 8) {
            std::memcpy(&next, in + end + 1, sizeof next);
            if (next != alike) break;
        }
        while (end + 1 < length && in[end + 1] == in[start]) ++end;
        // The window, cut at the row's ends, lies in the run from `first` to `last`.
        const int first = start == 0 ? 0 : start + radius;
        const int last = end == length - 1 ? length - 1 : end - radius;
        if (first > last) {
            for (int j = start; j <= end; ++j) averageAt(j);
        } else {
            for (int j = start; j < first; ++j) averageAt(j);
            std::memset(out + first, in[start], static_cast<std::size_t>(last - first) + 1);
            summed = false;
            for (int j = last + 1; j <= end; ++j) averageAt(j);
        }
        start = end + 1;
    }
}

// One pass along every row, from `from` into `to`; a row like the one before
// it gets the same result, copied.
template <class Average>
void acrossRows(const MaskPixels& from, const MaskPixels& to, int radius, const std::vector<char>& repeated) {
    const Average mean(2 * radius + 1);
    for (int y = 0; y < from.height; ++y) {
        std::uint8_t* out = to.bits + y * to.stride;
        if (repeated[static_cast<std::size_t>(y)]) {
            std::memcpy(out, out - to.stride, static_cast<std::size_t>(from.width));
        } else {
            blurRow(from.bits + y * from.stride, out, from.width, radius, mean);
        }
    }
}

// One pass down every column, from `from` into `to`, a row at a time with a
// running sum per column. A row amid a run of like rows at least as long as
// the window keeps its values, copied.
template <class Average>
void downColumns(const MaskPixels& from, const MaskPixels& to, int radius, const std::vector<char>& repeated,
                 std::vector<std::int32_t>& sums) {
    const Average mean(2 * radius + 1);
    const int height = from.height;
    const auto width = static_cast<std::size_t>(from.width);
    const auto row = [&](int y) -> const std::uint8_t* {
        return from.bits + std::clamp(y, 0, height - 1) * from.stride;
    };
    // Where the run of like rows that holds each row ends.
    std::vector<int> runEnd(static_cast<std::size_t>(height));
    for (int y = height - 1; y >= 0; --y) {
        const bool continues = y + 1 < height && repeated[static_cast<std::size_t>(y) + 1];
        runEnd[static_cast<std::size_t>(y)] = continues ? runEnd[static_cast<std::size_t>(y) + 1] : y;
    }
    sums.resize(width);
    bool summed = false;
    int runStart = 0;
    for (int y = 0; y < height; ++y) {
        if (!repeated[static_cast<std::size_t>(y)]) runStart = y;
        std::uint8_t* out = to.bits + y * to.stride;
        if (runStart <= std::max(y - radius, 0) &&
            runEnd[static_cast<std::size_t>(y)] >= std::min(y + radius, height - 1)) {
            std::memcpy(out, row(y), width);
            summed = false;
            continue;
        }
        if (!summed) {
            std::fill(sums.begin(), sums.end(), 0);
            for (int j = y - radius; j <= y + radius; ++j) addRow(sums.data(), row(j), width);
            summed = true;
        }
        meanRow(out, sums.data(), width, mean);
        slideRows(sums.data(), row(y + radius + 1), row(y - radius), width);
    }
}

template <class Average> void blur(const MaskPixels& mask, int radius) {
    // Each pass writes into the other buffer; six passes end in the mask.
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height));
    const MaskPixels other{scratch.data(), mask.width, mask.height, mask.width};
    std::vector<char> repeated;
    std::vector<std::int32_t> sums;
    for (int round = 0; round < 3; ++round) {
        markRepeatedRows(mask, repeated);
        acrossRows<Average>(mask, other, radius, repeated);
        markRepeatedRows(other, repeated);
        downColumns<Average>(other, mask, radius, repeated, sums);
    }
}

} // namespace

void blurMask(MaskPixels mask, int radius) {
    if (radius < 1 || mask.width < 1 || mask.height < 1) return;
    if (2 * radius + 1 <= Mean::longestWindow) return blur<Mean>(mask, radius);
    blur<DividedMean>(mask, radius);
}

} // namespace lorvo
