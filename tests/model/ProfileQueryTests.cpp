// SPDX-License-Identifier: MIT
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using test::baseLayer;
using test::id;
using test::profileWith;
using test::sendKey;
using test::triggeredLayer;

// Replaces the whole map rather than adding to it. The layer is taken by value, so the caller's
// own layer stays as it was.
Layer withMappings(Layer layer, Mappings mappings) {
    layer.mappings = std::move(mappings);
    return layer;
}

// The base layer stands between the two triggered ones to show that it is filtered out without
// disturbing the order of the rest.
TEST(ProfileQueries, TriggeredLayersKeepTheirOrder) {
    const Profile p = profileWith(
        {triggeredLayer("A", 1, TriggerKey::capsLock()), baseLayer(), triggeredLayer("B", 2, TriggerKey::function())});
    const auto triggered = p.triggeredLayers();
    ASSERT_EQ(triggered.size(), 2u);
    EXPECT_EQ(triggered[0].name, "A");
    EXPECT_EQ(triggered[1].name, "B");
}

// The same layer grows step by step, so each expectation differs from the one before by a single
// change.
TEST(ProfileQueries, HasGesturesWhenAnyLayerOrOverrideHasAnEntry) {
    Layer nav = triggeredLayer("Nav", 1, TriggerKey::capsLock());
    EXPECT_FALSE(profileWith({baseLayer(), nav}).hasGestures());
    // This override has a key mapping and no gesture, which must not count.
    nav.applications["com.a"] = ApplicationOverride{"A", {{"a", sendKey("b")}}, {}};
    EXPECT_FALSE(profileWith({baseLayer(), nav}).hasGestures());
    // A transparent gesture changes nothing by itself, yet it is an entry and therefore counts.
    nav.applications["com.b"] = ApplicationOverride{"B", {}, {{"up", LayerMapping::transparent()}}};
    EXPECT_TRUE(profileWith({baseLayer(), nav}).hasGestures());
    Layer swipes = triggeredLayer("Swipes", 2, TriggerKey::function());
    swipes.gestures["left"] = LayerMapping::blocked();
    EXPECT_TRUE(profileWith({baseLayer(), swipes}).hasGestures());
}

