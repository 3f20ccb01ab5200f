// SPDX-License-Identifier: MIT
// The panel's layer preview: which chips it shows and how, the previewed
// layer and its count, the frontmost application's entries, the swipes and
// the chip row's width.
#include "windows/LayerPreview.h"

#include "platform/sim/SimKeyboardLayouts.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using ::testing::ElementsAre;
using Fill = LayerChip::Fill;

// Builds a mapping that sends one key, named as in the catalogue ("leftArrow", "home"), with
// modifiers if there are any.
LayerMapping sends(std::string key, std::vector<Modifier> modifiers = {}) {
    return LayerMapping::action(Action::sendKey({std::move(key), std::move(modifiers)}));
}
LayerMapping opens(MacAction action) { return LayerMapping::action(Action::macAction(std::move(action))); }

// Each call of preview() builds a new LayerPreview from the model, while state and icons live on
// between calls. A test can therefore change the state, ask again and see what the change did.
class LayerPreviewTest : public ::testing::Test {
protected:
    std::optional<LayerPreview> preview(ModelFixture& fixture) {
        // The callback answers whether there is an icon for an application. It knows only the ids
        // in icons, so a test that leaves the set alone gets tiles without icons.
        return LayerPreview::make(fixture.model, state, keyboard,
                                  [this](std::string_view bundleID) { return icons.contains(std::string(bundleID)); });
    }
    // Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves only
    // this helper, and the test that called it goes on.
    void save(ModelFixture& fixture, const Profile& profile) {
        // An unchanged profile is not saved again.
        if (profile != fixture.current()) {
            ASSERT_TRUE(fixture.controller.store.save(profile));
        }
        // Runs whether or not anything was saved, so that the model is up to date before the next
        // preview.
        fixture.model.refresh();
    }
    // The parts of a chip these tests compare. The defaulted comparison lets ElementsAre check a
    // whole row of chips at once.
    struct ChipView {
        std::string name;
        std::optional<std::string> trigger;
        bool previewed;
        Fill fill;
        friend bool operator==(const ChipView&, const ChipView&) = default;
    };
    static std::vector<ChipView> chips(const LayerPreview& shown) {
        std::vector<ChipView> result;
        for (const LayerChip& chip : shown.chips)
            result.push_back({chip.name, chip.trigger, chip.isPreviewed, chip.fill});
        return result;
    }

    // Declared before keyboard, which is built with a reference to it in the next member's
    // initialiser.
    ManualScheduler clock;
    KeyboardPresentation keyboard{std::make_shared<InMemoryUserDefaults>(), std::make_shared<SimKeyboardLayouts>(),
                                  clock};
    LayerPreviewState state;
    std::set<std::string> icons;
};

TEST_F(LayerPreviewTest, TriggeredLayersAreTheChipsAndAClickPreviewsOne) {
    ModelFixture fixture({triggeredProfile("Work")});
    // The first layer, index 0, has no chip while others have triggers, so chip 0 is layer 1
    // (Move) and chip 1 is layer 2 (Select).
    const Profile profile = fixture.current();
    std::optional<LayerPreview> shown = preview(fixture);
    ASSERT_TRUE(shown);
    EXPECT_THAT(chips(*shown), ElementsAre(ChipView{"Move", "⇪", true, Fill::selection},
                                           ChipView{"Select", "⇧L⇪", false, Fill::none}));
    EXPECT_EQ(shown->layer.id, profile.layers[1].id);
    EXPECT_EQ(shown->countText, "4 keys");
    EXPECT_EQ(shown->triggerKey, TriggerKey::capsLock());

    // Hover only highlights.
    state.hoveredLayerID = profile.layers[2].id;
    EXPECT_EQ(preview(fixture)->chips[1].fill, Fill::hover);
    EXPECT_TRUE(preview(fixture)->chips[0].isPreviewed);

    // The first chip is previewed by the fall-back: clicking it stores it.
    EXPECT_TRUE(LayerPreview::choose(state, profile.layers[1].id));
    // choose() returns whether the stored choice changed, which is why the same id gives true once
    // and then false.
    EXPECT_FALSE(LayerPreview::choose(state, profile.layers[1].id)) << "the stored chip again changes nothing";
    EXPECT_TRUE(LayerPreview::choose(state, profile.layers[2].id));
    shown = preview(fixture);
    EXPECT_EQ(shown->layer.name, "Select");
    // The hover set above is still on Select, so this chip is hovered and previewed at the same
    // time.
    EXPECT_EQ(shown->chips[1].fill, Fill::selection) << "the previewed chip's fill wins over hover";
    EXPECT_EQ(shown->countText, "6 keys");
}

