// SPDX-License-Identifier: MIT
#include "EditingTestSupport.h"
#include "editing/AppModel.h"
#include "platform/sim/SimFilePanels.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Checks how AppModel adds, names, selects and merges a layer's overrides for single applications,
// using an in-memory store and a simulated desktop. The fixture registers one application and
// selects a triggered layer; a test then calls the model and reads the outcome from the store
// through current() or from the model's selection. Adding writes the override first and selects
// the application after that, and from then on key edits go to the override. The merged views work
// on a layer passed in, so their test saves nothing.
LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }

// Without its extension the file name is org.example.Numbers, the name expected when the
// application gives neither of its own.
const std::filesystem::path numbers = "/usr/share/applications/org.example.Numbers.desktop";

class ApplicationOverrideTest : public ::testing::Test {
protected:
    // The model already exists when this body registers the application, and tests change the
    // entry later still: the model looks it up when an override is added.
    ApplicationOverrideTest() : controller(libraryOf({triggeredProfile("Work")})) {
        desktop.applications.bundles[numbers] = {"org.example.Numbers", "Numbers", "Numbers (plain)"};
        model.setSelectedLayerID(current().layers[1].id);
    }

    Profile current() { return controller.store.manualProfile(); }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    // Declared last, since its initializer uses the controller, panels and desktop, which must be
    // built before it and outlive it.
    AppModel model{controller, desktop.platform(panels)};
};

TEST_F(ApplicationOverrideTest, AddingCreatesAnEmptyOverrideAndSelectsIt) {
    model.setSelectedKeys({"a"});
    model.addApplicationOverride(numbers);
    const ApplicationOverride added = current().layers[1].applications.at("org.example.Numbers");
    EXPECT_EQ(added, (ApplicationOverride{"Numbers", {}, {}}));
    EXPECT_EQ(model.selectedApplicationID(), "org.example.Numbers");
    EXPECT_EQ(model.selectedApplicationName(), "Numbers");
    EXPECT_TRUE(model.selectedKeys().empty()) << "the application selection changed";
    EXPECT_EQ(model.edits().undoActionName(), "Edit Profile");

    // Adding it again only selects it: the name is not refreshed and nothing is written.
    desktop.applications.bundles[numbers].displayName = "Renamed";
    model.setSelectedApplicationID(std::nullopt);
    model.addApplicationOverride(numbers);
    EXPECT_EQ(current().layers[1].applications.at("org.example.Numbers").name, "Numbers");
    // The one step comes from the first add; a second write would have made it two.
    EXPECT_EQ(model.edits().undoCount(), 1u);
    EXPECT_EQ(model.selectedApplicationID(), "org.example.Numbers");
}

// The name comes from the application's display name, its plain name, or
// its file's name without the extension.
struct NameCase {
    std::optional<std::string> displayName;
    std::optional<std::string> bundleName;
    std::string expected;
};

