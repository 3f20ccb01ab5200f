// SPDX-License-Identifier: MIT
#include "storage/ProfileHistoryChange.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace lorvo {
namespace {

// Edits copies of the Stacked preset and checks the list of differences that
// ProfileHistoryChange::changes returns, in content and in order. The table of cases feeds one
// parameterized test: a case mutates the copy, changes compares it with the preset, and rowsOf
// turns layer UUIDs into names so that whole lists can be compared. Layers are matched by id, so
// the edits must work on copies that keep the preset's ids. The separate tests after the table
// look at what the rows leave out, such as layerID and gesture, and at the texts that describe
// gives for actions.
LayerMapping sendKey(std::string key, std::vector<Modifier> modifiers = {}) {
    return LayerMapping::action(Action::sendKey(KeyBinding{std::move(key), std::move(modifiers)}));
}

// The fields a reader sees first, the layer scope of the id written as the layer's name
// ("Move/key/h") so that expectations stay readable.
struct Row {
    // Starts with a layer name where the change's id started with that layer's UUID; ids such as
    // "profile/name" match no layer and stay as they are.
    std::string id;
    std::string title;
    std::string before;
    std::string after;

    // Lets EXPECT_EQ compare whole vectors, so an extra, missing or misplaced row fails a case.
    friend bool operator==(const Row&, const Row&) = default;
    // GoogleTest prints rows through this operator when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const Row& row) {
        return out << row.id << " | " << row.title << " | " << row.before << " | " << row.after;
    }
};

// Needs both versions because a removed layer exists only in the old one and an added layer only
// in the new one.
std::vector<Row> rowsOf(const std::vector<ProfileHistoryChange>& changes, const Profile& from, const Profile& to) {
    std::vector<Row> rows;
    for (const auto& change : changes) {
        std::string id = change.id;
        // The new version goes first, so a renamed layer appears under its new name: Move renamed
        // to Arrows gives "Arrows/name". Once the UUID is replaced, the id no longer starts with
        // it, and the pass over the old version leaves it alone.
        for (const Profile* profile : {&to, &from}) {
            for (const Layer& layer : profile->layers) {
                const std::string scope = layer.id.uuidString();
                if (id.starts_with(scope)) id = layer.name + id.substr(scope.size());
            }
        }
        rows.push_back({id, change.title, change.before, change.after});
    }
    return rows;
}

// Returns a reference to the shared preset, so tests copy it before editing. Layer indexes in the
// tests follow this order: 0 is Base, 1 is Move, 2 is Select.
const Profile& stacked() { return Profile::stackedPreset(); } // Base, Move (Caps Lock), Select (Left Shift + Caps Lock)

// One edit of the preset and the complete list of rows it must give.
struct ComparisonCase {
    // Becomes part of the GoogleTest name without conversion, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(Profile&)> change; // turns a copy of the Stacked profile into the second version
    std::vector<Row> expected;
};

// Fills a layer with one key, one gesture and one application override that has a key and a
// gesture of its own. Adding it must give a row for each of these besides the existence row, six
// in total.
Layer layerWithEverything() {
    Layer layer = Layer::make(3);
    layer.name = "Apps";
    layer.mappings.emplace("b", LayerMapping::blocked());
    layer.gestures.emplace("down", sendKey("pageDown"));
    layer.applications.emplace(
        "com.apple.Safari",
        ApplicationOverride{"Safari", {{"a", LayerMapping::transparent()}}, {{"left", sendKey("leftArrow")}}});
    return layer;
}

