// SPDX-License-Identifier: MIT
#include "editor/InspectorColumnState.h"
#include "editor/LayerInspectorState.h"
#include "editor/MappingInspectorState.h"

#include "support/ModelFixture.h"
#include "ui/kit/KeyTexts.h"
#include "ui/kit/KitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo::testing {
namespace {

using R = ModifierRequirement;

// Tests the logic behind the inspector through its state objects, with no widgets shown. A test
// selects a layer, key, swipe or application in the model, builds a state object from that
// selection, and reads the texts and offers it derives. Edits made through the state go to the
// model, and stored() reads the profile back to see where they landed. Undo counts and names are
// checked as well, since one user action should be one step. Most states are built anew for each
// question; those kept in a variable show how a state behaves when the model moves on beneath it.
LayerMapping send(const std::string& key, std::vector<Modifier> modifiers = {}) {
    return LayerMapping::action(Action::sendKey(KeyBinding{key, std::move(modifiers)}));
}
// Stands for a mapping that sends no key, so that the inspector has nothing to show as the chosen
// key or its modifiers.
LayerMapping link() { return LayerMapping::action(Action::macAction(MacAction::url("https://example.org"))); }
MacAction mail() { return MacAction::application({std::nullopt, "org.example.Mail", "Mail"}); }

// The trigger has no modifiers and the layer no swipes or overrides; the tests that need them add
// them afterwards.
Layer layer(int number, const std::string& name, TriggerKey key, Mappings mappings) {
    Layer made = Layer::make(number);
    made.name = name;
    made.trigger = LayerTrigger{std::move(key), {}};
    made.mappings = std::move(mappings);
    return made;
}

// Base (q), Nav on Caps Lock (h, m = ⌥⌘K, l = a link, f, and a swipe up),
// Symbols on the key f with an override for Mail (h); Symbols inherits Nav's keys.
Profile work() {
    Profile profile = baseOnlyProfile("Work");
    profile.layers[0].mappings = {{"q", send("w")}};
    Layer nav = layer(1, "Nav", TriggerKey::capsLock(),
                      {{"h", send("leftArrow")},
                       {"m", send("k", {Modifier::option, Modifier::command})},
                       {"l", link()},
                       {"f", send("g")}});
    // A swipe sits apart from the key mappings and is not counted with them: the removal question
    // says 4 for this layer, not 5.
    nav.gestures = {{"up", send("pageUp")}};
    // Left without own mappings, so h, m, l and f all reach it from Nav. Mail's override of h is
    // the one output it stores itself.
    Layer symbols = layer(2, "Symbols", TriggerKey::key("f"), {});
    symbols.applications.emplace("org.example.Mail", ApplicationOverride{"Mail", {{"h", send("a")}}, {}});
    profile.layers.push_back(nav);
    profile.layers.push_back(symbols);
    return profile;
}

class InspectorStateTest : public ::testing::Test {
protected:
    // Most tests look at Nav, layer 1; those about inheritance or overrides switch to Symbols,
    // layer 2.
    InspectorStateTest() { fixture.selectLayer(1); }

