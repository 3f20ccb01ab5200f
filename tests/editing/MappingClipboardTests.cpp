// SPDX-License-Identifier: MIT
#include "EditingTestSupport.h"
#include "editing/AppModel.h"
#include "platform/sim/SimFilePanels.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Checks copying, pasting and clearing key mappings, within a profile and from one profile to
// another. Copying keeps the mappings in the model and puts just a marker on the pasteboard;
// pasting stays possible while the pasteboard's change count is the one noted at the copy. A paste
// goes either onto the selected keys, which takes a single copied mapping, or back to the original
// keys. Tests select a layer, copy, change the selection or the profile, paste, and then read the
// stored profile, the selection and the error message.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }
LayerMapping toggle(LayerTarget target) { return LayerMapping::action(Action::toggleLayer(target)); }
LayerMapping mac(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }

const UUID localID = UUID::parse("7D3B1A52-0C8E-4F6B-9A11-2B4C6D8E0F13").value();

// Work: Base, Move (Caps Lock) and Select of the Stacked preset, with a few
// mappings of every kind on Move; Home: a base layer only.
Profile work() {
    Profile profile = triggeredProfile("Work");
    // The reference stays valid because no layer is added or removed after it is taken.
    Layer& move = profile.layers[1];
    // The entries differ in how far they can travel. "t" names a layer by id and "s" a local
    // target, so both are tied to this profile; "c", "l", "x" and "z" refer to nothing inside it.
    move.mappings = {
        {"a", send("b")},
        {"t", toggle(LayerTarget::layer(profile.layers[2].id))},
        {"c", toggle(LayerTarget::current())},
        {"s", mac(MacAction::shortcut(NamedActionTarget{localID, "8A1F0000-0000-4000-8000-000000000001", "Focus"}))},
        {"l", mac(MacAction::url("https://example.com"))},
        {"x", LayerMapping::transparent()},
        {"z", LayerMapping::blocked()},
    };
    move.applications.emplace("P", ApplicationOverride{"Pages", {{"a", send("q")}}, {}});
    profile.tapThresholdMilliseconds = 200;
    return profile;
}

class MappingClipboardTest : public ::testing::Test {
protected:
    MappingClipboardTest() : controller(libraryOf({work(), baseOnlyProfile("Home")})) {}