// Rows for the profile come before rows for layers. Layers of the new version follow in their new
// order, and removed layers come last.
std::vector<ComparisonCase> comparisonCases() {
    return {
        {"nothing", [](Profile&) {}, {}},
        {"tapWindow",
         [](Profile& p) { p.tapThresholdMilliseconds = 250; },
         {{"profile/timing", "Tap window", "200 ms", "250 ms"}}},
        {"profileName",
         [](Profile& p) { p.name = "Stacked copy"; },
         {{"profile/name", "Profile name", "Stacked", "Stacked copy"}}},
        {"swappedLayers",
         [](Profile& p) { std::swap(p.layers[1], p.layers[2]); },
         {{"profile/order", "Layer priority", "Base → Move → Select", "Base → Select → Move"}}},
        {"appendedLayer",
         [](Profile& p) { p.layers.push_back(layerWithEverything()); },
         {{"Apps/existence", "Add layer", "Not present", "Apps"},
          {"Apps/app/com.apple.Safari", "Safari overrides", "Not present", "Safari"},
          {"Apps/app/com.apple.Safari/gesture/left", "Safari · Swipe left", "Use Default", "←"},
          {"Apps/app/com.apple.Safari/a", "Safari · A", "Use Default", "Pass through"},
          {"Apps/gesture/down", "Swipe down", "No direct mapping", "⇟"},
          {"Apps/key/b", "B", "No direct mapping", "Block key"}}},
        {"removedLayer",
         [](Profile& p) {
             // Select moves from index 2 to index 1 here, so the next line edits Select, not Move.
             // Its row comes before those of the removed layer.
             p.layers.erase(p.layers.begin() + 1);
             p.layers[1].mappings.erase("w");
         },
         {{"Select/key/w", "W", "⌥⇧→", "No direct mapping"},
          {"Move/existence", "Remove layer", "Move", "Not present"},
          {"Move/key/h", "H", "←", "No direct mapping"},
          {"Move/key/j", "J", "↓", "No direct mapping"},
          {"Move/key/k", "K", "↑", "No direct mapping"},
          {"Move/key/l", "L", "→", "No direct mapping"}}},
        {"removedAndAddedLayersAloneGiveNoOrderRow",
         [](Profile& p) {
             // Turns Base, Move, Select into Base, Layer 4, Select. Base and Select exist in both
             // versions and keep their relative order, so no "Layer priority" row is expected.
             p.layers.erase(p.layers.begin() + 1);
             // Index 1 is Select only between the erase and the insert; after the insert it would
             // be the new layer.
             p.layers[1].mappings.clear();
             p.layers.insert(p.layers.begin() + 1, Layer::make(4));
         },
         {{"Layer 4/existence", "Add layer", "Not present", "Layer 4"},
          {"Select/key/b", "B", "⌥⇧←", "No direct mapping"},
          {"Select/key/h", "H", "⇧←", "No direct mapping"},
          {"Select/key/j", "J", "⇧↓", "No direct mapping"},
          {"Select/key/k", "K", "⇧↑", "No direct mapping"},
          {"Select/key/l", "L", "⇧→", "No direct mapping"},
          {"Select/key/w", "W", "⌥⇧→", "No direct mapping"},
          {"Move/existence", "Remove layer", "Move", "Not present"},
          {"Move/key/h", "H", "←", "No direct mapping"},
          {"Move/key/j", "J", "↓", "No direct mapping"},
          {"Move/key/k", "K", "↑", "No direct mapping"},
          {"Move/key/l", "L", "→", "No direct mapping"}}},
        {"triggers",
         [](Profile& p) {
             // A layer without a trigger is shown as "Base", whichever layer it is, so clearing
             // Move's trigger reads "⇪" to "Base".
             p.layers[1].trigger.reset();
             // Base is edited second but listed first, because rows follow the layer order and not
             // the order of the edits.
             p.layers[0].trigger = LayerTrigger{TriggerKey::rightCommand(), {ModifierRequirement::leftShift}};
         },
         {{"Base/trigger", "Trigger", "Base", "⇧L⌘R"}, {"Move/trigger", "Trigger", "⇪", "Base"}}},
        {"outputModes",
         [](Profile& p) {
             // Both modes set here share the text "Hyper shortcuts", so the two rows look the same
             // although the stored values differ.
             p.layers[1].outputMode = LayerOutputMode::inject;
             p.layers[2].outputMode = LayerOutputMode::injectAndLayer;
         },
         {{"Move/output", "Unmapped keys", "Normal keys", "Hyper shortcuts"},
          {"Select/output", "Unmapped keys", "Normal keys", "Hyper shortcuts"}}},
        {"tapActionsAndTheirTargets",
         [](Profile& p) {
             // A current target is written as "this layer", without looking up a name.
             p.layers[1].tapAction = Action::toggleLayer(LayerTarget::current());
             // A target given by id is shown by the name of the layer with that id, here Move.
             p.layers[2].tapAction = Action::oneShotLayer(LayerTarget::layer(p.layers[1].id));
             // No layer has this fresh id, so the text falls back to "Missing layer".
             p.layers[0].tapAction = Action::toggleLayer(LayerTarget::layer(UUID::random()));
         },
         {{"Base/tap", "Tap action", "None", "Toggle layer · Missing layer"},
          {"Move/tap", "Tap action", "⎋", "Toggle layer · this layer"},
          {"Select/tap", "Tap action", "None", "One-shot layer · Move"}}},
        {"keysInCodePointOrder",
         [](Profile& p) {
             Mappings& mappings = p.layers[0].mappings;
             // Inserted out of order, so the expected order has to come from sorting. Code points
             // put the capital in "Zed" (0x5A) before "a" (0x61), which an order that ignores case
             // would not do.
             for (const char* key : {"h", "downArrow", "capsLock", "b", "a", "Zed"})
                 mappings.emplace(key, LayerMapping::blocked());
         },
         {{"Base/key/Zed", "Zed", "No direct mapping", "Block key"},
          {"Base/key/a", "A", "No direct mapping", "Block key"},
          {"Base/key/b", "B", "No direct mapping", "Block key"},
          {"Base/key/capsLock", "Caps Lock", "No direct mapping", "Block key"},
          {"Base/key/downArrow", "Down Arrow  ↓", "No direct mapping", "Block key"},
          {"Base/key/h", "H", "No direct mapping", "Block key"}}},
        {"overridesBeforeGesturesBeforeKeys",
         [](Profile& p) {
             Layer& move = p.layers[1];
             // Move already maps h to the left arrow; emplace would keep that mapping and the row
             // for h would be missing.
             move.mappings.insert_or_assign("h", sendKey("home", {Modifier::command}));
             // Right is added before up, yet up is expected first. That is neither insertion order
             // nor alphabetical order, so gestures have an order of their own.
             move.gestures.emplace("right", LayerMapping::transparent());
             move.gestures.emplace("up", sendKey("upArrow"));
             // Firefox is added first and its name sorts before Mail, but the rows follow the
             // application ids, where "com.apple.mail" precedes "org.mozilla.firefox".
             move.applications.emplace("org.mozilla.firefox",
                                       ApplicationOverride{"Firefox", {{"j", LayerMapping::blocked()}}, {}});
             move.applications.emplace("com.apple.mail",
                                       ApplicationOverride{"Mail", {}, {{"down", LayerMapping::blocked()}}});
         },
         {{"Move/app/com.apple.mail", "Mail overrides", "Not present", "Mail"},
          {"Move/app/com.apple.mail/gesture/down", "Mail · Swipe down", "Use Default", "Block key"},
          {"Move/app/org.mozilla.firefox", "Firefox overrides", "Not present", "Firefox"},
          {"Move/app/org.mozilla.firefox/j", "Firefox · J", "Use Default", "Block key"},
          {"Move/gesture/up", "Swipe up", "No direct mapping", "↑"},
          {"Move/gesture/right", "Swipe right", "No direct mapping", "Pass through"},
          {"Move/key/h", "H", "←", "⌘↖"}}},
    };
}

