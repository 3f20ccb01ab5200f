// SPDX-License-Identifier: MIT
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lorvo {
namespace {

using test::compact;
using test::compactText;
using test::decode;
using test::decodingError;
using test::id;

// Checks that profiles keep their content on the way to JSON and back, that malformed input is
// refused with an error that points to the field, and how equality, modifier requirements and raw
// enum texts behave. The golden test joins the two helpers: this one loads the stored text, and
// fullProfile builds the same profile in memory. They are compared in both directions, so a change
// to one needs the matching change to the other.
std::string readTestData(const std::string& name) {
    // Without the variable, the path is relative to the working directory, so the tests then have
    // to start in the folder that contains tests/data.
    const char* folder = std::getenv("LORVO_TEST_DATA");
    const std::string path = std::string(folder ? folder : "tests/data") + "/" + name;
    // Binary mode keeps line endings as they are stored, which a comparison byte for byte depends
    // on.
    std::ifstream file(path, std::ios::binary);
    // An ASSERT macro cannot be used in a function that returns a value. After a failure the
    // function goes on and returns empty text.
    EXPECT_TRUE(file) << "cannot read " << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One profile that uses every form of the profile JSON.
Profile fullProfile() {
    // The base layer covers the three simple kinds of mapping: transparent, blocked and a key with
    // modifiers.
    Layer base = test::baseLayer();
    base.mappings = {{"capsLock", LayerMapping::transparent()},
                     {"f19", LayerMapping::blocked()},
                     {"grave", test::sendKey("escape", {Modifier::command, Modifier::shift})}};

    // The curly quotes bring text beyond ASCII into the file.
    Layer navigation = test::triggeredLayer("Navigation “N”", 1, TriggerKey::capsLock());
    navigation.outputMode = LayerOutputMode::injectAndLayer;
    navigation.tapAction = Action::sendKey(KeyBinding{"escape", {}});
    // Each entry covers another form: h sends a key, t toggles the current layer, o names a layer
    // by identifier, and m, f, u and s hold an application, a file, a URL and a shortcut. The
    // application leaves its first field empty, and the file carries raw bytes.
    navigation.mappings = {
        {"h", test::sendKey("leftArrow")},
        {"t", LayerMapping::action(Action::toggleLayer(LayerTarget::current()))},
        {"o", LayerMapping::action(Action::oneShotLayer(LayerTarget::layer(id(2))))},
        {"m",
         LayerMapping::action(Action::macAction(MacAction::application({std::nullopt, "com.apple.mail", "Mail"})))},
        {"f",
         LayerMapping::action(Action::macAction(MacAction::file({id(7), Bytes{0xDE, 0xAD, 0xBE, 0xEF}, "Notes"})))},
        {"u", LayerMapping::action(Action::macAction(MacAction::url("https://example.com/a/b?q=1")))},
        {"s", LayerMapping::action(
                  Action::macAction(MacAction::shortcut({id(8), "8A3E2B52-1C4D-4E5F-9A6B-7C8D9E0F1A2B", "Focus"})))},
    };
    // Number 2 is the identifier of the Symbols layer built below, whose tap action in turn points
    // back to number 1, this layer.
    navigation.gestures = {{"left", LayerMapping::action(Action::toggleLayer(LayerTarget::layer(id(2))))}};
    // Safari has only mappings and Terminal only gestures, so each override also takes an empty
    // map through the trip.
    navigation.applications = {
        {"com.apple.Safari", ApplicationOverride{"Safari", {{"j", LayerMapping::transparent()}}, {}}},
        {"com.apple.Terminal", ApplicationOverride{"Terminal", {}, {{"up", test::sendKey("pageUp")}}}},
    };

    Layer symbols = test::triggeredLayer("Symbols", 2, TriggerKey::key("space"),
                                         {ModifierRequirement::leftShift, ModifierRequirement::command});
    symbols.outputMode = LayerOutputMode::inject;
    symbols.tapAction = Action::toggleLayer(LayerTarget::layer(id(1)));

    // A threshold of 250 differs from the helper's usual 200, so a value that was lost and
    // replaced by 200 would show.
    Profile profile = test::profileWith({base, navigation, symbols}, 250);
    // JSON allows a slash to be written bare or escaped, so the golden file settles which form is
    // used.
    profile.name = "Everything / All";
    return profile;
}

TEST(ProfileJson, WritesTheGoldenFileByteForByteAndReadsItBack) {
    const std::string golden = readTestData("model/full-profile.json");
    // The file ends with a line break, as every text file of the repository does.
    EXPECT_EQ(JsonText::encode(fullProfile().toJson()) + "\n", golden);
    // The text still has its final line break here, so the parser has to accept white space after
    // the value.
    EXPECT_EQ(decode<Profile>(golden), fullProfile());
}

TEST(ProfileJson, ReadsALayerWithOnlyItsRequiredKeys) {
    const auto layer = decode<Layer>(R"({"id":"00000000-0000-4000-8000-000000000000","name":"Base"})");
    // The helper's layer has the same identifier and name, so all its other fields show the
    // defaults for missing keys.
    EXPECT_EQ(layer, test::baseLayer());
    // The output mode is stored under "holdMode". It and the mappings are written even at their
    // defaults, while an empty trigger, tap action, applications and gestures are left out.
    EXPECT_EQ(
        compact(layer),
        compactText(R"({"holdMode":"layer","id":"00000000-0000-4000-8000-000000000000","mappings":{},"name":"Base"})"));
    // Null reads like a missing key. The "outputMode" entry is ignored: had it been read, the mode
    // would be inject and the layers would differ.
    const auto nulls = decode<Layer>(R"({"id":"00000000-0000-4000-8000-000000000000","name":"Base","trigger":null,
        "holdMode":null,"tapAction":null,"mappings":null,"applications":null,"gestures":null,"outputMode":"inject"})");
    EXPECT_EQ(nulls, test::baseLayer());
}

TEST(ProfileJson, WritesTriggersAndOverridesInTheirForms) {
    EXPECT_EQ(compact(LayerTrigger{TriggerKey::capsLock(), {}}), R"({"key":"capsLock"})");
    // Modifiers are written in the order given, and the line above shows that an empty list is
    // left out altogether.
    EXPECT_EQ(
        compact(LayerTrigger{TriggerKey::key("space"), {ModifierRequirement::leftShift, ModifierRequirement::command}}),
        R"({"key":"space","modifiers":["leftShift","command"]})");
    EXPECT_EQ(decode<LayerTrigger>(R"({"key":"space","modifiers":[]})"), (LayerTrigger{TriggerKey::key("space"), {}}));
    // Here the modifier key's name is matched without regard to letter case, and null modifiers
    // read as an empty list.
    EXPECT_EQ(decode<LayerTrigger>(R"({"key":"LEFTSHIFT","modifiers":null})"),
              (LayerTrigger{TriggerKey::leftShift(), {}}));

    // Gestures may be missing on reading but are written as an empty object. Mappings are
    // required, as a case in the next test shows.
    const auto override = decode<ApplicationOverride>(R"({"name":"Safari","mappings":{"j":{"type":"blocked"}}})");
    EXPECT_EQ(override, (ApplicationOverride{"Safari", {{"j", LayerMapping::blocked()}}, {}}));
    EXPECT_EQ(compact(override), R"({"gestures":{},"mappings":{"j":{"type":"blocked"}},"name":"Safari"})");
}

TEST(ProfileJson, RefusesMalformedValuesNamingTheField) {
    // Left without its closing brace on purpose: each case appends one more field and then closes
    // the object itself.
    const std::string layer = R"({"id":"00000000-0000-4000-8000-000000000000","name":"Base")";
    const auto profileWithLayer = [](const std::string& layerText) {
        return R"({"id":"00000010-0000-4000-8000-000000000000","name":"P","tapThresholdMilliseconds":200,"layers":[)" +
               layerText + "]}";
    };
    // Each row pairs an input with text that the error must contain. A name in quotes stands for a
    // key the message has to quote, and a form such as layers[0].trigger.modifiers[0] for the
    // place of the bad value, with list positions counted from 0 and map entries named by their
    // key.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"name":"P","layers":[],"tapThresholdMilliseconds":200})", "\"id\""},
        {R"({"id":"00000010-0000-4000-8000-000000000000","name":"P","layers":[]})", "\"tapThresholdMilliseconds\""},
        {R"({"id":"00000010-0000-4000-8000-000000000000","name":"P","layers":[],"tapThresholdMilliseconds":null})",
         "tapThresholdMilliseconds"},
        {R"({"id":"00000010-0000-4000-8000-000000000000","name":"P","layers":[],"tapThresholdMilliseconds":"200"})",
         "tapThresholdMilliseconds"},
        {R"({"id":"00000010-0000-4000-8000-000000000000","name":"P","layers":[],"tapThresholdMilliseconds":2.5})",
         "tapThresholdMilliseconds"},
        {R"({"id":"not-a-uuid","name":"P","layers":[],"tapThresholdMilliseconds":200})", "id"},
        {R"({"id":"00000010-0000-4000-8000-000000000000","name":7,"layers":[],"tapThresholdMilliseconds":200})",
         "name"},
        {R"({"id":"00000010-0000-4000-8000-000000000000","name":"P","layers":{},"tapThresholdMilliseconds":200})",
         "layers"},
        {profileWithLayer(layer + R"(,"holdMode":"Layer"})"), "layers[0].holdMode"},
        {profileWithLayer(layer + R"(,"trigger":{"modifiers":["shift"]}})"), "layers[0].trigger"},
        {profileWithLayer(layer + R"(,"trigger":{"key":"a","modifiers":["Shift"]}})"),
         "layers[0].trigger.modifiers[0]"},
        {profileWithLayer(layer + R"(,"trigger":"capsLock"})"), "layers[0].trigger"},
        {profileWithLayer(layer + R"(,"mappings":{"h":{"type":"nope"}}})"), "Unknown action type"},
        {profileWithLayer(layer + R"(,"mappings":{"h":{"type":"toggleLayer","target":"Current"}}})"),
         "Invalid layer target: Current"},
        {profileWithLayer(layer + R"(,"mappings":{"h":"a"}})"), "layers[0].mappings.h"},
        {profileWithLayer(layer + R"(,"applications":{"com.a":{"name":"A"}}})"), "\"mappings\""},
        {profileWithLayer(layer +
                          R"(,"gestures":{"up":{"type":"macAction","destination":{"url":{"_0":"x"},"file":{}}}}})"),
         "Invalid number of keys found, expected one."},
        {profileWithLayer(R"({"name":"Base"})"), "layers[0]"},
    };
    for (const auto& [input, needle] : cases) {
        const auto error = decodingError<Profile>(input);
        // The text may turn up in the message or in the path, since some errors are recognised by
        // their wording and others by their place.
        const bool named =
            error.description().find(needle) != std::string::npos || error.path().find(needle) != std::string::npos;
        EXPECT_TRUE(named) << input << "\n  → " << error.description() << " at " << error.path();
    }
}

TEST(ProfileJson, ReadsWhatValidationWouldRefuse) {
    // Reading checks the types and the required keys, not whether the values make sense, so an
    // empty layer list and a threshold of 0 get through.
    const auto profile = decode<Profile>(
        R"({"id":"00000010-0000-4000-8000-000000000000","name":"P","layers":[],"tapThresholdMilliseconds":0})");
    EXPECT_TRUE(profile.layers.empty());
    EXPECT_EQ(profile.tapThresholdMilliseconds, 0);
    // A mapping without a "type" reads as sending a key. Unknown key and gesture names are kept as
    // plain text.
    const auto odd = decode<Layer>(R"({"id":"00000000-0000-4000-8000-000000000000","name":"B",
        "mappings":{"NotAKey":{"key":"alsoNot"}},"gestures":{"sideways":{"type":"blocked"}}})");
    EXPECT_EQ(odd.mappings.at("NotAKey"), test::sendKey("alsoNot"));
    EXPECT_TRUE(odd.gestures.at("sideways").isBlocked());
}