    Profile current() { return controller.store.manualProfile(); }
    // Without an application the layer's own mappings are edited. A layer index out of range
    // throws instead of reading past the end.
    void select(std::size_t layer, std::optional<std::string> application = std::nullopt) {
        model.setSelectedLayerID(current().layers.at(layer).id);
        model.setSelectedApplicationID(std::move(application));
    }
    void chooseProfile(std::size_t index) {
        ASSERT_TRUE(controller.store.selectProfile(controller.store.profiles().at(index).id));
        // The store changes profile without the model's help, so the model has to pick a layer of
        // the new profile; the id selected before belongs to the old one.
        model.selectDefaultLayer();
    }
    void copy(std::set<std::string> keys) {
        model.setSelectedKeys(std::move(keys));
        model.copySelectedMappings();
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model{controller, desktop.platform(panels)};
};

TEST_F(MappingClipboardTest, CopyLeavesAFreshMarkerAndKeepsTheMappingsInMemory) {
    select(1);
    // "q" has no mapping on Move, so it is left out of the copy without an error.
    copy({"a", "q"});
    ASSERT_TRUE(model.copiedMappings());
    EXPECT_EQ(model.copiedMappings()->profileID, current().id);
    EXPECT_EQ(model.copiedMappings()->mappings, (Mappings{{"a", send("b")}})) << "only keys with their own entry";
    // The order matters: clearing first removes earlier contents, so the marker ends up as the
    // sole entry.
    EXPECT_EQ(desktop.pasteboard.calls(), (std::vector<std::string>{"clear", "set app.lorvo.mappings"}));
    const std::string marker = desktop.pasteboard.contents().at("app.lorvo.mappings");
    EXPECT_TRUE(UUID::parse(marker)) << marker;
    // The change count noted after the write is what later tells this copy from someone else's
    // write.
    EXPECT_EQ(model.mappingPasteboardChange(), desktop.pasteboard.changeCount());

    copy({"a"});
    EXPECT_NE(desktop.pasteboard.contents().at("app.lorvo.mappings"), marker) << "a fresh marker each time";
    EXPECT_EQ(desktop.pasteboard.contents().size(), 1u);
}

TEST_F(MappingClipboardTest, OneCopiedMappingPastesOntoEverySelectedKeyInOneStep) {
    select(1);
    // Two keys were selected but one had an entry, so the transfer holds one mapping and may go
    // onto any number of keys.
    copy({"a", "q"});
    model.setSelectedKeys({"e", "f", "g"});
    EXPECT_TRUE(model.canPasteOntoSelection());
    model.pasteMappings(false);
    for (const char* key : {"e", "f", "g"}) EXPECT_EQ(current().layers[1].mappings.at(key), send("b")) << key;
    EXPECT_EQ(model.selectedKeys(), (std::set<std::string>{"e", "f", "g"}));
    // Three keys were written, but they count as one undo step.
    EXPECT_EQ(model.edits().undoCount(), 1u);
    EXPECT_EQ(model.edits().undoActionName(), "Paste Mappings");

    // The copy stays; pasting what is already there changes nothing.
    model.setSelectedKeys({"e"});
    model.pasteMappings(false);
    // "e" already sends "b", so the profile would not change and no second step is recorded.
    EXPECT_EQ(model.edits().undoCount(), 1u);
    EXPECT_FALSE(model.errorMessage());
    EXPECT_EQ(model.selectedKeys(), (std::set<std::string>{"e"}));
}

TEST_F(MappingClipboardTest, AGroupGoesBackToItsOwnKeysInTheSetEditedNow) {
    select(1);
    copy({"a", "x", "z"});
    // Three mappings cannot be matched to a selection, so the plain paste is off while pasting in
    // general is still possible.
    EXPECT_FALSE(model.canPasteOntoSelection());
    EXPECT_TRUE(model.canPasteMappings());
    model.pasteMappings(false);
    EXPECT_EQ(model.errorMessage(), "Use Paste to original keys for a group of mappings.");
    model.setErrorMessage(std::nullopt);

    select(2);
    // "m" is not among the copied keys. It shows that the selection neither limits this paste nor
    // survives it.
    model.setSelectedKeys({"m"});
    model.pasteMappings(true);
    // This local hides the fixture's select() for the rest of the test.
    const Mappings select = current().layers[2].mappings;
    EXPECT_EQ(select.at("a"), send("b"));
    EXPECT_EQ(select.at("x"), LayerMapping::transparent());
    EXPECT_EQ(select.at("z"), LayerMapping::blocked());
    EXPECT_EQ(select.at("h"), work().layers[2].mappings.at("h")) << "other entries stay";
    EXPECT_EQ(model.selectedKeys(), (std::set<std::string>{"a", "x", "z"}));
    EXPECT_FALSE(model.errorMessage());
}

// Which copied mapping pastes where: the five refusals and what passes.
struct PasteCase {
    const char* what;
    std::set<std::string> copied;
    // Whether the paste happens in Home, a different profile from the one the mappings were copied
    // in.
    bool intoHome;
    std::optional<std::set<std::string>> onto; // none: to the original keys
    std::optional<std::string> error;
};

class PasteRuleTest : public MappingClipboardTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteRuleTest, AppliesThePasteRules) {
    const PasteCase& given = GetParam();
    select(1);
    copy(given.copied);
    ASSERT_TRUE(model.copiedMappings());
    // The switch comes after the copy, so the transfer still carries the id of Work when its rules
    // meet Home.
    if (given.intoHome) chooseProfile(1);
    // Asks the transfer itself first. For a refusal the same paste is then run through the model,
    // which must show the same text and leave the profile alone.
    const auto resolved = model.copiedMappings()->resolvedMappings(given.onto, current());
    if (given.error) {
        ASSERT_FALSE(resolved) << given.what;
        EXPECT_EQ(resolved.error().what(), *given.error) << given.what;
        const Profile before = current();
        model.setSelectedKeys(given.onto.value_or(std::set<std::string>{}));
        // No target keys in the case means a paste to the original keys, which is what true asks
        // for.
        model.pasteMappings(!given.onto);
        EXPECT_EQ(model.errorMessage(), given.error) << given.what;
        EXPECT_EQ(current(), before);
    } else {
        EXPECT_TRUE(resolved) << given.what;
    }
}

