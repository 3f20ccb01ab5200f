#include "KitTestSupport.h"
#include "ui/kit/ControlLooks.h"

#include <gtest/gtest.h>

#include <set>

namespace lorvo {
namespace {

TEST(ChordBadgeTests, TextInkAndFillFollowTheTriggerAndSelection) {
    test::PresentationFixture fixture;
    const auto& keyboard = fixture.make();
    struct Case {
        bool triggered;
        bool selected;
        std::string_view text;
        const PaletteColor& ink;
        const PaletteColor& fill;
    };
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
    const auto look = chordBadgeLook({Layer::make(1), false, 30, 20}, fixture.make());
    EXPECT_EQ(look.frameWidth(10), 30); // 10 + 2 × 6 < 30
    EXPECT_EQ(look.frameWidth(40), 52); // grows past the minimum, padding kept
    EXPECT_EQ(look.frameHeight(15), 20);
    EXPECT_EQ(look.frameHeight(24), 24);
}

TEST(MappingRowTests, IconsComeFromTheCacheAndFallBackToSymbols) {
    const std::set<std::string_view> installed = {"org.gnome.Mail", "com.apple.shortcuts"};
    auto cache = [&](std::string_view id) { return installed.contains(id); };
    auto none = [](std::string_view) { return false; };
    using Kind = MappingRowIcon::Kind;
    struct Case {
        std::string_view name;
        std::optional<MacAction> action;
        std::function<bool(std::string_view)> hasIcon;
        MappingRowIcon expected;
    };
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
        EXPECT_EQ(look.actionRuns, c.state.isEnabled);
    }
}

TEST(SidebarRowTests, TheAddRowExplainsOnlyWhyItIsDisabled) {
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
        EXPECT_EQ(look.border, (StrokeUse{use(Palette::hairlineStrong, 0.4), 0.5}));
        EXPECT_EQ(look.opacity, c.opacity);
        EXPECT_EQ(look.scale, c.scale);
        EXPECT_EQ(look.pressAnimation, c.animation);
        EXPECT_EQ(look.reactsToPress, c.state.isEnabled);
        EXPECT_EQ(look.font, TypeScale::label);
    }
}

} // namespace
} // namespace lorvo
