// SPDX-License-Identifier: MIT
#include "EditingTestSupport.h"
#include "editing/AppModel.h"
#include "platform/sim/SimFilePanels.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Checks how AppModel reads and edits the key mappings and swipes of the selected layer, or of the
// application override selected in it. A test picks a target, sends an edit through the model and
// reads the profile back from the store, so it sees what was really written. Other tests cover the
// undo step an edit leaves, the refusal of new mappings on trigger keys, and the entries a layer
// takes from those below it. Two tables run the refusal and inheritance rules case by case.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }
// A transparent entry lets a lower layer's entry show, while a blocked one is an entry in its own
// right. Over a base that maps a to x, the layers above inherit x in the first case and the
// blocked entry in the second.
const LayerMapping transparent = LayerMapping::transparent();
const LayerMapping blocked = LayerMapping::blocked();

// Layer::make supplies the id; the name, trigger and mappings are then replaced. Tests select a
// layer by that id, so two layers built here must not share one.
Layer layerOn(const std::string& name, TriggerKey key, Mappings mappings = {}) {
    Layer layer = Layer::make(1);
    layer.name = name;
    layer.trigger = LayerTrigger{std::move(key), {}};
    layer.mappings = std::move(mappings);
    return layer;
}

// Base, Nav on Caps Lock, Symbols on Right Alt.
Profile editedProfile() {
    Profile profile = baseOnlyProfile("Work");
    profile.tapThresholdMilliseconds = 200;
    profile.layers.push_back(layerOn("Nav", TriggerKey::capsLock()));
    profile.layers.push_back(layerOn("Symbols", TriggerKey::rightOption()));
    // Symbols alone has a Firefox override, and it starts out empty. Selecting Firefox on Nav
    // therefore points at an override that does not exist, which one test relies on.
    profile.layers[2].applications.emplace("org.mozilla.firefox", ApplicationOverride{"Firefox", {}, {}});
    return profile;
}

class MappingEditingTest : public ::testing::Test {
protected:
    // The default argument lets gtest build the fixture without arguments, while a derived fixture
    // passes its own starting profile.
    explicit MappingEditingTest(Profile profile = editedProfile()) : controller(libraryOf({std::move(profile)})) {}

    Profile current() { return controller.store.manualProfile(); }
    // Turns an index into the layer's id, which is what the model keeps. The application is set on
    // each call, so leaving it out drops an override chosen earlier and edits go to the layer's
    // own set again.
    void select(std::size_t layer, std::optional<std::string> application = std::nullopt) {
        model.setSelectedLayerID(current().layers.at(layer).id);
        model.setSelectedApplicationID(std::move(application));
    }
    // setCurrentMappings replaces the whole set, so the current entries are read first and sent
    // back with the one change; sending just the new key would drop the others. No mapping means
    // the key is erased.
    void setMapping(const std::string& key, std::optional<LayerMapping> mapping) {
        Mappings mappings = model.currentMappings();
        if (mapping) {
            mappings.insert_or_assign(key, *mapping);
        } else {
            mappings.erase(key);
        }
        model.setCurrentMappings(std::move(mappings));
    }

    // Members are built in this order and destroyed in reverse. The model is given the three above
    // it, so it has to come last.
    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model{controller, desktop.platform(panels)};
};

TEST_F(MappingEditingTest, EditsTheLayerOrTheSelectedOverrideAsOneStep) {
    select(2);
    setMapping("h", send("leftArrow"));
    EXPECT_EQ(current().layers[2].mappings, (Mappings{{"h", send("leftArrow")}}));
    EXPECT_EQ(model.edits().undoActionName(), "Edit Profile");

    select(2, "org.mozilla.firefox");
    EXPECT_TRUE(model.currentMappings().empty()) << "the override's own set";
    setMapping("h", blocked);
    EXPECT_EQ(current().layers[2].applications.at("org.mozilla.firefox").mappings, (Mappings{{"h", blocked}}));
    EXPECT_EQ(current().layers[2].mappings, (Mappings{{"h", send("leftArrow")}})) << "the layer's own set stays";

    // An override that is not there is never made by editing.
    select(1, "org.mozilla.firefox");
    // With no override to hold it, the mapping is dropped. The undo count of 2 below shows that it
    // did not land in Nav's own set instead.
    setMapping("j", send("downArrow"));
    EXPECT_TRUE(model.currentMappings().empty());
    EXPECT_TRUE(current().layers[1].applications.empty());
    EXPECT_EQ(model.edits().undoCount(), 2u);

    model.edits().undo();
    EXPECT_TRUE(current().layers[2].applications.at("org.mozilla.firefox").mappings.empty());
}