// Shared by the table and by the test that removes the target layer: another profile and a removed
// layer give the same message.
const std::string missingLayer = "A copied mapping refers to a layer outside this profile or a layer that was removed.";
const std::string localTarget =
    "This action is linked to a target in another profile. Set it up again in this profile.";

// Cases are named by their index because the descriptions contain spaces, which test names may
// not. Counting starts at 0, so Case5 is the local Shortcut pasted into another profile.
INSTANTIATE_TEST_SUITE_P(
    Table, PasteRuleTest,
    ::testing::Values(
        PasteCase{"no keys to paste onto", {"a"}, false, std::set<std::string>{}, "Select the keys to paste onto."},
        PasteCase{"a group onto a selection",
                  {"a", "l"},
                  false,
                  std::set<std::string>{"b"},
                  "Use Paste to original keys for a group of mappings."},
        PasteCase{"a layer target into another profile", {"t"}, true, std::nullopt, missingLayer},
        PasteCase{"a layer target within its profile", {"t"}, false, std::nullopt, std::nullopt},
        PasteCase{"a current target anywhere", {"c"}, true, std::nullopt, std::nullopt},
        PasteCase{"a local Shortcut into another profile", {"s"}, true, std::nullopt, localTarget},
        PasteCase{"a local Shortcut within its profile", {"s"}, false, std::nullopt, std::nullopt},
        PasteCase{"a link anywhere", {"l"}, true, std::set<std::string>{"k"}, std::nullopt},
        PasteCase{"transparent and blocked anywhere", {"x", "z"}, true, std::nullopt, std::nullopt}),
    [](const auto& testInfo) { return "Case" + std::to_string(testInfo.index); });

TEST(MappingTransferTest, AnEmptyTransferAsksForACopyFirst) {
    const Profile profile = work();
    // Made by hand, because copying keys without an entry leaves no transfer in the model at all.
    const auto resolved = MappingTransfer{profile.id, {}}.resolvedMappings(std::nullopt, profile);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error(), MappingTransfer::PasteError::empty());
    EXPECT_STREQ(resolved.error().what(), "Copy a mapping first.");
}

TEST_F(MappingClipboardTest, ALayerTargetOfARemovedLayerNoLongerPastes) {
    select(1);
    copy({"t"});
    Profile profile = current();
    // Removes Select, the last layer, which the copied "t" names. The entry on Move that names it
    // is erased too, so the saved profile has no target without a layer; the copy in memory keeps
    // the old id.
    profile.layers.pop_back();
    profile.layers[1].mappings.erase("t");
    ASSERT_TRUE(controller.store.save(profile));
    model.pasteMappings(true);
    EXPECT_EQ(model.errorMessage(), missingLayer);
}

TEST_F(MappingClipboardTest, AnyLaterWriteOfThePasteboardEndsPasting) {
    select(1);
    copy({"a"});
    model.setSelectedKeys({"e"});
    ASSERT_TRUE(model.canPasteMappings());
    // Moves the pasteboard's change count on, so it no longer matches the one noted at the copy,
    // although the mappings are still in memory.
    desktop.pasteboard.writeFromElsewhere("some text");
    EXPECT_FALSE(model.canPasteMappings());
    EXPECT_FALSE(model.canPasteOntoSelection());
    model.pasteMappings(false);
    model.pasteMappings(true);
    EXPECT_FALSE(current().layers[1].mappings.contains("e"));
    EXPECT_FALSE(model.errorMessage()) << "silently";
    EXPECT_FALSE(model.edits().canUndo());

    copy({"a"});
    EXPECT_TRUE(model.canPasteMappings()) << "until the next copy";
}