    // Returns a copy of the layer as it is now, so it has to be called again after each edit. An
    // index out of range throws.
    Layer stored(std::size_t index) { return fixture.current().layers.at(index); }
    void selectKeys(std::set<std::string> keys) { fixture.model.setSelectedKeys(std::move(keys)); }
    // Loading the displayed mapping fills in the chosen key and the modifier chips, including
    // those of an inherited mapping. The flag tells a swipe from a key, as both are named by a
    // plain string.
    MappingInspectorState inspector(const std::string& source, bool isGesture = false) {
        MappingInspectorState state(fixture.model, keyboard, source, isGesture);
        state.loadState(state.displayedMapping());
        return state;
    }
    // Built anew on every call, so each check sees the present selection and nothing remembered
    // from an earlier one.
    InspectorColumnState column() { return InspectorColumnState(fixture.model, keyboard); }
    LayerInspectorState layerInspector() { return LayerInspectorState(fixture.model, keyboard); }
    std::optional<std::string> undoName() { return fixture.model.edits().undoActionName(); }

    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    ModelFixture fixture{{work(), baseOnlyProfile("Home")}};
};

// MARK: The column

TEST_F(InspectorStateTest, NothingSelectedShowsTheLayerWithRemovalOnlyForATriggeredLayer) {
    fixture.selectLayer(0);
    EXPECT_EQ(column().kind(), InspectorColumnState::Kind::layer);
    EXPECT_EQ(column().header().title, "Base layer");
    EXPECT_FALSE(column().header().hasDeselect);
    EXPECT_EQ(column().destructive(), std::nullopt);

    fixture.selectLayer(1);
    EXPECT_EQ(column().header().title, "Layer");
    // The count covers h, m, l and f. The question, the button title and the effect are compared
    // together, so a right text on a wrong effect would fail.
    EXPECT_EQ(column().destructive(),
              (InspectorColumnState::Destructive{"Remove layer", "Remove \u201CNav\u201D and its 4 mappings?",
                                                 InspectorColumnState::Effect::removeLayer}));
    // Plural, singular and none: with no mappings the count is left out instead of reading "its 0
    // mappings".
    EXPECT_EQ(InspectorColumnState::removalQuestion("Nav", 3), "Remove \u201CNav\u201D and its 3 mappings?");
    EXPECT_EQ(InspectorColumnState::removalQuestion("Nav", 1), "Remove \u201CNav\u201D and its 1 mapping?");
    EXPECT_EQ(InspectorColumnState::removalQuestion("Nav", 0), "Remove \u201CNav\u201D?");

    // With Nav gone, Symbols moves from index 2 to 1 and becomes the selected layer.
    InspectorColumnState::perform(fixture.model, InspectorColumnState::Effect::removeLayer);
    EXPECT_EQ(fixture.current().layers.size(), 2u);
    EXPECT_EQ(fixture.model.selectedLayer().name, "Symbols");
}

TEST_F(InspectorStateTest, AKeyWithOnlyAnInheritedMappingIsUnlitUntilItGetsItsOwn) {
    fixture.selectLayer(2);
    selectKeys({"h"});
    InspectorColumnState::Header header = column().header();
    EXPECT_EQ(header.kind, InspectorColumnState::Kind::key);
    EXPECT_EQ(header.caption, "Key");
    // The title tells what the key does, here by way of Nav, while the unlit keycap tells that
    // Symbols has no mapping of its own.
    EXPECT_EQ(header.title, KeyTexts::keycapLabel(send("leftArrow"), keyboard));
    EXPECT_EQ(header.keycapLabel, keyboard.legend("h"));
    EXPECT_FALSE(header.isKeycapLit);
    EXPECT_TRUE(header.hasDeselect);
    // Nothing to clear: the mapping belongs to Nav, and clearing from here must not reach down to
    // it.
    EXPECT_EQ(column().destructive(), std::nullopt);

    // Choosing a key writes a mapping into Symbols itself, which lights the keycap and brings the
    // clear button.
    inspector("h").setChosenKey("x");
    EXPECT_TRUE(column().header().isKeycapLit);
    EXPECT_EQ(column().destructive()->title, "Clear mapping");

    selectKeys({"z"});
    EXPECT_EQ(column().header().title, "Unmapped");
    // A name the catalogue lacks is shown as stored.
    selectKeys({"mysteryKey"});
    EXPECT_EQ(column().header().keycapLabel, "mysteryKey");
}

TEST_F(InspectorStateTest, ClearingSeveralKeysRemovesOnlyOwnMappingsAsOneUndoableStep) {
    // Only h is mapped; z and x are there to show that one own mapping is enough for the button
    // and that unmapped keys do no harm.
    selectKeys({"h", "z", "x"});
    EXPECT_EQ(column().kind(), InspectorColumnState::Kind::group);
    EXPECT_EQ(column().header().title, "3 keys selected");
    const auto button = column().destructive();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title, "Clear mappings");
    InspectorColumnState::perform(fixture.model, button->effect);
    EXPECT_FALSE(stored(1).mappings.contains("h"));
    // Four mappings less h leaves m, l and f.
    EXPECT_EQ(stored(1).mappings.size(), 3u);
    EXPECT_EQ(column().destructive(), std::nullopt) << "the selection stays, its button goes";
    EXPECT_EQ(fixture.model.selectedKeys().size(), 3u);
    EXPECT_EQ(undoName(), "Clear Mappings");
    // A single undo restores the mapping, so the clearing was recorded as one step however many
    // keys were selected.
    fixture.model.edits().undo();
    EXPECT_EQ(stored(1).mappings.at("h"), send("leftArrow"));
}

