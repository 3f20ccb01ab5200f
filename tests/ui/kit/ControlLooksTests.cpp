// SPDX-License-Identifier: MIT
#include "KitTestSupport.h"
#include "ui/kit/ControlLooks.h"

#include <gtest/gtest.h>

#include <set>

namespace lorvo {
namespace {

// Pins the functions that turn a control's state into its look, along with the row slot arithmetic
// and the slider's steps. State goes in as flags or a small struct and a plain value comes out, so
// no widget is created. The tables mainly fix which state wins when several hold at once. Colours
// are compared through use(), which pairs a palette entry with an optional opacity. The badge
// tests also need a keyboard presentation, which a fixture local to the test provides.
TEST(ChordBadgeTests, TextInkAndFillFollowTheTriggerAndSelection) {
    test::PresentationFixture fixture;
    const auto& keyboard = fixture.make();
    // The colours are held by reference, so a row may name just entries that outlive the table, as
    // the palette's do.
    struct Case {
        bool triggered;
        bool selected;
        std::string_view text;
        const PaletteColor& ink;
        const PaletteColor& fill;
    };
    // Selection alone picks the fill. The strong ink needs both a trigger and selection.
    const Case cases[] = {
        {true, false, "⇧L⇪", Palette::inkSecondary, Palette::surface},
        {true, true, "⇧L⇪", Palette::ink, Palette::fill},
        // The base layer stays tertiary even when selected.
        {false, false, "·", Palette::inkTertiary, Palette::surface},
        {false, true, "·", Palette::inkTertiary, Palette::fill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.selected ? " selected" : ""));
        const auto look =
            chordBadgeLook({c.triggered ? Layer::make(1) : Layer::makeBase(), c.selected, 30, 20}, keyboard);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.ink, use(c.ink));
        EXPECT_EQ(look.fill, use(c.fill));
        EXPECT_EQ(look.font, (FontToken{12, FontWeight::semibold}));
        EXPECT_EQ(look.cornerRadius, 12);
    }
}

TEST(ChordBadgeTests, TheGivenSizeIsAMinimumAndLongTriggersWidenTheBadge) {
    test::PresentationFixture fixture;
    // The width functions take the measured text: 40 + 2 × 6 = 52 exceeds the minimum of 30, while
    // 10 + 2 × 6 = 22 does not.
    const auto look = chordBadgeLook({Layer::make(1), false, 30, 20}, fixture.make());
    EXPECT_EQ(look.frameWidth(10), 30); // 10 + 2 × 6 < 30
    EXPECT_EQ(look.frameWidth(40), 52); // grows past the minimum, padding kept
    // Height gets no padding, unlike width: the larger of the text and the minimum is used as it
    // is, so 15 gives 20 and 24 stays 24.
    EXPECT_EQ(look.frameHeight(15), 20);
    EXPECT_EQ(look.frameHeight(24), 24);
}