// The remap is needed when Caps Lock is a trigger or the source of a mapping that isn't
// transparent, in the layer or in an override. Key names match in any of the spellings used here,
// such as "CapsLock" and "CAPSLOCK". A mapping of f18 doesn't ask for the remap, although
// mappedKeyCodes gives both keys the same code.
TEST(ProfileQueries, RequireTheCapsLockRemapForATriggerOrAMapping) {
    struct Case {
        const char* what;
        Profile profile;
        bool required;
    };
    // Caps Lock is what this gesture sends, not a key it listens to, so it must not ask for the
    // remap.
    Layer gesturesOnly = triggeredLayer("G", 1, TriggerKey::function());
    gesturesOnly.gestures["up"] = sendKey("capsLock");
    Layer override = baseLayer();
    override.applications["com.a"] = ApplicationOverride{"A", {{"capslock", LayerMapping::blocked()}}, {}};
    const Case cases[] = {
        {"nothing", profileWith({baseLayer()}), false},
        {"mapped to escape", profileWith({withMappings(baseLayer(), {{"CapsLock", sendKey("escape")}})}), true},
        {"mapped to transparent", profileWith({withMappings(baseLayer(), {{"capsLock", LayerMapping::transparent()}})}),
         false},
        {"blocked", profileWith({withMappings(baseLayer(), {{"CAPSLOCK", LayerMapping::blocked()}})}), true},
        {"in an override", profileWith({override}), true},
        {"f18 is not Caps Lock", profileWith({withMappings(baseLayer(), {{"f18", sendKey("a")}})}), false},
        {"only gestures", profileWith({baseLayer(), gesturesOnly}), false},
        {"trigger with Shift",
         profileWith({baseLayer(), triggeredLayer("T", 1, TriggerKey::capsLock(), {ModifierRequirement::shift})}),
         true},
        {"a key trigger named capsLock is no Caps Lock trigger",
         profileWith({baseLayer(), triggeredLayer("T", 1, TriggerKey::key("capsLock"))}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.profile.requiresCapsLockRemap(), c.required) << c.what;
}

// The merge works entry by entry: an override's entry replaces the layer's entry for the same key,
// and the other entries of both remain.
TEST(LayerQueries, MergeTheApplicationOverrideOverTheLayer) {
    Layer layer = withMappings(baseLayer(), {{"j", sendKey("downArrow")}, {"k", sendKey("upArrow")}});
    layer.gestures = {{"up", sendKey("pageUp")}};
    layer.applications["com.empty"] = ApplicationOverride{"Empty", {}, {}};
    layer.applications["com.vim"] =
        ApplicationOverride{"Vim",
                            {{"j", LayerMapping::transparent()}, {"x", LayerMapping::blocked()}},
                            {{"up", LayerMapping::blocked()}, {"down", sendKey("pageDown")}}};

    // The layer's own mappings come back unchanged for no application, an unknown one and one
    // whose override is empty. Bundle identifiers are compared exactly, so "COM.VIM" doesn't find
    // "com.vim".
    EXPECT_EQ(layer.mappingsForApplication(std::nullopt), layer.mappings);
    EXPECT_EQ(layer.mappingsForApplication("com.other"), layer.mappings);
    EXPECT_EQ(layer.mappingsForApplication("com.empty"), layer.mappings);
    EXPECT_EQ(layer.mappingsForApplication("COM.VIM"), layer.mappings);
    // Traced through: "j" turns from downArrow to transparent, "k" is kept from the layer and "x"
    // is added by the override. The transparent entry must stay in the result, since it is what
    // hides the layer's own "j".
    EXPECT_EQ(
        layer.mappingsForApplication("com.vim"),
        (Mappings{{"j", LayerMapping::transparent()}, {"k", sendKey("upArrow")}, {"x", LayerMapping::blocked()}}));
    EXPECT_EQ(layer.gesturesForApplication("com.vim"),
              (Mappings{{"up", LayerMapping::blocked()}, {"down", sendKey("pageDown")}}));
    EXPECT_EQ(layer.gesturesForApplication("com.empty"), layer.gestures);
}

// The result is a set of macOS virtual key codes for the source keys: 79 for Caps Lock as F18, 0
// for both "a" and "A", 8 for "c", 56 for leftShift and 49 for the override's space. "b" is
// transparent and "bogus" has no code, so neither appears. Gestures add nothing.
TEST(LayerQueries, MappedKeyCodesCountCapsLockAsF18AndSkipTransparentAndUnknown) {
    Layer layer = withMappings(baseLayer(), {{"capsLock", sendKey("escape")},
                                             {"a", sendKey("b")},
                                             {"A", sendKey("c")},
                                             {"b", LayerMapping::transparent()},
                                             {"c", LayerMapping::blocked()},
                                             {"bogus", sendKey("a")},
                                             {"leftShift", sendKey("a")}});
    layer.applications["com.a"] = ApplicationOverride{"A", {{"space", sendKey("tab")}}, {{"up", sendKey("a")}}};
    layer.gestures["down"] = sendKey("a");
    EXPECT_EQ(layer.mappedKeyCodes(), (std::set<std::uint16_t>{79, 0, 8, 56, 49}));
}

// Layer numbers 0, 1 and 2 are the base layer, A and B. B points at all three of them from its tap
// action, mappings, gestures and override, so each place that can hold a layer target is
// exercised.
TEST(ProfileCopies, GetFreshIdentifiersAndFollowTheirLayers) {
    Layer base = baseLayer();
    Layer a = triggeredLayer("A", 1, TriggerKey::capsLock());
    Layer b = triggeredLayer("B", 2, TriggerKey::function());
    b.tapAction = Action::toggleLayer(LayerTarget::layer(id(1)));
    b.mappings = {{"a", LayerMapping::action(Action::oneShotLayer(LayerTarget::layer(id(1))))},
                  {"c", LayerMapping::action(Action::toggleLayer(LayerTarget::current()))},
                  {"m", LayerMapping::action(Action::macAction(MacAction::file({id(50), {}, "F"})))},
                  {"x", LayerMapping::action(Action::toggleLayer(LayerTarget::layer(id(99))))}};
    b.gestures = {{"up", LayerMapping::action(Action::toggleLayer(LayerTarget::layer(id(2))))}};
    b.applications["com.a"] =
        ApplicationOverride{"A",
                            {{"o", LayerMapping::action(Action::toggleLayer(LayerTarget::layer(id(0))))}},
                            {{"down", LayerMapping::action(Action::oneShotLayer(LayerTarget::layer(id(1))))}}};
    const Profile source = profileWith({base, a, b}, 321);
    // Kept to prove that duplicating leaves the source untouched.
    const Profile before = source;

    const Profile copy = source.duplicated("Copy");
    EXPECT_EQ(source, before);
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(copy.name, "Copy");
    EXPECT_EQ(copy.tapThresholdMilliseconds, 321);
    ASSERT_EQ(copy.layers.size(), 3u);
    // Maps each old identifier to its new one. Pairing by index relies on the copy keeping the
    // order of the layers.
    std::map<UUID, UUID> replacements;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copy.layers[i].id, source.layers[i].id);
        replacements[source.layers[i].id] = copy.layers[i].id;
    }
    const UUID newA = copy.layers[1].id;
    const Layer& copiedB = copy.layers[2];
    EXPECT_EQ(copiedB.tapAction, Action::toggleLayer(LayerTarget::layer(newA)));
    EXPECT_EQ(copiedB.mappings.at("a"), LayerMapping::action(Action::oneShotLayer(LayerTarget::layer(newA))));
    // Three targets must survive as they are: the current layer has no identifier, 50 belongs to a
    // file, and 99 names no layer of this profile, so there is nothing to replace it with.
    EXPECT_EQ(copiedB.mappings.at("c"), b.mappings.at("c"));
    EXPECT_EQ(copiedB.mappings.at("m"), b.mappings.at("m"));
    EXPECT_EQ(copiedB.mappings.at("x"), b.mappings.at("x"));
    // B's gesture points at B itself, so the new identifier of a layer must be known before that
    // layer's own targets are rewritten.
    EXPECT_EQ(copiedB.gestures.at("up"), LayerMapping::action(Action::toggleLayer(LayerTarget::layer(copiedB.id))));
    EXPECT_EQ(copiedB.applications.at("com.a").mappings.at("o"),
              LayerMapping::action(Action::toggleLayer(LayerTarget::layer(copy.layers[0].id))));
    EXPECT_EQ(copiedB.applications.at("com.a").gestures.at("down"),
              LayerMapping::action(Action::oneShotLayer(LayerTarget::layer(newA))));

    // Apart from identifiers and the name the copy equals its source.
    Profile expected = source;
    expected.id = copy.id;
    expected.name = "Copy";
    // The full replacement map is applied to each layer, because a target may name an earlier or a
    // later layer. Comparing whole profiles afterwards catches a field that the single checks
    // above don't look at.
    for (Layer& layer : expected.layers) layer = layer.remappingLayerTargets(replacements);
    EXPECT_EQ(copy, expected);
}