TEST_F(MappingClipboardTest, AHiddenMappingEditorTurnsTheClipboardOff) {
    select(1);
    copy({"a"});
    // "a" has an entry and a valid copy exists, so the three answers below are false because of
    // the hidden editor alone.
    model.setSelectedKeys({"a", "e"});
    model.setMappingEditorVisible(false);
    EXPECT_FALSE(model.selectionHasMappings());
    EXPECT_FALSE(model.canPasteMappings());
    EXPECT_FALSE(model.canPasteOntoSelection());
    const auto held = model.copiedMappings();
    const Profile before = current();
    // "z" has an entry of its own and differs from what is held, so a copy or a clear that went
    // through would show.
    model.setSelectedKeys({"z"});
    model.copySelectedMappings();
    model.pasteMappings(true);
    model.clearSelectedMappings();
    EXPECT_EQ(model.copiedMappings(), held);
    EXPECT_EQ(current(), before);
    EXPECT_FALSE(model.edits().canUndo());
}

TEST_F(MappingClipboardTest, PastingOntoATriggerKeyIsRefusedWithTheConflict) {
    select(1);
    copy({"a"});
    // Caps Lock is the trigger of Move itself, so the layer and the conflict named in the message
    // are the same one.
    model.setSelectedKeys({"capsLock"});
    const Profile before = current();
    model.pasteMappings(false);
    EXPECT_EQ(model.errorMessage(),
              "Caps Lock activates “Move”. Clear its mapping in “Move”, or choose another trigger key.");
    EXPECT_EQ(current(), before);
    EXPECT_EQ(model.selectedKeys(), (std::set<std::string>{"capsLock"}));
}

TEST_F(MappingClipboardTest, CopyAndClearIgnoreKeysThatOnlyInherit) {
    Profile profile = current();
    // Mapped on the base layer alone, "i" reaches Move by inheritance and is no entry of the layer
    // being edited.
    profile.layers[0].mappings = {{"i", send("j")}};
    ASSERT_TRUE(controller.store.save(profile));
    select(1);
    model.setSelectedKeys({"i"});
    EXPECT_EQ(model.inheritedMappings().count("i"), 1u);
    EXPECT_FALSE(model.selectionHasMappings());
    model.copySelectedMappings();
    model.clearSelectedMappings();
    EXPECT_FALSE(model.copiedMappings());
    // Not even a clear reached the pasteboard, so a copy with nothing to copy leaves what others
    // put there.
    EXPECT_TRUE(desktop.pasteboard.calls().empty());
    EXPECT_FALSE(model.edits().canUndo());

    // In a mixed selection the inherited "i" is passed over and the rest is cleared. Transparent
    // and blocked are entries of their own, so both go.
    model.setSelectedKeys({"i", "x", "z"});
    model.clearSelectedMappings();
    EXPECT_FALSE(current().layers[1].mappings.contains("x"));
    EXPECT_FALSE(current().layers[1].mappings.contains("z"));
    EXPECT_EQ(model.edits().undoActionName(), "Clear Mappings");
}

TEST_F(MappingClipboardTest, AStoreFailureKeepsTheSelection) {
    select(1);
    copy({"a"});
    model.setSelectedKeys({"e"});
    // Set after the copy, so the paste is the first commit to fail. It is refused with a message,
    // and "e" stays selected for another try.
    controller.store.failCommits = true;
    model.pasteMappings(false);
    EXPECT_EQ(model.errorMessage(), "Lorvo could not save the mappings or their history.");
    EXPECT_EQ(model.selectedKeys(), (std::set<std::string>{"e"}));
}

} // namespace
} // namespace lorvo::testing
