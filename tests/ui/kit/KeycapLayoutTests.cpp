// SPDX-License-Identifier: MIT
#include "platform/sim/SimImage.h"
#include "ui/kit/KeycapLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lorvo {
namespace {

using Kind = KeycapLayout::Legend::Kind;

// Gives a key labelled "A" of the given size with the other fields at their defaults, so that a
// test sets just what it is about.
Keycap keycap(double width, double height) {
    Keycap key;
    key.label = "A";
    key.width = width;
    key.height = height;
    return key;
}

// A key's size and the lengths that should follow from it. Without a legend size the lengths are
// based on 11; without a corner radius the key works out its own.
struct SizeCase {
    double width, height;
    std::optional<double> legendSize, cornerRadius;
    double radius, depth, pressedOffset, indicator;
};

TEST(KeycapLayoutTests, Lengths) {
    // The rows follow from a few ratios. The radius is 7/34 of the height but at least 3: a
    // 10-point key would get 2.06. The depth is 0.075 of the shorter side but at least 1, so 20×80
    // gives 1.5, and the press offset is 0.6 of the depth. The indicator is 0.26 of the legend
    // size but at least 2.5: 5 would give 1.3.
    const SizeCase cases[] = {
        {40, 40, std::nullopt, std::nullopt, 40.0 * 7 / 34, 3, 1.8, 2.86},
        {10, 10, std::nullopt, std::nullopt, 3, 1, 0.6, 2.86},
        {60, 30, 20.0, 5.0, 5, 2.25, 1.35, 5.2},
        {20, 80, 5.0, std::nullopt, 80.0 * 7 / 34, 1.5, 0.9, 2.5}, // the indicator's floor
    };
    for (const auto& c : cases) {
        Keycap key = keycap(c.width, c.height);
        key.legendSize = c.legendSize;
        key.cornerRadius = c.cornerRadius;
        // The indicator is absent unless asked for, and the checks below read its lengths.
        key.hasIndicator = true;
        const auto layout = KeycapLayout::make(key);
        SCOPED_TRACE(std::to_string(c.width) + "×" + std::to_string(c.height));
        EXPECT_NEAR(layout.radius, c.radius, 1e-9);
        EXPECT_NEAR(layout.depth, c.depth, 1e-9);
        // The depth is taken out of the key's height, not added to it, so the face and the edge
        // below it together fill the frame.
        EXPECT_NEAR(layout.faceHeight, c.height - c.depth, 1e-9);
        EXPECT_NEAR(layout.pressOffset, c.pressedOffset, 1e-9);
        // pressOffset tells how far the face would travel; faceOffset is where it is now, which is
        // 0 for a key at rest.
        EXPECT_EQ(layout.faceOffset, 0);
        ASSERT_TRUE(layout.indicator);
        EXPECT_NEAR(layout.indicator->diameter, c.indicator, 1e-9);
        // The indicator's place scales with the legend: at the default of 11 it sits 4.62 from the
        // top and 3.74 from the right.
        const double l = c.legendSize.value_or(11);
        EXPECT_NEAR(layout.indicator->top, 0.42 * l, 1e-9);
        EXPECT_NEAR(layout.indicator->right, 0.34 * l, 1e-9);
    }
}

TEST(KeycapLayoutTests, APressedKeyKeepsItsShadowBlurButNotItsDrop) {
    Keycap key = keycap(40, 40);
    key.castsShadow = true;
    const auto resting = KeycapLayout::make(key).shadow;
    // These are the values at rest, taken before isPressed is set, so the pressed ones can be held
    // against them.
    EXPECT_EQ(resting.opacity, 0.25);
    EXPECT_NEAR(resting.blur, 1.05, 1e-9);
    EXPECT_NEAR(resting.offsetY, 1.2, 1e-9);
    key.isPressed = true;
    const auto pressed = KeycapLayout::make(key);
    EXPECT_NEAR(pressed.shadow.blur, 1.05, 1e-9);
    // The drop is exactly 0 once the face has moved down by its 1.8, while the blur stays at 1.05.
    EXPECT_EQ(pressed.shadow.offsetY, 0);
    EXPECT_NEAR(pressed.faceOffset, 1.8, 1e-9);
    // The key is still pressed here: without castsShadow the result equals an empty shadow in
    // either state.
    key.castsShadow = false;
    EXPECT_EQ(KeycapLayout::make(key).shadow, KeycapLayout::Shadow{});
}

// One mix of flags and the colours it should give. The colours are held as references, so they
// must outlive the table; the rows name the Palette's own.
struct ColourCase {
    std::string_view what;
    bool lit, inactive, ghosted, mapping;
    const PaletteColor& face;
    const PaletteColor& border;
    const PaletteColor& base;
    const PaletteColor& legend;
    const PaletteColor& secondary;
    double baseOpacity;
};

TEST(KeycapLayoutTests, LitColoursComeBeforeInactiveOnesAndGhostingTouchesOnlyTheSecondaryLegend) {
    // Several flags are set at once to pin down which one wins. For the face, border and main
    // legend it is lit, then inactive, then normal. For the secondary legend it is lit, ghosted,
    // inactive, mapping, then normal. The base has no inactive colour; its opacity drops to 0.55
    // for an inactive key instead, even a lit one.
    const ColourCase cases[] = {
        {"normal", false, false, false, false, Palette::keycapFace, Palette::keycapBorder, Palette::keycapBase,
         Palette::keycapLegend, Palette::keycapSecondary, 1},
        {"mapping", false, false, false, true, Palette::keycapFace, Palette::keycapBorder, Palette::keycapBase,
         Palette::keycapLegend, Palette::keycapMapping, 1},
        {"lit and inactive", true, true, true, true, Palette::keycapFaceLit, Palette::keycapBorderLit,
         Palette::keycapBaseLit, Palette::keycapLegendLit, Palette::keycapSecondaryLit, 0.55},
        {"inactive", false, true, false, true, Palette::keycapFaceInactive, Palette::keycapBorderInactive,
         Palette::keycapBase, Palette::keycapLegendInactive, Palette::keycapLegendInactive, 0.55},
        {"ghosted and inactive", false, true, true, false, Palette::keycapFaceInactive, Palette::keycapBorderInactive,
         Palette::keycapBase, Palette::keycapLegendInactive, Palette::keycapGhosted, 0.55},
        {"ghosted", false, false, true, true, Palette::keycapFace, Palette::keycapBorder, Palette::keycapBase,
         Palette::keycapLegend, Palette::keycapGhosted, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Keycap key = keycap(40, 40);
        key.isLit = c.lit;
        key.isInactive = c.inactive;
        key.isGhosted = c.ghosted;
        key.secondaryIsMapping = c.mapping;
        // Without a text there would be no secondary legend, and its colour could not be checked.
        key.secondary = "x";
        const auto layout = KeycapLayout::make(key);
        EXPECT_EQ(layout.faceColor, c.face);
        EXPECT_EQ(layout.border.color, c.border);
        EXPECT_EQ(layout.baseColor, c.base);
        EXPECT_EQ(layout.baseOpacity, c.baseOpacity);
        EXPECT_EQ(layout.main.color, c.legend);
        ASSERT_TRUE(layout.secondary);
        EXPECT_EQ(layout.secondary->color, c.secondary);
    }
}

TEST(KeycapLayoutTests, RingsIndicatorAndSelection) {
    Keycap key = keycap(40, 40);
    key.isRinged = true;
    key.hasIndicator = true;
    key.isSelected = true;
    auto layout = KeycapLayout::make(key);
    EXPECT_EQ(layout.ring, (KeycapLayout::Stroke{Palette::ink, 1.5}));
    EXPECT_EQ(layout.indicator->color, Palette::ink);
    ASSERT_TRUE(layout.selection);
    // The selection's radius is the key's own plus the gap between them, 8.24 + 2.5 = 10.74, so
    // the two curves run parallel around the corners.
    EXPECT_NEAR(layout.selection->radius, 40.0 * 7 / 34 + 2.5, 1e-9);
    EXPECT_EQ(layout.selection->width, 2);
    EXPECT_EQ(layout.selection->outset, 2.5);
    EXPECT_EQ(layout.selection->color, Palette::accent);
    // The ring and the selection are strokes of their own; the border keeps its colour and its
    // width of 0.5.
    EXPECT_EQ(layout.border, (KeycapLayout::Stroke{Palette::keycapBorder, 0.5}));
    key.isLit = true;
    layout = KeycapLayout::make(key);
    // On a lit face the ring and the indicator change from ink to the lit legend's colour, to
    // match the legend beside them.
    EXPECT_EQ(layout.ring->color, Palette::keycapLegendLit);
    EXPECT_EQ(layout.indicator->color, Palette::keycapLegendLit);
    // Starting from a new key clears all the flags at once, and none of the three extras may then
    // remain.
    key = keycap(40, 40);
    layout = KeycapLayout::make(key);
    EXPECT_FALSE(layout.ring || layout.indicator || layout.selection);
}

TEST(KeycapLayoutTests, TheMappingLayoutNeedsSomethingToShow) {
    Keycap key = keycap(40, 40);
    key.secondaryIsMapping = true;
    // The flag alone is not enough: with no text, symbol or image the key keeps the standard
    // arrangement, so its label is not shrunk for nothing.
    EXPECT_EQ(KeycapLayout::make(key).arrangement, KeycapLayout::Arrangement::standard);
    EXPECT_FALSE(KeycapLayout::make(key).secondary);

    key.secondary = "⌘C";
    auto layout = KeycapLayout::make(key);
    EXPECT_EQ(layout.arrangement, KeycapLayout::Arrangement::mapping);
    EXPECT_EQ(layout.horizontalPadding, 4);
    EXPECT_EQ(layout.verticalPadding, 3);
    // In this arrangement the mapping is the larger of the two: the label shrinks to 0.72 of 11,
    // which is 7.92, and the mapping grows to 1.05 of it, which is 11.55.
    EXPECT_NEAR(layout.main.size, 7.92, 1e-9);
    EXPECT_EQ(layout.main.weight, FontWeight::medium);
    EXPECT_EQ(layout.main.opacity, 0.8);
    EXPECT_EQ(layout.secondary->kind, Kind::text);
    EXPECT_NEAR(layout.secondary->size, 11.55, 1e-9);
    EXPECT_EQ(layout.secondary->minimumScale, 0.7);
    EXPECT_TRUE(layout.secondary->singleLine);

    // The text "⌘C" is still set, so this shows the precedence: a symbol comes before the text,
    // and the image added next comes before both.
    key.secondarySymbol = "link";
    EXPECT_EQ(KeycapLayout::make(key).secondary->kind, Kind::symbol);
    key.secondaryImage = std::make_shared<SimImage>("Mail");
    // At 5 the label would shrink to 3.6 and be unreadable, so both legends stop at a smallest
    // size instead of following the ratio.
    key.legendSize = 5;
    layout = KeycapLayout::make(key);
    EXPECT_EQ(layout.secondary->kind, Kind::image);
    EXPECT_EQ(layout.secondary->size, 8);
    EXPECT_EQ(layout.main.size, 7); // the label's floor

    key.secondaryIsMapping = false; // an image only ever shows as a mapping
    layout = KeycapLayout::make(key);
    EXPECT_EQ(layout.arrangement, KeycapLayout::Arrangement::standard);
    EXPECT_EQ(layout.secondary->kind, Kind::symbol);
    // With the image out of play, the next choice is the symbol, not the text that is also set.
    EXPECT_EQ(layout.secondary->content, "link");
}

TEST(KeycapLayoutTests, TheStandardLayout) {
    Keycap key = keycap(40, 40);
    key.secondary = "shift";
    key.alignment = HorizontalAlignment::leading;
    auto layout = KeycapLayout::make(key);
    // At the default size of 11 the padding is 0.55 of it, the spacing 0.08 and the secondary text
    // 0.76.
    EXPECT_NEAR(layout.horizontalPadding, 6.05, 1e-9);
    EXPECT_NEAR(layout.spacing, 0.88, 1e-9);
    // The whole legend is compared at once, so a change to any of its fields fails here, even one
    // that no other line looks at.
    EXPECT_EQ(layout.main,
              (KeycapLayout::Legend{Kind::text, "A", 11, FontWeight::medium, Palette::keycapLegend, 1, false, 1}));
    EXPECT_NEAR(layout.secondary->size, 8.36, 1e-9);
    EXPECT_EQ(layout.secondary->weight, FontWeight::regular);
    EXPECT_EQ(layout.secondary->minimumScale, 0.5);
    EXPECT_FALSE(layout.secondaryAbove);

    key.alignment = HorizontalAlignment::center;
    key.symbol = "globe";
    key.secondarySymbol = "sun.min";
    key.secondaryAbove = true;
    // A larger legend scales both symbols, to 21 and 15.6, but not the padding of a centred key:
    // that stays at 2, where a leading key would have 0.55 × 20 = 11.
    key.legendSize = 20;
    layout = KeycapLayout::make(key);
    EXPECT_EQ(layout.horizontalPadding, 2);
    EXPECT_EQ(layout.main.kind, Kind::symbol);
    EXPECT_EQ(layout.main.size, 21);
    EXPECT_EQ(layout.secondary->kind, Kind::symbol);
    EXPECT_NEAR(layout.secondary->size, 15.6, 1e-9);
    EXPECT_TRUE(layout.secondaryAbove);
}

TEST(KeycapOutlineTests, ARoundedKeyHasContinuousCornersAndAnswersHitTests) {
    const KitRect rect{10, 20, 40, 40};
    // The three numbers are the corner radius, the width of the notch and the inset.
    const KeycapOutline outline{8, 0, 0};
    const auto path = outline.path(rect);
    int curves = 0;
    // The comparison adds 1 for a curve and 0 for anything else, so the sum is the number of
    // corners drawn with a single cubic.
    for (const auto& segment : path.segments()) curves += segment.kind == KitPath::Segment::Kind::cubic;
    EXPECT_EQ(curves, 4);
    EXPECT_TRUE(outline.contains(rect, {30, 40}));
    // Half a point inside the left edge is within the key at mid-height. The same distance from
    // both edges is not: that point is about 10.6 from the centre of the corner, well over the
    // radius of 8.
    EXPECT_TRUE(outline.contains(rect, {10.5, 40}));
    EXPECT_FALSE(outline.contains(rect, {10.5, 20.5})); // cut off by the corner
    EXPECT_FALSE(outline.contains(rect, {5, 40}));
    const auto bounds = path.bounds();
    EXPECT_NEAR(bounds.x, 10, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 60, 1e-9);

    // Insets add up, 0.25 + 0.25 = 0.5, and the radius is kept as given. The rectangle passed in
    // stays the same too; the path is what moves inward, from 10 to 10.5.
    const auto inset = outline.inset(0.25).inset(0.25);
    EXPECT_EQ(inset, (KeycapOutline{8, 0, 0.5}));
    EXPECT_NEAR(inset.path(rect).bounds().x, 10.5, 1e-9);
}

TEST(KeycapOutlineTests, ANotchedReturnKeyIsNarrowerInItsLowerHalf) {
    const KitRect rect{0, 0, 40, 82};
    // The notch takes 10 off the left of the lower half, so the key is 40 wide down to y = 41 and
    // 30 wide below that.
    const KeycapOutline outline{6, 10, 0};
    const auto path = outline.path(rect);
    int curves = 0;
    for (const auto& segment : path.segments()) curves += segment.kind == KitPath::Segment::Kind::cubic;
    EXPECT_EQ(curves, 6);                          // one circular arc at each of the six corners
    EXPECT_TRUE(outline.contains(rect, {2, 20}));  // upper half, left edge
    EXPECT_FALSE(outline.contains(rect, {5, 60})); // the notch
    EXPECT_TRUE(outline.contains(rect, {15, 60})); // lower half, right of the notch
    EXPECT_TRUE(outline.contains(rect, {38, 80}));
    EXPECT_FALSE(outline.contains(rect, {0.3, 0.3}));
    // The notch does not shrink the bounds: the upper half still reaches the left edge and the
    // lower half the bottom.
    const auto bounds = path.bounds();
    EXPECT_NEAR(bounds.width, 40, 1e-9);
    EXPECT_NEAR(bounds.height, 82, 1e-9);

    // Inset, the notch's inner edges move with the border.
    const auto inset = outline.inset(1).path(rect);
    // An inset of 1 moves the notch's upright edge from x = 10 to 11, so 10.5 is now outside and
    // 11.5 still inside.
    EXPECT_FALSE(inset.contains({10.5, 60}));
    EXPECT_TRUE(inset.contains({11.5, 60}));
    // The step moves up in the same way, from y = 41 to 40, with one point tested on either side
    // of it.
    EXPECT_FALSE(inset.contains({5, 40.5}));
    EXPECT_TRUE(inset.contains({5, 39.5}));
}

TEST(KeycapOutlineTests, ANotchNarrowerThanTwoRadiiStillGivesACleanOutline) {
    const KitRect rect{0, 0, 40, 82};
    // The step has two corners of radius 8 to fit, which would need 16, but it is only 6 wide.
    // Unless the radii there are reduced, the curves would overshoot and cross.
    const KeycapOutline outline{8, 6, 0};
    const auto polygon = outline.path(rect).polygon();
    // Each point of the flattened outline must stay within the rectangle, with a little slack for
    // rounding; a curve that overshoots would show here.
    for (const auto& point : polygon) {
        EXPECT_GE(point.x, -1e-9);
        EXPECT_LE(point.x, 40 + 1e-9);
        EXPECT_GE(point.y, -1e-9);
        EXPECT_LE(point.y, 82 + 1e-9);
    }
    // The reduced corners must not swallow the notch: x = 3 is outside in the lower half and
    // inside in the upper.
    EXPECT_FALSE(outline.contains(rect, {3, 60}));
    EXPECT_TRUE(outline.contains(rect, {3, 30}));
}

} // namespace
} // namespace lorvo