// Key names find their symbol in capitals too, as "SPACE" shows, and a name without a known key is
// shown as it stands.
TEST(TriggerTexts, ShowRequirementsThenTheKey) {
    using R = ModifierRequirement;
    struct Case {
        LayerTrigger trigger;
        const char* text;
    };
    const Case cases[] = {
        {{TriggerKey::capsLock(), {R::leftShift, R::command}}, "⇧L⌘⇪"},
        {{TriggerKey::key("space"), {}}, "␣"},
        {{TriggerKey::key("SPACE"), {R::function}}, "fn␣"},
        {{TriggerKey::key("bogus"), {R::rightOption}}, "⌥Rbogus"},
        {{TriggerKey::rightControl(), {}}, "⌃R"},
        {{TriggerKey::function(), {R::shift, R::control}}, "⇧⌃fn"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.trigger.displayText(), c.text);

    // A requirement bound to one side adds L or R to the symbol and a word to the name: leftShift
    // gives "⇧L" and "Left Shift". The names say Super and Alt where the symbols are those of
    // Command and Option.
    const std::pair<R, std::pair<const char*, const char*>> texts[] = {
        {R::shift, {"⇧", "Shift"}},
        {R::leftShift, {"⇧L", "Left Shift"}},
        {R::command, {"⌘", "Super"}},
        {R::control, {"⌃", "Ctrl"}},
        {R::rightControl, {"⌃R", "Right Ctrl"}},
        {R::option, {"⌥", "Alt"}},
        {R::leftCommand, {"⌘L", "Left Super"}},
        {R::function, {"fn", "Fn"}},
    };
    for (const auto& [requirement, text] : texts) {
        EXPECT_EQ(symbol(requirement), text.first);
        EXPECT_EQ(displayName(requirement), text.second);
    }
}

} // namespace
} // namespace lorvo