TEST_F(InspectorStateTest, UseDefaultRemovesOnlyTheOverridesEntry) {
    fixture.selectLayer(2);
    fixture.model.setSelectedApplicationID("org.example.Mail");
    selectKeys({"h"});
    const auto button = column().destructive();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title, "Use Default");
    InspectorColumnState::perform(fixture.model, button->effect);
    // at() would throw if the application had gone too: the override stays listed with no entries
    // left, and just its mapping for h is removed.
    EXPECT_TRUE(stored(2).applications.at("org.example.Mail").mappings.empty());
    // h shows Nav's output again once the override's entry is gone, so that mapping must be
    // untouched.
    EXPECT_EQ(stored(1).mappings.at("h"), send("leftArrow"));
    EXPECT_EQ(undoName(), "Use Default Mappings");
}

TEST_F(InspectorStateTest, AGestureOffersClearingOnlyOnceMapped) {
    fixture.model.setSelectedGesture(TrackpadGesture::down);
    InspectorColumnState::Header header = column().header();
    EXPECT_EQ(header.kind, InspectorColumnState::Kind::gesture);
    EXPECT_EQ(header.symbol, "arrow.down");
    EXPECT_EQ(header.caption, "Two fingers");
    EXPECT_EQ(header.title, "Swipe down");
    // No mapped swipe down exists, so there is nothing to offer. The swipe up selected next is
    // mapped in Nav and does get a button.
    EXPECT_EQ(column().destructive(), std::nullopt);

    fixture.model.setSelectedGesture(TrackpadGesture::up);
    EXPECT_EQ(column().destructive()->title, "Clear gesture");
    InspectorColumnState::perform(fixture.model, InspectorColumnState::Effect::removeGesture);
    EXPECT_TRUE(stored(1).gestures.empty());
    EXPECT_EQ(column().destructive(), std::nullopt);

    fixture.selectLayer(2);
    fixture.model.setSelectedApplicationID("org.example.Mail");
    fixture.model.setSelectedGesture(TrackpadGesture::left);
    MappingInspectorState swipe = inspector("left", true);
    // Under an application the chosen key goes into the override, so the button then reads "Use
    // Default" and not "Clear gesture".
    swipe.setChosenKey("a");
    EXPECT_EQ(column().destructive()->title, "Use Default");
    InspectorColumnState::deselect(fixture.model, InspectorColumnState::Kind::gesture);
    EXPECT_EQ(fixture.model.selectedGesture(), std::nullopt);
}

TEST_F(InspectorStateTest, TheIdentityChangesWithTheSourceTheApplicationAndTheLayer) {
    fixture.selectLayer(2);
    selectKeys({"h"});
    const std::string plain = column().identity();
    // Only the start is compared, since the part after the @ depends on the layer and is not a
    // fixed text.
    EXPECT_TRUE(plain.starts_with("h/default@")) << plain;
    fixture.model.setSelectedApplicationID("org.example.Mail");
    selectKeys({"h"});
    EXPECT_TRUE(column().identity().starts_with("h/org.example.Mail@"));
    fixture.model.setSelectedGesture(TrackpadGesture::up);
    // The gesture/ prefix keeps a swipe apart from a key whose name happens to be the same.
    EXPECT_TRUE(column().identity().starts_with("gesture/up/org.example.Mail@"));
    fixture.model.setSelectedApplicationID(std::nullopt);
    fixture.model.setSelectedGesture(TrackpadGesture::up);
    const std::string symbolsSwipe = column().identity();
    fixture.selectLayer(1);
    fixture.model.setSelectedGesture(TrackpadGesture::up);
    // Both are the swipe up with no application selected, so the layer is the one thing that can
    // make them differ.
    EXPECT_NE(column().identity(), symbolsSwipe);
}

// MARK: The mapping inspector

TEST_F(InspectorStateTest, AnUnmappedKeyWaitsForAKeyWithTheChosenModifiers) {
    MappingInspectorState state = inspector("z");
    selectKeys({"z"});
    EXPECT_EQ(state.displayedMapping(), std::nullopt);
    EXPECT_EQ(state.chosenKey(), "");
    for (const auto& chip : state.chips()) EXPECT_FALSE(chip.isOn);
    // Shift is clicked before Command, yet the stored binding lists Command first: the order comes
    // from the inspector and not from the clicks, so equal choices give equal mappings.
    state.toggleModifier(Modifier::shift);
    state.toggleModifier(Modifier::command);
    EXPECT_FALSE(stored(1).mappings.contains("z")) << "chips alone write nothing";
    // The key is what completes the mapping; it is saved together with the chips that were
    // waiting.
    state.setChosenKey("a");
    EXPECT_EQ(stored(1).mappings.at("z"), send("a", {Modifier::command, Modifier::shift}));
    EXPECT_EQ(state.chosenKey(), "a");
}

