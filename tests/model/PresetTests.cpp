// SPDX-License-Identifier: MIT
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

// Checks the built-in profiles and the layer factories against fixed names, identifiers and
// mappings. This helper lists the four presets and the default profile in the same order as the
// expected table of the first test, which pairs the two by index. The later tests pick layers by
// position, with the base layer at 0 and the triggered layers after it.
std::vector<const Profile*> builtInProfiles() {
    return {&Profile::navigationPreset(), &Profile::vimPreset(), &Profile::stackedPreset(), &Profile::hyperOnlyPreset(),
            &Profile::defaultProfile()};
}

TEST(Presets, PassValidationWithTheirFixedIdentifiers) {
    // The leading digits are hexadecimal: Default has 0000000D, which is builtInID(13).
    const std::pair<const char*, const char*> expected[] = {
        {"Navigation", "00000010-0000-4000-8000-000000000000"}, {"Vim", "00000020-0000-4000-8000-000000000000"},
        {"Stacked", "00000030-0000-4000-8000-000000000000"},    {"Hyper Only", "00000040-0000-4000-8000-000000000000"},
        {"Default", "0000000D-0000-4000-8000-000000000000"},
    };
    const auto profiles = builtInProfiles();
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const Profile& profile = *profiles[i];
        EXPECT_EQ(profile.name, expected[i].first);
        EXPECT_EQ(profile.id.uuidString(), expected[i].second);
        EXPECT_EQ(profile.tapThresholdMilliseconds, 200);
        EXPECT_NO_THROW(profile.validate()) << profile.name;
        EXPECT_EQ(profile.layers.front(), Layer::presetBase());
        // Stacked reaches this limit with its layers Move and Select.
        EXPECT_LE(profile.triggeredLayers().size(), 2u);
        EXPECT_TRUE(profile.requiresCapsLockRemap());
        EXPECT_FALSE(profile.hasGestures());
        EXPECT_TRUE(profile.mappingReservationConflicts().empty());
        for (const Layer& layer : profile.triggeredLayers()) {
            // Reading through the optional trigger relies on triggeredLayers leaving out layers
            // that have none, such as the base layer.
            EXPECT_EQ(layer.trigger->key, TriggerKey::capsLock());
            EXPECT_TRUE(layer.applications.empty());
            EXPECT_TRUE(layer.gestures.empty());
        }
    }
    EXPECT_EQ(Layer::presetBase().id.uuidString(), "00000000-0000-4000-8000-000000000000");
    // Ties the preset base to the test helper: number 0, the name "Base" and defaults for the
    // rest.
    EXPECT_EQ(Layer::presetBase(), (test::baseLayer("Base", 0)));
}