TEST(ProfileJson, ComparesLayersInOrderAndMapsAsMaps) {
    const Profile a = fullProfile();
    Profile reordered = a;
    // Only the order changes here, so the inequality shows that the position of a layer counts.
    std::swap(reordered.layers[1], reordered.layers[2]);
    EXPECT_NE(a, reordered);

    Layer first = test::baseLayer();
    first.mappings.emplace("a", test::sendKey("b"));
    first.mappings.emplace("c", test::sendKey("d"));
    Layer second = test::baseLayer();
    // The same two entries go in the other way round, which must make no difference to a map.
    second.mappings.emplace("c", test::sendKey("d"));
    second.mappings.emplace("a", test::sendKey("b"));
    EXPECT_EQ(first, second);

    const LayerTrigger shiftCommand{TriggerKey::key("space"),
                                    {ModifierRequirement::shift, ModifierRequirement::command}};
    const LayerTrigger commandShift{TriggerKey::key("space"),
                                    {ModifierRequirement::command, ModifierRequirement::shift}};
    // Modifiers form a list, so the same two in another order make a different trigger.
    EXPECT_NE(shiftCommand, commandShift);
    // TriggerKey::key keeps the letter case it is given, so these two names do not compare equal.
    EXPECT_NE((LayerTrigger{TriggerKey::key("space"), {}}), (LayerTrigger{TriggerKey::key("Space"), {}}));
    EXPECT_EQ(std::hash<LayerTrigger>{}(shiftCommand), std::hash<LayerTrigger>{}(LayerTrigger(shiftCommand)));
}

