// SPDX-License-Identifier: MIT
#include "editor/ApplicationStripState.h"

#include "support/ModelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvo::testing {
namespace {

LayerMapping send(const std::string& key) { return LayerMapping::action(Action::sendKey(KeyBinding{key, {}})); }

// The tests change the model through the fixture and then build a new strip state from it, so each
// check reads the model as it stands at that moment.
class ApplicationStripStateTest : public ::testing::Test {
protected:
    // The member is declared further down but is constructed before this body runs, so its model
    // can be used here.
    ApplicationStripStateTest() { fixture.selectLayer(1); }
    // Works on a copy of the selected layer and hands it back whole. Overrides already there stay,
    // except that one with the same id is replaced by an empty one.
    void addOverrides(const std::vector<std::pair<std::string, std::string>>& overrides) {
        Layer layer = fixture.model.selectedLayer();
        for (const auto& [id, name] : overrides) layer.applications[id] = ApplicationOverride{name, {}, {}};
        fixture.model.updateSelectedLayer(layer);
    }
    ApplicationStripState state(std::optional<FrontmostApplication> frontmost = std::nullopt) const {
        return ApplicationStripState(fixture.model, std::move(frontmost));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        // The state needs a name here: a temporary could be destroyed before the loop has walked
        // its chips.
        const auto strip = state();
        for (const auto& chip : strip.chips()) names.push_back(chip.name);
        return names;
    }

