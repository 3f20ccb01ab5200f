// SPDX-License-Identifier: MIT
#include "EngineTestSupport.h"

#include "model/KeyCatalog.h"

#include <gtest/gtest.h>

#include <limits>

namespace lorvo {
namespace {

using namespace lorvo::testing;

// One row of the name-to-code table test: the input is keyed by key names, the expected result by
// numeric key codes. The description also becomes the suffix of the generated test name.
struct CompileCase {
    const char* description;
    Mappings mappings;
    // The complete table, not a sample: an entry the compiler should have left out fails the
    // comparison just as a missing one does.
    std::map<std::uint16_t, LayerMapping> expected;
};

// Holds no state of its own. compileMappings is called on the class, so the rows need neither an
// engine nor a profile.
class CompileMappings : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileMappings, GivesTheTableOfKeyCodes) {
    EXPECT_EQ(LayerEngine::compileMappings(GetParam().mappings), GetParam().expected);
}

// The codes on the right are the macOS virtual key codes of the names on the left, for instance
// 123 for the left arrow, 53 for Escape, 79 for F18, 56 for left Shift and 0 for A. leftShift
// appears in two roles: as a source it compiles to 56, but as a send-key destination it counts as
// unknown, so its row keeps just the entry for "c", code 8.
INSTANTIATE_TEST_SUITE_P(
    LayerEngine, CompileMappings,
    ::testing::Values(CompileCase{"names ignore letter case", {{"LeftArrow", sendKey("a")}}, {{123, sendKey("a")}}},
                      // "ESCAPE", "Escape" and "escape" sort alike by their lower-cased name;
                      // among them the one a name-ordered dictionary lists first wins.
                      CompileCase{"case variants: the first in order wins",
                                  {{"escape", sendKey("c")}, {"Escape", sendKey("b")}, {"ESCAPE", sendKey("a")}},
                                  {{53, sendKey("a")}}},
                      // Caps Lock is compiled as F18, and "capslock" sorts before "f18".
                      CompileCase{"Caps Lock competes with F18 and wins",
                                  {{"f18", sendKey("b")}, {"capsLock", sendKey("a")}},
                                  {{79, sendKey("a")}}},
                      CompileCase{"modifier keys are sources", {{"leftShift", sendKey("a")}}, {{56, sendKey("a")}}},
                      CompileCase{"unknown source names are left out",
                                  {{"f13", sendKey("a")}, {"nosuchkey", sendKey("a")}, {"b", LayerMapping::blocked()}},
                                  {{11, LayerMapping::blocked()}}},
                      CompileCase{"a send-key to an unknown destination is left out",
                                  {{"a", sendKey("leftShift")}, {"b", sendKey("nowhere")}, {"c", sendKey("Escape")}},
                                  {{8, sendKey("Escape")}}},
                      // An unknown destination does not win a place and then vanish: the next name may still take it.
                      CompileCase{"a skipped entry does not shadow the next",
                                  {{"A", sendKey("nowhere")}, {"a", sendKey("b")}},
                                  {{0, sendKey("b")}}},
                      CompileCase{"transparent and layer actions stay",
                                  {{"t", LayerMapping::transparent()},
                                   {"u", LayerMapping::action(Action::toggleLayer(LayerTarget::current()))}},
                                  {{17, LayerMapping::transparent()},
                                   {32, LayerMapping::action(Action::toggleLayer(LayerTarget::current()))}}}),
    [](const auto& testInfo) {
        // GoogleTest accepts only letters, digits and underscores in a parameterised test name and
        // requires the names to be unique. Descriptions must therefore still differ after the
        // replacement: "names ignore letter case" becomes "names_ignore_letter_case".
        std::string name = testInfo.param.description;
        for (char& c : name) {
            // The cast matters where char is signed: std::isalnum has undefined behaviour for a
            // negative value other than EOF.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// The nine layers need five runtimes. Layers 1, 3 and 6 share the first, layers 4 and 5 the third,
// and the two unknown names take one each. Extra modifier requirements, as on layer 3, do not
// split a runtime.
TEST(LayerEngineLoad, LayersSharingATriggerKeyShareOneRuntime) {
    LayerEngine engine;
    engine.load(profileWith({baseLayer(), triggeredLayer(1, TriggerKey::capsLock()),
                             triggeredLayer(2, TriggerKey::rightCommand()),
                             triggeredLayer(3, TriggerKey::capsLock(), {ModifierRequirement::leftShift}),
                             triggeredLayer(4, TriggerKey::key("space")), triggeredLayer(5, TriggerKey::key("Space")),
                             triggeredLayer(6, TriggerKey::key("f18")), triggeredLayer(7, TriggerKey::key("nosuchkey")),
                             triggeredLayer(8, TriggerKey::key("NoSuchKey"))}));

    // Keys that events cannot tell apart share a runtime: names in another
    // letter case, and F18 with Caps Lock, which arrives as F18. Unknown names
    // match no event and stay apart.
    ASSERT_EQ(engine.triggers().size(), 5u);
    // Runtimes are listed in the order in which layers first mention them, and each keeps the key
    // of that first layer. That is why slot 0 still reads Caps Lock although layer 6 names F18,
    // and slot 2 reads "space" rather than "Space".
    EXPECT_EQ(engine.triggers()[0].key, TriggerKey::capsLock());
    EXPECT_EQ(engine.triggers()[1].key, TriggerKey::rightCommand());
    EXPECT_EQ(engine.triggers()[2].key, TriggerKey::key("space"));
    EXPECT_EQ(engine.triggers()[3].key, TriggerKey::key("nosuchkey"));
    EXPECT_EQ(engine.triggers()[4].key, TriggerKey::key("NoSuchKey"));
    // Indexed by layer. The base layer has no trigger, hence -1; layer 6 (F18) points back to slot
    // 0, and layers 7 and 8 get slots 3 and 4 of their own.
    const int slots[] = {-1, 0, 1, 0, 2, 2, 0, 3, 4};
    for (std::size_t i = 0; i < std::size(slots); ++i) EXPECT_EQ(engine.layers()[i].triggerSlot, slots[i]) << i;
    // Caps Lock is stored under the F18 code, the one its events carry. A name that resolves to no
    // key leaves the code empty instead of dropping the runtime, so the slot numbers of later
    // triggers stay valid.
    EXPECT_EQ(engine.triggers()[0].keyCode, KeyCatalog::f18Code);
    EXPECT_EQ(engine.triggers()[2].keyCode, 49);
    EXPECT_EQ(engine.triggers()[3].keyCode, std::nullopt);
}

// Consumed flags hold the side-independent bit of each modifier family, so left and right variants
// give the same value. Caps Lock and ordinary keys such as Tab add nothing.
TEST(LayerEngineLoad, ConsumedFlagsAreTheFamilyBitsOfTriggerAndRequirements) {
    using R = ModifierRequirement;
    LayerEngine engine;
    engine.load(profileWith({baseLayer(), triggeredLayer(1, TriggerKey::capsLock()),
                             triggeredLayer(2, TriggerKey::rightCommand(), {R::leftShift, R::option}),
                             triggeredLayer(3, TriggerKey::function(), {R::rightControl}),
                             triggeredLayer(4, TriggerKey::key("tab"), {R::command, R::function})}));
    // Layer 2 is right Command with left Shift and Option: 0x100000 | 0x20000 | 0x80000 =
    // 0x1A0000. Layer 3 is Function with right Control: 0x800000 | 0x40000 = 0x840000. Layer 4
    // gets its bits from the two requirements alone, since its trigger is Tab.
    const std::uint64_t expected[] = {0, 0, 0x100000 | 0x20000 | 0x80000, 0x800000 | 0x40000, 0x100000 | 0x800000};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(engine.layers()[i].consumedFlags.rawValue, expected[i]) << i;
}

// Bit i of a mask stands for the layer at index i. The two untriggered layers sit at indices 2 and
// 3, giving 0b1100, so neither a base layer's position nor the number of base layers is fixed.
TEST(LayerEngineLoad, EveryUntriggeredLayerSetsItsBaseBit) {
    LayerEngine engine;
    engine.load(profileWith({triggeredLayer(1, TriggerKey::capsLock()), triggeredLayer(2, TriggerKey::function()),
                             baseLayer(), baseLayer()}));
    EXPECT_EQ(engine.baseMask(), 0b1100u);
    // The active mask starts equal to the base mask: base layers are on as soon as the profile is
    // loaded, before any event arrives.
    EXPECT_EQ(engine.activeMask(), 0b1100u);
    EXPECT_TRUE(engine.layers()[2].activation.isHeld);
    EXPECT_EQ(engine.layers()[3].outputMode, LayerOutputMode::layer);
    // Activity is asked for by layer ID, not index. An ID that belongs to no layer, such as 99
    // below, is answered with false rather than treated as an error.
    EXPECT_TRUE(engine.isLayerActive(Layer::presetBase().id));
    EXPECT_FALSE(engine.isLayerActive(Profile::builtInID(1)));
    EXPECT_FALSE(engine.isLayerActive(Profile::builtInID(99)));
}

// The 33 triggered layers take indices 0 to 32, which pushes the base layer past the last of the
// 32 mask bits. Layers beyond that limit stay in the profile but cannot become active.
TEST(LayerEngineLoad, OnlyTheFirstThirtyTwoLayersHaveBits) {
    std::vector<Layer> layers;
    for (int i = 0; i < 33; ++i) layers.push_back(triggeredLayer(i + 1, TriggerKey::capsLock()));
    layers.push_back(baseLayer({{"a", sendKey("b")}}));
    LayerEngine engine;
    engine.load(profileWith(layers));
    EXPECT_EQ(engine.baseMask(), 0u);
    // The base layer at index 33 is never active, so the key passes.
    EmittedKeys emitted;
    // Code 0 is A, which the base layer maps to B. Were that layer active, the result would be a
    // rewrite to code 11 instead of a pass.
    EXPECT_EQ(engine.handle(keyEvent(KeyEventKind::keyDown, 0), emitted), KeyEventDisposition::pass());
}

TEST(LayerEngineLoad, BaseLayersAlwaysUseTheLayerOutputMode) {
    Layer base = baseLayer();
    // Asks for a mode that a base layer may not have. The load replaces it in the compiled layer,
    // so the profile's own value is not what the engine works with.
    base.outputMode = LayerOutputMode::inject;
    LayerEngine engine;
    engine.load(profileWith({base}));
    EXPECT_EQ(engine.layers()[0].outputMode, LayerOutputMode::layer);
    EmittedKeys emitted;
    // A key without a mapping passes through untouched, although the profile asked for inject.
    EXPECT_EQ(engine.handle(keyEvent(KeyEventKind::keyDown, 0), emitted), KeyEventDisposition::pass());
}

// A millisecond count from a profile is signed and unbounded, while the engine compares unsigned
// nanoseconds. Negative values become 0 and products that do not fit become the maximum; a wrapped
// product would turn a huge window into an arbitrary shorter one.
TEST(LayerEngineLoad, TapWindowConversionClampsInsteadOfOverflowing) {
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    // The integer division gives 18446744073709, the last count whose product with 1,000,000 still
    // fits in 64 bits. One millisecond more would exceed the maximum, so the cases test both sides
    // of that edge.
    constexpr std::int64_t largestExact = static_cast<std::int64_t>(max / 1'000'000);
    const std::pair<std::int64_t, std::uint64_t> cases[] = {
        {200, 200'000'000},
        {0, 0},
        {-5, 0},
        {std::numeric_limits<std::int64_t>::min(), 0},
        {largestExact, static_cast<std::uint64_t>(largestExact) * 1'000'000},
        {largestExact + 1, max},
        {std::numeric_limits<std::int64_t>::max(), max},
    };
    for (const auto& [milliseconds, nanoseconds] : cases) {
        EXPECT_EQ(LayerEngine::tapWindowNanoseconds(milliseconds), nanoseconds) << milliseconds;
        // The same value goes through a profile as well, to show that the load applies the clamped
        // conversion and not a multiplication of its own.
        LayerEngine engine;
        engine.load(profileWith({baseLayer()}, milliseconds));
        EXPECT_EQ(engine.tapThresholdNanoseconds(), nanoseconds) << milliseconds;
    }
}

TEST(LayerEngineLoad, ANewEngineHasTheDefaultState) {
    LayerEngine engine(false);
    // The constructor argument is the initial isEnabled. It is turned on again further down so
    // that the passes there come from the empty profile and not from a disabled engine.
    EXPECT_FALSE(engine.isEnabled);
    EXPECT_FALSE(engine.isCapsLockRemapped);
    EXPECT_FALSE(engine.profileRequiresCapsLockRemap());
    // Before any load the tap window is 200 ms, expressed in nanoseconds.
    EXPECT_EQ(engine.tapThresholdNanoseconds(), 200'000'000u);
    EXPECT_EQ(engine.activeMask(), 0u);
    EXPECT_TRUE(engine.layers().empty());
    EXPECT_TRUE(engine.isIdle());
    // With nothing loaded every key passes.
    engine.isEnabled = true;
    EmittedKeys emitted;
    // The release is checked too: a key that passed on the way down must pass on the way up, or
    // the system would see it stuck.
    EXPECT_EQ(engine.handle(keyEvent(KeyEventKind::keyDown, 4), emitted), KeyEventDisposition::pass());
    EXPECT_EQ(engine.handle(keyEvent(KeyEventKind::keyUp, 4), emitted), KeyEventDisposition::pass());
    EXPECT_TRUE(emitted.keys.empty());
}

// The caller has to release held keys before loading if it wants key-ups sent, because the load
// itself emits nothing for them.
TEST(LayerEngineLoad, LoadingForgetsHeldKeysWithoutReleasingThem) {
    LayerEngine engine;
    engine.load(Profile::navigationPreset());
    EmittedKeys emitted;
    // F18 switches the layer on and code 4 (H) is then pressed inside it, which gives the load
    // both a held key and an active layer to forget.
    engine.handle(keyEvent(KeyEventKind::keyDown, KeyCatalog::f18Code), emitted);
    engine.handle(keyEvent(KeyEventKind::keyDown, 4), emitted);
    ASSERT_EQ(engine.held().size(), 1u);
    ASSERT_EQ(engine.activeLayerStates().size(), 1u);

    engine.load(Profile::vimPreset());
    // Rewrites are returned as dispositions and do not go through the emitter, so this stays empty
    // for the presses as well as for the load.
    EXPECT_TRUE(emitted.keys.empty());
    EXPECT_TRUE(engine.held().empty());
    EXPECT_TRUE(engine.activeLayerStates().empty());
    EXPECT_FALSE(engine.activeLayerIndex());
    EXPECT_EQ(engine.activeMask(), engine.baseMask());
    EXPECT_TRUE(engine.profileRequiresCapsLockRemap());
    // The new trigger starts up: the old press is forgotten.
    EXPECT_FALSE(engine.triggers()[0].isDown);
}

// Layer IDs need not be unique within a profile. Indices 1 and 2 share one here, and a lookup by
// ID settles on the lower index.
TEST(LayerEngineLoad, LayerTargetsResolveToTheFirstLayerWithTheID) {
    Layer duplicate = triggeredLayer(1, TriggerKey::function());
    LayerEngine engine;
    engine.load(profileWith({baseLayer(), triggeredLayer(1, TriggerKey::capsLock()), duplicate}));
    // The second argument is the index of the layer that asks. A current target returns it
    // directly without an ID lookup, so the duplicate at index 2 finds itself and not its twin at
    // index 1.
    EXPECT_EQ(engine.layerIndex(LayerTarget::current(), 2), 2);
    EXPECT_EQ(engine.layerIndex(LayerTarget::layer(Profile::builtInID(1)), 0), 1);
    EXPECT_EQ(engine.layerIndex(LayerTarget::layer(Layer::presetBase().id), 2), 0);
    // An ID that matches no layer gives an empty result, which callers must tell apart from the
    // valid index 0.
    EXPECT_FALSE(engine.layerIndex(LayerTarget::layer(Profile::builtInID(9)), 0));
}

TEST(LayerEngineApplication, OverridesReplaceEntriesAndOnlyMappingsAreRecompiled) {
    Layer layer = triggeredLayer(1, TriggerKey::capsLock(), {}, {{"h", sendKey("leftArrow")}, {"j", sendKey("b")}});
    layer.applications.insert_or_assign(
        "com.example.Editor",
        ApplicationOverride{"Editor", {{"H", sendKey("home")}, {"j", LayerMapping::transparent()}}, {}});
    LayerEngine engine;
    engine.load(profileWith({baseLayer(), layer}));
    // Reads the table afresh at each call, since setApplication replaces the compiled mappings.
    // Code 4 is H and 38 is J.
    const auto table = [&] { return engine.layers()[1].mappings.dictionary(); };
    EXPECT_EQ(table(), (std::map<std::uint16_t, LayerMapping>{{4, sendKey("leftArrow")}, {38, sendKey("b")}}));

    engine.setApplication("com.example.Editor");
    // "H" and "h" both name h; the override's "H" takes the code, "h" of the layer stays and
    // competes, and the byte-wise smaller "H" wins.
    EXPECT_EQ(table(),
              (std::map<std::uint16_t, LayerMapping>{{4, sendKey("home")}, {38, LayerMapping::transparent()}}));

    // An application without an override brings back the layer's own table, so nothing of the
    // previous override may remain. Clearing the application below has the same effect.
    engine.setApplication("com.example.Other");
    EXPECT_EQ(table(), (std::map<std::uint16_t, LayerMapping>{{4, sendKey("leftArrow")}, {38, sendKey("b")}}));
    engine.setApplication(std::nullopt);
    EXPECT_FALSE(engine.applicationID());
    EXPECT_EQ(table(), (std::map<std::uint16_t, LayerMapping>{{4, sendKey("leftArrow")}, {38, sendKey("b")}}));
}

// Each layer follows the frontmost application on its own: leaving one
// application undoes its overrides, arriving in the next applies its own.
TEST(LayerEngineApplication, SwitchingApplicationsUpdatesEveryLayerWithAnOverrideForEither) {
    Layer first = triggeredLayer(1, TriggerKey::capsLock(), {}, {{"h", sendKey("leftArrow")}});
    first.applications.insert_or_assign("com.example.Editor",
                                        ApplicationOverride{"Editor", {{"h", sendKey("home")}}, {}});
    Layer second = triggeredLayer(2, TriggerKey::function(), {}, {{"h", sendKey("rightArrow")}});
    second.applications.insert_or_assign("com.example.Terminal",
                                         ApplicationOverride{"Terminal", {{"h", sendKey("end")}}, {}});
    LayerEngine engine;
    engine.load(profileWith({baseLayer(), first, second}));
    // Code 4 is H. The at() call throws if the entry is gone, so a mapping lost in a switch fails
    // the test instead of comparing against a default.
    const auto mappingOfH = [&](std::size_t layer) { return engine.layers()[layer].mappings.dictionary().at(4); };

    // Each step starts from the state left by the one before. Editor to Terminal is the demanding
    // one: a single call must restore the first layer to leftArrow and move the second to end.
    // Terminal is entered again from an application without overrides to cover arrival alone.
    const std::tuple<std::optional<std::string_view>, LayerMapping, LayerMapping> steps[] = {
        {"com.example.Editor", sendKey("home"), sendKey("rightArrow")},
        {"com.example.Terminal", sendKey("leftArrow"), sendKey("end")},
        {"com.example.Other", sendKey("leftArrow"), sendKey("rightArrow")},
        {"com.example.Terminal", sendKey("leftArrow"), sendKey("end")},
        {std::nullopt, sendKey("leftArrow"), sendKey("rightArrow")},
    };
    for (const auto& [application, expectedFirst, expectedSecond] : steps) {
        engine.setApplication(application);
        EXPECT_EQ(mappingOfH(1), expectedFirst) << application.value_or("none");
        EXPECT_EQ(mappingOfH(2), expectedSecond) << application.value_or("none");
    }
}

TEST(LayerEngineApplication, AnApplicationSetBeforeLoadingIsUsedByTheLoad) {
    Layer layer = triggeredLayer(1, TriggerKey::capsLock(), {}, {{"h", sendKey("leftArrow")}});
    layer.applications.insert_or_assign("com.example.Editor",
                                        ApplicationOverride{"Editor", {{"h", LayerMapping::blocked()}}, {}});
    LayerEngine engine;
    // Called with no layers to recompile; the engine has to remember the identifier until the load
    // that follows.
    engine.setApplication("com.example.Editor");
    engine.load(profileWith({baseLayer(), layer}));
    EXPECT_EQ(engine.layers()[1].mappings.dictionary(),
              (std::map<std::uint16_t, LayerMapping>{{4, LayerMapping::blocked()}}));
}

TEST(LayerEngineCopy, ACopyIsAnIndependentValue) {
    EmittedKeys emitted;
    auto original = std::make_unique<LayerEngine>();
    original->load(Profile::navigationPreset());
    original->handle(keyEvent(KeyEventKind::keyDown, KeyCatalog::f18Code), emitted);
    // Taken while F18 is down, so the copy must carry the active layer along with the profile.
    LayerEngine copy = *original;
    // Destroys the original before the copy is used. Anything the copy merely borrowed from it
    // would dangle from here on.
    original.reset();
    // The copy keeps its own reference to the compiled profile.
    EXPECT_EQ(copy.handle(keyEvent(KeyEventKind::keyDown, 38), emitted), KeyEventDisposition::rewrite(125, {}));
    // The release is rewritten to the same code as the press, 38 (J) to 125 (down arrow), so the
    // application sees a matching pair.
    EXPECT_EQ(copy.handle(keyEvent(KeyEventKind::keyUp, 38), emitted), KeyEventDisposition::rewrite(125, {}));
}

} // namespace
} // namespace lorvo
