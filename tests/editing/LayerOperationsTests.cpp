// SPDX-License-Identifier: MIT
#include "EditingTestSupport.h"
#include "editing/AppModel.h"
#include "model/KeyCatalog.h"
#include "platform/sim/SimFilePanels.h"

#include <gtest/gtest.h>

#include <functional>

namespace lorvo::testing {
namespace {

// Checks adding, duplicating and removing layers, and the search for a free trigger that adding
// and duplicating depend on. Tests write the starting profile straight into the store with
// change(), call the model, and then read the stored profile, the selection and the error message.
// The search tries a key with its modifier variants before it moves to the next key, and it treats
// Caps Lock and F18 as one key. A refused operation leaves the stored profile as it was, so those
// tests compare whole profiles before and after.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }
LayerMapping toggle(const UUID& layer) { return LayerMapping::action(Action::toggleLayer(LayerTarget::layer(layer))); }

LayerTrigger on(TriggerKey key, std::vector<ModifierRequirement> modifiers = {}) {
    return LayerTrigger{std::move(key), std::move(modifiers)};
}

// Replaces just the name and the trigger; the id and everything else come from Layer::make. Tests
// use that id to build mappings that target the layer.
Layer layerOn(const std::string& name, LayerTrigger trigger) {
    Layer layer = Layer::make(1);
    layer.name = name;
    layer.trigger = std::move(trigger);
    return layer;
}

class LayerOperationsTest : public ::testing::Test {
protected:
    // The profile is a parameter so that a derived fixture can start from another one, which goes
    // into the store at construction and not through the model's layer commands.
    explicit LayerOperationsTest(Profile profile = baseOnlyProfile("Work"))
        : controller(libraryOf({withTapWindow(std::move(profile))})) {}