    // The tests use layers 0, 1 and 2 of this one profile.
    ModelFixture fixture{{triggeredProfile("Work")}};
};

TEST_F(ApplicationStripStateTest, ChipsFollowTheNamesInFileManagerOrder) {
    EXPECT_TRUE(state().chips().empty());
    EXPECT_TRUE(state().isDefaultSelected());
    // The four names tell orderings apart. By id, "app 10" would come first; by plain bytes, "Zed"
    // would come before "app 10". The expected order ignores case, compares 9 and 10 as numbers
    // and puts "é" among the letters before "Z".
    addOverrides({{"z.zed", "Zed"}, {"a.ten", "app 10"}, {"m.nine", "App 9"}, {"b.blank", "éclair"}});
    EXPECT_EQ(names(), (std::vector<std::string>{"App 9", "app 10", "éclair", "Zed"}));

    fixture.model.setSelectedApplicationID("a.ten");
    const auto strip = state();
    EXPECT_FALSE(strip.isDefaultSelected());
    for (const auto& chip : strip.chips()) EXPECT_EQ(chip.isSelected, chip.id == "a.ten") << chip.id;
}

TEST_F(ApplicationStripStateTest, TheContextLineSaysWhatIsEditedAndWhatIsInFront) {
    const std::string longName(200, 'N');
    addOverrides({{"org.gnome.Mail", "Mail"}, {"long", longName}});
    // The third case has a front application with an id but no name, which gives no active line.
    const struct {
        std::optional<std::string> context;
        std::optional<FrontmostApplication> frontmost;
        std::string line;
        std::optional<std::string> active;
    } cases[] = {
        {std::nullopt, std::nullopt, "Default mappings apply in every app", std::nullopt},
        {"org.gnome.Mail", FrontmostApplication{"org.gnome.Mail", "Mail"}, "Editing Mail · Unchanged keys use Default",
         "Active in Mail"},
        {"long", FrontmostApplication{"x", std::nullopt}, "Editing " + longName + " · Unchanged keys use Default",
         std::nullopt},
        // A context whose override is gone reads as Default, and no chip is selected.
        {"gone.app", FrontmostApplication{"y", "Files"}, "Default mappings apply in every app", "Active in Files"},
    };
    for (const auto& c : cases) {
        fixture.model.setSelectedApplicationID(c.context);
        const auto strip = state(c.frontmost);
        EXPECT_EQ(strip.contextLine(), c.line);
        EXPECT_EQ(strip.activeLine(), c.active);
    }
    // Relies on the loop's last case, which leaves "gone.app" as the context in the model.
    const auto last = state();
    for (const auto& chip : last.chips()) EXPECT_FALSE(chip.isSelected);
}

TEST_F(ApplicationStripStateTest, AddingSelectsTheChipAndKeepsAnExistingOverride) {
    fixture.desktop.applications.bundles["/apps/mail.desktop"] = {"org.gnome.Mail", "Mail", std::nullopt};
    fixture.model.addApplicationOverride("/apps/mail.desktop");
    EXPECT_EQ(fixture.model.selectedApplicationID(), "org.gnome.Mail");

    // One mapping marks the override, so that a second add replacing it with an empty one would
    // show as a size of 0 below.
    fixture.model.setCurrentMappings({{"a", send("b")}});
    // Leaving the context first makes the second add prove that it selects the chip again.
    fixture.model.setSelectedApplicationID(std::nullopt);
    fixture.model.addApplicationOverride("/apps/mail.desktop");
    EXPECT_EQ(fixture.model.selectedApplicationID(), "org.gnome.Mail");
    EXPECT_EQ(fixture.model.currentMappings().size(), 1u);

    // A file that is no application adds nothing.
    fixture.model.addApplicationOverride("/apps/notes.txt");
    EXPECT_EQ(state().chips().size(), 1u);
}

TEST_F(ApplicationStripStateTest, RemovingFallsBackToDefaultOnlyForTheEditedOverride) {
    addOverrides({{"a.one", "One"}, {"b.two", "Two"}});
    OverrideRemoval removal;

    // Cancelling leaves everything as it was.
    fixture.model.setSelectedApplicationID("a.one");
    removal.arm("a.one");
    removal.cancel();
    EXPECT_FALSE(removal.pending());
    EXPECT_EQ(state().chips().size(), 2u);
    // Nothing is armed after the cancel, so confirming must not touch the model.
    removal.confirm(fixture.model);
    EXPECT_EQ(state().chips().size(), 2u);

    // Another override goes; the context stays.
    removal.arm("b.two");
    removal.confirm(fixture.model);
    EXPECT_FALSE(removal.pending());
    EXPECT_EQ(names(), (std::vector<std::string>{"One"}));
    EXPECT_EQ(fixture.model.selectedApplicationID(), "a.one");

    // The edited one goes with its mappings, in one undoable step, and the context returns to Default.
    fixture.model.setCurrentMappings({{"a", send("b")}});
    removal.arm("a.one");
    removal.confirm(fixture.model);
    EXPECT_TRUE(state().chips().empty());
    EXPECT_FALSE(fixture.model.selectedApplicationID());
    // A single undo has to restore both the override and its mapping; at() throws if the override
    // is still missing.
    fixture.model.edits().undo();
    EXPECT_EQ(fixture.model.selectedLayer().applications.at("a.one").mappings.size(), 1u);
}

TEST_F(ApplicationStripStateTest, ScrollsToTheSelectionAndBackToTheStartOnAnotherLayer) {
    using Request = ApplicationStripScroller::Request;
    // Added in reverse, since the first chip follows the names: Alpha before Beta here, Ypsilon
    // before Zeta on layer 2.
    addOverrides({{"b.beta", "Beta"}, {"a.alpha", "Alpha"}});
    fixture.selectLayer(2);
    Layer other = fixture.model.selectedLayer();
    other.applications["z.zeta"] = ApplicationOverride{"Zeta", {}, {}};
    other.applications["y.ypsilon"] = ApplicationOverride{"Ypsilon", {}, {}};
    fixture.model.updateSelectedLayer(other);
    // Back to layer 1 before the scroller exists, so its first observation is of this layer and
    // the later move to layer 2 counts as a change.
    fixture.selectLayer(1);

    ApplicationStripScroller scroller;
    // First shown with no context: nothing to scroll to.
    EXPECT_EQ(scroller.observe(fixture.model, false), std::nullopt);
    fixture.model.setSelectedApplicationID("b.beta");
    // The first flag of a request asks for the leading edge, the second for an animated scroll.
    EXPECT_EQ(scroller.observe(fixture.model, false), (Request{"b.beta", false, true}));
    // The scroller remembers what it last saw, so observing the same selection again asks for
    // nothing.
    EXPECT_EQ(scroller.observe(fixture.model, false), std::nullopt);
    fixture.model.setSelectedApplicationID("a.alpha");
    // Passing true turns the animation off: the request matches the one for Beta except for its
    // last flag.
    EXPECT_EQ(scroller.observe(fixture.model, true), (Request{"a.alpha", false, false}));
    // Back to Default: no scrolling.
    fixture.model.setSelectedApplicationID(std::nullopt);
    EXPECT_EQ(scroller.observe(fixture.model, false), std::nullopt);
    // Another layer: its first chip to the leading edge, at once.
    fixture.selectLayer(2);
    EXPECT_EQ(scroller.observe(fixture.model, false), (Request{"y.ypsilon", true, false}));
    // A layer without overrides: nothing.
    fixture.selectLayer(0);
    EXPECT_EQ(scroller.observe(fixture.model, false), std::nullopt);

    // Shown for the first time with a context: that chip comes into view.
    ApplicationStripScroller fresh;
    fixture.selectLayer(1);
    fixture.model.setSelectedApplicationID("a.alpha");
    // A first observation with a context is treated like a new selection, not like a change of
    // layer: animated, and without the leading edge.
    EXPECT_EQ(fresh.observe(fixture.model, false), (Request{"a.alpha", false, true}));
}

} // namespace
} // namespace lorvo::testing