TEST_F(LayerPreviewTest, AStoredChoiceThatMatchesNoChipFallsBackAndIsKept) {
    ModelFixture fixture({triggeredProfile("Work"), triggeredProfile("Home")});
    const Profile work = fixture.current();
    // The id belongs to a layer of the first profile. Once the second profile is selected no chip
    // has it, and the first chip there is previewed instead.
    state.previewedLayerID = work.layers[2].id;
    ASSERT_TRUE(fixture.controller.store.selectProfile(fixture.controller.store.profiles()[1].id));
    EXPECT_EQ(preview(fixture)->layer.id, fixture.current().layers[1].id);
    // Building a preview must leave the stored id alone. If the fall-back overwrote it, going back
    // to the first profile would show Move and not Select.
    EXPECT_EQ(state.previewedLayerID, work.layers[2].id);
    ASSERT_TRUE(fixture.controller.store.selectProfile(work.id));
    EXPECT_EQ(preview(fixture)->layer.name, "Select");
}

TEST_F(LayerPreviewTest, BaseLayerStandsInOnlyWhenItMapsSomething) {
    ModelFixture fixture({baseOnlyProfile("Plain")});
    EXPECT_FALSE(preview(fixture)) << "no chips, no keyboard, no tiles";

    // Only an application's override maps a key, and that application is not in front.
    Profile profile = fixture.current();
    // An override holds the application's name, its key mappings and its swipes, in that order.
    profile.layers[0].applications["org.example.Editor"] = {"Editor", {{"a", sends("b")}}, {}};
    save(fixture, profile);
    EXPECT_FALSE(preview(fixture));

    // From here the override counts: its one key is enough for the base layer to stand in. No
    // refresh is needed for the next preview to see which application is in front.
    fixture.desktop.frontmost.activate("org.example.Editor");
    std::optional<LayerPreview> shown = preview(fixture);
    ASSERT_TRUE(shown);
    // The base layer's chip has no trigger, and it gets no fill even though it is previewed,
    // unlike the chips of triggered layers.
    EXPECT_THAT(chips(*shown), ElementsAre(ChipView{"Base", std::nullopt, true, Fill::none}));
    EXPECT_EQ(shown->triggerKey, std::nullopt);
    EXPECT_EQ(shown->countText, "1 key");
}

TEST_F(LayerPreviewTest, CountTexts) {
    // The mode matters only when there are no keys: a layer that just passes keys on reads "Normal
    // keys", and both injecting modes read "Hyper". One key or more gives the count, with the
    // singular for 1.
    const struct {
        std::size_t keys;
        LayerOutputMode mode;
        const char* text;
    } cases[] = {
        {0, LayerOutputMode::layer, "Normal keys"},    {0, LayerOutputMode::inject, "Hyper"},
        {0, LayerOutputMode::injectAndLayer, "Hyper"}, {1, LayerOutputMode::injectAndLayer, "1 key"},
        {2, LayerOutputMode::layer, "2 keys"},         {120, LayerOutputMode::layer, "120 keys"},
    };
    for (const auto& c : cases) EXPECT_EQ(LayerPreview::countTextFor(c.keys, c.mode), c.text) << c.keys;
}

TEST_F(LayerPreviewTest, TheFrontmostApplicationsOverrideTakesThePlaceOfTheLayersEntries) {
    ModelFixture fixture({triggeredProfile("Work")});
    Profile profile = fixture.current();
    Layer& move = profile.layers[1];
    move.gestures = {{"left", sends("a")}, {"right", sends("b")}};
    // "h" and "left" replace entries of the layer, "q" is new, and the pass-through "right" covers
    // the layer's own right swipe.
    move.applications["org.example.Editor"] = {"Editor",
                                               {{"h", sends("home")}, {"q", LayerMapping::blocked()}},
                                               {{"left", sends("c")}, {"right", LayerMapping::transparent()}}};
    save(fixture, profile);

    std::optional<LayerPreview> shown = preview(fixture);
    // The application is not in front yet, so the layer's own entries count: four keys and both
    // swipes.
    EXPECT_EQ(shown->mappings.at("h"), sends("leftArrow"));
    EXPECT_EQ(shown->countText, "4 keys");
    ASSERT_EQ(shown->tiles.size(), 2u);

    fixture.desktop.frontmost.activate("org.example.Editor");
    shown = preview(fixture);
    EXPECT_EQ(shown->mappings.at("h"), sends("home"));
    EXPECT_EQ(shown->mappings.at("j"), sends("downArrow"));
    // The layer's 4 keys and the override's new "q" make 5; "h" replaces a key that was already
    // counted. A blocked key counts like any other.
    EXPECT_EQ(shown->countText, "5 keys");
    // The override's left swipe; its pass-through right swipe leaves no tile.
    ASSERT_EQ(shown->tiles.size(), 1u);
    EXPECT_EQ(shown->tiles[0].gesture, TrackpadGesture::left);
    EXPECT_EQ(shown->tiles[0].mappingText, "C");
}