class OverrideNameTest : public ApplicationOverrideTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OverrideNameTest, TakesTheFirstNameGiven) {
    // The names must be replaced before the first add, because an override that exists keeps the
    // name it was created with.
    desktop.applications.bundles[numbers].displayName = GetParam().displayName;
    desktop.applications.bundles[numbers].bundleName = GetParam().bundleName;
    model.addApplicationOverride(numbers);
    ASSERT_EQ(model.selectedApplicationID(), "org.example.Numbers");
    EXPECT_EQ(model.selectedApplicationName(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, OverrideNameTest,
                         ::testing::Values(NameCase{"Numbers", "Plain", "Numbers"}, NameCase{"", "Plain", ""},
                                           NameCase{std::nullopt, "Plain", "Plain"},
                                           NameCase{std::nullopt, std::nullopt, "org.example.Numbers"}));

TEST_F(ApplicationOverrideTest, WhatIsNoApplicationChangesNothing) {
    const Profile before = current();
    // Nothing is registered under this path, so the call ends without a write, a selection or an
    // error message.
    model.addApplicationOverride("/home/user/notes.txt");
    desktop.applications.bundles["/opt/nameless.desktop"] = {"", "Nameless", std::nullopt};
    model.addApplicationOverride("/opt/nameless.desktop");
    EXPECT_EQ(current(), before);
    EXPECT_FALSE(model.selectedApplicationID());
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(ApplicationOverrideTest, AFailedSaveKeepsTheSelection) {
    model.setSelectedKeys({"a"});
    controller.store.failCommits = true;
    model.addApplicationOverride(numbers);
    EXPECT_EQ(model.errorMessage(), "Lorvo could not save the profile or its history.");
    EXPECT_FALSE(model.selectedApplicationID());
    // Selecting an application clears the keys, so the key still being there shows that a failed
    // save stops before the selection is touched.
    EXPECT_EQ(model.selectedKeys(), (std::set<std::string>{"a"}));
}

TEST_F(ApplicationOverrideTest, TheNameIsAbsentOnceTheOverrideIsGone) {
    EXPECT_EQ(model.selectedApplicationName(), std::nullopt);
    model.addApplicationOverride(numbers);
    // A local copy: clearing its overrides changes nothing in the store until updateSelectedLayer
    // saves it.
    Layer layer = model.selectedLayer();
    layer.applications.clear();
    model.updateSelectedLayer(layer);
    EXPECT_EQ(model.selectedApplicationID(), "org.example.Numbers") << "until the next refresh";
    // The selected ID is still set, but the override that held the name is gone, so there is no
    // name to return.
    EXPECT_EQ(model.selectedApplicationName(), std::nullopt);
    model.refresh();
    EXPECT_FALSE(model.selectedApplicationID());
}

TEST_F(ApplicationOverrideTest, FrontmostViewsMergeTheFrontApplicationsOverride) {
    Layer layer;
    layer.mappings = {{"a", send("x")}, {"b", send("y")}};
    layer.gestures = {{"up", send("x")}, {"down", LayerMapping::transparent()}, {"left", send("l")}};
    layer.applications.emplace(
        "P", ApplicationOverride{"Pages",
                                 {{"a", LayerMapping::transparent()}, {"c", send("z")}},
                                 {{"up", LayerMapping::transparent()}, {"right", LayerMapping::blocked()}}});

    EXPECT_EQ(model.frontmostMappings(layer), layer.mappings) << "no application in front";
    // Transparent swipes are left out, so "down" is missing here, while transparent keys stay in
    // the mappings, as "a" does below.
    EXPECT_EQ(model.frontmostGestures(layer), (Mappings{{"up", send("x")}, {"left", send("l")}}));

    desktop.frontmost.activate("P");
    // The override wins key by key: "a" turns from x to transparent, "b" comes from the layer and
    // "c" is added.
    EXPECT_EQ(model.frontmostMappings(layer),
              (Mappings{{"a", LayerMapping::transparent()}, {"b", send("y")}, {"c", send("z")}}));
    // A blocked swipe is kept, unlike a transparent one, so "right" is added while "up"
    // disappears.
    EXPECT_EQ(model.frontmostGestures(layer), (Mappings{{"left", send("l")}, {"right", LayerMapping::blocked()}}))
        << "a transparent swipe override removes the swipe";

    // Q has no override in this layer, so the layer's own mappings come back unchanged.
    desktop.frontmost.activate("Q");
    EXPECT_EQ(model.frontmostMappings(layer), layer.mappings);
}

TEST_F(ApplicationOverrideTest, TheBaseLayerCarriesOverridesToo) {
    model.setSelectedLayerID(current().layers[0].id);
    model.addApplicationOverride(numbers);
    EXPECT_TRUE(current().layers[0].applications.contains("org.example.Numbers"));
    // The add has selected the application, so these keys go into its override and not into the
    // layer's own mappings.
    model.setCurrentMappings({{"a", send("b")}});
    EXPECT_EQ(current().layers[0].applications.at("org.example.Numbers").mappings, (Mappings{{"a", send("b")}}));
    // On the base layer the swipes do not reach the override, although the keys just did.
    model.setCurrentGestures({{"up", send("b")}});
    EXPECT_TRUE(current().layers[0].applications.at("org.example.Numbers").gestures.empty());
}

} // namespace
} // namespace lorvo::testing