// Adds no state to the fixture; a case brings its whole setup in its change function.
class Comparison : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(Comparison, ListsTheDifferencesInOrder) {
    // The copy keeps the preset's layer ids. With new ids, layers would show up as removed and
    // added instead of changed.
    Profile to = stacked();
    GetParam().change(to);
    EXPECT_EQ(rowsOf(ProfileHistoryChange::changes(stacked(), to), stacked(), to), GetParam().expected);
}

// Uses the case name as the test name suffix, which is why the names in the table contain no
// spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Comparison, ::testing::ValuesIn(comparisonCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Checks the optional fields that Row drops. The edits below give one profile row and five rows
// for the layer: its name, the override, the override's key, the gesture and the key.
TEST(ProfileHistoryChange, RowsCarryTheirLayerKeyApplicationAndGesture) {
    Profile to = stacked();
    to.name = "Renamed";
    to.layers[1].name = "Arrows";
    to.layers[1].mappings.insert_or_assign("h", LayerMapping::blocked());
    to.layers[1].gestures.emplace("left", LayerMapping::blocked());
    to.layers[1].applications.emplace("com.apple.Safari",
                                      ApplicationOverride{"Safari", {{"k", LayerMapping::blocked()}}, {}});
    const auto changes = ProfileHistoryChange::changes(stacked(), to);
    // Stops the test on a wrong count, since the checks below index into the list.
    ASSERT_EQ(changes.size(), 6u);

    EXPECT_EQ(changes[0].id, "profile/name");
    // A change to the profile as a whole belongs to no layer, so all of its location fields stay
    // empty.
    EXPECT_FALSE(changes[0].layerID || changes[0].layerName || changes[0].key || changes[0].applicationID ||
                 changes[0].gesture);

    const Layer& arrows = to.layers[1];
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].layerID, arrows.id) << changes[i].id;
        EXPECT_EQ(changes[i].layerName, "Arrows") << changes[i].id; // the new version's name
    }
    EXPECT_EQ(changes[1].id, arrows.id.uuidString() + "/name");
    EXPECT_EQ(changes[1].title, "Layer name");
    EXPECT_EQ(changes[2].applicationID, "com.apple.Safari");
    // The row for the override itself has an application but no key; the next row, for a key
    // inside it, has both.
    EXPECT_FALSE(changes[2].key);
    EXPECT_EQ(changes[3].id, arrows.id.uuidString() + "/app/com.apple.Safari/k");
    EXPECT_EQ(changes[3].key, "k");
    EXPECT_EQ(changes[3].applicationID, "com.apple.Safari");
    // A swipe is reported through gesture with key left empty, and a plain key the other way
    // round.
    EXPECT_EQ(changes[4].gesture, TrackpadGesture::left);
    EXPECT_FALSE(changes[4].key);
    EXPECT_FALSE(changes[4].applicationID);
    EXPECT_EQ(changes[5].key, "h");
    EXPECT_FALSE(changes[5].gesture);
}

