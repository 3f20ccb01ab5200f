// SPDX-License-Identifier: MIT
#include "cheatsheet/CheatSheetContent.h"

#include "ui/kit/KitTestSupport.h"
#include "windows/WindowsTestSupport.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

// Checks what a cheat sheet shows for a layer index: the chosen layer, its texts, its key and
// swipe entries, and the sizes derived from the keyboard width. The fixture's content makes a new
// sheet from the model on each call. Tests therefore first change the stored profile through edit,
// or bring an application to the front, and only then ask for the sheet.
LayerMapping sends(const std::string& key) { return LayerMapping::action(Action::sendKey({key, {}})); }

class CheatSheetContentTest : public ::testing::Test, public OverlayFixture {
protected:
    CheatSheetContent content(std::optional<int> index, double width = 480) {
        return CheatSheetContent::make(model, index, width, keyboard);
    }
    // Changes the selected profile in the store.
    template <class Edit> void edit(Edit change) {
        // The change is made on a copy and takes effect with save. If saving fails, the assertion
        // leaves only edit, and the calling test runs on.
        Profile profile = controller.store.manualProfile();
        change(profile);
        ASSERT_TRUE(controller.store.save(profile));
    }

    test::PresentationFixture presentation;
    // Initialized from presentation, which must stay declared above it, since members are
    // initialized in order of declaration.
    KeyboardPresentation& keyboard = presentation.make();
};

TEST_F(CheatSheetContentTest, ShowsTheLayerAtTheIndexOrElseTheFirstTriggeredLayer) {
    struct Case {
        std::optional<int> index;
        std::string name;
        std::string keycap;
        std::string count;
    };
    // Index 0 is valid, so Base is shown although it has no trigger. With 3, -1 or no index there
    // is no such layer, and the sheet falls back to Move, the first one with a trigger.
    const Case cases[] = {
        {2, "Select", "⇧L⇪", "6 mapped keys"},
        {1, "Move", "⇪", "4 mapped keys"},
        // The base layer has no trigger and no mappings.
        {0, "Base", "·", "0 mapped keys"},
        {3, "Move", "⇪", "4 mapped keys"},
        {-1, "Move", "⇪", "4 mapped keys"},
        {std::nullopt, "Move", "⇪", "4 mapped keys"},
    };
    for (const Case& c : cases) {
        // 99 marks the case without an index in failure messages.
        SCOPED_TRACE(c.index.value_or(99));
        const CheatSheetContent sheet = content(c.index);
        ASSERT_TRUE(sheet.layer);
        EXPECT_EQ(sheet.name, c.name);
        EXPECT_EQ(sheet.keycapLabel, c.keycap);
        EXPECT_EQ(sheet.countText, c.count);
        EXPECT_EQ(sheet.triggerKey.has_value(), c.keycap != "·");
        EXPECT_EQ(sheet.legendDetail, "Use normally");
    }
}

TEST_F(CheatSheetContentTest, AProfileWithoutTriggeredLayersShowsAnEmptySheet) {
    // Only the base layer is left. Index 2 then points past the end, and no triggered layer
    // remains to fall back on.
    edit([](Profile& profile) { profile.layers.resize(1); });
    const CheatSheetContent sheet = content(2);
    EXPECT_FALSE(sheet.layer);
    EXPECT_EQ(sheet.keycapLabel, "·");
    EXPECT_EQ(sheet.name, "");
    EXPECT_EQ(sheet.countText, "0 mapped keys");
    EXPECT_TRUE(sheet.mappings.empty());
    EXPECT_FALSE(sheet.triggerKey);
    EXPECT_FALSE(sheet.showsTrackpad());
    EXPECT_FALSE(sheet.legendDetail);
}

TEST_F(CheatSheetContentTest, CountsEveryEntryAndNamesWhatTheOtherKeysDo) {
    EXPECT_EQ(CheatSheetContent::mappedKeysText(0), "0 mapped keys");
    EXPECT_EQ(CheatSheetContent::mappedKeysText(1), "1 mapped key");
    EXPECT_EQ(CheatSheetContent::mappedKeysText(2), "2 mapped keys");

    struct Case {
        LayerOutputMode mode;
        std::string legend;
    };
    for (const Case& c :
         {Case{LayerOutputMode::layer, "Use normally"}, Case{LayerOutputMode::inject, "⌃ ⌥ ⌘ ⇧  Hyper shortcuts"},
          Case{LayerOutputMode::injectAndLayer, "⌃ ⌥ ⌘ ⇧  Hyper shortcuts"}}) {
        edit([&](Profile& profile) {
            profile.layers[1].outputMode = c.mode;
            // Pass-through and blocking entries count too.
            profile.layers[1].mappings = {{"a", LayerMapping::transparent()}};
        });
        EXPECT_EQ(content(1).legendDetail, c.legend);
        EXPECT_EQ(content(1).countText, "1 mapped key");
    }
}

TEST_F(CheatSheetContentTest, TheFrontmostApplicationsOverrideTakesThePlaceOfTheLayersEntries) {
    edit([](Profile& profile) {
        Layer& move = profile.layers[1];
        move.mappings["q"] = sends("escape");
        move.gestures = {{"up", LayerMapping::transparent()}};
        move.applications["org.example.Editor"] = {
            "Editor", {{"h", sends("home")}, {"x", LayerMapping::blocked()}}, {{"left", sends("home")}}};
    });
    EXPECT_FALSE(content(1).showsTrackpad()) << "a swipe that only passes through draws no trackpad";

    desktop.frontmost.activate("org.example.Editor");
    const CheatSheetContent sheet = content(1);
    EXPECT_EQ(sheet.countText, "6 mapped keys");
    // The override's entry wins for h, while q, which the override does not mention, still comes
    // from the layer.
    EXPECT_EQ(sheet.mappings.at("h"), sends("home"));
    EXPECT_EQ(sheet.mappings.at("q"), sends("escape"));
    EXPECT_TRUE(sheet.showsTrackpad());
    // The layer's own up swipe only passes through, so the one that remains is the override's
    // left.
    EXPECT_EQ(sheet.gestures.size(), 1u);
    // Only the layer's own entries: Select, above Move, shows none of Move's.
    EXPECT_EQ(content(2).mappings.count("q"), 0u);
}

TEST_F(CheatSheetContentTest, TheTrackpadAndThePanelTakeTheirSizeFromTheKeyboardWidth) {
    CheatSheetContent sheet = content(1, 480);
    // The panel is 52 wider than the keyboard: 480 gives 532, and 428 gives 480 below.
    EXPECT_EQ(sheet.panelWidth(), 532);
    EXPECT_DOUBLE_EQ(sheet.trackpadSize().width, 0.46 * 480);
    EXPECT_DOUBLE_EQ(sheet.trackpadSize().height, 0.46 * 480 / 1.62 + 24);
    sheet = content(1, 800);
    // 0.46 * 800 would be 368, so this width shows the upper limit of 320.
    EXPECT_EQ(sheet.trackpadSize().width, 320);
    EXPECT_EQ(content(1, 428).panelWidth(), 480);
}

} // namespace
} // namespace lorvo::testing