TEST(MappingRowTests, IconsComeFromTheCacheAndFallBackToSymbols) {
    // The set stores views, not strings. The literals behind them last for the whole program, so
    // the views stay valid.
    const std::set<std::string_view> installed = {"org.gnome.Mail", "com.apple.shortcuts"};
    // Captures the set by reference, which is sound because the copies kept in the table do not
    // outlive this test.
    auto cache = [&](std::string_view id) { return installed.contains(id); };
    auto none = [](std::string_view) { return false; };
    using Kind = MappingRowIcon::Kind;
    struct Case {
        std::string_view name;
        std::optional<MacAction> action;
        std::function<bool(std::string_view)> hasIcon;
        MappingRowIcon expected;
    };
    // An expected icon is its kind, a bundle ID and a symbol name; an application icon fills the
    // ID and a symbol fills the name. A shortcut asks for the icon of the application that runs
    // it, not for its own ID, so the last two shortcut rows differ just in the lookup.
    const Case cases[] = {
        {"no action", std::nullopt, cache, {}},
        {"installed app",
         MacAction::application({{}, "org.gnome.Mail", "Mail"}),
         cache,
         {Kind::applicationIcon, "org.gnome.Mail", ""}},
        {"app not installed",
         MacAction::application({{}, "com.example.Gone", "Gone"}),
         cache,
         {Kind::symbol, "", "app"}},
        {"shortcut",
         MacAction::shortcut({{}, "focus-id", "Focus"}),
         cache,
         {Kind::applicationIcon, "com.apple.shortcuts", ""}},
        {"shortcut without its app",
         MacAction::shortcut({{}, "focus-id", "Focus"}),
         none,
         {Kind::symbol, "", "square.stack.3d.up"}},
        {"file", MacAction::file({{}, {}, "Report.pdf"}), cache, {Kind::symbol, "", "folder"}},
        {"link", MacAction::url("https://example.com"), cache, {Kind::symbol, "", "link"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mappingRowIcon(c.action, c.hasIcon), c.expected);
    }
}

TEST(MappingRowTests, ACaptionIsShownInsteadOfTheDestination) {
    // The fields are key, destination, caption and action. An absent caption lets the destination
    // through.
    MappingRow row{"A", "⌘C", std::nullopt, std::nullopt};
    EXPECT_EQ(row.shownText(), "⌘C");
    row.caption = "Copy";
    EXPECT_EQ(row.shownText(), "Copy");
    row.caption = "";
    EXPECT_EQ(row.shownText(), ""); // a present caption wins even when empty
}

TEST(SidebarRowTests, LookTable) {
    const StrokeUse selectedBorder{use(Palette::hairlineStrong, 0.5), 0.5};
    const StrokeUse focusRing{use(Palette::accent), 2};
    struct Case {
        std::string_view name;
        SidebarRowState state;
        const PaletteColor& ink;
        FontWeight weight;
        ColorUse fill;
        StrokeUse border;
        StrokeUse ring;
        double opacity;
    };
    // Selection alone sets the weight and the border, so a disabled selected row keeps both. Fill
    // goes to nothing when disabled, then to selection, then to hover. Muted and destructive each
    // override the selected ink. Opacity depends on being enabled alone. Designated initialisers
    // must follow the order in which the state declares its members, so new rows have to keep that
    // order.
    const Case cases[] = {
        {"plain", {}, Palette::inkSecondary, FontWeight::regular, {}, {}, {}, 1.0},
        {"hovered", {.isHovering = true}, Palette::inkSecondary, FontWeight::regular, use(Palette::hover), {}, {}, 1.0},
        {"selected and hovered keeps the selection fill",
         {.isSelected = true, .isHovering = true},
         Palette::ink,
         FontWeight::medium,
         use(Palette::selection),
         selectedBorder,
         {},
         1.0},
        {"destructive and selected",
         {.isSelected = true, .isDestructive = true},
         Palette::danger,
         FontWeight::medium,
         use(Palette::selection),
         selectedBorder,
         {},
         1.0},
        {"muted wins over selected",
         {.isSelected = true, .isMuted = true},
         Palette::inkTertiary,
         FontWeight::medium,
         use(Palette::selection),
         selectedBorder,
         {},
         1.0},
        {"disabled and selected: no fill, border kept",
         {.isSelected = true, .isEnabled = false},
         Palette::ink,
         FontWeight::medium,
         {},
         selectedBorder,
         {},
         0.45},
        {"disabled and hovered: no fill",
         {.isEnabled = false, .isHovering = true},
         Palette::inkSecondary,
         FontWeight::regular,
         {},
         {},
         {},
         0.45},
        {"focused", {.isFocused = true}, Palette::inkSecondary, FontWeight::regular, {}, {}, focusRing, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto look = sidebarRowLook(c.state);
        EXPECT_EQ(look.ink, use(c.ink));
        EXPECT_EQ(look.titleWeight, c.weight);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.border, c.border);
        EXPECT_EQ(look.focusRing, c.ring);
        EXPECT_EQ(look.opacity, c.opacity);
        // The table needs no column for this: the action runs exactly when the row is enabled.
        EXPECT_EQ(look.actionRuns, c.state.isEnabled);
    }
}

TEST(SidebarRowTests, TheAddRowExplainsOnlyWhyItIsDisabled) {
    // Help needs both a disabled row and a reason. An enabled row drops a reason it was given, and
    // a disabled row without one stays silent.
    EXPECT_EQ(sidebarAddRowHelp(true, std::string("Too many layers")), SidebarAddRowHelp{});
    EXPECT_EQ(sidebarAddRowHelp(false, std::nullopt), SidebarAddRowHelp{});
    EXPECT_EQ(sidebarAddRowHelp(false, std::string("Too many layers")),
              (SidebarAddRowHelp{"Too many layers", "Too many layers"}));
}

TEST(ControlLooksTests, FooterRowAndCycleChip) {
    EXPECT_EQ(footerRowLook(false).ink, use(Palette::inkSecondary));
    EXPECT_TRUE(footerRowLook(false).fill.isClear());
    EXPECT_EQ(footerRowLook(true).ink, use(Palette::ink));
    EXPECT_EQ(footerRowLook(true).fill, use(Palette::hover));

    struct Case {
        bool on, hovering;
        const PaletteColor& fill;
        const PaletteColor& ink;
    };
    // On beats hovering: both rows with it on are identical, and hovering changes the fill just
    // when the chip is off.
    const Case cases[] = {
        {true, false, Palette::prominent, Palette::onProminent},
        {true, true, Palette::prominent, Palette::onProminent},
        {false, true, Palette::fill, Palette::inkSecondary},
        {false, false, Palette::surface, Palette::inkSecondary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.on) + std::to_string(c.hovering));
        const auto look = cycleChipLook(c.on, c.hovering);
        EXPECT_EQ(look.fill, use(c.fill));
        EXPECT_EQ(look.ink, use(c.ink));
    }
}