TEST(ModifierRequirement, IsMetByTheFamilyAndForSidedCasesTheDeviceBit) {
    using R = ModifierRequirement;
    struct Case {
        std::uint64_t flags;
        std::vector<R> met;
    };
    // Each value joins a family bit with bits for the side. 0x20004 is 0x20000 for Shift and 0x4
    // for the right key, so it meets shift and rightShift but not leftShift. 0x100018 has both
    // side bits, 0x8 and 0x10, beside the family bit 0x100000 and so meets all three Command
    // cases.
    const Case cases[] = {
        {0x20004, {R::shift, R::rightShift}},
        {0x2, {}}, // a device bit without its family bit meets nothing
        {0x800000, {R::function}},
        {0x100018, {R::command, R::leftCommand, R::rightCommand}},
        {0x42000, {R::control, R::rightControl}},
        {0x80020, {R::option, R::leftOption}},
        {0x40001 | 0x100008, {R::control, R::leftControl, R::command, R::leftCommand}},
    };
    for (const auto& c : cases) {
        // Every requirement is tried against each row, so those not listed in met must be refused.
        for (const R requirement : allCases<R>()) {
            const bool expected = std::find(c.met.begin(), c.met.end(), requirement) != c.met.end();
            EXPECT_EQ(isMet(requirement, EventFlags{c.flags}), expected) << rawValue(requirement) << " " << c.flags;
        }
    }
    // An empty list asks for nothing and is met even with no flags set.
    EXPECT_TRUE(isMet(std::vector<R>{}, EventFlags{}));
    // A list needs all its entries: 0x120000 holds 0x100000 for Command and 0x20000 for Shift,
    // while 0x20000 alone fails below.
    EXPECT_TRUE(isMet(std::vector<R>{R::shift, R::command}, EventFlags{0x120000}));
    EXPECT_FALSE(isMet(std::vector<R>{R::shift, R::command}, EventFlags{0x20000}));
}

