// SPDX-License-Identifier: MIT
#include "editor/EditorRootState.h"
#include "editor/LayerPageState.h"

#include "support/ModelFixture.h"
#include "ui/kit/KitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo::testing {
namespace {

LayerMapping send(const std::string& key, std::vector<Modifier> modifiers = {}) {
    return LayerMapping::action(Action::sendKey(KeyBinding{key, std::move(modifiers)}));
}

// Unless a test renames it, the layer is called "Nav" and has no tap action. Tests that build two
// of these change the names, so that messages can tell them apart.
Layer layerOn(TriggerKey key, std::optional<Action> tap = std::nullopt) {
    Layer layer = Layer::make(1);
    layer.name = "Nav";
    layer.trigger = LayerTrigger{std::move(key), {}};
    layer.tapAction = std::move(tap);
    return layer;
}

class LayerPageStateTest : public ::testing::Test {
protected:
    // The layer is handed over separately and need not be in the profile; the default profile
    // holds only the base layer. A state is built on every call, so a test that changes the
    // keyboard shape calls this again.
    LayerPageState page(const Layer& layer, Profile profile = baseOnlyProfile("Work")) {
        return LayerPageState(std::move(profile), layer, keyboard);
    }

    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
};

TEST_F(LayerPageStateTest, TheBaseLayerIsAlwaysActiveAndKeepsItsName) {
    const auto state = page(Layer::makeBase());
    EXPECT_EQ(state.header(),
              (LayerPageState::Header{"·", false, false, false, "Always active · used when no other layer is active"}));
    EXPECT_EQ(state.keyboardTriggerName(), "Base");
    EXPECT_FALSE(state.showsTrackpad());
    EXPECT_FALSE(state.showsTriggerNote());
}

TEST_F(LayerPageStateTest, OnlyCapsLockShowsTheIndicatorAndNoSideModifierTheNote) {
    const auto caps = page(layerOn(TriggerKey::capsLock())).header();
    EXPECT_TRUE(caps.hasIndicator);
    EXPECT_TRUE(caps.isRinged);
    EXPECT_TRUE(caps.isNameEditable);
    const auto command = page(layerOn(TriggerKey::rightCommand()));
    EXPECT_FALSE(command.header().hasIndicator);
    EXPECT_FALSE(command.showsTriggerNote());
    EXPECT_TRUE(command.showsTrackpad());
}

TEST_F(LayerPageStateTest, AKeyTheBoardDoesNotDrawGetsTheNoteUntilTheShapeHasIt) {
    // The same layer is checked on two shapes: ANSI has no such key and ISO does. Only the shape
    // changes, so the note must come from the keyboard now in use and not from the trigger alone.
    // F is on both and never needs it.
    const Layer layer = layerOn(TriggerKey::key("isoSection"));
    keyboard.setShapeOverride(KeyboardPresentation::Shape::ansi);
    EXPECT_TRUE(page(layer).showsTriggerNote());
    keyboard.setShapeOverride(KeyboardPresentation::Shape::iso);
    EXPECT_FALSE(page(layer).showsTriggerNote());
    EXPECT_FALSE(page(layerOn(TriggerKey::key("f"))).showsTriggerNote());
}

TEST_F(LayerPageStateTest, SubtitleSaysWhatTheTapDoes) {
    Profile profile = baseOnlyProfile("Work");
    Layer other = layerOn(TriggerKey::rightCommand());
    other.name = "Symbols";
    // Only the other layer is put in the profile, since its name has to be looked up for the
    // “Symbols” texts.
    profile.layers.push_back(other);
    Layer self = layerOn(TriggerKey::capsLock());
    // A target that names the shown layer by its identifier must read like the "current" target,
    // as "this layer" and not by name. Both forms are in the table for the toggle.
    const auto toSelf = LayerTarget::layer(self.id);
    const auto toOther = LayerTarget::layer(other.id);
    // One case lists Shift before Command and expects ⌘⇧A: the text has its own order for
    // modifiers and does not follow the order they were given in.
    const struct {
        std::optional<Action> tap;
        std::string subtitle;
    } cases[] = {
        {std::nullopt, "Hold ⇪"},
        {Action::sendKey(KeyBinding{"escape", {}}), "Hold ⇪ · tap sends ⎋"},
        {Action::sendKey(KeyBinding{"a", {Modifier::shift, Modifier::command}}), "Hold ⇪ · tap sends ⌘⇧A"},
        {Action::toggleLayer(LayerTarget::current()), "Hold ⇪ · tap toggles this layer"},
        {Action::toggleLayer(toSelf), "Hold ⇪ · tap toggles this layer"},
        {Action::toggleLayer(toOther), "Hold ⇪ · tap toggles “Symbols”"},
        {Action::oneShotLayer(LayerTarget::current()), "Hold ⇪ · tap uses this layer once"},
        {Action::oneShotLayer(toOther), "Hold ⇪ · tap uses “Symbols” once"},
        {Action::macAction(MacAction::url("https://example.com")), "Hold ⇪ · tap: Open https://example.com"},
    };
    for (const auto& c : cases) {
        // Only the tap action changes between rounds. The layer keeps its identifier, so the
        // target made from it above still points to the shown layer.
        self.tapAction = c.tap;
        EXPECT_EQ(page(self, profile).subtitle(), c.subtitle);
    }
}

TEST(LayerPageTrackpad, IsAlmostHalfThePageUpTo320) {
    EXPECT_DOUBLE_EQ(LayerPageState::trackpadWidth(508), 211.6);
    // A page of 1316 - 572 = 744 already reaches the limit, and the much wider one below gets the
    // same 320.
    EXPECT_DOUBLE_EQ(LayerPageState::trackpadWidth(1316 - 572), 320) << "its limit near a 1316 wide window";
    EXPECT_DOUBLE_EQ(LayerPageState::trackpadWidth(2000), 320);
}

// Base maps F and the override for Pages maps G; layer F is triggered by F
// and layer G by G: two conflicts, the first in Base's own mappings.
Profile conflicting() {
    Profile profile = baseOnlyProfile("Work");
    Layer f = layerOn(TriggerKey::key("f"));
    f.name = "F";
    Layer g = layerOn(TriggerKey::key("g"));
    g.name = "G";
    // This layer's override for the application "P" maps f, which is the trigger of the first
    // added layer. It is the second conflict, after the one in the base layer.
    g.applications.emplace("P", ApplicationOverride{"Pages", {{"f", send("x")}}, {}});
    profile.layers.push_back(f);
    profile.layers.push_back(g);
    // The base layer maps g, the trigger of the layer at index 2. Tests use the positions
    // directly: 0 is the base layer, 1 is F and 2 is G.
    profile.layers[0].mappings = {{"g", send("y")}};
    return profile;
}

TEST_F(LayerPageStateTest, TheCardShowsTheFirstConflictOfTheProfile) {
    Profile profile = conflicting();
    // The shown layer is F, yet neither conflicting mapping is in it, so the card speaks for the
    // whole profile. This is a copy, and the edits below do not touch it.
    const Layer shown = profile.layers[1];
    auto card = page(shown, profile).reservationCard();
    ASSERT_TRUE(card);
    const auto conflicts = profile.mappingReservationConflicts();
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(card->conflict, conflicts[0]);
    EXPECT_EQ(card->message, conflicts[0].message(profile));

    // Taking away the first conflict must bring up the next one rather than remove the card. The
    // card goes only when the override is cleared as well.
    profile.layers[0].mappings.clear();
    card = page(shown, profile).reservationCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->conflict.applicationID, "P") << "then the second";
    profile.layers[2].applications.clear();
    EXPECT_FALSE(page(shown, profile).reservationCard());
}

