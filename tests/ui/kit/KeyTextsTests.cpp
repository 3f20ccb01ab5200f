// SPDX-License-Identifier: MIT
#include "KitTestSupport.h"
#include "ui/kit/KeyTexts.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using test::mapping;
using test::trigger;

// The US layout, except that the key named "z" types "y" and Command-z, and the key named "q" types "a".
class KeyTextsTests : public ::testing::Test {
protected:
    // A key's three strings are its plain, shifted and Command legends. Key 6 thus gives "Y" for z
    // with Shift alone but "Z" as soon as Command is held, so the expected texts show which of the
    // three was read. The layout is handed over here because keyboard() dereferences the fixture's
    // presentation and the test bodies call it straight away.
    KeyTextsTests() {
        auto layout = SimKeyboardLayout::us();
        layout->setKey(6, {"y", "Y", "z"});
        layout->setKey(12, {"a", "A", "a"});
        fixture.with(layout);
    }
    const KeyboardPresentation& keyboard() const { return *fixture.presentation; }

    test::PresentationFixture fixture;
};

struct TextCase {
    std::string_view json;
    std::string_view expected;
};

// Modifiers come before the key, in the order the JSON lists them, and a repeated one is kept:
// option, option, rightShift and z give ⌥⌥⇧R, then Y. A sided modifier carries L or R after its
// glyph, an unsided one does not. A key name that is not known stands in the text as it is.
TEST_F(KeyTextsTests, TriggerGlyphText) {
    const TextCase cases[] = {
        {R"({"key":"capsLock"})", "⇪"},
        {R"({"key":"capsLock","modifiers":["leftShift"]})", "⇧L⇪"},
        {R"({"key":"function"})", "fn"},
        {R"({"key":"rightCommand"})", "⌘R"},
        {R"({"key":"space","modifiers":["command"]})", "⌘␣"},
        {R"({"key":"z","modifiers":["option","option","rightShift"]})", "⌥⌥⇧RY"},
        {R"({"key":"notAKey","modifiers":["function","leftControl"]})", "fn⌃LnotAKey"},
    };
    // The JSON is streamed into the failure text, as it alone tells which row of the table went
    // wrong.
    for (const auto& c : cases) EXPECT_EQ(KeyTexts::glyphText(trigger(c.json), keyboard()), c.expected) << c.json;
}