TEST(Presets, ListTheFourInOrderAndTheDefaultListIsTheSame) {
    std::vector<std::string> names;
    for (const Profile& profile : Profile::presets()) names.push_back(profile.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Navigation", "Vim", "Stacked", "Hyper Only"}));
    EXPECT_EQ(Profile::defaultProfiles(), Profile::presets());
    // Comparing addresses shows that repeated calls return one shared list and do not build a new
    // one.
    EXPECT_EQ(&Profile::presets(), &Profile::presets());
}

TEST(Presets, HoldTheirLayersAndMappings) {
    const Profile& navigation = Profile::navigationPreset();
    // Asserted, not just expected, because the next line indexes layer 1.
    ASSERT_EQ(navigation.layers.size(), 2u);
    const Layer& navLayer = navigation.layers[1];
    EXPECT_EQ(navLayer.name, "Navigation");
    EXPECT_EQ(navLayer.id.uuidString(), "00000001-0000-4000-8000-000000000000");
    EXPECT_EQ(navLayer.trigger, (LayerTrigger{TriggerKey::capsLock(), {}}));
    EXPECT_EQ(navLayer.tapAction, Action::sendKey(KeyBinding{"escape", {}}));
    EXPECT_EQ(navLayer.mappings, (Mappings{{"h", test::sendKey("leftArrow")},
                                           {"j", test::sendKey("downArrow")},
                                           {"k", test::sendKey("upArrow")},
                                           {"l", test::sendKey("rightArrow")}}));
    // The default profile has its own name and identifier but the same layers as Navigation. Layer
    // equality includes the identifier, so even those are shared.
    EXPECT_EQ(Profile::defaultProfile().layers, navigation.layers);

    const Layer& motion = Profile::vimPreset().layers[1];
    EXPECT_EQ(motion.name, "Motion");
    EXPECT_EQ(motion.mappings.size(), 13u);
    // A missing key makes at() throw, which fails the test, so no separate check for its presence
    // is needed.
    EXPECT_EQ(motion.mappings.at("b"), test::sendKey("leftArrow", {Modifier::option}));
    EXPECT_EQ(motion.mappings.at("n"), test::sendKey("downArrow", {Modifier::command}));
    EXPECT_EQ(motion.mappings.at("x"), test::sendKey("forwardDelete"));

    const Profile& stacked = Profile::stackedPreset();
    ASSERT_EQ(stacked.layers.size(), 3u);
    EXPECT_EQ(stacked.layers[1].name, "Move");
    EXPECT_EQ(stacked.layers[1].mappings, navLayer.mappings);
    const Layer& select = stacked.layers[2];
    EXPECT_EQ(select.name, "Select");
    EXPECT_EQ(select.id.uuidString(), "00000002-0000-4000-8000-000000000000");
    // The first test expects caps lock on every triggered layer, so left Shift is what sets Select
    // apart within Stacked.
    EXPECT_EQ(select.trigger, (LayerTrigger{TriggerKey::capsLock(), {ModifierRequirement::leftShift}}));
    EXPECT_FALSE(select.tapAction);
    EXPECT_EQ(select.mappings.size(), 6u);
    // Move sends a plain leftArrow for the same key. Select adds Shift to it.
    EXPECT_EQ(select.mappings.at("h"), test::sendKey("leftArrow", {Modifier::shift}));
    EXPECT_EQ(select.mappings.at("w"), test::sendKey("rightArrow", {Modifier::shift, Modifier::option}));

    const Layer& hyper = Profile::hyperOnlyPreset().layers[1];
    EXPECT_EQ(hyper.name, "Hyper");
    EXPECT_EQ(hyper.outputMode, LayerOutputMode::injectAndLayer);
    // With no mappings of its own, this layer is defined by its output mode and its tap action.
    EXPECT_TRUE(hyper.mappings.empty());
    EXPECT_EQ(hyper.tapAction, Action::sendKey(KeyBinding{"escape", {}}));
}

TEST(LayerFactories, MakeFreshLayers) {
    const Layer first = Layer::makeBase();
    Layer second = Layer::makeBase();
    EXPECT_NE(first.id, second.id);
    // The two calls gave different identifiers. Copying one over shows that the identifier takes
    // part in equality and that nothing else differs between the layers.
    second.id = first.id;
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.name, "Base");
    EXPECT_FALSE(first.trigger);
    EXPECT_EQ(first.outputMode, LayerOutputMode::layer);

    // The number goes into the name. Here the trigger equals that of Select in the Stacked preset,
    // caps lock with left Shift.
    const Layer layer = Layer::make(2);
    EXPECT_EQ(layer.name, "Layer 2");
    EXPECT_EQ(layer.trigger, (LayerTrigger{TriggerKey::capsLock(), {ModifierRequirement::leftShift}}));
    EXPECT_FALSE(layer.tapAction);
    EXPECT_TRUE(layer.mappings.empty() && layer.applications.empty() && layer.gestures.empty());
    // The identifier is new on each call and, unlike builtInID, does not follow from the number.
    EXPECT_NE(Layer::make(2).id, layer.id);
}

TEST(BuiltInIdentifiers, FollowTheFixedPattern) {
    EXPECT_EQ(Profile::builtInID(0).uuidString(), "00000000-0000-4000-8000-000000000000");
    // The number fills the first group as eight uppercase hexadecimal digits padded with zeros, so
    // decimal 13 becomes 0000000D.
    EXPECT_EQ(Profile::builtInID(13).uuidString(), "0000000D-0000-4000-8000-000000000000");
    EXPECT_EQ(Profile::builtInID(0xBEEF).uuidString(), "0000BEEF-0000-4000-8000-000000000000");
}

} // namespace
} // namespace lorvo