TEST_F(InspectorStateTest, AChipRewritesADisplayedSentKeyAtOnce) {
    selectKeys({"m"});
    MappingInspectorState state = inspector("m");
    // Stored as Option, Command and read as Command, Option, the same fixed order as when writing.
    EXPECT_EQ(state.selectedModifiers(), (std::vector<Modifier>{Modifier::command, Modifier::option}));
    // A key is already displayed, so the chip has something to apply to and is saved without
    // waiting.
    state.toggleModifier(Modifier::option);
    EXPECT_EQ(stored(1).mappings.at("m"), send("k", {Modifier::command}));
}

TEST_F(InspectorStateTest, ALinkStaysUntilAKeyIsChosen) {
    selectKeys({"l"});
    MappingInspectorState state = inspector("l");
    EXPECT_EQ(state.chosenKey(), "");
    EXPECT_TRUE(state.selectedModifiers().empty());
    // The chip is remembered but not written, as it would otherwise have to replace the link with
    // a mapping that has no key.
    state.toggleModifier(Modifier::command);
    EXPECT_EQ(stored(1).mappings.at("l"), link());
    // Now the link gives way, and the Command chosen earlier goes with the new key.
    state.setChosenKey("b");
    EXPECT_EQ(stored(1).mappings.at("l"), send("b", {Modifier::command}));
}

TEST_F(InspectorStateTest, AChipOnAnInheritedKeyGivesTheHigherLayerItsOwnMapping) {
    fixture.selectLayer(2);
    selectKeys({"h"});
    MappingInspectorState state = inspector("h");
    EXPECT_EQ(state.chosenKey(), "leftArrow");
    // The displayed mapping comes from Nav. The edit copies its key, adds Shift and stores the
    // result in Symbols, while Nav keeps its plain left arrow.
    state.toggleModifier(Modifier::shift);
    EXPECT_EQ(stored(2).mappings.at("h"), send("leftArrow", {Modifier::shift}));
    EXPECT_EQ(stored(1).mappings.at("h"), send("leftArrow"));
}

TEST_F(InspectorStateTest, AnOverrideShowsItsDefaultUntilItHasItsOwnEntry) {
    fixture.selectLayer(2);
    fixture.model.setSelectedApplicationID("org.example.Mail");
    // j is mapped in none of the layers, so the default behind the override is the normal key.
    selectKeys({"j"});
    MappingInspectorState state = inspector("j");
    EXPECT_EQ(state.applicationHeader(),
              (MappingInspectorState::ApplicationHeader{"Mail", "Default: Normal key",
                                                        "Using Default. Choose an output to customize this key."}));
    // The first choice creates the override's own entry, so the "Using Default" line goes. The
    // layer's own mappings must stay free of j, or the choice would apply in other applications
    // too.
    state.setChosenKey("c");
    EXPECT_EQ(state.applicationHeader()->usingDefault, std::nullopt);
    EXPECT_EQ(stored(2).applications.at("org.example.Mail").mappings.at("j"), send("c"));
    EXPECT_FALSE(stored(2).mappings.contains("j"));

    // For swipes the same header uses other words: an unmapped swipe has no normal function, so
    // its default is "Unassigned".
    fixture.model.setSelectedGesture(TrackpadGesture::right);
    EXPECT_EQ(inspector("right", true).applicationHeader(),
              (MappingInspectorState::ApplicationHeader{"Mail", "Default: Unassigned",
                                                        "Using Default. Choose an output to customize this swipe."}));
    fixture.model.setSelectedApplicationID(std::nullopt);
    EXPECT_EQ(inspector("h").applicationHeader(), std::nullopt);
}

