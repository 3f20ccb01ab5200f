// SPDX-License-Identifier: MIT
#include "ui/kit/Motion.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TypeScale.h"

#include <gtest/gtest.h>

#include <set>

namespace lorvo {
namespace {

// Pins the look of the kit to literal values: palette colours, type sizes and animation lengths. A
// palette token carries a name with a light and a dark colour, and `resolved` picks one of the two
// by appearance. The views reach the same tokens through names of their own, which are checked
// against the token's name and both colours. A deliberate change of design therefore has to be
// repeated here.
TEST(PaletteTests, ColoursFollowTheAppearanceAndOnlyDarkAquaGetsTheDarkValue) {
    EXPECT_EQ(Palette::accent.resolved(AppearanceMatch::darkAqua), 0xE5E5EDu); // a light grey
    EXPECT_EQ(Palette::accent.resolved(AppearanceMatch::aqua), 0x0868D9u);     // a blue
    EXPECT_EQ(Palette::accent.resolved(AppearanceMatch::none), 0x0868D9u);
    // The colour is packed with red in the highest of its three bytes: 0x0868D9 splits into 0x08,
    // 0x68 and 0xD9.
    EXPECT_EQ(PaletteColor::red(0x0868D9), 0x08);
    EXPECT_EQ(PaletteColor::green(0x0868D9), 0x68);
    EXPECT_EQ(PaletteColor::blue(0x0868D9), 0xD9);
}

// The set drops repeated names, so 33 in both counts means that no name occurs twice. A new token
// raises both numbers.
TEST(PaletteTests, EveryTokenIsListedOnceAndTheTwoLitLegendTokensStayApart) {
    std::set<std::string_view> names;
    for (const auto* token : Palette::tokens()) names.insert(token->name);
    EXPECT_EQ(names.size(), 33u);
    EXPECT_EQ(Palette::tokens().size(), 33u);
    // The two tokens have equal light and dark colours, so this holds only while comparison looks
    // at more than the colours.
    EXPECT_NE(Palette::keycapLegendLit, Palette::keycapSecondaryLit);
    EXPECT_EQ(Palette::keycapLegendLit.dark, Palette::keycapSecondaryLit.dark);
    EXPECT_EQ(Palette::keycapLegendLit.light, Palette::keycapSecondaryLit.light);
}

// The names the window and editor views use, with the values they give for them.
struct AliasCase {
    // A reference, so the check reads the palette's own object; only the expected values are held
    // in the case.
    const PaletteColor& alias;
    std::string_view token;
    std::uint32_t light;
    std::uint32_t dark;
};

TEST(PaletteTests, TheViewsNamesReadTheTokensColours) {
    const AliasCase cases[] = {
        {Palette::windowBackground, "background", 0xF5F6F8, 0x111114},
        {Palette::sidebarBackground, "backgroundSecondary", 0xECEEF2, 0x1A1A1F},
        {Palette::controlFill, "surface", 0xFFFFFF, 0x25252B},
        {Palette::controlHover, "fill", 0xE7EAF0, 0x303037},
        {Palette::deckFill, "deck", 0xE5E8EE, 0x303036},
        {Palette::separator, "hairline", 0xDCDFE6, 0x37373E},
        {Palette::selectionFill, "prominent", 0x303038, 0xECECF2},
        {Palette::selectionText, "onProminent", 0xFFFFFF, 0x202026},
        {Palette::rowSelectionFill, "selection", 0xDCEAFF, 0x323239},
        {Palette::rowHoverFill, "hover", 0xE3E7EE, 0x29292F},
        {Palette::textPrimary, "ink", 0x222731, 0xF3F3F5},
        {Palette::textSecondary, "inkSecondary", 0x566071, 0xB9B9C2},
        {Palette::textTertiary, "inkTertiary", 0x626D7D, 0x93939F},
    };
    for (const auto& alias : cases) {
        SCOPED_TRACE(alias.token);
        // The name is the token's, not the alias's: `Palette::windowBackground` must call itself
        // "background".
        EXPECT_EQ(alias.alias.name, alias.token);
        EXPECT_EQ(alias.alias.light, alias.light);
        EXPECT_EQ(alias.alias.dark, alias.dark);
    }
}

TEST(PaletteTests, FontsAndAnimations) {
    EXPECT_EQ(TypeScale::display, (FontToken{19, FontWeight::semibold, FontDesign::rounded, false}));
    EXPECT_TRUE(TypeScale::captionDigits.monospacedDigits);
    EXPECT_EQ(TypeScale::captionDigits.size, 11);
    // Compared exactly, with no tolerance, so the durations must be the same doubles as these
    // literals.
    EXPECT_EQ(Motion::press.duration, 0.09);
    EXPECT_EQ(Motion::highlight.duration, 0.12);
    EXPECT_EQ(Motion::hover.duration, 0.10);
}

} // namespace
} // namespace lorvo