TEST(RawEnums, ListTheirCasesInOrderAndMatchRawTextExactly) {
    // Shift, Control, Option and Command each have a general, a left and a right case, and
    // function stands alone: 4 × 3 + 1 = 13. It comes last, at index 12.
    EXPECT_EQ(allCases<ModifierRequirement>().size(), 13u);
    EXPECT_EQ(rawValue(allCases<ModifierRequirement>()[12]), "function");
    EXPECT_EQ(fromRawValue<LayerOutputMode>("injectAndLayer"), LayerOutputMode::injectAndLayer);
    // Raw texts are matched with their letter case, unlike the key names in the catalog.
    EXPECT_FALSE(fromRawValue<LayerOutputMode>("Layer"));
    EXPECT_FALSE(fromRawValue<ModifierRequirement>("Shift"));
    EXPECT_EQ(fromRawValue<Modifier>("function"), Modifier::function);
    EXPECT_FALSE(fromRawValue<Modifier>("cmd"));
    const auto gestures = allCases<TrackpadGesture>();
    std::vector<std::string_view> names;
    for (const auto gesture : gestures) names.push_back(rawValue(gesture));
    // Comparing lists fixes the order of the cases as well as their texts.
    EXPECT_EQ(names, (std::vector<std::string_view>{"up", "down", "left", "right"}));
    EXPECT_FALSE(fromRawValue<TrackpadGesture>("Up"));
    // The JSON form of an enum is its raw text, checked here for reading and below for writing.
    EXPECT_EQ(enumFromJson<TrackpadGesture>(JsonReader(Json("left"))), TrackpadGesture::left);
    EXPECT_EQ(toJson(TrackpadGesture::down), Json("down"));
}

} // namespace
} // namespace lorvo