TEST_F(InspectorStateTest, ATriggerKeyShowsOnlyTheNoticeAndEditTriggerSelectsItsLayer) {
    // f is both the trigger of Symbols and a key that Nav maps to g, so the notice has an
    // activation and a saved mapping to report.
    selectKeys({"f"});
    MappingInspectorState state = inspector("f");
    EXPECT_EQ(state.triggerNotice(),
              (MappingInspectorState::TriggerNotice{
                  "This key activates \u201CSymbols\u201D. Choose another trigger key to assign a mapping here.",
                  "Saved mapping: " + KeyTexts::glyphText(send("g"), keyboard) +
                      ". This mapping cannot run while the key is a layer trigger."}));
    EXPECT_EQ(inspector("h").triggerNotice(), std::nullopt);
    EXPECT_EQ(inspector("f", true).triggerNotice(), std::nullopt) << "never for a swipe";
    // Moves to the layer that f activates and clears the key selection, so the column shows that
    // layer, where its trigger can be edited.
    state.editTrigger();
    EXPECT_EQ(fixture.model.selectedLayer().name, "Symbols");
    EXPECT_TRUE(fixture.model.selectedKeys().empty());
    // A pass-through mapping is no saved mapping to speak of.
    Profile profile = fixture.current();
    // f is made transparent in both layers because Symbols, selected by now, would otherwise take
    // Nav's mapping for it.
    profile.layers[1].mappings["f"] = LayerMapping::transparent();
    profile.layers[2].mappings["f"] = LayerMapping::transparent();
    fixture.model.saveProfile(profile);
    EXPECT_EQ(inspector("f").triggerNotice()->savedMapping, std::nullopt);
}

TEST_F(InspectorStateTest, ALateMacActionLandsOnlyWhileItsLayerOverrideAndSwipeAreSelected) {
    selectKeys({"j"});
    // The assigner is taken from a temporary state and called after that state is gone, as when a
    // choice arrives late; it must carry all it needs itself.
    auto assignToJ = inspector("j").macActionAssigner();
    selectKeys({"k"});
    assignToJ(mail());
    EXPECT_EQ(stored(1).mappings.at("j"), LayerMapping::action(Action::macAction(mail())))
        << "another key of the same layer: the choice still lands on its key";

    // Made while Nav was selected. Once Symbols is selected the choice is dropped, and neither the
    // old layer nor the new one gets it.
    auto assignToK = inspector("k").macActionAssigner();
    fixture.selectLayer(2);
    assignToK(mail());
    EXPECT_FALSE(stored(1).mappings.contains("k"));
    EXPECT_FALSE(stored(2).mappings.contains("k"));

    // The layer stays the same and just the application changes. That also drops the choice, for
    // it was made for the plain layer and must not end up in the override.
    auto assignInPlainLayer = inspector("k").macActionAssigner();
    fixture.model.setSelectedApplicationID("org.example.Mail");
    assignInPlainLayer(mail());
    EXPECT_FALSE(stored(2).mappings.contains("k"));
    EXPECT_FALSE(stored(2).applications.at("org.example.Mail").mappings.contains("k"));

    fixture.model.setSelectedApplicationID(std::nullopt);
    fixture.model.setSelectedGesture(TrackpadGesture::up);
    auto assignUp = inspector("up", true).macActionAssigner();
    fixture.model.setSelectedGesture(TrackpadGesture::down);
    // Swipes are stricter than keys: another selected swipe is enough to drop the choice, whereas
    // j above was still written with k selected.
    assignUp(mail());
    EXPECT_TRUE(stored(2).gestures.empty());
    fixture.model.setSelectedGesture(TrackpadGesture::up);
    // The same assigner works once its swipe is selected again, so the check is made at each call
    // and a refused call does not use it up.
    assignUp(mail());
    EXPECT_EQ(stored(2).gestures.at("up"), LayerMapping::action(Action::macAction(mail())));
}

TEST_F(InspectorStateTest, AnInspectorWhoseSubjectVanishedWritesNothing) {
    selectKeys({"h"});
    MappingInspectorState state = inspector("h");
    EXPECT_TRUE(state.isCurrent());
    // Taken before the profile changes, so that any write by the stale state would show as an
    // extra step.
    const std::size_t steps = fixture.model.edits().undoCount();
    // Another window selects the other profile: the layer is gone from view.
    fixture.controller.store.selectProfile(fixture.controller.store.profiles().at(1).id);
    // The store was changed directly, so the model has to be refreshed before it shows Home.
    fixture.model.refresh();
    EXPECT_FALSE(state.isCurrent());
    state.setChosenKey("x");
    state.toggleModifier(Modifier::command);
    EXPECT_EQ(fixture.model.edits().undoCount(), steps);
    // Work is read by its place in the store, because the fixture's current profile is Home by
    // now.
    EXPECT_EQ(fixture.controller.store.profiles().at(0).layers.at(1).mappings.at("h"), send("leftArrow"));
}

