// SPDX-License-Identifier: MIT
#include "KitTestSupport.h"
#include "ui/kit/KeyCell.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using test::mapping;

// The key of the ANSI board with this name (or the nameless Touch ID key for "").
KeyboardGeometry::Key boardKey(std::string_view name) {
    // Returns the first match in row order. An empty name asks for the key whose optional name is
    // unset, and row elements that are not keys are passed over.
    for (const auto& row : KeyboardGeometry::baseRows())
        for (const auto& element : row)
            if (const auto* key = element.asKey())
                if (name.empty() ? !key->name : key->name == name) return *key;
    // Records a failure without stopping, so the caller goes on with a default key and the test
    // still ends as failed.
    ADD_FAILURE() << "no key " << name;
    return {};
}

class KeyCellTests : public ::testing::Test {
protected:
    KeyCellTests() { fixture.make(); }
    // Tests fill own and inherited first, then call this and adjust the result. The defaults are
    // an editable keyboard whose layer is triggered by Caps Lock under the name "Nav".
    KeyCellInputs inputs() {
        KeyCellInputs in{.keyboard = *fixture.presentation, .mappings = own, .inherited = inherited};
        in.triggerName = "Nav";
        in.triggerKey = TriggerKey::capsLock();
        in.hasEditingModel = true;
        return in;
    }
    KeyCell cell(std::string_view name, const KeyCellInputs& in, double unit = 40) {
        // One number serves for all three measures, so a test can scale a cell by changing unit
        // alone.
        return keyCell(boardKey(name), unit, unit, unit, 0, in);
    }
    test::PresentationFixture fixture;
    Mappings own;
    Mappings inherited;
};

TEST_F(KeyCellTests, UnmappedKeysShowTheirSecondLegend) {
    struct Case {
        std::string_view key;
        SecondaryLegend expected;
    };
    // The expected values are the text, the symbol, whether the legend sits above, and whether it
    // comes from a mapping. The last is false in every row here because no mapping is passed.
    const Case cases[] = {
        {"f1", {std::nullopt, boardKey("f1").glyph, true, false}}, // the function key's glyph above
        {"1", {"!", std::nullopt, true, false}},                   // the live legend's Shift text above
        {"a", {std::nullopt, std::nullopt, false, false}},         // a letter: nothing
        {"leftShift", {"shift", std::nullopt, false, false}},      // a modifier: its word below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(secondaryLegend(boardKey(c.key), nullptr, *fixture.presentation), c.expected);
    }
}

TEST_F(KeyCellTests, WithoutALiveLegendTheBoardsShiftedLegendShows) {
    auto layout = SimKeyboardLayout::us();
    layout->setKey(18, {}); // the key named "1" types nothing
    fixture.with(layout);
    // The result equals the one for the live legend, but here "!" can only come from the board,
    // since the layout gives nothing for this key.
    EXPECT_EQ(secondaryLegend(boardKey("1"), nullptr, *fixture.presentation),
              (SecondaryLegend{"!", std::nullopt, true, false}));
}

