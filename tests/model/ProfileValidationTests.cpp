// SPDX-License-Identifier: MIT
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace lorvo {
namespace {

using test::baseLayer;
using test::id;
using test::profileWith;
using test::sendKey;
using test::triggeredLayer;

// The suggestion expected for all errors tested below except tooManyLayers, which has its own.
constexpr const char* shared = "Use a profile exported by Lorvo, or fix the unsupported value and try again.";

// Turns the thrown error into a value, so that a test can compare it as a whole and a valid
// profile is simply an empty optional. Another exception type isn't caught and fails the test.
std::optional<ProfileError> validationError(const Profile& profile) {
    try {
        profile.validate();
    } catch (const ProfileError& error) {
        return error;
    }
    return std::nullopt;
}

// Builds layers that break no rule by themselves: numbers run up from firstNumber and triggers
// from f1, so identifiers and keys are distinct. Three layers give L0 to L2 with numbers 1 to 3 on
// f1 to f3. The default start of 1 leaves number 0 to the base layer. A count above 12 would reach
// f13, which validate() refuses as a trigger.
std::vector<Layer> triggeredLayers(int count, int firstNumber = 1) {
    std::vector<Layer> layers;
    for (int i = 0; i < count; ++i) {
        layers.push_back(
            triggeredLayer("L" + std::to_string(i), firstNumber + i, TriggerKey::key("f" + std::to_string(i + 1))));
    }
    return layers;
}

// The order matters to the tests, since it becomes the order of the layers in the profile. The
// first list is a copy and can be extended freely.
std::vector<Layer> concat(std::vector<Layer> a, const std::vector<Layer>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// This and the next three helpers take the layer by value and return the changed copy, so calls
// can be nested and a shared layer such as nav is never altered.
Layer withTap(Layer layer, Action action) {
    layer.tapAction = std::move(action);
    return layer;
}

// An entry under the same key is replaced, where a plain insert would silently keep the old one.
// The key is stored unchecked, so that a case can hand an unknown name to validate().
Layer withMapping(Layer layer, std::string key, LayerMapping mapping) {
    layer.mappings.insert_or_assign(std::move(key), std::move(mapping));
    return layer;
}

// The name is stored as given, which lets a case use "Up" and see it refused, as only the
// lower-case spelling is a direction there.
Layer withGesture(Layer layer, std::string name, LayerMapping mapping) {
    layer.gestures.insert_or_assign(std::move(name), std::move(mapping));
    return layer;
}

// Replaces a whole override for that bundle identifier; it doesn't merge the new entries into an
// existing one.
Layer withOverride(Layer layer, std::string bundleID, ApplicationOverride override) {
    layer.applications.insert_or_assign(std::move(bundleID), std::move(override));
    return layer;
}

LayerMapping toggle(LayerTarget target) { return LayerMapping::action(Action::toggleLayer(target)); }
LayerMapping mac(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }

// Must stay above ruleCases: objects at namespace scope in one source file are initialised in the
// order of their definitions, and the table copies this layer while it is being built.
const Layer nav = triggeredLayer("Nav", 1, TriggerKey::capsLock());

// A single test case: the profile to validate and the exact error expected from it.
struct RuleCase {
    const char* what;
    Profile profile;
    std::optional<ProfileError> error; // none: valid
};

class ProfileValidation : public ::testing::TestWithParam<RuleCase> {};

// The whole error is compared, so a right kind with the wrong layer name, key or number fails as
// well. The description is added to the output to make such a failure readable.
TEST_P(ProfileValidation, ReportsTheFirstBrokenRule) {
    const auto& c = GetParam();
    const auto error = validationError(c.profile);
    EXPECT_EQ(error, c.error) << (error ? error->description() : std::string("valid"));
}

// Cases that break two rules fix the order of the checks: the number of base layers and duplicate
// identifiers are both reported before too many triggered layers. Both ends of the tap window, 80
// and 500, are valid. A modifier such as leftShift may be a source but not a destination, and as a
// trigger it isn't accepted through key(), while fromCode("leftCommand") gives a valid one. A base
// layer must hold no gesture, not even a transparent one in an override.
const RuleCase ruleCases[] = {
    {"one base layer", profileWith({baseLayer()}), std::nullopt},
    {"no layers", profileWith({}), ProfileError::invalidBaseLayerCount(0)},
    {"two base layers beat seven triggered",
     profileWith(concat({baseLayer("A", 0), baseLayer("B", 90)}, triggeredLayers(7))),
     ProfileError::invalidBaseLayerCount(2)},
    {"duplicate ids beat seven triggered", profileWith(concat({baseLayer("A", 1)}, triggeredLayers(7))),
     ProfileError::duplicateLayerIDs()},
    {"six triggered layers", profileWith(concat({baseLayer()}, triggeredLayers(6))), std::nullopt},
    {"seven triggered layers", profileWith(concat({baseLayer()}, triggeredLayers(7))), ProfileError::tooManyLayers(7)},
    {"tap window 80", profileWith({baseLayer()}, 80), std::nullopt},
    {"tap window 500", profileWith({baseLayer()}, 500), std::nullopt},
    {"tap window 79", profileWith({baseLayer()}, 79), ProfileError::invalidTapThreshold(79)},
    {"tap window 501", profileWith({baseLayer()}, 501), ProfileError::invalidTapThreshold(501)},
    {"negative tap window", profileWith({baseLayer()}, -200), ProfileError::invalidTapThreshold(-200)},
    {"trigger on a modifier key's name",
     profileWith({baseLayer(), triggeredLayer("T", 1, TriggerKey::key("leftShift"))}),
     ProfileError::unknownTriggerKey("T")},
    {"trigger on an unknown key", profileWith({baseLayer(), triggeredLayer("T", 1, TriggerKey::key("f13"))}),
     ProfileError::unknownTriggerKey("T")},
    {"trigger read from leftCommand",
     profileWith({baseLayer(), triggeredLayer("T", 1, TriggerKey::fromCode("leftCommand"))}), std::nullopt},
    {"tap toggles the base layer",
     profileWith({baseLayer(), withTap(nav, Action::toggleLayer(LayerTarget::layer(id(0))))}), std::nullopt},
    {"tap toggles a missing layer",
     profileWith({baseLayer(), withTap(nav, Action::oneShotLayer(LayerTarget::layer(id(9))))}),
     ProfileError::invalidActionTarget("Nav")},
    {"tap sends a modifier key", profileWith({baseLayer(), withTap(nav, Action::sendKey(KeyBinding{"capsLock", {}}))}),
     ProfileError::unknownDestinationKey("Nav", "capsLock")},
    {"gesture on the base layer", profileWith({withGesture(baseLayer(), "up", sendKey("a"))}),
     ProfileError::invalidActionTarget("Base")},
    {"gesture in a base layer override",
     profileWith(
         {withOverride(baseLayer(), "com.a", ApplicationOverride{"A", {}, {{"up", LayerMapping::transparent()}}})}),
     ProfileError::invalidActionTarget("Base")},
    {"gesture named Up", profileWith({baseLayer(), withGesture(nav, "Up", sendKey("a"))}),
     ProfileError::invalidActionTarget("Nav")},
    {"gesture sends an unknown key", profileWith({baseLayer(), withGesture(nav, "left", sendKey("nope"))}),
     ProfileError::unknownDestinationKey("Nav", "nope")},
    {"gestures of every direction",
     profileWith({baseLayer(), withGesture(withGesture(withGesture(withGesture(nav, "up", sendKey("a")), "down",
                                                                   LayerMapping::blocked()),
                                                       "left", LayerMapping::transparent()),
                                           "right", toggle(LayerTarget::current()))}),
     std::nullopt},
    {"source leftShift", profileWith({withMapping(baseLayer(), "leftShift", sendKey("a"))}), std::nullopt},
    {"source and destination in capitals", profileWith({withMapping(baseLayer(), "ESCAPE", sendKey("ESCAPE"))}),
     std::nullopt},
    {"unknown source", profileWith({withMapping(baseLayer(), "Nope", LayerMapping::blocked())}),
     ProfileError::unknownSourceKey("Base", "Nope")},
    {"destination leftShift", profileWith({withMapping(baseLayer(), "a", sendKey("leftShift"))}),
     ProfileError::unknownDestinationKey("Base", "leftShift")},
    {"override names the layer",
     profileWith({baseLayer(), withOverride(nav, "com.a", ApplicationOverride{"App", {{"a", sendKey("bogus")}}, {}})}),
     ProfileError::unknownDestinationKey("Nav", "bogus")},
    {"transparent and blocked pass unchecked",
     profileWith(
         {withMapping(withMapping(baseLayer(), "a", LayerMapping::transparent()), "b", LayerMapping::blocked())}),
     std::nullopt},
    {"incomplete application",
     profileWith({withMapping(baseLayer(), "a", mac(MacAction::application({{}, "", "Mail"})))}),
     ProfileError::invalidActionTarget("Base")},
    {"incomplete link", profileWith({withMapping(baseLayer(), "a", mac(MacAction::url("ftp://example.com")))}),
     ProfileError::invalidActionTarget("Base")},
    {"complete link", profileWith({withMapping(baseLayer(), "a", mac(MacAction::url("https://example.com")))}),
     std::nullopt},
    {"mapping toggles a missing layer", profileWith({withMapping(baseLayer(), "a", toggle(LayerTarget::layer(id(5))))}),
     ProfileError::invalidActionTarget("Base")},
};

// Makes one test per table entry and names it after the entry's text without spaces and
// punctuation: "tap window 80" becomes "tapwindow80". Google Test needs these names to be unique,
// so two texts must differ in more than spacing or punctuation.
INSTANTIATE_TEST_SUITE_P(Rules, ProfileValidation, ::testing::ValuesIn(ruleCases), [](const auto& testInfo) {
    std::string name;
    for (const char c : std::string_view(testInfo.param.what)) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return name;
});

// Each text is checked in full, because the layer name, key or number is inserted into it.
TEST(ProfileError, HasItsTextsAndSuggestions) {
    struct Case {
        ProfileError error;
        const char* description;
        const char* suggestion;
    };
    const Case cases[] = {
        {ProfileError::tooManyLayers(7), "This profile has 7 triggered layers. Profiles can have up to 6.",
         "Remove a layer or split this setup into more than one profile."},
        {ProfileError::invalidBaseLayerCount(0), "This profile needs exactly one base layer. It currently has 0.",
         shared},
        {ProfileError::invalidTapThreshold(79), "The tap window must be between 80 and 500 ms.", shared},
        {ProfileError::unknownTriggerKey("Nav"), "Layer “Nav” has an unsupported trigger key.", shared},
        {ProfileError::unknownSourceKey("Nav", "Nope"), "Layer “Nav” uses an unsupported source key: Nope.", shared},
        {ProfileError::unknownDestinationKey("Nav", "X"), "Layer “Nav” uses an unsupported destination key: X.",
         shared},
        {ProfileError::invalidActionTarget("Nav"),
         "Layer “Nav” has an invalid action target. Check its layer, app, file, link, or Shortcut mapping.", shared},
        {ProfileError::duplicateLayerIDs(), "This profile contains duplicate layers and cannot be imported.", shared},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.description(), c.description);
        // what() returns a C string, so it needs a comparison by content; EXPECT_EQ would compare
        // the pointers.
        EXPECT_STREQ(c.error.what(), c.description);
        EXPECT_EQ(c.error.recoverySuggestion(), c.suggestion);
    }
    // A large number must appear as plain digits, without a separator such as in 12,345.
    EXPECT_EQ(ProfileError::invalidBaseLayerCount(12345).description(),
              "This profile needs exactly one base layer. It currently has 12345.");
    // Errors of the same kind are equal only if their details match too. The rule cases above
    // depend on this, since they compare whole errors.
    EXPECT_NE(ProfileError::unknownTriggerKey("A"), ProfileError::unknownTriggerKey("B"));
    EXPECT_NE(ProfileError::tooManyLayers(7), ProfileError::tooManyLayers(8));
}

// A stored key may be any text: its description keeps the whole message
// (a NUL inside it included) and shows at most 200 characters of it.
TEST(ProfileError, EchoesAStoredKeyWholeButShortened) {
    using namespace std::string_literals;
    // The s suffix builds the string from the literal's full length. Without it the key would end
    // at the NUL and be just "a".
    const ProfileError withNul = ProfileError::unknownSourceKey("Nav", "a\0b"s);
    EXPECT_EQ(withNul.description(), "Layer “Nav” uses an unsupported source key: a\0b."s);
    EXPECT_EQ(withNul.message(), withNul.description());

    // Exactly 200 characters is the longest key shown in full, with no ellipsis.
    const std::string exact(200, 'k');
    EXPECT_EQ(ProfileError::unknownDestinationKey("Nav", exact).description(),
              "Layer “Nav” uses an unsupported destination key: " + exact + ".");
    // 50 MB of "é": 199 of them and an ellipsis; the key itself stays whole.
    std::string huge;
    // Each "é" takes two bytes, so a limit counted in bytes would show a different number of them
    // and fail the comparison below.
    for (int i = 0; i < 25'000'000; ++i) huge += "é";
    const ProfileError shortened = ProfileError::unknownSourceKey("Nav", huge);
    // The ellipsis counts towards the 200 characters, which leaves room for 199 of the key's own.
    std::string shown;
    for (int i = 0; i < 199; ++i) shown += "é";
    EXPECT_EQ(shortened.description(), "Layer “Nav” uses an unsupported source key: " + shown + "….");
    // Comparing sizes is enough to show that nothing was cut, and it keeps a failure from printing
    // the whole key.
    EXPECT_EQ(shortened.key().size(), huge.size());
}

// A profile whose base layer maps Caps Lock while the Navigation layer is triggered by it.
class Conflicts : public ::testing::Test {
protected:
    // The tests rely on these positions: layers[0] is the base layer with id(0), layers[1] is
    // Navigation with id(1). Google Test builds a new fixture for each test, so a test may change
    // the profile without affecting the others. The mapping of "a" is there as one that conflicts
    // with no trigger.
    Conflicts() {
        Layer base = baseLayer();
        base.mappings = {{"capsLock", sendKey("escape")}, {"a", sendKey("b")}};
        profile = profileWith({base, triggeredLayer("Navigation", 1, TriggerKey::capsLock())});
    }

    // Builds an expected conflict from layer numbers. The application comes last here so that it
    // can default to none, while in the struct it stands before the mapping.
    MappingReservationConflict conflict(std::string source, int mappingLayer, int triggerLayer, LayerMapping mapping,
                                        std::optional<std::string> application = std::nullopt) const {
        return {std::move(source), id(mappingLayer), id(triggerLayer), std::move(application), std::move(mapping)};
    }

    Profile profile;
};

TEST_F(Conflicts, AreFoundWithTheirMessages) {
    const auto conflicts = profile.mappingReservationConflicts();
    // Stops the test on a mismatch, because the next line reads the first element.
    ASSERT_EQ(conflicts, std::vector{conflict("capsLock", 0, 1, sendKey("escape"))});
    EXPECT_EQ(conflicts[0].message(profile),
              "Caps Lock activates “Navigation”. Clear its mapping in “Base”, or choose another trigger key.");

    // Moves the mapping from the layer into an override, so that the conflict found next can come
    // only from there.
    profile.layers[0].mappings.erase("capsLock");
    profile.layers[0].applications["com.apple.Safari"] =
        ApplicationOverride{"Safari", {{"CAPSLOCK", LayerMapping::blocked()}}, {}};
    const auto inOverride = profile.mappingReservationConflicts();
    // The conflict keeps the key as the profile spells it, "CAPSLOCK", although it matched the
    // trigger regardless of case. The message shows the key's display name instead, and the
    // override's name "Safari" rather than its bundle identifier.
    ASSERT_EQ(inOverride, std::vector{conflict("CAPSLOCK", 0, 1, LayerMapping::blocked(), "com.apple.Safari")});
    EXPECT_EQ(inOverride[0].message(profile),
              "Caps Lock activates “Navigation”. Clear its mapping in “Base” for Safari, "
              "or choose another trigger key.");
}

// A message is made from the profile passed to it, which need not contain what the conflict refers
// to.
TEST_F(Conflicts, MessagesFallBackForMissingLayersAndOverrides) {
    // No layer has number 42 or 43, so both names fall back to "Layer". With no override for
    // "com.missing" the part "for ..." is left out.
    const auto orphan = conflict("space", 42, 43, LayerMapping::blocked(), "com.missing");
    EXPECT_EQ(orphan.message(profile),
              "Space  ␣ activates “Layer”. Clear its mapping in “Layer”, or choose another trigger key.");
    // The key's name is looked up without regard to case, so "rightcommand" becomes "Right Super".
    // The unknown "zzz" below is shown as it is.
    EXPECT_EQ(conflict("rightcommand", 0, 1, LayerMapping::blocked(), "com.missing").message(profile),
              "Right Super activates “Navigation”. Clear its mapping in “Base”, or choose another trigger key.");
    EXPECT_EQ(conflict("zzz", 0, 1, LayerMapping::blocked()).message(profile),
              "zzz activates “Navigation”. Clear its mapping in “Base”, or choose another trigger key.");
}

// Navigation is triggered by Caps Lock and maps f18 itself, so it conflicts with its own trigger
// and appears as both the mapping and the trigger layer. The base layer's Caps Lock mapping is
// transparent and is not reported.
TEST_F(Conflicts, CountCapsLockAsF18AndExemptOnlyTransparent) {
    profile.layers[1].mappings = {{"f18", sendKey("a")}};
    profile.layers[0].mappings = {{"capsLock", LayerMapping::transparent()}};
    EXPECT_EQ(profile.mappingReservationConflicts(), std::vector{conflict("f18", 1, 1, sendKey("a"))});
}

// The maps are filled out of order on purpose, with "space" before "capsLock" and "b.app" before
// "a.app", so the expected order can't come from the order of writing.
TEST_F(Conflicts, AreOrderedByLayerThenOverrideThenKeyThenTriggerLayer) {
    Layer base = baseLayer();
    base.mappings = {
        {"space", LayerMapping::blocked()}, {"capsLock", LayerMapping::blocked()}, {"zzz", LayerMapping::blocked()}};
    base.applications = {{"b.app", ApplicationOverride{"B", {{"space", sendKey("a")}}, {}}},
                         {"a.app", ApplicationOverride{"A", {{"space", sendKey("c")}}, {}}}};
    // Needing Shift doesn't exempt this trigger: a plain mapping of space conflicts with it just
    // as with First. Its own "Space" mapping therefore conflicts with both layers.
    Layer second = triggeredLayer("Second", 2, TriggerKey::key("space"), {ModifierRequirement::shift});
    second.mappings = {{"Space", LayerMapping::blocked()}};
    Profile p = profileWith({base, triggeredLayer("First", 1, TriggerKey::key("space")), second,
                             triggeredLayer("Caps", 3, TriggerKey::capsLock())});
    // The key outranks the trigger layer: "capsLock" comes first though its trigger layer is
    // number 3. For one key the trigger layers follow the profile, 1 before 2. A layer's own
    // mappings precede its overrides, and those go by bundle identifier. "zzz" triggers nothing
    // and is absent.
    EXPECT_EQ(p.mappingReservationConflicts(), (std::vector{
                                                   conflict("capsLock", 0, 3, LayerMapping::blocked()),
                                                   conflict("space", 0, 1, LayerMapping::blocked()),
                                                   conflict("space", 0, 2, LayerMapping::blocked()),
                                                   conflict("space", 0, 1, sendKey("c"), "a.app"),
                                                   conflict("space", 0, 2, sendKey("c"), "a.app"),
                                                   conflict("space", 0, 1, sendKey("a"), "b.app"),
                                                   conflict("space", 0, 2, sendKey("a"), "b.app"),
                                                   conflict("Space", 2, 1, LayerMapping::blocked()),
                                                   conflict("Space", 2, 2, LayerMapping::blocked()),
                                               }));
}

// The starting profile already has the Caps Lock conflict. An edit is compared with the state
// before it, so a profile with an old conflict can still be edited elsewhere.
TEST_F(Conflicts, OnlyNewConflictsRefuseAnEdit) {
    const Profile before = profile;
    EXPECT_EQ(profile.firstNewReservationConflict(before), std::nullopt);

    Profile renamed = profile;
    // Changes a key that no layer is triggered by; the old conflict is still present but isn't
    // reported.
    renamed.layers[0].mappings["a"] = sendKey("c");
    EXPECT_EQ(renamed.firstNewReservationConflict(before), std::nullopt);

    Profile changedMapping = profile;
    // The mapping is part of a conflict's identity. Changing Caps Lock from escape to tab
    // therefore makes the conflict a new one, although key and layers are the same.
    changedMapping.layers[0].mappings["capsLock"] = sendKey("tab");
    EXPECT_EQ(changedMapping.firstNewReservationConflict(before), conflict("capsLock", 0, 1, sendKey("tab")));

    Profile added = profile;
    // The old conflict in the base layer comes first in the list, so the search has to pass over
    // it to reach this one.
    added.layers[1].mappings["f18"] = LayerMapping::blocked();
    const auto fresh = added.firstNewReservationConflict(before);
    // The optional must hold a value before it is dereferenced below.
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, conflict("f18", 1, 1, LayerMapping::blocked()));
    EXPECT_EQ(fresh->message(added),
              "F18 activates “Navigation”. Clear its mapping in “Navigation”, or choose another trigger key.");
}

// Keys are matched by code, not by name. Caps Lock and F18 share a code, so either name finds both
// layers, and the Shift that the second one requires plays no part. The left and right Command
// keys stay apart.
TEST(LayersActivated, MatchTriggerCodesIgnoringModifiers) {
    const Profile p = profileWith({baseLayer(), triggeredLayer("Caps", 1, TriggerKey::capsLock()),
                                   triggeredLayer("F18", 2, TriggerKey::key("f18"), {ModifierRequirement::shift}),
                                   triggeredLayer("Cmd", 3, TriggerKey::leftCommand()),
                                   triggeredLayer("Bad", 4, TriggerKey::key("bogus"))});
    const auto names = [&](std::string_view key) {
        std::vector<std::string> result;
        for (const Layer& layer : p.layersActivated(key)) result.push_back(layer.name);
        return result;
    };
    EXPECT_EQ(names("capsLock"), (std::vector<std::string>{"Caps", "F18"}));
    EXPECT_EQ(names("F18"), (std::vector<std::string>{"Caps", "F18"}));
    EXPECT_EQ(names("LEFTCOMMAND"), (std::vector<std::string>{"Cmd"}));
    EXPECT_TRUE(names("rightCommand").empty());
    // Layer "Bad" has this very name as its trigger, but an unknown key has no code and so matches
    // nothing.
    EXPECT_TRUE(names("bogus").empty());
    EXPECT_TRUE(names("a").empty());
}

// A pair needs the same key and the same modifiers, so S, which requires the left Shift, joins
// none. Three equal layers give three pairs, each with the earlier layer first: A with B, A with
// C, B with C. The triggers "a" and "A" are not paired here.
TEST(LayerPairsSharingTrigger, PairEveryEarlierLayerWithEveryLaterEqualOne) {
    const Profile p = profileWith(
        {baseLayer(), triggeredLayer("A", 1, TriggerKey::capsLock()), triggeredLayer("B", 2, TriggerKey::capsLock()),
         triggeredLayer("S", 3, TriggerKey::capsLock(), {ModifierRequirement::leftShift}),
         triggeredLayer("C", 4, TriggerKey::capsLock()), triggeredLayer("K", 5, TriggerKey::key("a")),
         triggeredLayer("k", 6, TriggerKey::key("A"))});
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [first, second] : p.layerPairsSharingTrigger()) pairs.emplace_back(first.name, second.name);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"A", "B"}, {"A", "C"}, {"B", "C"}}));
}

