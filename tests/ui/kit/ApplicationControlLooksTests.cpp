// SPDX-License-Identifier: MIT
#include "ui/kit/ApplicationControlLooks.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

// Pins three pure look functions to exact values: the veil, scale and duration of an application
// control, the placeholder for its icon, and the content and fill of the context button. Each test
// passes plain flags or an optional ID and compares the value that comes back, so no widget is
// built and the tests share no state.
TEST(ApplicationControlLook, VeilsOnHoverShrinksOnPressAndKeepsStillWithReducedMotion) {
    struct Case {
        bool pressed, hovered, reduceMotion;
        ApplicationControlLook look;
    };
    // Each look lists veil opacity, scale and duration. Hover alone sets the veil, 0.04 or 0. A
    // press gives 0.96 unless motion is reduced, which also turns 0.12 into 0.
    const Case cases[] = {
        {false, false, false, {0, 1, 0.12}},
        {false, true, false, {0.04, 1, 0.12}},
        {true, false, false, {0, 0.96, 0.12}},
        {true, true, false, {0.04, 0.96, 0.12}},
        // Never shrinks, never animates; the veil still shows.
        {true, false, true, {0, 1, 0}},
        {true, true, true, {0.04, 1, 0}},
        {false, true, true, {0.04, 1, 0}},
    };
    for (const Case& c : cases) {
        // The streamed flags name the failing row: 101 is pressed, not hovered, reduced motion.
        EXPECT_EQ(applicationControlLook(c.pressed, c.hovered, c.reduceMotion), c.look)
            << c.pressed << c.hovered << c.reduceMotion;
    }
}

TEST(ApplicationIconLook, ShowsTheInsetPlaceholderUntilThereIsAnIcon) {
    EXPECT_EQ(applicationIconLook(false), (ApplicationIconLook{true, 3}));
    EXPECT_EQ(applicationIconLook(true), (ApplicationIconLook{false, 0}));
    EXPECT_EQ(ApplicationIconLook::placeholderSymbol, "app.dashed");
}

TEST(ApplicationContextButtonLook, LeadsWithTheIconOrTheKeyboardAndFillsWhenSelected) {
    const auto application = applicationContextButtonLook(std::string("org.example.Mail"), false);
    EXPECT_EQ(application.iconBundleID, "org.example.Mail");
    EXPECT_TRUE(application.fill.isClear());
    EXPECT_FALSE(application.isSelected);
    EXPECT_EQ(application.font, TypeScale::label);

    const auto selectedDefault = applicationContextButtonLook(std::nullopt, true);
    EXPECT_FALSE(selectedDefault.iconBundleID);
    EXPECT_EQ(ApplicationContextButtonLook::defaultSymbol, "keyboard");
    EXPECT_EQ(selectedDefault.fill, use(Palette::rowSelectionFill));
    EXPECT_TRUE(selectedDefault.isSelected);
}

} // namespace
} // namespace lorvo