// With no layer selected, or an id that no layer has, the index falls back to 0. The first half
// writes through that fallback and the second reads through it, so both must agree on the layer.
TEST_F(MappingEditingTest, AStaleOrMissingLayerSelectionEditsTheFirstLayer) {
    model.setSelectedLayerID(std::nullopt);
    setMapping("a", send("b"));
    EXPECT_EQ(current().layers[0].mappings, (Mappings{{"a", send("b")}}));
    model.setSelectedLayerID(UUID::random());
    EXPECT_EQ(model.selectedLayerIndex(), 0u);
    EXPECT_EQ(model.currentMappings(), (Mappings{{"a", send("b")}}));
}

TEST_F(MappingEditingTest, UnknownKeysAndGesturesChangeNothing) {
    // Nav has a trigger and so may hold swipes; the refusal below comes from the name “sideways”
    // and not from the layer.
    select(1);
    const Profile before = current();
    setMapping("notAKey", send("a"));
    Mappings gestures{{"sideways", send("a")}};
    model.setCurrentGestures(gestures);
    EXPECT_FALSE(model.setMappings({{"notAKey", send("a")}}, "Paste Mappings"));
    EXPECT_EQ(current(), before);
    EXPECT_FALSE(model.edits().canUndo());
    EXPECT_FALSE(model.errorMessage());
}

// Base has no trigger, so its swipe is dropped. An override takes swipes when its layer has a
// trigger, as Symbols does.
TEST_F(MappingEditingTest, GesturesAreWrittenOnTriggeredLayersOnly) {
    select(0);
    model.setCurrentGestures({{"up", send("a")}});
    EXPECT_TRUE(current().layers[0].gestures.empty());
    select(2, "org.mozilla.firefox");
    model.setCurrentGestures({{"left", send("leftArrow")}});
    EXPECT_EQ(current().layers[2].applications.at("org.mozilla.firefox").gestures,
              (Mappings{{"left", send("leftArrow")}}));
    select(1);
    model.setCurrentGestures({{"up", send("upArrow")}});
    EXPECT_EQ(model.currentGestures(), (Mappings{{"up", send("upArrow")}}));
}

// False has two meanings in this test: the set was already in place, or the store refused the
// write. The error message tells them apart, since it is set for the second.
TEST_F(MappingEditingTest, SetMappingsCommitsUnderTheCallersNameOrReportsWhy) {
    select(1);
    EXPECT_FALSE(model.setMappings({}, "Clear Mappings")) << "the set already in place";
    EXPECT_FALSE(model.edits().canUndo());

    EXPECT_TRUE(model.setMappings({{"a", send("b")}, {"s", transparent}}, "Paste Mappings"));
    EXPECT_EQ(model.edits().undoMenuItemTitle(), "Undo Paste Mappings");

    controller.store.failCommits = true;
    // The failed commit must leave the earlier step alone and end the edit. A session that still
    // counted as editing would take later outside changes for its own.
    EXPECT_FALSE(model.setMappings({}, "Clear Mappings"));
    EXPECT_EQ(model.errorMessage(), "Lorvo could not save the mappings or their history.");
    EXPECT_EQ(model.edits().undoCount(), 1u);
    EXPECT_FALSE(model.edits().isEditing());
    controller.store.failCommits = false;

    // Undo writes to the store as well, so commits have to work again before this line.
    model.edits().undo();
    EXPECT_TRUE(current().layers[1].mappings.empty());
}

// Names are compared character by character and not by the number in them: f10 comes before f2
// because 1 has a lower code than 2.
TEST_F(MappingEditingTest, SortedMappingsCompareCharacterCodes) {
    select(2);
    model.setCurrentMappings({{"f2", send("a")}, {"a", send("a")}, {"f10", send("a")}, {"leftArrow", send("a")}});
    std::vector<std::string> keys;
    for (const auto& [key, mapping] : model.sortedCurrentMappings()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "f10", "f2", "leftArrow"}));
}

