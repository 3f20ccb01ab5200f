// SPDX-License-Identifier: MIT
#include "AllocationCounter.h"
#include "ui/kit/BoardLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace lorvo {
namespace {

using Shape = KeyboardGeometry::Shape;

// Checks the geometry of the drawn keyboard for three shapes: the sizes derived from the width,
// flush rows, the arrow cluster, the tall Return and the mapping from a point to a key. Each test
// makes its own layout and derives the expected positions again from unit, gap and padding, with
// row n starting at padding + n × (unit + gap). cellNamed() and cellAt() both return an optional
// index into cells, so their results can be compared directly.
TEST(BoardLayoutTests, UnitGapAndHeightFollowTheWidth) {
    // Measured in units with a gap of 0.083, the width is 14.5 + 13.5 × 0.083 + 2 × 0.34 = 16.3005
    // and the height is 6 + 5 × 0.083 + 2 × 0.34 = 7.095.
    EXPECT_NEAR(BoardLayout::aspectRatio(), 16.3005 / 7.095, 1e-9);
    struct Case {
        double width, unit, gap, height;
    };
    // For 472: 472 / 16.3005 = 28.96 for the unit, × 0.083 = 2.40 for the gap, and 28.96 × 7.095 =
    // 205.4 for the height. The tolerances below are half of the last digit written here.
    const Case cases[] = {
        {472, 28.96, 2.40, 205.4},
        {432, 26.50, 2.20, 188.0},
        {760, 46.62, 3.87, 330.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The shape must not change the outer size, so all three are held to the same numbers.
        for (Shape shape : {Shape::ansi, Shape::iso, Shape::jis}) {
            const auto layout = BoardLayout::make(c.width, shape);
            EXPECT_NEAR(layout.unit, c.unit, 0.005);
            EXPECT_NEAR(layout.gap, c.gap, 0.005);
            EXPECT_NEAR(layout.height, c.height, 0.05);
            EXPECT_NEAR(layout.padding, 0.34 * layout.unit, 1e-9);
            EXPECT_NEAR(layout.cornerRadius, 0.42 * layout.unit, 1e-9);
        }
    }
}

TEST(BoardLayoutTests, EveryRowEndsFlushAndTheBoardFitsItsPanel) {
    for (Shape shape : {Shape::ansi, Shape::iso, Shape::jis}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const auto layout = BoardLayout::make(760, shape);
        const double u = layout.unit, g = layout.gap;
        const double rowEnd = layout.padding + 14.5 * u + 13.5 * g;
        EXPECT_NEAR(rowEnd + layout.padding, layout.width, 1e-9);
        for (int row = 0; row < 6; ++row) {
            const double top = layout.padding + row * (u + g);
            double right = 0;
            // A cell belongs to the row if it starts at the row's top, or starts lower but still
            // ends inside it, as the lower half-height arrows do. The tall Return counts for the
            // row it starts in and not for the next one.
            for (const auto& cell : layout.cells)
                if (std::abs(cell.frame.y - top) < 1e-9 ||
                    (cell.frame.y > top && cell.frame.bottom() <= top + u + 1e-9))
                    right = std::max(right, cell.frame.right());
            // Row 4 of ISO and JIS ends in a gap under the tall Return, which hangs down to it.
            const bool endsInGap = shape != Shape::ansi && row == 3;
            if (!endsInGap) {
                EXPECT_NEAR(right, rowEnd, 1e-9) << "row " << row;
            }
        }
        // This relies on the order of the cells: the last one must touch the bottom of the lowest
        // row.
        const auto& last = layout.cells.back();
        EXPECT_NEAR(last.frame.bottom() + layout.padding, layout.height, 1e-9);
        // Every key the shape draws has exactly one cell.
        for (const auto& name : KeyboardGeometry::keyNames(shape)) EXPECT_TRUE(layout.cellNamed(name)) << name;
    }
}

TEST(BoardLayoutTests, TheArrowClusterIsOneRowHigh) {
    const auto layout = BoardLayout::make(472, Shape::ansi);
    const auto& up = layout.cells[*layout.cellNamed("upArrow")];
    const auto& down = layout.cells[*layout.cellNamed("downArrow")];
    const auto& left = layout.cells[*layout.cellNamed("leftArrow")];
    const auto& right = layout.cells[*layout.cellNamed("rightArrow")];
    // Two half-height keys and the gap between them fill one unit: at this width (28.96 − 2.40) /
    // 2 = 13.28 each, and 2 × 13.28 + 2.40 = 28.96.
    EXPECT_NEAR(down.frame.bottom() - up.frame.top(), layout.unit, 1e-9);
    EXPECT_NEAR(up.frame.height, (layout.unit - layout.gap) / 2, 1e-9);
    EXPECT_NEAR(right.frame.right() - left.frame.left(), 3 * layout.unit + 2 * layout.gap, 1e-9);
    EXPECT_EQ(up.frame.x, down.frame.x);
    EXPECT_EQ(up.key.label, "↑");
    EXPECT_EQ(left.key.label, "←");
}

TEST(BoardLayoutTests, TheTallReturnHangsIntoTheNextRowsGap) {
    for (Shape shape : {Shape::iso, Shape::jis}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const auto layout = BoardLayout::make(760, shape);
        const double u = layout.unit, g = layout.gap;
        const auto& ret = layout.cells[*layout.cellNamed("return")];
        EXPECT_TRUE(ret.drawnAbove);
        EXPECT_EQ(ret.key.label, "↩");
        EXPECT_NEAR(ret.frame.width, u, 1e-9);
        EXPECT_NEAR(ret.frame.height, 2 * u + g, 1e-9);
        // At 760 the notch is (46.62 + 3.87) × 0.25 = 12.62 wide, cut from the left of the
        // Return's lower part.
        EXPECT_NEAR(ret.notch, (u + g) * 0.25, 1e-9);
        EXPECT_NEAR(ret.frame.y, layout.padding + 2 * (u + g), 1e-9); // from row 3
        // The last key of row 4 ends one gap before the Return's lower part begins.
        double lastRight = 0;
        for (const auto& cell : layout.cells)
            if (std::abs(cell.frame.y - (layout.padding + 3 * (u + g))) < 1e-9)
                lastRight = std::max(lastRight, cell.frame.right());
        EXPECT_NEAR(lastRight + g, ret.frame.x + ret.notch, 1e-9);

        // Clicks follow the outline: the notch is not the Return.
        const KitPoint inNotch{ret.frame.x + ret.notch / 2, ret.frame.bottom() - u / 4};
        // The check is for a different result, not for no key, because the point lies on the
        // neighbour. That key reaches 12.62 − 3.87 = 8.75 into the Return's frame, and the point
        // is 6.31 in. A test by frame alone would find both keys here.
        EXPECT_NE(layout.cellAt(inNotch), layout.cellNamed("return"));
        const KitPoint lowerPart{ret.frame.x + ret.notch + u / 4, ret.frame.bottom() - u / 4};
        EXPECT_EQ(layout.cellAt(lowerPart), layout.cellNamed("return"));
    }
    const auto ansi = BoardLayout::make(760, Shape::ansi);
    EXPECT_FALSE(ansi.cells[*ansi.cellNamed("return")].drawnAbove);
}

TEST(BoardLayoutTests, HitTestingFindsKeysAndNothingBetweenThem) {
    const auto layout = BoardLayout::make(472, Shape::ansi);
    const auto& a = layout.cells[*layout.cellNamed("a")];
    const auto& s = layout.cells[*layout.cellNamed("s")];
    EXPECT_EQ(layout.cellAt({a.frame.x + a.frame.width / 2, a.frame.y + a.frame.height / 2}), layout.cellNamed("a"));
    // The gap is 2.40 wide, so this point is 1.2 from either key and must not be given to the
    // nearer one.
    EXPECT_EQ(layout.cellAt({(a.frame.right() + s.frame.left()) / 2, a.frame.y + a.frame.height / 2}), std::nullopt);
    EXPECT_EQ(layout.cellAt({a.frame.x + 0.2, a.frame.y + 0.2}), std::nullopt); // the rounded corner
    EXPECT_EQ(layout.cellAt({1, 1}), std::nullopt);                             // the panel's padding
}

// The kept outlines answer as the keys' paths do, for every shape, and a hit
// test allocates nothing (it runs on every pointer move).
TEST(BoardLayoutTests, HitTestsFollowTheKeptOutlinesWithoutAllocating) {
    for (Shape shape : {Shape::ansi, Shape::iso, Shape::jis}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const auto layout = BoardLayout::make(760, shape);
        std::vector<KitPoint> points;
        // The grid starts 3 outside the panel to include misses. Both steps are smaller than the
        // 3.87 gap, so points fall between keys too.
        for (double y = -3; y < layout.height + 3; y += 2.9)
            for (double x = -3; x < layout.width + 3; x += 3.1) points.push_back({x, y});
        // Sized before counting starts, so storing the results cannot allocate while the counter
        // is running.
        std::vector<std::optional<std::size_t>> found(points.size());
        {
            testing::AllocationCounter counter;
            for (std::size_t i = 0; i < points.size(); ++i) found[i] = layout.cellAt(points[i]);
            EXPECT_EQ(counter.count(), 0u);
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            std::optional<std::size_t> expected;
            // The first cell in order that contains the point wins, and cellAt() has to settle
            // overlaps the same way.
            for (std::size_t c = 0; c < layout.cells.size() && !expected; ++c) {
                const KitRect& f = layout.cells[c].frame;
                const KitPoint p = points[i];
                // A cheap reject before the exact path test. The margin of 1 keeps points on a
                // key's edge from being dropped by rounding.
                const bool near =
                    p.x >= f.left() - 1 && p.x <= f.right() + 1 && p.y >= f.top() - 1 && p.y <= f.bottom() + 1;
                if (near && layout.cells[c].hitShape.contains(p)) expected = c;
            }
            // Stops at the first mismatch, since one wrong outline could otherwise report
            // thousands of points.
            ASSERT_EQ(found[i], expected) << points[i].x << ", " << points[i].y;
        }
    }
}

} // namespace
} // namespace lorvo