TEST(ButtonLooksTests, PrimaryButtonChangesOnlyWithHover) {
    // Hover raises the fill's opacity from 0.92 to 1.0 and leaves the colour itself alone.
    EXPECT_EQ(primaryButtonLook(false).fill, use(Palette::prominent, 0.92));
    EXPECT_EQ(primaryButtonLook(true).fill, use(Palette::prominent, 1.0));
    EXPECT_EQ(primaryButtonLook(true).ink, use(Palette::onProminent));
    EXPECT_EQ(primaryButtonLook(false).font, (FontToken{13, FontWeight::medium}));
}

TEST(ButtonLooksTests, RoundedActionStyleTable) {
    struct Case {
        std::string_view name;
        RoundedActionState state;
        const PaletteColor& fill;
        const PaletteColor& ink;
        double opacity, scale, animation;
    };
    // Disabling fades to 0.4 and cancels the press, so the scale returns to 1.0. Reduced motion
    // keeps the pressed scale of 0.97 and sets just the duration to 0, so the button changes size
    // in one jump.
    const Case cases[] = {
        {"prominent", {.prominent = true}, Palette::prominent, Palette::onProminent, 1.0, 1.0, 0.09},
        {"plain pressed", {.isPressed = true}, Palette::fill, Palette::ink, 1.0, 0.97, 0.09},
        {"pressed under reduce motion jumps",
         {.isPressed = true, .reduceMotion = true},
         Palette::fill,
         Palette::ink,
         1.0,
         0.97,
         0.0},
        {"disabled prominent",
         {.prominent = true, .isEnabled = false},
         Palette::prominent,
         Palette::onProminent,
         0.4,
         1.0,
         0.09},
        {"disabled plain ignores presses",
         {.isEnabled = false, .isPressed = true},
         Palette::fill,
         Palette::ink,
         0.4,
         1.0,
         0.09},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto look = roundedActionLook(c.state);
        EXPECT_EQ(look.fill, use(c.fill));
        EXPECT_EQ(look.ink, use(c.ink));
        // The border is the same for every row of the table, so it is checked here and has no
        // column.
        EXPECT_EQ(look.border, (StrokeUse{use(Palette::hairlineStrong, 0.4), 0.5}));
        EXPECT_EQ(look.opacity, c.opacity);
        EXPECT_EQ(look.scale, c.scale);
        EXPECT_EQ(look.pressAnimation, c.animation);
        EXPECT_EQ(look.reactsToPress, c.state.isEnabled);
        EXPECT_EQ(look.font, TypeScale::label);
    }
}