// The two texts agree for layer, blocking and macAction mappings and part ways for many sent keys.
// The keycap label puts a space between modifiers and key and spells out keys such as Left Arrow,
// Caps Lock and Left Super.
TEST_F(KeyTextsTests, MappingGlyphTextAndKeycapLabel) {
    struct Case {
        std::string_view json;
        std::string_view glyphText;
        std::string_view keycapLabel;
    };
    // Unlike a trigger, a sent key drops repeated modifiers and puts the rest in a fixed order:
    // shift, command, shift becomes ⌘⇧, and function, function, option becomes ⌥fn. With Command
    // among them z reads Z, with Shift alone it reads Y. The layer rows show that the target has
    // no influence on these texts.
    const Case cases[] = {
        {R"({"type":"transparent"})", "▽", "▽"},
        {R"({"type":"blocked"})", "✕", "✕"},
        {R"({"type":"toggleLayer","target":"current"})", "Toggle layer", "Toggle layer"},
        {R"({"type":"oneShotLayer","target":"00000001-0000-4000-8000-000000000000"})", "One-shot layer",
         "One-shot layer"},
        {R"({"type":"toggleLayer","target":"00000001-0000-4000-8000-000000000000"})", "Toggle layer", "Toggle layer"},
        {R"({"type":"oneShotLayer","target":"current"})", "One-shot layer", "One-shot layer"},
        {R"({"type":"macAction","destination":{"application":{"_0":{"id":"org.gnome.Maps","name":"Maps"}}}})",
         "Open Maps", "Open Maps"},
        {R"({"type":"macAction","destination":{"file":{"_0":{"bookmark":"","name":"Report.pdf"}}}})", "Open Report.pdf",
         "Open Report.pdf"},
        {R"({"type":"macAction","destination":{"url":{"_0":"https://example.com"}}})", "Open https://example.com",
         "Open https://example.com"},
        {R"({"type":"macAction","destination":{"shortcut":{"_0":{"id":"x","name":"Focus"}}}})", "Run Focus",
         "Run Focus"},
        {R"({"key":"a"})", "A", "A"},
        {R"({"key":"leftArrow"})", "←", "Left Arrow  ←"},
        {R"({"key":"z","modifiers":["shift","command","shift"]})", "⌘⇧Z", "⌘⇧ Z"},
        {R"({"key":"z","modifiers":["shift"]})", "⇧Y", "⇧ Y"},
        {R"({"key":"q","modifiers":["function","function","option"]})", "⌥fnA", "⌥fn A"},
        {R"({"key":"capsLock","modifiers":["control"]})", "⌃⇪", "⌃ Caps Lock"},
        {R"({"key":"leftCommand"})", "⌘L", "Left Super"},
        {R"({"key":"notAKey","modifiers":["command"]})", "⌘notAKey", "⌘ notAKey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const LayerMapping m = mapping(c.json);
        EXPECT_EQ(KeyTexts::glyphText(m, keyboard()), c.glyphText);
        EXPECT_EQ(KeyTexts::keycapLabel(m, keyboard()), c.keycapLabel);
        // Only a mapping that sends a key has a binding. Both steps can yield null, for a mapping
        // that is no action and for an action of another type, and such rows skip the legend
        // check.
        if (const auto* binding = m.asAction() ? m.asAction()->asSendKey() : nullptr) {
            EXPECT_EQ(KeyTexts::legendText(*binding, keyboard()), c.glyphText);
        }
    }
}

TEST_F(KeyTextsTests, DescribeNamesTheTargetLayer) {
    Profile profile;
    profile.layers.push_back(Layer::makeBase());
    Layer nav = Layer::make(1);
    nav.name = "Nav";
    // This id equals the target in the one-shot row below, which is how that row finds the name
    // "Nav". It must be set before push_back, which stores a copy of the layer.
    nav.id = *UUID::parse("00000001-0000-4000-8000-000000000000");
    profile.layers.push_back(nav);
    // The target decides the ending: "current" reads "this layer", an id found in the profile
    // gives that layer's name, and an id no layer has, here the one starting 00000009, gives
    // "Missing layer".
    const std::pair<std::optional<std::string_view>, std::string_view> cases[] = {
        {std::nullopt, "No direct mapping"},
        {R"({"type":"transparent"})", "Pass through"},
        {R"({"type":"blocked"})", "Block key"},
        {R"({"key":"z","modifiers":["command"]})", "⌘Z"},
        {R"({"type":"macAction","destination":{"application":{"_0":{"id":"org.gnome.Maps","name":"Maps"}}}})",
         "Open Maps"},
        {R"({"type":"toggleLayer","target":"current"})", "Toggle layer · this layer"},
        {R"({"type":"oneShotLayer","target":"00000001-0000-4000-8000-000000000000"})", "One-shot layer · Nav"},
        {R"({"type":"toggleLayer","target":"00000009-0000-4000-8000-000000000000"})", "Toggle layer · Missing layer"},
    };
    for (const auto& [json, expected] : cases) {
        // An absent mapping is not the same as a transparent one: the first reads "No direct
        // mapping", the second "Pass through".
        const auto m = json ? std::optional(mapping(*json)) : std::nullopt;
        EXPECT_EQ(KeyTexts::describe(m, profile, keyboard()), expected) << json.value_or("none");
    }
}

TEST_F(KeyTextsTests, BadgeText) {
    // The base layer has no trigger, so both texts must cope with an empty one: a dot on the
    // badge, words when spoken.
    Layer base = Layer::makeBase();
    EXPECT_EQ(KeyTexts::badgeText(base, keyboard()), "·");
    EXPECT_EQ(KeyTexts::badgeSpokenText(base, keyboard()), "No trigger");
    Layer layer = Layer::make(1);
    layer.trigger = trigger(R"({"key":"q","modifiers":["command"]})");
    EXPECT_EQ(KeyTexts::badgeText(layer, keyboard()), "⌘A");

    // Spoken, the glyphs are this desktop's key names, the key its live name.
    const std::pair<const char*, const char*> spoken[] = {
        {R"({"key":"q","modifiers":["command"]})", "Super + A"},
        {R"({"key":"capsLock","modifiers":["leftShift","rightOption"]})", "Left Shift + Right Alt + Caps Lock"},
        {R"({"key":"rightCommand","modifiers":["control"]})", "Ctrl + Right Super"},
        {R"({"key":"leftControl"})", "Left Ctrl"},
    };
    for (const auto& [json, text] : spoken) {
        // One layer serves all rows, as the spoken text follows whatever trigger it holds at the
        // time of the call.
        layer.trigger = trigger(json);
        EXPECT_EQ(KeyTexts::badgeSpokenText(layer, keyboard()), text) << json;
    }
}

} // namespace
} // namespace lorvo