// Caps Lock reaches the engine as F18: a layer on each is one trigger twice.
TEST(LayerPairsSharingTrigger, CountCapsLockAndF18AsOneKey) {
    // Modifiers still separate the triggers once the keys count as one: the plain layers pair with
    // each other, the two with Shift likewise, and the one with Command stays alone. "F18" in
    // capitals is recognised as well, and F17 shows that a neighbouring key isn't drawn in.
    const Profile p =
        profileWith({baseLayer(), triggeredLayer("Caps", 1, TriggerKey::capsLock()),
                     triggeredLayer("F18", 2, TriggerKey::key("f18")),
                     triggeredLayer("Caps Shift", 3, TriggerKey::capsLock(), {ModifierRequirement::shift}),
                     triggeredLayer("F18 Shift", 4, TriggerKey::key("F18"), {ModifierRequirement::shift}),
                     triggeredLayer("F18 Command", 5, TriggerKey::key("f18"), {ModifierRequirement::command}),
                     triggeredLayer("F17", 6, TriggerKey::key("f17"))});
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [first, second] : p.layerPairsSharingTrigger()) pairs.emplace_back(first.name, second.name);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"Caps", "F18"}, {"Caps Shift", "F18 Shift"}}));
}

} // namespace
} // namespace lorvo