// A new mapping on a layer's trigger key is refused with the first new
// conflict's message, in the conflicts' order.
struct ReservationCase {
    const char* what;
    std::size_t layer;
    std::optional<std::string> application;
    Mappings mappings;
    std::optional<std::string> message;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test besides the one MappingEditingTest already has.
class ReservationTest : public MappingEditingTest, public ::testing::WithParamInterface<ReservationCase> {};

TEST_P(ReservationTest, RefusesOnlyWhatTheEditIntroduces) {
    const ReservationCase& given = GetParam();
    select(given.layer, given.application);
    const Profile before = current();
    const bool written = model.setMappings(given.mappings, "Paste Mappings");
    EXPECT_EQ(model.errorMessage(), given.message);
    EXPECT_EQ(written, !given.message.has_value());
    if (given.message) {
        EXPECT_EQ(current(), before);
    }
}

// F18 counts as Nav's trigger just like Caps Lock, so mapping it conflicts even inside Nav. A
// blocked entry conflicts too, while a transparent one is accepted. With two conflicts, f18 sorts
// before rightOption, so the message names F18 although the table gives it second. The cases are
// named Case0, Case1 and so on because gtest allows no spaces in a test name, which rules out the
// descriptions.
INSTANTIATE_TEST_SUITE_P(
    Table, ReservationTest,
    ::testing::Values(
        ReservationCase{"F18 in the Caps Lock layer itself",
                        1,
                        std::nullopt,
                        {{"f18", send("a")}},
                        "F18 activates “Nav”. Clear its mapping in “Nav”, or choose another trigger key."},
        ReservationCase{"Caps Lock in an override",
                        2,
                        "org.mozilla.firefox",
                        {{"capsLock", send("a")}},
                        "Caps Lock activates “Nav”. Clear its mapping in “Symbols” for Firefox, or choose another "
                        "trigger key."},
        ReservationCase{"a blocked modifier trigger",
                        0,
                        std::nullopt,
                        {{"rightOption", blocked}},
                        "Right Alt activates “Symbols”. Clear its mapping in “Base”, or choose another trigger "
                        "key."},
        ReservationCase{"two conflicts: the first key in text order",
                        0,
                        std::nullopt,
                        {{"rightOption", send("a")}, {"f18", send("a")}},
                        "F18 activates “Nav”. Clear its mapping in “Base”, or choose another trigger key."},
        ReservationCase{"transparent on a trigger key", 1, std::nullopt, {{"capsLock", transparent}}, std::nullopt},
        ReservationCase{"an ordinary key", 1, std::nullopt, {{"a", send("b")}}, std::nullopt}),
    [](const auto& testInfo) { return "Case" + std::to_string(testInfo.index); });

// An imported profile may already map two trigger keys.
Profile profileWithTwoConflicts() {
    Profile profile = editedProfile();
    profile.layers[0].mappings = {{"f18", send("a")}, {"rightOption", send("b")}};
    return profile;
}

class ExistingConflictTest : public MappingEditingTest {
protected:
    ExistingConflictTest() : MappingEditingTest(profileWithTwoConflicts()) {}
};

TEST_F(ExistingConflictTest, ConflictsTheProfileAlreadyHasNeverBlockAnEdit) {
    ASSERT_EQ(current().mappingReservationConflicts().size(), 2u);
    select(0);
    // The set sent to the model carries both old conflicts along with j. It passes because the
    // check looks for conflicts the stored profile does not have yet, not for conflicts as such.
    setMapping("j", send("downArrow"));
    EXPECT_FALSE(model.errorMessage());
    EXPECT_EQ(current().layers[0].mappings.at("j"), send("downArrow"));
    select(1);
    setMapping("h", send("leftArrow"));
    EXPECT_FALSE(model.errorMessage());
    model.saveProfile(current());
    EXPECT_FALSE(model.errorMessage()) << "saving it unchanged";

    // Changing what a conflict maps makes it a new conflict.
    select(0);
    // The stored conflict maps f18 to a, so the same key mapped to c does not match it. The
    // refusal leaves a in the store, and the next call starts from that set.
    setMapping("f18", send("c"));
    EXPECT_EQ(model.errorMessage(), "F18 activates “Nav”. Clear its mapping in “Base”, or choose another trigger key.");
    EXPECT_EQ(current().layers[0].mappings.at("f18"), send("a"));
    // Removing one is fine.
    setMapping("f18", std::nullopt);
    // The set written here still holds the conflict on rightOption, which was there before and so
    // does not stop the removal.
    EXPECT_FALSE(current().layers[0].mappings.contains("f18"));
}

TEST_F(MappingEditingTest, TriggerReservationMessageNamesEveryLayerTheKeyActivates) {
    EXPECT_EQ(model.triggerReservationMessage("capsLock"),
              "This key activates “Nav”. Choose another trigger key to assign a mapping here.");
    EXPECT_EQ(model.triggerReservationMessage("F18"), model.triggerReservationMessage("capsLock"));
    EXPECT_EQ(model.triggerReservationMessage("a"), std::nullopt);
    EXPECT_EQ(model.triggerReservationMessage("notAKey"), std::nullopt);

    Profile profile = current();
    // Symbols moves to Caps Lock with Shift, and the key now counts for both layers: a required
    // modifier does not free it. The message names them in layer order.
    profile.layers[2].trigger = LayerTrigger{TriggerKey::capsLock(), {ModifierRequirement::shift}};
    ASSERT_TRUE(controller.store.save(profile));
    EXPECT_EQ(model.triggerReservationMessage("capsLock"),
              "This key activates “Nav”, “Symbols”. Choose another trigger key to assign a mapping here.");
}

TEST_F(MappingEditingTest, ClearingAnOverridesKeysUsesTheLayersDefaultsAgain) {
    Profile profile = current();
    // The key a is mapped in both sets, to x in the layer and to y in the override, so the test
    // can tell which one was cleared. The key b is not selected and has to survive.
    profile.layers[2].mappings = {{"a", send("x")}};
    profile.layers[2].applications.at("org.mozilla.firefox").mappings = {{"a", send("y")}, {"b", send("z")}};
    ASSERT_TRUE(controller.store.save(profile));
    select(2, "org.mozilla.firefox");
    model.setSelectedKeys({"a"});
    model.clearSelectedMappings();
    EXPECT_EQ(current().layers[2].applications.at("org.mozilla.firefox").mappings, (Mappings{{"b", send("z")}}));
    EXPECT_EQ(current().layers[2].mappings, (Mappings{{"a", send("x")}}));
    EXPECT_EQ(model.edits().undoActionName(), "Use Default Mappings");
    EXPECT_EQ(model.selectedKeys(), (std::set<std::string>{"a"})) << "the selection stays";

    select(2);
    model.setSelectedKeys({"a"});
    model.clearSelectedMappings();
    EXPECT_TRUE(current().layers[2].mappings.empty());
    EXPECT_EQ(model.edits().undoActionName(), "Clear Mappings");
}

// The inherited entries: layer 0 is the base layer, layers 1 and 2 have
// triggers, and application P has an override in every layer.
struct InheritedCase {
    const char* what;
    // The fields ending in P hold the overrides of application P in layers 1 and 2. The base
    // layer's override is empty in all cases, so it has no field.
    Mappings base, layer1, layer1P, layer2, layer2P;
    std::size_t selected;
    bool applicationP;
    // Keys that the selected set maps itself are absent, even when lower layers map them too.
    Mappings expected;
};

class InheritedTest : public ::testing::TestWithParam<InheritedCase> {};

TEST_P(InheritedTest, ShowsWhatLowerLayersGive) {
    const InheritedCase& given = GetParam();
    Profile profile = baseOnlyProfile("Work");
    profile.layers[0].mappings = given.base;
    profile.layers.push_back(layerOn("One", TriggerKey::capsLock(), given.layer1));
    profile.layers.push_back(layerOn("Two", TriggerKey::rightOption(), given.layer2));
    profile.layers[0].applications.emplace("P", ApplicationOverride{"P", {}, {}});
    profile.layers[1].applications.emplace("P", ApplicationOverride{"P", given.layer1P, {}});
    profile.layers[2].applications.emplace("P", ApplicationOverride{"P", given.layer2P, {}});
    TestController controller(libraryOf({profile}));
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model(controller, desktop.platform(panels));
    model.setSelectedLayerID(profile.layers[given.selected].id);
    if (given.applicationP) model.setSelectedApplicationID("P");
    EXPECT_EQ(model.inheritedMappings(), given.expected);
}

const LayerMapping X = send("x");
const LayerMapping Y = send("y");

// With P selected, a lower layer's override goes before its own entry. If layer 1 maps a to Y and
// its override makes a transparent, P gets what the base has, here nothing, and not Y. The
// selected layer's own set is taken as it stands: with a transparent there, its override shows the
// transparent entry and not the base's X.
INSTANTIATE_TEST_SUITE_P(
    Table, InheritedTest,
    ::testing::Values(
        InheritedCase{"first layer, no application: nothing", {{"a", X}}, {}, {}, {}, {}, 0, false, {}},
        InheritedCase{"first layer with an application: its own entries the override leaves",
                      {{"a", X}, {"b", Y}},
                      {},
                      {},
                      {},
                      {},
                      0,
                      true,
                      {{"a", X}, {"b", Y}}},
        InheritedCase{"a transparent layer between keeps the lower entry",
                      {{"a", X}},
                      {{"a", transparent}},
                      {},
                      {},
                      {},
                      2,
                      false,
                      {{"a", X}}},
        InheritedCase{
            "a blocked entry is inherited", {{"a", X}}, {{"a", blocked}}, {}, {}, {}, 2, false, {{"a", blocked}}},
        InheritedCase{"the nearest lower layer wins", {{"a", X}}, {{"a", Y}}, {}, {}, {}, 2, false, {{"a", Y}}},
        InheritedCase{"a key the current set maps is not inherited", {{"a", X}}, {{"a", Y}}, {}, {}, {}, 1, false, {}},
        InheritedCase{
            "once the layer's entry is gone the base shows", {{"a", X}}, {}, {}, {}, {}, 1, false, {{"a", X}}},
        InheritedCase{"a transparent override lets the base through for P",
                      {},
                      {{"a", Y}},
                      {{"a", transparent}},
                      {},
                      {},
                      2,
                      true,
                      {}},
        InheritedCase{
            "without P the layer's entry shows", {}, {{"a", Y}}, {{"a", transparent}}, {}, {}, 2, false, {{"a", Y}}},
        InheritedCase{"the selected layer's own transparent entry shows through its override",
                      {{"a", X}},
                      {},
                      {},
                      {{"a", transparent}},
                      {},
                      2,
                      true,
                      {{"a", transparent}}},
        InheritedCase{"a key the override maps is never inherited",
                      {{"a", X}},
                      {},
                      {},
                      {{"a", Y}},
                      {{"a", transparent}},
                      2,
                      true,
                      {}},
        InheritedCase{"layers above the selected one never contribute", {}, {}, {}, {{"a", Y}}, {}, 1, false, {}}),
    [](const auto& testInfo) { return "Case" + std::to_string(testInfo.index); });

// A stored base layer with swipes, which validation would refuse today but an
// older store may hold.
Profile profileWithBaseSwipes() {
    Profile profile = editedProfile();
    profile.layers[0].gestures = {{"up", send("a")}};
    profile.layers[1].gestures = {{"down", send("b")}};
    return profile;
}

class BaseSwipesTest : public MappingEditingTest {
protected:
    BaseSwipesTest() : MappingEditingTest(profileWithBaseSwipes()) {}
};

TEST_F(BaseSwipesTest, OnlyTriggeredLayersBelowGiveSwipes) {
    select(0);
    EXPECT_EQ(model.currentGestures(), (Mappings{{"up", send("a")}})) << "still read, never written";
    model.setCurrentGestures({});
    EXPECT_EQ(current().layers[0].gestures.size(), 1u);
    select(2);
    // Symbols has two layers below it: Nav gives down, and the base's up is left out because the
    // base has no trigger. Below Nav there is just the base, so nothing is left to inherit.
    EXPECT_EQ(model.inheritedGestures(), (Mappings{{"down", send("b")}}));
    select(1);
    EXPECT_TRUE(model.inheritedGestures().empty());
}

} // namespace
} // namespace lorvo::testing