// In the footer case the title starts at 14 + 16 + 8 = 38 and the trailing edge is 200 − 14 = 186.
// The title may then use 186 − 8 − 38 = 140 of the 500 it asks for.
TEST(SidebarRowSlotsTests, TheTitleGivesWayAndTheFlexibleSpaceKeepsItsSix) {
    struct Case {
        const char* name;
        double rowWidth, leading, title, trailing;
        RowSlots expected;
    };
    // Slots are the leading x, title x, title width and trailing x. With 15 and 20, the title
    // starts at 8 + 15 + 8 = 31 and the trailing part at 200 − 8 − 20 = 172. An absent leading
    // part takes its spacing with it, so the title starts at 8. At a width of 40 the title's share
    // is negative and is clamped to 0.
    const Case cases[] = {
        // Margins of 8; 8 between the parts, the flexible space among them.
        {"title alone, room to spare", 200, 0, 50, 0, {8, 8, 50, 192}},
        {"leading and trailing", 200, 15, 50, 20, {8, 31, 50, 172}},
        // 200 - 8 - (8 + 20) - 6 - 8 - 31 = 119 for the title.
        {"long title is cut", 200, 15, 500, 20, {8, 31, 119, 172}},
        {"no room at all", 40, 15, 100, 20, {8, 31, 0, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sidebarRowSlots(c.rowWidth, c.leading, c.title, c.trailing), c.expected);
    }
    // A footer row has margins of 14 and a flexible space that may shrink to nothing.
    EXPECT_EQ(footerRowSlots(200, 16, 500), (RowSlots{14, 38, 140, 186}));
}

TEST(SliderStepsTests, ValuesSnapToStepsAndTheRangesEnds) {
    const SliderSteps tenths(0.1, 1.0, 0.1);
    // count() is the highest position, not the number of values: positions 0 to 9 cover the ten
    // values from 0.1 to 1.0.
    EXPECT_EQ(tenths.count(), 9);
    // (0.34 − 0.1) / 0.1 = 2.4 rounds to position 2, which is 0.3. The next line gives 2.6,
    // position 3 and 0.4.
    EXPECT_NEAR(tenths.value(tenths.position(0.34)), 0.3, 1e-9);
    EXPECT_NEAR(tenths.value(tenths.position(0.36)), 0.4, 1e-9);
    // Input outside the range clamps to an end. The ends are held to a tighter tolerance than the
    // inner steps, which may carry rounding from the multiplication.
    EXPECT_DOUBLE_EQ(tenths.value(tenths.position(-5)), 0.1);
    EXPECT_DOUBLE_EQ(tenths.value(tenths.position(5)), 1.0);
    // The upper end less than a step past the last whole step is a position of its own.
    const SliderSteps uneven(0, 1, 0.3);
    // The values are 0, 0.3, 0.6, 0.9 and 1, so the last position is 4 although the last step is
    // shorter than the rest.
    EXPECT_EQ(uneven.count(), 4);
    EXPECT_NEAR(uneven.value(3), 0.9, 1e-9);
    // Between the last two positions the nearer value wins. The middle is 0.95, so 0.98 goes to
    // 1.0 and 0.93 goes back to 0.9.
    EXPECT_DOUBLE_EQ(uneven.value(uneven.position(0.98)), 1.0);
    EXPECT_NEAR(uneven.value(uneven.position(0.93)), 0.9, 1e-9);
    // No step: continuous; an empty range: one position.
    EXPECT_EQ(SliderSteps(0, 1, 0).count(), SliderSteps::continuousPositions);
    // With both ends equal there is nowhere to move, and any input comes back as 2.
    EXPECT_EQ(SliderSteps(2, 2, 0.5).count(), 0);
    EXPECT_DOUBLE_EQ(SliderSteps(2, 2, 0.5).value(SliderSteps(2, 2, 0.5).position(9)), 2);
}

TEST(SwitchLookTests, OnIsProminentAndDisabledFades) {
    // The arguments are on, then enabled. The track's colour follows the first and the opacity the
    // second.
    EXPECT_EQ(appSwitchLook(true, true).track, use(Palette::prominent));
    EXPECT_EQ(appSwitchLook(false, true).track, use(Palette::fill));
    // The prominent track carries no visible border.
    EXPECT_TRUE(appSwitchLook(true, true).trackBorder.color.isClear());
    EXPECT_EQ(appSwitchLook(true, false).opacity, 0.45);
    EXPECT_EQ(appSliderLook(true).filledTrack, use(Palette::prominent));
    EXPECT_EQ(appSliderLook(false).opacity, 0.45);
}

} // namespace
} // namespace lorvo
