// SPDX-License-Identifier: MIT
#include "EditingTestSupport.h"
#include "editing/AppModel.h"
#include "editing/MappingGroupInspector.h"
#include "editing/MappingSelectionMenu.h"
#include "platform/sim/SimFilePanels.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Checks how key clicks change the selection, and how the selection menu and the group inspector
// act on it. The fixture puts an AppModel over a store holding a single profile. A test sets a
// selection on the model, runs a click or a command, and reads the result back from the model or
// from the stored profile. The menu and the inspector are handed that same model, so they see
// whatever selection it has at that moment. Copied mappings live in the model too, so a test has
// to copy before a paste item can be enabled.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }

// Work: the Stacked preset's Base, Move (Caps Lock) and Select (Caps Lock +
// Left Shift), with "a" and "b" mapped on Move and "n" on the base layer.
Profile work() {
    Profile profile = triggeredProfile("Work");
    profile.layers[0].mappings = {{"n", send("m")}};
    profile.layers[1].mappings = {{"a", send("x")}, {"b", LayerMapping::blocked()}};
    profile.layers[1].applications.emplace("P", ApplicationOverride{"Pages", {{"c", send("y")}}, {}});
    profile.tapThresholdMilliseconds = 200;
    return profile;
}

class KeySelectionTest : public ::testing::Test {
protected:
    // The body may already use model: its default initialiser has run by then. With Move selected,
    // "a" and "b" are entries of the edited layer, while "n" is reached from the base layer.
    KeySelectionTest() : controller(libraryOf({work()})) {
        model.setSelectedLayerID(controller.store.manualProfile().layers[1].id);
    }

    // Command is held for this one call and released again, so a later plain click in the same
    // test is not taken for a Command click.
    void click(const std::string& key, bool command = false) {
        desktop.modifierKeys.commandDown = command;
        model.selectKey(key);
        desktop.modifierKeys.commandDown = false;
    }
    // Reduces the items to title and enabled state so that whole menus can be compared. Without a
    // key, the menu stands for the selection as it is.
    std::vector<std::pair<std::string, bool>> menu(std::optional<std::string> key) {
        std::vector<std::pair<std::string, bool>> items;
        for (const auto& item : MappingSelectionMenu(model, std::move(key)).items()) {
            items.emplace_back(item.title, item.isEnabled);
        }
        return items;
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    // Declared last because it is built from controller, desktop and panels, and members are
    // initialised in declaration order.
    AppModel model{controller, desktop.platform(panels)};
};

using Keys = std::set<std::string>;

// Clicks from a given selection, with or without Command (Ctrl) held.
struct ClickCase {
    Keys before;
    const char* key;
    bool command;
    Keys after;
};

class ClickTest : public KeySelectionTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, FollowsTheClickRules) {
    const ClickCase& given = GetParam();
    // Sets the starting selection directly, so that the click under test is the only one to go
    // through the click rules.
    model.setSelectedKeys(given.before);
    click(given.key, given.command);
    EXPECT_EQ(model.selectedKeys(), given.after);
}

// A plain click on a key of a larger selection narrows it to that key: {a, b, c} clicked on "b"
// gives {b}. It deselects when the key was the whole selection. With Command the click toggles one
// key and keeps the rest, so {a, b} clicked on "b" gives {a}.
INSTANTIATE_TEST_SUITE_P(Table, ClickTest,
                         ::testing::Values(ClickCase{{}, "a", false, {"a"}}, ClickCase{{"a"}, "a", false, {}},
                                           ClickCase{{"a", "b", "c"}, "b", false, {"b"}},
                                           ClickCase{{"a"}, "b", false, {"b"}}, ClickCase{{"a"}, "b", true, {"a", "b"}},
                                           ClickCase{{"a", "b"}, "b", true, {"a"}}, ClickCase{{"a"}, "a", true, {}},
                                           ClickCase{{}, "a", true, {"a"}}));