// MARK: The layer inspector

TEST_F(InspectorStateTest, TheTriggerHintSaysWhenTheKeyIsConsumed) {
    // Begins with a space because it is appended to the sentence about holding the key.
    const std::string consumed =
        " This key is consumed while held. Add a tap action if you want it to do something when tapped.";
    const std::string caps =
        "Hold " + KeyTexts::glyphText(LayerTrigger{TriggerKey::capsLock(), {}}, keyboard) + " to activate this layer.";
    EXPECT_EQ(layerInspector().triggerHint(), caps + consumed);
    // With a tap action the key does something when tapped, so the warning no longer applies.
    layerInspector().setTapChoice(TapActionChoice::sendKey);
    EXPECT_EQ(layerInspector().triggerHint(), caps);
    layerInspector().setTriggerKey(TriggerKey::rightCommand());
    // The tap action is taken away again so that the key alone decides: Right Command has no
    // warning even without one, unlike Caps Lock.
    layerInspector().setTapChoice(TapActionChoice::none);
    EXPECT_EQ(stored(1).trigger->key, TriggerKey::rightCommand());
    EXPECT_EQ(layerInspector().triggerHint().find("consumed"), std::string::npos);
    fixture.selectLayer(2);
    EXPECT_NE(layerInspector().triggerHint().find("consumed"), std::string::npos) << "a key given by name";
}

TEST_F(InspectorStateTest, TheBaseLayerHasNoTriggerToEdit) {
    fixture.selectLayer(0);
    EXPECT_TRUE(layerInspector().isBaseLayer());
    EXPECT_EQ(layerInspector().trigger(), (LayerTrigger{TriggerKey::capsLock(), {}}));
    // Both edits must be ignored. Applying them to the value returned above would give the base
    // layer a trigger.
    layerInspector().setTriggerKey(TriggerKey::function());
    layerInspector().cycleModifier(ModifierChipsState::Family::shift);
    EXPECT_EQ(stored(0).trigger, std::nullopt);
}

TEST_F(InspectorStateTest, AStoredInjectReadsAsHyperAndStaysUntilChosen) {
    Profile profile = fixture.current();
    profile.layers[1].outputMode = LayerOutputMode::inject;
    fixture.model.saveProfile(profile);
    // The stored inject and injectAndLayer share one entry, "Hyper shortcuts", and inject is
    // reported as the latter.
    EXPECT_EQ(layerInspector().otherKeysMode(), LayerOutputMode::injectAndLayer);
    EXPECT_EQ(layerInspector().otherKeysTitle(), "Hyper shortcuts");
    EXPECT_EQ(layerInspector().otherKeysFooter(), LayerInspectorState::hyperFooter);
    // Reading must not convert the stored value; it changes only when the user picks a mode, as
    // the next line does.
    EXPECT_EQ(stored(1).outputMode, LayerOutputMode::inject);
    layerInspector().setOtherKeysMode(LayerOutputMode::layer);
    EXPECT_EQ(layerInspector().otherKeysTitle(), "Normal keys");
    EXPECT_EQ(layerInspector().otherKeysFooter(),
              "Without a mapping in an active layer, keys work normally. Another active layer\u2019s Hyper setting "
              "can still apply.");
}