TEST(ProfileHistoryChange, ARemovedLayersRowsReferToItsOldVersion) {
    Profile to = stacked();
    to.layers.pop_back();
    const auto changes = ProfileHistoryChange::changes(stacked(), to);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(changes.empty());
    for (const auto& change : changes) {
        // The id comes from the preset because the new version no longer has Select.
        EXPECT_EQ(change.layerID, stacked().layers[2].id);
        EXPECT_EQ(change.layerName, "Select");
    }
}

TEST(ProfileHistoryChange, AnOverrideRenamedOrRemovedIsNamedByItsNewestName) {
    Profile from = stacked();
    // The same mapping for h stands on both sides, so the override's name is the only difference
    // for Safari and no row for h may appear.
    from.layers[1].applications.emplace("com.apple.Safari",
                                        ApplicationOverride{"Safari", {{"h", LayerMapping::blocked()}}, {}});
    // This override has no keys or gestures, so its removal gives a single row. With no newer name
    // to use, the title takes the old one, "Mail".
    from.layers[1].applications.emplace("com.apple.mail", ApplicationOverride{"Mail", {}, {}});
    Profile to = stacked();
    to.layers[1].applications.emplace("com.apple.Safari",
                                      ApplicationOverride{"Safari Preview", {{"h", LayerMapping::blocked()}}, {}});
    EXPECT_EQ(rowsOf(ProfileHistoryChange::changes(from, to), from, to),
              (std::vector<Row>{{"Move/app/com.apple.Safari", "Safari Preview overrides", "Safari", "Safari Preview"},
                                {"Move/app/com.apple.mail", "Mail overrides", "Mail", "Not present"}}));
}