TEST_F(KeySelectionTest, AClickEndsTextEditingFirstAndClearsASelectedSwipe) {
    std::vector<std::string> seen;
    // Records the size of the selection at the moment of the call. "With 0" therefore proves that
    // text editing ends before "a" is selected; the other order would record 1.
    model.onEndTextEditing = [&] { seen.push_back("end editing with " + std::to_string(model.selectedKeys().size())); };
    model.setSelectedGesture(TrackpadGesture::up);
    click("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"end editing with 0"}));
    EXPECT_EQ(model.selectedGesture(), std::nullopt);
    EXPECT_EQ(model.singleSelectedKey(), "a");
    click("a");
    EXPECT_EQ(model.singleSelectedKey(), std::nullopt);
    EXPECT_EQ(model.selectedGesture(), std::nullopt) << "no swipe comes back";
    click("a");
    click("b", true);
    // Both "a" and "b" are selected now, and a selection of two has no single key.
    EXPECT_EQ(model.singleSelectedKey(), std::nullopt);
}

TEST_F(KeySelectionTest, TheMenuActsOnItsKeyOrOnTheSelectionItBelongsTo) {
    model.setSelectedKeys({"a", "b", "e"});
    EXPECT_EQ(model.menuTargetKeys("q"), (Keys{"q"}));
    EXPECT_EQ(model.menuTargetKeys("b"), (Keys{"a", "b", "e"}));
    EXPECT_EQ(model.menuTargetKeys(std::nullopt), (Keys{"a", "b", "e"}));

    // Copying from a key outside the selection copies it alone and selects it.
    MappingSelectionMenu outside(model, "b");
    // The menu was made while "b" belonged to the selection {a, b, e}. Moving the selection before
    // the command runs shows that the target is worked out when it runs: otherwise the copy would
    // hold "a" as well.
    model.setSelectedKeys({"e", "f", "g"});
    outside.run(MappingSelectionMenu::Command::copy);
    EXPECT_EQ(model.selectedKeys(), (Keys{"b"}));
    EXPECT_EQ(model.copiedMappings()->mappings, (Mappings{{"b", LayerMapping::blocked()}}));

    model.setSelectedKeys({"a", "b", "e"});
    MappingSelectionMenu(model, "a").run(MappingSelectionMenu::Command::copy);
    EXPECT_EQ(model.copiedMappings()->mappings.size(), 2u) << "all three keys, two with entries";

    // Paste to original keys leaves the selection to the paste.
    model.setSelectedLayerID(controller.store.manualProfile().layers[2].id);
    model.setSelectedKeys({"e"});
    // "q" lies outside the selection, and copying above would have selected it. Here the selection
    // ends as {a, b}, the keys the paste wrote.
    MappingSelectionMenu(model, "q").run(MappingSelectionMenu::Command::pasteToOriginalKeys);
    EXPECT_EQ(model.selectedKeys(), (Keys{"a", "b"}));
    EXPECT_EQ(model.currentMappings().at("b"), LayerMapping::blocked());

    // "a" belongs to the selection {a, b}, so both entries are cleared while both keys stay
    // selected.
    MappingSelectionMenu(model, "a").run(MappingSelectionMenu::Command::clear);
    EXPECT_FALSE(model.currentMappings().contains("a"));
    EXPECT_FALSE(model.currentMappings().contains("b"));
    EXPECT_EQ(model.selectedKeys(), (Keys{"a", "b"}));
}

TEST_F(KeySelectionTest, TheMenusItemsAndEnabledStates) {
    using Items = std::vector<std::pair<std::string, bool>>;
    // "e" has no entry and nothing has been copied yet, so no command has anything to work on.
    EXPECT_EQ(menu("e"), (Items{{"Copy mappings", false},
                                {"Paste mapping", false},
                                {"Paste to original keys", false},
                                {"Clear mappings", false}}));
    EXPECT_EQ(menu("b"), (Items{{"Copy mappings", true},
                                {"Paste mapping", false},
                                {"Paste to original keys", false},
                                {"Clear mappings", true}}))
        << "blocked is an entry of its own";
    EXPECT_EQ(menu("n")[0], (std::pair<std::string, bool>{"Copy mappings", false})) << "inherited does not count";
    EXPECT_TRUE(MappingSelectionMenu(model, "e").items()[3].startsGroup);

    model.setSelectedKeys({"a", "b"});
    model.copySelectedMappings();
    // With two mappings copied, a paste onto "e" would be ambiguous, so they can only go back to
    // their original keys. The single mapping copied next enables the plain paste.
    EXPECT_EQ(menu("e"), (Items{{"Copy mappings", false},
                                {"Paste mapping", false},
                                {"Paste to original keys", true},
                                {"Clear mappings", false}}));
    model.setSelectedKeys({"a"});
    model.copySelectedMappings();
    EXPECT_EQ(menu("e")[1], (std::pair<std::string, bool>{"Paste mapping", true}));
    model.setSelectedKeys({});
    EXPECT_EQ(menu(std::nullopt)[1], (std::pair<std::string, bool>{"Paste mapping", false})) << "no target keys";

    model.setSelectedApplicationID("P");
    // With an application selected, clearing an entry falls back to the layer, hence the other
    // title. "c" is in the override; "a" is mapped by the layer alone.
    EXPECT_EQ(menu("c")[3], (std::pair<std::string, bool>{"Use Default", true}));
    EXPECT_EQ(menu("a")[3], (std::pair<std::string, bool>{"Use Default", false})) << "the override's entries only";

    // The menu does not ask whether the editor is visible; the commands do nothing then.
    model.setMappingEditorVisible(false);
    EXPECT_TRUE(menu("c")[0].second);
    const Profile before = controller.store.manualProfile();
    MappingSelectionMenu(model, "c").run(MappingSelectionMenu::Command::clear);
    EXPECT_EQ(controller.store.manualProfile(), before);
}

TEST_F(KeySelectionTest, TheGroupInspectorListsTheSelectedKeysInCharacterOrder) {
    Profile profile = controller.store.manualProfile();
    profile.layers[1].mappings["f2"] = send("f3");
    // Caps Lock is also Move's trigger. A transparent entry on it can be saved, which gives the
    // list a row that has both an entry and a trigger note.
    profile.layers[1].mappings["capsLock"] = LayerMapping::transparent();
    ASSERT_TRUE(controller.store.save(profile));
    MappingGroupInspector inspector(model, {[](std::string_view key) { return "legend of " + std::string(key); },
                                            [](const LayerMapping& mapping) {
                                                // Blocked and transparent mappings have to return
                                                // first, because the last line dereferences the
                                                // action and its send-key part without a check.
                                                if (mapping.isBlocked()) return std::string("✕");
                                                if (mapping.isTransparent()) return std::string("▽");
                                                return "sends " + mapping.asAction()->asSendKey()->key;
                                            }});
    model.setSelectedKeys({"f2", "a", "f10", "n", "capsLock"});
    using Row = MappingGroupInspector::Row;
    // Character order puts "f10" before "f2", since '1' sorts before '2'. The flag tells whether
    // the layer has an entry of its own: "n" shows the inherited "sends m" yet is false, and
    // "f10", mapped nowhere, reads "Normal key".
    EXPECT_EQ(inspector.rows(), (std::vector<Row>{
                                    {"a", "legend of a", true, "sends x", std::nullopt},
                                    {"capsLock", "legend of capsLock", true, "▽", "Layer trigger"},
                                    {"f10", "legend of f10", false, "Normal key", std::nullopt},
                                    {"f2", "legend of f2", true, "sends f3", std::nullopt},
                                    {"n", "legend of n", false, "sends m", std::nullopt},
                                }));

    EXPECT_EQ(inspector.copyButton(), (MappingGroupInspector::Button{"Copy mappings", true}));
    EXPECT_EQ(inspector.pasteButton(), (MappingGroupInspector::Button{"Paste mapping", false}));
    EXPECT_EQ(inspector.pasteToOriginalKeysButton(), (MappingGroupInspector::Button{"Paste to original keys", false}));
    model.setSelectedKeys({"a"});
    // The inspector made before the selection changed is used throughout: its buttons and commands
    // follow the model's present selection.
    inspector.copy();
    model.setSelectedKeys({"e", "f"});
    EXPECT_TRUE(inspector.pasteButton().isEnabled);
    EXPECT_FALSE(inspector.copyButton().isEnabled);
    inspector.paste();
    // The single mapping copied from "a" was pasted onto both selected keys; "f" is checked as the
    // last of them.
    EXPECT_EQ(controller.store.manualProfile().layers[1].mappings.at("f"), send("x"));
    EXPECT_EQ(MappingGroupInspector::selectionHint, "Ctrl-click a key to add or remove it from the selection.");
}

} // namespace
} // namespace lorvo::testing