    // Static because it runs in the initialiser of controller, before the fixture's members exist.
    static Profile withTapWindow(Profile profile) {
        profile.tapThresholdMilliseconds = 200;
        return profile;
    }
    // Returns a copy, so a profile kept from here is a snapshot that later edits do not change.
    Profile current() { return controller.store.manualProfile(); }
    std::vector<std::optional<LayerTrigger>> triggers() {
        std::vector<std::optional<LayerTrigger>> list;
        const Profile profile = current();
        for (const Layer& layer : profile.layers) list.push_back(layer.trigger);
        return list;
    }
    // Saves directly to the store, past the model's own checks. The assertion needs a function
    // returning void, and a failure leaves this helper alone: the test itself goes on.
    void change(const std::function<void(Profile&)>& edit) {
        Profile profile = current();
        edit(profile);
        ASSERT_TRUE(controller.store.save(profile));
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model{controller, desktop.platform(panels)};
};

TEST_F(LayerOperationsTest, NewLayersTakeCapsLockThenItsModifierVariants) {
    model.addLayer();
    // An assertion and not an expectation, since the next lines index the new layer and would read
    // past the end without it.
    ASSERT_EQ(current().layers.size(), 2u);
    EXPECT_EQ(current().layers[1].name, "Layer 1");
    EXPECT_EQ(current().layers[1].trigger, on(TriggerKey::capsLock()));
    EXPECT_EQ(model.selectedLayerID(), current().layers[1].id);
    EXPECT_EQ(model.edits().undoActionName(), "Edit Profile");

    model.addLayer();
    model.addLayer();
    EXPECT_EQ(current().layers[2].name, "Layer 2");
    // Caps Lock alone belongs to Layer 1 by now, so the search takes the next try on the same key,
    // Shift. The third layer then finds Shift taken too and gets Left Shift.
    EXPECT_EQ(current().layers[2].trigger, on(TriggerKey::capsLock(), {ModifierRequirement::shift}));
    EXPECT_EQ(current().layers[3].name, "Layer 3");
    EXPECT_EQ(current().layers[3].trigger, on(TriggerKey::capsLock(), {ModifierRequirement::leftShift}));
    EXPECT_EQ(model.selectedLayerID(), current().layers[3].id);

    model.edits().undo();
    // Four layers become three: each addition is an undo step of its own.
    EXPECT_EQ(current().layers.size(), 3u);
}

TEST_F(LayerOperationsTest, AMappedCapsLockOrF18MovesTheSearchToFn) {
    for (const char* key : {"capsLock", "f18"}) {
        change([&](Profile& profile) {
            // Drops the layer added in the previous round, so both keys are tried from a base
            // layer alone.
            profile.layers.resize(1);
            profile.layers[0].mappings = {{key, LayerMapping::blocked()}};
        });
        model.addLayer();
        ASSERT_EQ(current().layers.size(), 2u) << key;
        // A blocked mapping counts as a use of the key. It rules out the key with all its
        // modifiers, which is why the result is Fn and not Caps Lock with Shift.
        EXPECT_EQ(current().layers[1].trigger, on(TriggerKey::function())) << key;
    }
    // A transparent entry maps nothing.
    change([](Profile& profile) {
        profile.layers.resize(1);
        profile.layers[0].mappings = {{"capsLock", LayerMapping::transparent()}};
    });
    model.addLayer();
    EXPECT_EQ(current().layers[1].trigger, on(TriggerKey::capsLock()));
}

TEST_F(LayerOperationsTest, TheFreeTriggerSearchWalksItsKeysInOrder) {
    // Caps Lock and Fn are mapped by an override, Right Super by the base layer.
    change([](Profile& profile) {
        // Mappings on the base layer and in an application override both rule a key out. F18 in
        // the override stands for Caps Lock here.
        profile.layers[0].mappings = {{"rightCommand", LayerMapping::blocked()}};
        profile.layers[0].applications.emplace(
            "P", ApplicationOverride{"P", {{"f18", send("a")}, {"function", send("b")}}, {}});
    });
    // The third argument is a set of key codes to leave out. It is empty here, so the mappings
    // alone push the search past Caps Lock and Fn to Right Alt.
    EXPECT_EQ(model.availableTrigger(TriggerKey::capsLock(), {}, {}), on(TriggerKey::rightOption()));
    // With these codes left out as well, the search runs through the keys that come before the
    // function keys and stops at the first of those.
    EXPECT_EQ(model.availableTrigger(TriggerKey::capsLock(), {}, {61, 62, 60, 55, 58, 59, 56}),
              on(TriggerKey::key("f1")));
    EXPECT_EQ(model.availableTrigger(TriggerKey::key("nonsense"), {}, {}), on(TriggerKey::rightOption()))
        << "a key outside the catalogue is skipped";
    // Collects the same codes as above plus those of the whole function group, so that the usual
    // candidates are used up and the preferred key alone decides the result.
    std::set<std::uint16_t> everyCandidate{61, 62, 60, 55, 58, 59, 56};
    for (const KeyCatalog::Key& key : KeyCatalog::keys(KeyCatalog::Group::function)) everyCandidate.insert(key.code);
    // "a" is not one of the usual candidates, yet it is returned because it was asked for and its
    // code is not in the set.
    EXPECT_EQ(model.availableTrigger(TriggerKey::key("a"), {}, everyCandidate), on(TriggerKey::key("a")))
        << "the preferred key comes first";
    // Leaving out the preferred key too ends the search without a trigger, which is reported as
    // nullopt.
    everyCandidate.insert(KeyCatalog::code("a").value());
    EXPECT_EQ(model.availableTrigger(TriggerKey::key("a"), {}, everyCandidate), std::nullopt);
}

// The fifteen tries on Caps Lock (the preferred modifiers, none, then each of
// the thirteen requirements) all taken, half of them on F18, which Caps Lock
// reaches the engine as. A stored profile may hold that many layers; the
// search reads whatever the store holds.
Profile capsLockFullyTaken() {
    Profile profile = baseOnlyProfile("Crowded");
    // Starts with one empty list, the key without modifiers. The thirteen pushed below make
    // fourteen, which covers all fifteen tries because empty preferred modifiers are the same try
    // as none.
    std::vector<std::vector<ModifierRequirement>> requirements{{}};
    for (const ModifierRequirement requirement :
         {ModifierRequirement::shift, ModifierRequirement::leftShift, ModifierRequirement::rightShift,
          ModifierRequirement::control, ModifierRequirement::leftControl, ModifierRequirement::rightControl,
          ModifierRequirement::option, ModifierRequirement::leftOption, ModifierRequirement::rightOption,
          ModifierRequirement::command, ModifierRequirement::leftCommand, ModifierRequirement::rightCommand,
          ModifierRequirement::function})
        requirements.push_back({requirement});
    for (std::size_t i = 0; i < requirements.size(); ++i) {
        // Even positions use Caps Lock and odd ones F18, seven of each. Layer 1 is on Caps Lock
        // alone and Layer 2 on F18 with Shift, so a search that told the two keys apart would find
        // free variants on both.
        const TriggerKey key = i % 2 == 0 ? TriggerKey::capsLock() : TriggerKey::key("f18");
        profile.layers.push_back(layerOn("Layer " + std::to_string(i + 1), on(key, requirements[i])));
    }
    return profile;
}

class CrowdedCapsLockTest : public LayerOperationsTest {
protected:
    CrowdedCapsLockTest() : LayerOperationsTest(capsLockFullyTaken()) {}
};

TEST_F(CrowdedCapsLockTest, AllFifteenTriggersOnAKeyTakenMovesOnToTheNextKey) {
    // Confirms that the crowded profile reached the store whole: fourteen is more than the six
    // that adding through the model allows.
    ASSERT_EQ(current().triggeredLayers().size(), 14u);
    EXPECT_EQ(model.availableTrigger(TriggerKey::capsLock(), {}, {}), on(TriggerKey::function()));
    // The preferred modifiers are tried first on the next key as well, so they carry over to Fn
    // instead of being dropped.
    EXPECT_EQ(model.availableTrigger(TriggerKey::capsLock(), {ModifierRequirement::command}, {}),
              on(TriggerKey::function(), {ModifierRequirement::command}));
    // F18 is the same key: a search that prefers it moves on too.
    EXPECT_EQ(model.availableTrigger(TriggerKey::key("f18"), {}, {}), on(TriggerKey::function()));
}

TEST_F(LayerOperationsTest, ALayerOnF18TakesCapsLocksTrigger) {
    change([](Profile& profile) { profile.layers.push_back(layerOn("F18", on(TriggerKey::key("f18")))); });
    model.addLayer();
    ASSERT_EQ(current().layers.size(), 3u);
    // Nothing is on Caps Lock by name, but the layer on F18 already uses that key without
    // modifiers. Shift is the first try left.
    EXPECT_EQ(current().layers[2].trigger, on(TriggerKey::capsLock(), {ModifierRequirement::shift}));
}

TEST_F(LayerOperationsTest, TheTriesOnAKeyStartWithThePreferredModifiers) {
    change([](Profile& profile) {
        std::vector<LayerTrigger> taken{on(TriggerKey::capsLock()),
                                        on(TriggerKey::capsLock(), {ModifierRequirement::command})};
        profile.layers.push_back(layerOn("Plain", taken[0]));
        profile.layers.push_back(layerOn("Command", taken[1]));
    });
    // With Command preferred the copy tries Caps Lock + Command, then Caps Lock alone, then Shift.
    EXPECT_EQ(model.availableTrigger(TriggerKey::capsLock(), {ModifierRequirement::command}, {}),
              on(TriggerKey::capsLock(), {ModifierRequirement::shift}));
    // Command and Right Command are separate requirements: Caps Lock with Command being taken does
    // not stop the same key with Right Command.
    EXPECT_EQ(model.availableTrigger(TriggerKey::capsLock(), {ModifierRequirement::rightCommand}, {}),
              on(TriggerKey::capsLock(), {ModifierRequirement::rightCommand}));
}

TEST_F(LayerOperationsTest, DuplicatingRetargetsTheCopyAndAppendsIt) {
    // The ids are kept outside the lambda because the layers are made inside it, and the checks
    // below need to tell the two targets apart.
    UUID navID;
    UUID otherID;
    change([&](Profile& profile) {
        Layer nav = layerOn("Nav", on(TriggerKey::capsLock()));
        Layer other = layerOn("Other", on(TriggerKey::rightOption(), {ModifierRequirement::command}));
        navID = nav.id;
        otherID = other.id;
        // Three kinds of target: the layer itself, another layer, and whichever layer is current.
        // Only the first has to change in a copy.
        nav.mappings = {{"t", toggle(navID)},
                        {"o", toggle(otherID)},
                        {"c", LayerMapping::action(Action::oneShotLayer(LayerTarget::current()))}};
        // The layer also names itself in its tap action, its swipes and both parts of an override,
        // so that every place holding a target is covered.
        nav.tapAction = Action::toggleLayer(LayerTarget::layer(navID));
        nav.gestures = {{"up", toggle(navID)}};
        nav.applications.emplace("P", ApplicationOverride{"Pages", {{"t", toggle(navID)}}, {{"down", toggle(navID)}}});
        profile.layers.push_back(nav);
        profile.layers.push_back(other);
    });
    // Selects a layer that is neither the original nor the copy, so that the move of the selection
    // to the copy can be seen.
    model.setSelectedLayerID(otherID);
    model.duplicateLayer(current().layers[1]);
    ASSERT_EQ(current().layers.size(), 4u);
    // The copy comes at the end, index 3, and not next to the original at index 1.
    const Layer copy = current().layers[3];
    EXPECT_EQ(copy.name, "Copy of Nav");
    EXPECT_NE(copy.id, navID);
    EXPECT_EQ(copy.trigger, on(TriggerKey::capsLock(), {ModifierRequirement::shift}));
    EXPECT_EQ(copy.mappings.at("t"), toggle(copy.id));
    EXPECT_EQ(copy.mappings.at("o"), toggle(otherID)) << "another layer's target stays";
    // A current target names no id, so it is equal in the original and the copy.
    EXPECT_EQ(copy.mappings.at("c"), current().layers[1].mappings.at("c"));
    EXPECT_EQ(copy.tapAction, Action::toggleLayer(LayerTarget::layer(copy.id)));
    EXPECT_EQ(copy.gestures.at("up"), toggle(copy.id));
    EXPECT_EQ(copy.applications.at("P").name, "Pages");
    EXPECT_EQ(copy.applications.at("P").mappings.at("t"), toggle(copy.id));
    EXPECT_EQ(copy.applications.at("P").gestures.at("down"), toggle(copy.id));
    EXPECT_EQ(current().layers[1].mappings.at("t"), toggle(navID)) << "the original is untouched";
    EXPECT_EQ(model.selectedLayerID(), copy.id);

    // Right Alt with Command: the copy gets Right Alt alone.
    model.duplicateLayer(current().layers[2]);
    EXPECT_EQ(current().layers[4].name, "Copy of Other");
    EXPECT_EQ(current().layers[4].trigger, on(TriggerKey::rightOption()));

    // The base layer's copy is searched from Caps Lock alone.
    model.duplicateLayer(current().layers[0]);
    EXPECT_EQ(current().layers[5].name, "Copy of Base");
    // The base layer has no trigger to prefer. Caps Lock alone is Nav's and Caps Lock with Shift
    // went to the copy of Nav, so Left Shift is next.
    EXPECT_EQ(current().layers[5].trigger, on(TriggerKey::capsLock(), {ModifierRequirement::leftShift}));
}

TEST_F(LayerOperationsTest, ADuplicateWhoseMappingsHitAnotherTriggerIsRefused) {
    change([](Profile& profile) {
        profile.layers.push_back(layerOn("Nav", on(TriggerKey::capsLock())));
        Layer keys = layerOn("Keys", on(TriggerKey::key("f5")));
        profile.layers.push_back(keys);
    });
    // An old conflict: Nav maps F5, which triggers Keys.
    change([](Profile& profile) { profile.layers[1].mappings = {{"f5", send("a")}}; });
    const Profile before = current();
    // Selects Keys, not Nav, so that the last check would notice a selection that moved although
    // the duplicate was refused.
    model.setSelectedLayerID(before.layers[2].id);
    model.duplicateLayer(before.layers[1]);
    EXPECT_EQ(current(), before);
    // The message names the copy, “Copy of Nav”, because the conflict is found in the profile that
    // would have been saved; that layer is not in the store.
    EXPECT_EQ(model.errorMessage(),
              "F5 activates “Keys”. Clear its mapping in “Copy of Nav”, or choose another trigger key.");
    EXPECT_EQ(model.selectedLayerID(), before.layers[2].id);
}

TEST_F(LayerOperationsTest, AtTheLimitAddingAndDuplicatingDoNothing) {
    // Five additions and one duplicate make six layers with a trigger. The base layer at index 0
    // does not count, so the sixth sits at index 6.
    for (int index = 0; index < 5; ++index) model.addLayer();
    model.duplicateLayer(current().layers[5]);
    ASSERT_EQ(current().triggeredLayers().size(), 6u) << "the sixth may be added";
    EXPECT_EQ(current().layers[6].name, "Copy of Layer 5");
    const Profile full = current();
    model.addLayer();
    model.duplicateLayer(full.layers[1]);
    EXPECT_EQ(current(), full);
    // Reaching the limit is not an error: both calls return without a message.
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(LayerOperationsTest, RemovingMovesASelectionOnTheRemovedLayerToTheLastLayer) {
    for (int index = 0; index < 3; ++index) model.addLayer();
    // Keeps all four layers, so the ids stay available under their first indices after the stored
    // list has shrunk.
    const Profile profile = current();
    model.setSelectedLayerID(profile.layers[1].id);
    model.removeLayer(profile.layers[2]);
    EXPECT_EQ(current().layers.size(), 3u);
    EXPECT_EQ(model.selectedLayerID(), profile.layers[1].id) << "another layer stays selected";

    model.removeSelectedLayer();
    EXPECT_EQ(current().layers.size(), 2u);
    EXPECT_EQ(model.selectedLayerID(), profile.layers[3].id) << "the last layer";

    model.removeLayer(profile.layers[0]);
    // Has the base layer's id but carries a trigger. Refusing it shows that the trigger of the
    // layer passed in is not enough to make the base layer removable.
    Layer disguised = profile.layers[0];
    disguised.trigger = on(TriggerKey::function());
    model.removeLayer(disguised);
    // This layer has an id that the profile does not contain, so there is nothing to remove.
    model.removeLayer(layerOn("Elsewhere", on(TriggerKey::capsLock())));
    EXPECT_EQ(current().layers.size(), 2u) << "the base layer and strangers stay";
    model.setSelectedLayerID(profile.layers[0].id);
    model.removeSelectedLayer();
    EXPECT_EQ(current().layers.size(), 2u);

    model.setSelectedLayerID(profile.layers[3].id);
    model.removeSelectedLayer();
    EXPECT_EQ(current().layers.size(), 1u);
    EXPECT_EQ(model.selectedLayerID(), profile.layers[0].id) << "the base layer when none is left";
    model.edits().undo();
    EXPECT_EQ(current().layers.size(), 2u);
}

// A layer that another layer turns on cannot go until that changes; the
// message names what turns it on and where.
struct BlockedRemoval {
    const char* name;
    // Writes the one reference that turns Symbols on into the base or the navigation layer. It
    // takes the id of Symbols because that layer is made afresh for each case.
    std::function<void(Layer& base, Layer& navigation, const UUID& symbols)> turnOn;
    std::string message;
};

TEST_F(LayerOperationsTest, RemovingALayerAnotherTurnsOnSaysWhichMappingToChange) {
    const auto oneShot = [](const UUID& id) {
        return LayerMapping::action(Action::oneShotLayer(LayerTarget::layer(id)));
    };
    const BlockedRemoval cases[] = {
        {"a key of the base layer",
         [&](Layer& base, Layer&, const UUID& symbols) {
             base.mappings = {{"h", toggle(symbols)}};
         },
         "Lorvo can’t remove “Symbols”: the H key in “Base” turns it on. Change that mapping first, then remove the "
         "layer."},
        {"a key of an application override",
         [&](Layer&, Layer& navigation, const UUID& symbols) {
             // The message is expected to show the override's name, “Terminal”, and not the
             // identifier it is stored under.
             navigation.applications.emplace("com.example.Terminal",
                                             ApplicationOverride{"Terminal", {{"escape", oneShot(symbols)}}, {}});
         },
         "Lorvo can’t remove “Symbols”: the Escape key in “Navigation” for Terminal turns it on. Change that mapping "
         "first, then remove the layer."},
        {"a tap action",
         [&](Layer&, Layer& navigation, const UUID& symbols) {
             navigation.tapAction = Action::toggleLayer(LayerTarget::layer(symbols));
         },
         "Lorvo can’t remove “Symbols”: the tap action in “Navigation” turns it on. Change that action first, then "
         "remove the layer."},
        {"a swipe",
         [&](Layer&, Layer& navigation, const UUID& symbols) {
             navigation.gestures = {{"up", oneShot(symbols)}};
         },
         "Lorvo can’t remove “Symbols”: the swipe up in “Navigation” turns it on. Change that swipe first, then "
         "remove the layer."},
    };
    // Taken before the first case, so that each case starts from a base layer without the previous
    // case's mapping.
    const Layer base = current().layers[0];
    for (const BlockedRemoval& c : cases) {
        SCOPED_TRACE(c.name);
        change([&](Profile& profile) {
            profile.layers = {base};
            Layer navigation = layerOn("Navigation", on(TriggerKey::capsLock()));
            Layer symbols = layerOn("Symbols", on(TriggerKey::rightOption()));
            // Its own mappings of itself go with it.
            symbols.mappings = {{"t", toggle(symbols.id)}};
            // Has to run before the two layers are appended: push_back stores copies, and growing
            // the vector could invalidate the reference to the base layer.
            c.turnOn(profile.layers[0], navigation, symbols.id);
            profile.layers.push_back(navigation);
            profile.layers.push_back(symbols);
        });
        const Profile before = current();
        // Without this reset, a message left by the previous case would still be there when this
        // removal is judged.
        model.setErrorMessage(std::nullopt);
        model.removeLayer(before.layers[2]);
        EXPECT_EQ(current(), before);
        EXPECT_EQ(model.errorMessage(), c.message);
    }
    // Once nothing else turns it on, it goes.
    change([](Profile& profile) {
        // Clears every kind of reference the cases can set, whichever came last. The mapping of
        // Symbols to itself stays and does not prevent the removal.
        profile.layers[0].mappings.clear();
        profile.layers[1].applications.clear();
        profile.layers[1].tapAction.reset();
        profile.layers[1].gestures.clear();
    });
    model.setSelectedLayerID(current().layers[2].id);
    model.removeSelectedLayer();
    EXPECT_EQ(current().layers.size(), 2u);
}

TEST_F(LayerOperationsTest, ARefusedRemovalStillMovesTheSelection) {
    model.addLayer();
    model.addLayer();
    const Profile profile = current();
    model.setSelectedLayerID(profile.layers[1].id);
    // Set after the layers are added, so the removal is the commit that fails.
    controller.store.failCommits = true;
    model.removeSelectedLayer();
    EXPECT_EQ(current(), profile);
    EXPECT_EQ(model.errorMessage(), "Lorvo could not save the profile or its history.");
    // The profile is unchanged, yet the selection has gone from Layer 1 to Layer 2, the last one,
    // just as after a successful removal.
    EXPECT_EQ(model.selectedLayerID(), profile.layers[2].id);
}

} // namespace
} // namespace lorvo::testing