// A model over the conflicting profile and a second one.
struct PageModel : ModelFixture {
    PageModel() : ModelFixture({conflicting(), triggeredProfile("Home")}) {}
};

TEST(LayerPageSelection, ReviewMappingSelectsLayerThenApplicationThenKey) {
    PageModel fixture;
    AppModel& model = fixture.model;
    fixture.selectLayer(0);
    // A swipe is selected beforehand to check that reviewing a key's mapping also clears it.
    model.setSelectedGesture(TrackpadGesture::up);
    std::vector<std::string> order;
    // Records the layer, application and number of selected keys at every announced change,
    // skipping repeats, so that only real steps remain. "2 P 0" is layer 2 with the override for P
    // and no key yet. An application set before the layer, or a key before the application, would
    // show as a different sequence.
    Subscription watch = model.observeChanges([&] {
        const std::string now = std::to_string(model.selectedLayerIndex()) + " " +
                                model.selectedApplicationID().value_or("-") + " " +
                                std::to_string(model.selectedKeys().size());
        if (order.empty() || order.back() != now) order.push_back(now);
    });
    // Index 1 is the conflict inside an override, the one that needs all three steps; the conflict
    // in the base layer would need no application.
    const auto conflict = fixture.current().mappingReservationConflicts().at(1);
    reviewMapping(model, conflict);
    EXPECT_EQ(order, (std::vector<std::string>{"2 - 0", "2 P 0", "2 P 1"}));
    EXPECT_EQ(model.selectedKeys(), (std::set<std::string>{"f"}));
    EXPECT_FALSE(model.selectedGesture());
}