TEST_F(KeyCellTests, MappedKeysShowTheirMappingBelow) {
    struct Case {
        std::string_view json;
        std::optional<std::string> text;
        std::optional<std::string> symbol;
    };
    // Each mapping yields either a text or a symbol, never both. Only the three destinations of a
    // macAction use symbols.
    const Case cases[] = {
        {R"({"type":"blocked"})", "✕", std::nullopt},
        {R"({"type":"transparent"})", "▽", std::nullopt},
        {R"({"key":"z","modifiers":["command"]})", "⌘Z", std::nullopt},
        {R"({"type":"toggleLayer","target":"current"})", "Toggle layer", std::nullopt},
        {R"({"type":"oneShotLayer","target":"current"})", "One-shot layer", std::nullopt},
        {R"({"type":"macAction","destination":{"application":{"_0":{"id":"org.gnome.Maps","name":"Maps"}}}})",
         std::nullopt, "app"},
        {R"({"type":"macAction","destination":{"url":{"_0":"https://example.com"}}})", std::nullopt, "link"},
        {R"({"type":"macAction","destination":{"shortcut":{"_0":{"id":"x","name":"Focus"}}}})", std::nullopt,
         "square.stack.3d.up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Kept in a local because the next call takes its address.
        const auto m = mapping(c.json);
        // The key f1 has a glyph of its own when unmapped, so these rows also show that a mapping
        // replaces the key's usual second legend.
        EXPECT_EQ(secondaryLegend(boardKey("f1"), &m, *fixture.presentation),
                  (SecondaryLegend{c.text, c.symbol, false, true}));
    }
}

TEST_F(KeyCellTests, OwnInheritedAndChangedKeys) {
    own["a"] = mapping(R"({"key":"z","modifiers":["command"]})");
    inherited["s"] = mapping(R"({"type":"blocked"})");
    // The key "a" is mapped on both sides on purpose, to show which one counts.
    inherited["a"] = mapping(R"({"type":"transparent"})");
    auto in = inputs();
    // "a" is changed and mapped, while "d" is changed and has no mapping on either side, as after
    // a removal.
    in.changedKeys = {"a", "d"};

    const auto a = cell("a", in);
    EXPECT_TRUE(a.keycap.isLit);
    EXPECT_FALSE(a.keycap.isGhosted);
    EXPECT_EQ(a.keycap.secondary, "⌘Z"); // the own mapping wins over the inherited one
    EXPECT_EQ(a.accessibilityValue, "⌘Z, changed");
    // The badge takes the legend colour of a lit keycap here. On the unlit "d" below it takes the
    // plain ink.
    EXPECT_EQ(a.badge, ChangeBadge{use(Palette::keycapLegendLit)});
    EXPECT_EQ(a.help, "⌘Z");

    const auto s = cell("s", in);
    // A mapping that is only inherited ghosts the key and does not light it, yet its legend and
    // spoken value read as for an own mapping.
    EXPECT_FALSE(s.keycap.isLit);
    EXPECT_TRUE(s.keycap.isGhosted);
    EXPECT_EQ(s.keycap.secondary, "✕");
    EXPECT_EQ(s.accessibilityValue, "✕");
    EXPECT_EQ(s.help, "Inherited from an earlier layer. Click to override");
    // Only the hint changes, since a read-only keyboard cannot offer to override.
    in.isReadOnly = true;
    EXPECT_EQ(cell("s", in).help, "Inherited from an earlier layer. Select to inspect.");

    const auto d = cell("d", in); // its mapping was removed
    EXPECT_EQ(d.badge, ChangeBadge{use(Palette::ink)});
    EXPECT_EQ(d.accessibilityValue, "No mapping, changed");
    // With no mapping to describe, the help falls back to the key's label.
    EXPECT_EQ(d.help, "D");
    EXPECT_FALSE(cell("f", in).badge);
}

TEST_F(KeyCellTests, TheTriggerKeyIsRingedAndExplainsItself) {
    // Gives the trigger key a mapping, whose text would otherwise be its help.
    own["capsLock"] = mapping(R"({"type":"blocked"})");
    auto in = inputs();
    const auto caps = cell("capsLock", in);
    EXPECT_TRUE(caps.keycap.isRinged);
    EXPECT_TRUE(caps.keycap.hasIndicator);
    EXPECT_EQ(caps.help, "Nav activates this layer"); // even though it is mapped

    in.triggerKey = TriggerKey::leftShift();
    EXPECT_FALSE(cell("capsLock", in).keycap.hasIndicator); // the light only while Caps Lock triggers
    EXPECT_TRUE(cell("leftShift", in).keycap.isRinged);

    // A catalogue key rings the key of exactly that name, letter case included.
    in.triggerKey = TriggerKey::key("a");
    EXPECT_TRUE(cell("a", in).keycap.isRinged);
    in.triggerKey = TriggerKey::key("A");
    EXPECT_FALSE(cell("a", in).keycap.isRinged);
}

TEST_F(KeyCellTests, LabelsSizesAndTheNamelessKey) {
    auto in = inputs();
    EXPECT_EQ(cell("space", in).keycap.label, ""); // never a main label on the space bar
    EXPECT_EQ(cell("a", in).keycap.label, "A");
    EXPECT_EQ(cell("a", in).accessibilityLabel, fixture.presentation->displayName("a"));
    // At 40 the size is 11.2, which is 0.28 of the unit. That ratio would give 5.6 at 20 and 16.8
    // at 60, so 7 and 14 are the floor and the cap.
    EXPECT_EQ(cell("a", in, 20).keycap.legendSize, 7);
    EXPECT_EQ(cell("a", in, 60).keycap.legendSize, 14);
    EXPECT_DOUBLE_EQ(*cell("a", in, 40).keycap.legendSize, 11.2);
    EXPECT_DOUBLE_EQ(*cell("a", in, 40).keycap.cornerRadius, 6.4);
    // The clickable shape has the same radius as the drawn cap, 0.16 of the unit.
    EXPECT_DOUBLE_EQ(cell("a", in, 40).hitRadius, 6.4);
    EXPECT_EQ(cell("leftShift", in).keycap.alignment, HorizontalAlignment::leading);

    // The empty name picks the nameless key, which cannot be mapped and so gets neither a button,
    // a menu nor a help text.
    const auto touchID = cell("", in);
    EXPECT_TRUE(touchID.keycap.isInactive);
    EXPECT_FALSE(touchID.isButton);
    EXPECT_FALSE(touchID.hasMenu);
    EXPECT_EQ(touchID.help, "");

    // A key counts as selected through either input, the set or the single key. Here they name
    // different keys and both must show.
    in.selectedKeys = {"s"};
    in.selected = "d";
    EXPECT_TRUE(cell("s", in).isSelected);
    EXPECT_TRUE(cell("d", in).keycap.isSelected);
    EXPECT_FALSE(cell("f", in).isSelected);

    in.isInteractive = false; // a picture only: no buttons, no tooltips
    EXPECT_FALSE(cell("a", in).isButton);
    EXPECT_EQ(cell("a", in).help, "");
}

TEST_F(KeyCellTests, ApplicationActionsShowTheirApplicationsIcon) {
    own["a"] =
        mapping(R"({"type":"macAction","destination":{"application":{"_0":{"id":"org.gnome.Maps","name":"Maps"}}}})");
    own["s"] = mapping(R"({"type":"macAction","destination":{"shortcut":{"_0":{"id":"x","name":"Focus"}}}})");
    own["d"] = mapping(R"({"type":"macAction","destination":{"url":{"_0":"https://example.com"}}})");
    auto in = inputs();
    EXPECT_EQ(cell("a", in).iconBundleID, "org.gnome.Maps");
    // A shortcut has no bundle of its own, so its cell uses the Shortcuts application's ID and not
    // the "x" from the mapping.
    EXPECT_EQ(cell("s", in).iconBundleID, "com.apple.shortcuts");
    // A web address has no application behind it, so the cell relies on the symbol.
    EXPECT_EQ(cell("d", in).iconBundleID, std::nullopt);
    EXPECT_EQ(cell("d", in).keycap.secondarySymbol, "link");
}

TEST(KeyPressLookTests, PressedKeysSinkUnlessMotionIsReduced) {
    EXPECT_EQ(keyPressLook(false, false), (KeyPressLook{0, 1}));
    EXPECT_EQ(keyPressLook(true, false), (KeyPressLook{1, 0.85}));
    // Reduced motion cancels only the sinking, the first value. The second still drops from 1 to
    // 0.85, so a press stays visible.
    EXPECT_EQ(keyPressLook(true, true), (KeyPressLook{0, 0.85}));
}

} // namespace
} // namespace lorvo