TEST_F(InspectorStateTest, TapChoicesStoreTheirActionsAndRepickingChangesNothing) {
    // Kept for the whole test while profiles are saved around it, so it has to read the model at
    // each call and not hold on to its first values.
    LayerInspectorState tap = layerInspector();
    // The Mac action is missing on purpose: it is offered as a fifth entry only while one is
    // stored, as checked further down.
    const std::vector<TapActionChoice> four{TapActionChoice::none, TapActionChoice::sendKey,
                                            TapActionChoice::toggleLayer, TapActionChoice::oneShotLayer};
    EXPECT_EQ(tap.availableTapChoices(), four);
    tap.setTapChoice(TapActionChoice::sendKey);
    EXPECT_EQ(stored(1).tapAction, Action::sendKey(KeyBinding{"escape", {}}));
    EXPECT_TRUE(tap.tapSendsKey());
    EXPECT_EQ(tap.tapKey(), "escape");

    Profile profile = fixture.current();
    profile.layers[1].tapAction = Action::sendKey(KeyBinding{"space", {Modifier::command}});
    fixture.model.saveProfile(profile);
    const std::size_t steps = fixture.model.edits().undoCount();
    // Picking the entry already in force must not put back the Escape it starts with, nor add an
    // undo step.
    tap.setTapChoice(TapActionChoice::sendKey);
    EXPECT_EQ(fixture.model.edits().undoCount(), steps);
    // Replaces the key and keeps the Command that was stored with it: Command Space becomes
    // Command Tab.
    tap.setTapKey("tab");
    EXPECT_EQ(stored(1).tapAction, Action::sendKey(KeyBinding{"tab", {Modifier::command}}));

    tap.setTapChoice(TapActionChoice::toggleLayer);
    EXPECT_EQ(stored(1).tapAction, Action::toggleLayer(LayerTarget::current()));
    EXPECT_FALSE(tap.tapSendsKey());
    tap.setTapChoice(TapActionChoice::oneShotLayer);
    EXPECT_EQ(stored(1).tapAction, Action::oneShotLayer(LayerTarget::current()));

    // A toggle aimed at another layer (as an import may bring) is kept when its entry is picked again.
    profile = fixture.current();
    profile.layers[1].tapAction = Action::toggleLayer(LayerTarget::layer(profile.layers[2].id));
    fixture.model.saveProfile(profile);
    EXPECT_EQ(tap.tapChoice(), TapActionChoice::toggleLayer);
    tap.setTapChoice(TapActionChoice::toggleLayer);
    EXPECT_EQ(stored(1).tapAction, Action::toggleLayer(LayerTarget::layer(stored(2).id)));

    profile = fixture.current();
    profile.layers[1].tapAction = Action::macAction(mail());
    fixture.model.saveProfile(profile);
    // The four usual choices and the stored Mac action. Without the extra entry the inspector
    // could not show what the tap does.
    EXPECT_EQ(tap.availableTapChoices().size(), 5u);
    EXPECT_EQ(tap.tapMacActionTitle(), mail().title());
    tap.setTapChoice(TapActionChoice::macAction);
    EXPECT_EQ(stored(1).tapAction, Action::macAction(mail()));
    // Removing the Mac action also removes its entry, so it cannot be picked again from this list.
    tap.setTapChoice(TapActionChoice::none);
    EXPECT_EQ(stored(1).tapAction, std::nullopt);
    EXPECT_EQ(tap.availableTapChoices(), four);
    EXPECT_EQ(tap.tapMacActionTitle(), std::nullopt);
}

TEST_F(InspectorStateTest, AChipClickIsOneUndoStepThatNeverRestoresAnUnchosenTrigger) {
    Profile profile = fixture.current();
    profile.layers[1].trigger->modifiers = {R::command, R::leftShift};
    fixture.model.saveProfile(profile);
    // Counted after the set-up save, so the steps compared below come from the chip clicks alone.
    const std::size_t steps = fixture.model.edits().undoCount();
    // The next choice after left Shift is right Shift. Command, which is satisfied on either side,
    // belongs to another family and keeps its place.
    layerInspector().cycleModifier(ModifierChipsState::Family::shift);
    EXPECT_EQ(stored(1).trigger->modifiers, (std::vector<R>{R::command, R::rightShift}));
    EXPECT_EQ(fixture.model.edits().undoCount(), steps + 1);
    EXPECT_EQ(undoName(), "Edit Profile");
    fixture.model.edits().undo();
    EXPECT_EQ(stored(1).trigger->modifiers, (std::vector<R>{R::command, R::leftShift}));
    // Command on either side moves on to left Command, and the changed requirement goes to the
    // end: Command, left Shift becomes left Shift, left Command. The undone right Shift must not
    // come back.
    layerInspector().cycleModifier(ModifierChipsState::Family::command);
    EXPECT_EQ(stored(1).trigger->modifiers, (std::vector<R>{R::leftShift, R::leftCommand}));
    // The undo took the count back to its start and this click added one, so the total is again
    // one above it and not two.
    EXPECT_EQ(fixture.model.edits().undoCount(), steps + 1);
}

} // namespace
} // namespace lorvo::testing