TEST_F(LayerPreviewTest, SwipeTilesInDirectionOrderWithAtMostTwoColumns) {
    ModelFixture fixture({triggeredProfile("Work")});
    Profile profile = fixture.current();
    Layer& move = profile.layers[1];
    const MacAction notes = MacAction::application({std::nullopt, "org.example.Notes", "Notes"});
    const MacAction missing = MacAction::application({std::nullopt, "org.example.Gone", "Gone"});
    const MacAction shortcut = MacAction::shortcut({std::nullopt, "6F1C2D3E-0000-4000-8000-00000000A1B2", "Resize"});
    const MacAction link = MacAction::url("https://example.org");
    // "org.example.Gone" is left out on purpose, so that its tile has to do without an icon.
    icons = {"org.example.Notes", "com.apple.shortcuts"};

    struct Case {
        const char* what;
        Mappings gestures;
        std::vector<TrackpadGesture> tiles;
        std::size_t columns;
    };
    // The swipes are written in another order than the tiles expected from them, which is always
    // up, down, left, right. The columns are the number of tiles, but at most 2: none, 1 and 4
    // tiles give 0, 1 and 2.
    const Case cases[] = {
        {"none", {}, {}, 0},
        {"only left", {{"left", sends("a")}}, {TrackpadGesture::left}, 1},
        {"pass-through only", {{"up", LayerMapping::transparent()}}, {}, 0},
        {"up and right", {{"right", sends("a")}, {"up", sends("b")}}, {TrackpadGesture::up, TrackpadGesture::right}, 2},
        {"all four",
         {{"right", opens(link)}, {"left", opens(shortcut)}, {"down", opens(missing)}, {"up", opens(notes)}},
         {TrackpadGesture::up, TrackpadGesture::down, TrackpadGesture::left, TrackpadGesture::right},
         2},
    };
    for (const Case& c : cases) {
        // move refers into profile, so this edits the profile that save() then compares with the
        // current one.
        move.gestures = c.gestures;
        save(fixture, profile);
        const std::optional<LayerPreview> shown = preview(fixture);
        std::vector<TrackpadGesture> gestures;
        for (const SwipeTileContent& tile : shown->tiles) gestures.push_back(tile.gesture);
        EXPECT_EQ(gestures, c.tiles) << c.what;
        EXPECT_EQ(shown->tileColumns(), c.columns) << c.what;
    }

    // Reads what the last row of the table left saved. That row has to remain the one with all
    // four swipes, or the indexes below point at other tiles or past the end.
    const std::vector<SwipeTileContent> tiles = preview(fixture)->tiles;
    EXPECT_EQ(tiles[0].title, "Swipe up");
    EXPECT_EQ(tiles[0].symbol, "arrow.up");
    EXPECT_EQ(tiles[3].title, "Swipe right");
    // An opened application's icon, the Shortcuts' icon for a Shortcut; none
    // for an application the cache has no icon for, nor for a link.
    EXPECT_EQ(tiles[0].iconBundleID, "org.example.Notes");
    EXPECT_EQ(tiles[1].iconBundleID, std::nullopt);
    EXPECT_EQ(tiles[2].iconBundleID, "com.apple.shortcuts");
    EXPECT_EQ(tiles[3].iconBundleID, std::nullopt);
}

TEST_F(LayerPreviewTest, ChipRowIsFullWhenItFitsElseCompact) {
    using Row = LayerPreview::ChipRow;
    using W = LayerPreview::ChipTextWidths;
    // A chip: 8 of padding each side, 6 between its trigger and its name.
    EXPECT_EQ(LayerPreview::chipWidth({10, 40}, true), 8 + 10 + 6 + 40 + 8);
    // Without its name a chip loses the gap as well: 8 + 10 + 8 = 26.
    EXPECT_EQ(LayerPreview::chipWidth({10, 40}, false), 8 + 10 + 8);
    // A trigger of no width brings no gap either, so the chip is 8 + 40 + 8 = 56 wide.
    EXPECT_EQ(LayerPreview::chipWidth({0, 40}, true), 8 + 40 + 8);

    // An exact fit still counts as full: 72 points are enough for one chip of 72, and 71.5 are
    // not. Two chips need 72 + 4 + 72 = 148. A row without chips is full even when nothing is
    // offered.
    const struct {
        std::vector<W> chips;
        double offered;
        Row row;
    } cases[] = {
        {{{10, 40}}, 72, Row::full},
        {{{10, 40}}, 71.5, Row::compact},
        // Two chips of 72 and 4 between them.
        {{{10, 40}, {10, 40}}, 148, Row::full},
        {{{10, 40}, {10, 40}}, 147, Row::compact},
        {{}, 0, Row::full},
    };
    for (const auto& c : cases) EXPECT_EQ(LayerPreview::chipRow(c.chips, c.offered), c.row) << c.offered;

    // The panel's 432 points of content less the spacers and the count.
    EXPECT_EQ(LayerPreview::chipRowOffer(432, 40), 432 - 4 - 8 - 4 - 40 - 8);

    // In a compact row only the previewed chip keeps its name; in a full row the others show
    // theirs too.
    LayerChip previewed;
    previewed.isPreviewed = true;
    EXPECT_TRUE(LayerPreview::showsName(previewed, Row::compact));
    EXPECT_FALSE(LayerPreview::showsName(LayerChip{}, Row::compact));
    EXPECT_TRUE(LayerPreview::showsName(LayerChip{}, Row::full));
}

} // namespace
} // namespace lorvo::testing