TEST(ProfileHistoryChange, RenamingATargetLayerChangesNoActionText) {
    Profile from = stacked();
    // Select now points at Move by id, so renaming Move changes the text of this action but not
    // the action.
    from.layers[2].tapAction = Action::toggleLayer(LayerTarget::layer(from.layers[1].id));
    // Copied from the edited version, not from the preset, so that the rename is the only
    // difference.
    Profile to = from;
    to.layers[1].name = "Arrows";
    // Comparing the texts would add a row for Select, from "Toggle layer · Move" to "Toggle layer
    // · Arrows". The single expected row shows that the actions themselves are compared.
    EXPECT_EQ(rowsOf(ProfileHistoryChange::changes(from, to), from, to),
              (std::vector<Row>{{"Arrows/name", "Layer name", "Move", "Arrows"}}));
    // Each side names targets after its own layers.
    to.layers[2].tapAction = Action::oneShotLayer(LayerTarget::layer(to.layers[1].id));
    const auto changes = ProfileHistoryChange::changes(from, to);
    ASSERT_EQ(changes.size(), 2u);
    // Index 0 is still the rename of the layer, so the tap action is at index 1.
    EXPECT_EQ(changes[1].before, "Toggle layer · Move");
    EXPECT_EQ(changes[1].after, "One-shot layer · Arrows");
}

// The row depends on the stored modes and not on their texts, so its before and after can be
// equal.
TEST(ProfileHistoryChange, SwitchingBetweenTheTwoHyperModesStillGivesARow) {
    Profile from = stacked();
    from.layers[1].outputMode = LayerOutputMode::inject;
    Profile to = stacked();
    to.layers[1].outputMode = LayerOutputMode::injectAndLayer;
    EXPECT_EQ(rowsOf(ProfileHistoryChange::changes(from, to), from, to),
              (std::vector<Row>{{"Move/output", "Unmapped keys", "Hyper shortcuts", "Hyper shortcuts"}}));
}

// Calls describe directly, without comparing two versions. The profile argument supplies the names
// for targets given by id.
TEST(ProfileHistoryChange, DescribesEveryKindOfAction) {
    const Profile& profile = stacked();
    // A missing action has a text of its own, which also fills the before column when a tap action
    // is added.
    EXPECT_EQ(ProfileHistoryChange::describe(std::nullopt, profile), "None");
    EXPECT_EQ(ProfileHistoryChange::describe(Action::sendKey(KeyBinding{"leftArrow", {Modifier::command}}), profile),
              "⌘←");
    // The text uses the application's display name, not its bundle identifier.
    EXPECT_EQ(ProfileHistoryChange::describe(
                  Action::macAction(MacAction::application({std::nullopt, "com.apple.mail", "Mail"})), profile),
              "Open Mail");
    EXPECT_EQ(ProfileHistoryChange::describe(Action::oneShotLayer(LayerTarget::current()), profile),
              "One-shot layer · this layer");
    EXPECT_EQ(ProfileHistoryChange::describe(Action::toggleLayer(LayerTarget::layer(profile.layers[2].id)), profile),
              "Toggle layer · Select");
}

} // namespace
} // namespace lorvo