TEST(LayerPageSelection, EscapeClearsOnlyAnExistingSelection) {
    PageModel fixture;
    AppModel& model = fixture.model;
    fixture.selectLayer(1);
    EXPECT_FALSE(canClearPageSelection(model));
    model.setSelectedGesture(TrackpadGesture::left);
    EXPECT_TRUE(canClearPageSelection(model));
    clearPageSelection(model);
    EXPECT_FALSE(model.selectedGesture());
    model.setSelectedKeys({"a", "b"});
    EXPECT_TRUE(canClearPageSelection(model));
    clearPageSelection(model);
    EXPECT_TRUE(model.selectedKeys().empty());
}

TEST(EditorRoot, HistoryTurnsTheMappingCommandsOffAndClearsTheSelection) {
    PageModel fixture;
    AppModel& model = fixture.model;
    EditorRootState root(model);
    fixture.selectLayer(0);
    model.setSelectedKeys({"g"});
    // Something is copied while the key is selected, so pasting is possible to begin with. When it
    // is refused below, history must be the reason and not an empty clipboard.
    model.copySelectedMappings();
    ASSERT_TRUE(model.canPasteMappings());

    root.openHistory(fixture.current().id);
    EXPECT_EQ(root.historyProfileID(), fixture.current().id);
    EXPECT_TRUE(root.historySnapshot().has_value());
    EXPECT_FALSE(root.isPageActive());
    EXPECT_FALSE(model.isMappingEditorVisible());
    EXPECT_TRUE(model.selectedKeys().empty());
    EXPECT_FALSE(model.canPasteMappings()) << "even with a mapping copied before";

    root.closeHistory();
    EXPECT_FALSE(root.historyProfileID());
    EXPECT_TRUE(root.isPageActive());
    EXPECT_TRUE(model.canPasteMappings());
    // Closing history gives the commands back but not the selection, which was cleared on opening.
    EXPECT_TRUE(model.selectedKeys().empty());
    EXPECT_EQ(EditorRootState::transitionSeconds(true), 0);
    EXPECT_EQ(EditorRootState::transitionSeconds(false), 0.18);
}

TEST(EditorRoot, TheAlertShowsTheErrorUntilDismissed) {
    PageModel fixture;
    EditorRootState root(fixture.model);
    root.openHistory(fixture.current().id);
    EXPECT_FALSE(root.showsAlert());
    fixture.model.setErrorMessage("Lorvo could not restore this profile version.");
    EXPECT_TRUE(root.showsAlert()) << "also while history is shown";
    EXPECT_EQ(root.alertMessage(), "Lorvo could not restore this profile version.");
    root.dismissAlert();
    // Dismissing has to clear the error in the model itself, since that is where the alert gets
    // its text; afterwards the message is an empty string.
    EXPECT_FALSE(fixture.model.errorMessage());
    EXPECT_EQ(root.alertMessage(), "");
}

} // namespace
} // namespace lorvo::testing
