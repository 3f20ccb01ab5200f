// SPDX-License-Identifier: MIT
#include "editor/MappingListState.h"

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

// The Stacked preset's Move layer (index 1), with an override for Mail.
class MappingListStateTest : public ::testing::Test {
protected:
    // Starts from a layer with no mappings or swipes of its own, so each test counts only what it
    // adds. The Mail override is there but empty, ready for tests that switch context.
    MappingListStateTest() {
        fixture.selectLayer(1);
        Layer layer = fixture.model.selectedLayer();
        layer.mappings.clear();
        layer.gestures.clear();
        layer.applications.emplace("org.gnome.Mail", ApplicationOverride{"Mail", {}, {}});
        fixture.model.updateSelectedLayer(layer);
    }
    // Replaces the layer's own mappings and swipes and leaves its overrides alone, so the Mail
    // override lasts through every call.
    void setLayer(Mappings mappings, Mappings gestures) {
        Layer layer = fixture.model.selectedLayer();
        layer.mappings = std::move(mappings);
        layer.gestures = std::move(gestures);
        fixture.model.updateSelectedLayer(layer);
    }
    // Builds a new state from the model and keyboard as they are now. Tests ask again after each
    // change instead of reading on from an earlier one.
    MappingListState state() const { return MappingListState(fixture.model, keyboard); }

    lorvo::test::PresentationFixture presentation;
    KeyboardPresentation& keyboard = presentation.make();
    ModelFixture fixture{{triggeredProfile("Work")}};
};

TEST_F(MappingListStateTest, TitleCountAndEmptyTextFollowTheContext) {
    // The number of keys is stated even when it is 0, while the swipes are left out when there are
    // none. One of either takes the singular.
    const struct {
        std::size_t keys;
        std::size_t gestures;
        std::string count;
    } counts[] = {
        {0, 0, "0 keys"},
        {1, 0, "1 key"},
        {1, 1, "1 key · 1 gesture"},
        {12, 2, "12 keys · 2 gestures"},
        {0, 4, "0 keys · 4 gestures"},
    };
    for (const auto& c : counts) {
        Mappings keys;
        Mappings gestures;
        // Takes the first names of the catalogue, so each key is different and the map ends up
        // with exactly the number the case asks for.
        for (std::size_t n = 0; n < c.keys; ++n) keys.emplace(KeyCatalog::keys()[n].name, send("a"));
        for (std::size_t n = 0; n < c.gestures; ++n)
            gestures.emplace(std::string(rawValue(allCases<TrackpadGesture>()[n])), send("b"));
        setLayer(keys, gestures);
        const auto list = state();
        EXPECT_EQ(list.countText(), c.count);
        EXPECT_EQ(list.title(), "Mappings");
        EXPECT_EQ(list.emptyText().has_value(), c.keys + c.gestures == 0) << c.count;
    }
    // The last case left four swipes behind, so the layer is emptied again before the text for an
    // empty list is read.
    setLayer({}, {});
    EXPECT_EQ(state().emptyText(), "No mappings yet. Select a key to add one.");
    fixture.model.setSelectedApplicationID("org.gnome.Mail");
    EXPECT_EQ(state().title(), "App overrides");
    EXPECT_EQ(state().emptyText(), "Everything uses Default. Select a key to customize it for this app.");
}

TEST_F(MappingListStateTest, KeysInNameOrderThenOwnGesturesInTheirFixedOrder) {
    // Keys are compared by character, so f10 comes before f2, unlike the names on the chips. The
    // swipes are given as right, up and expected as up, right, which shows that their order is
    // fixed and not the order of entry.
    setLayer({{"f2", send("b")}, {"leftArrow", send("c")}, {"f10", send("a")}, {"a", send("d")}},
             {{"right", send("x")}, {"up", send("y")}});
    const auto list = state();
    std::vector<std::string> keys;
    for (const auto& entry : list.keyEntries()) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "f10", "f2", "leftArrow"}));
    ASSERT_EQ(list.gestureEntries().size(), 2u);
    EXPECT_EQ(list.gestureEntries()[0].gesture, TrackpadGesture::up);
    EXPECT_EQ(list.gestureEntries()[0].symbol, "arrow.up");
    EXPECT_EQ(list.gestureEntries()[0].title, "Y");
    EXPECT_EQ(list.gestureEntries()[0].subtitle, "Swipe up");
    EXPECT_EQ(list.gestureEntries()[1].subtitle, "Swipe right");

    // The swipes of the layer below show through on the picture, never in the list.
    fixture.selectLayer(2);
    Layer upper = fixture.model.selectedLayer();
    upper.gestures.clear();
    fixture.model.updateSelectedLayer(upper);
    // Makes sure that there is a swipe below to inherit; without it the empty list in the next
    // check would prove nothing.
    ASSERT_FALSE(fixture.model.inheritedGestures().empty());
    EXPECT_TRUE(state().gestureEntries().empty());
    fixture.selectLayer(1);

    // In the override only its own entries count.
    Layer layer = fixture.model.selectedLayer();
    // The layer itself still has four keys and two swipes at this point, so a count of "1 key"
    // shows that nothing of Default is mixed in.
    layer.applications["org.gnome.Mail"].mappings = {{"q", send("w")}};
    fixture.model.updateSelectedLayer(layer);
    fixture.model.setSelectedApplicationID("org.gnome.Mail");
    EXPECT_EQ(state().countText(), "1 key");
    EXPECT_EQ(state().keyEntries().at(0).key, "q");
}

TEST_F(MappingListStateTest, EntriesNameTheKeyTheirLabelAndWhetherTheBoardDrawsIt) {
    keyboard.setShapeOverride(KeyboardPresentation::Shape::ansi);
    setLayer({{"jisYen", send("z", {Modifier::shift, Modifier::command})},
              {"h", send("leftArrow")},
              {"j", LayerMapping::action(Action::macAction(MacAction::url("https://example.com")))}},
             {});
    const auto list = state();
    ASSERT_EQ(list.keyEntries().size(), 3u);
    // The entries are in key order, not in the order written above: h, then j, then jisYen, as a
    // name comes before a longer one that begins with it.
    const auto& h = list.keyEntries()[0];
    EXPECT_EQ(h.row.source, "H");
    EXPECT_EQ(h.row.destination, "←");
    EXPECT_EQ(h.row.caption, h.tooltip);
    EXPECT_FALSE(h.row.macAction);
    const auto& j = list.keyEntries()[1];
    EXPECT_EQ(j.row.caption, "Open https://example.com");
    EXPECT_TRUE(j.row.macAction);
    const auto& yen = list.keyEntries()[2];
    EXPECT_EQ(yen.tooltip, "⌘⇧ Z");
    // The remark about the keyboard is added to the caption only; the tooltip keeps the plain
    // label. With the JIS shape below, the two are the same again.
    EXPECT_EQ(yen.row.caption, "⌘⇧ Z · Not shown on this keyboard");

    keyboard.setShapeOverride(KeyboardPresentation::Shape::jis);
    EXPECT_EQ(state().keyEntries()[2].row.caption, "⌘⇧ Z");
}

TEST_F(MappingListStateTest, SelectionMarksKeysAndTheGesture) {
    setLayer({{"a", send("b")}, {"b", send("c")}}, {{"down", send("d")}});
    fixture.model.selectKey("a");
    EXPECT_EQ(MappingListState::chooserSelection(fixture.model), "a");
    auto list = state();
    EXPECT_TRUE(list.keyEntries()[0].isSelected);
    EXPECT_FALSE(list.keyEntries()[1].isSelected);

    // With Command held the entry joins the selection; the chooser then has no single key.
    fixture.desktop.modifierKeys.commandDown = true;
    fixture.model.selectKey("b");
    // The key has to be released here, or the later calls to selectKey would go on adding to the
    // selection instead of replacing it.
    fixture.desktop.modifierKeys.commandDown = false;
    EXPECT_EQ(fixture.model.selectedKeys(), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(MappingListState::chooserSelection(fixture.model), "");

    selectGesture(fixture.model, TrackpadGesture::down);
    EXPECT_TRUE(fixture.model.selectedKeys().empty());
    list = state();
    EXPECT_TRUE(list.gestureEntries()[0].isSelected);
    EXPECT_FALSE(list.keyEntries()[0].isSelected);

    // Choosing the one key already selected alone clears the selection.
    fixture.model.selectKey("a");
    // The first call follows a swipe, so it selects the key alone; this one finds it alone and
    // clears it.
    fixture.model.selectKey("a");
    EXPECT_TRUE(fixture.model.selectedKeys().empty());
}

TEST(MappingGridTest, ColumnsAreAtLeast180WideAndShareTheWidth) {
    // Columns are at least 180 wide with gaps of 16, so n of them need 180n + 16(n - 1). Two need
    // 376, and at 375 there is just one, as wide as the grid. At 600 three fit and share what the
    // gaps leave: (600 - 32) / 3 = 189.33. Below 180 there is still one column, narrower than the
    // minimum.
    const struct {
        double width;
        std::size_t columns;
        double columnWidth;
    } cases[] = {
        {100, 1, 100}, {179, 1, 179}, {376, 2, 180}, {375, 1, 375}, {572, 3, 180}, {600, 3, 189.33333333333334},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MappingGrid::columns(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(MappingGrid::columnWidth(c.width), c.columnWidth) << c.width;
    }
    using Item = MappingGrid::Item;
    const double column = MappingGrid::columnWidth(600);
    // Each row is as tall as its tallest entry: keys 36, the swipes 47.
    const auto items = MappingGrid::layout({36, 36, 36, 36, 47}, 600);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2], (Item{2 * (column + 16), 0, column, 36}));
    // The fourth entry starts the second row at 36 + 6 = 42, as rows are 6 apart. It asked for 36
    // but is given 47, the height of the swipe beside it.
    EXPECT_EQ(items[3], (Item{0, 42, column, 47}));
    EXPECT_EQ(items[4], (Item{column + 16, 42, column, 47}));
    EXPECT_EQ(MappingGrid::contentHeight({36, 36, 36, 36, 47}, 600), 42 + 47);
    EXPECT_EQ(MappingGrid::contentHeight({}, 600), 0);
    // 300 entries in a narrow column never overlap: each row starts below the last.
    const auto narrow = MappingGrid::layout(std::vector<double>(300, 36), 200);
    // A width of 200 holds one column, so every entry is a row of its own and each starts 36 + 6 =
    // 42 below the last. The 300th starts at 299 * 42 = 12558, and the content ends 36 below that,
    // with no gap after the last row.
    for (std::size_t n = 1; n < narrow.size(); ++n) EXPECT_EQ(narrow[n].y, narrow[n - 1].y + 42);
    EXPECT_EQ(MappingGrid::contentHeight(std::vector<double>(300, 36), 200), narrow.back().y + 36);
}

} // namespace
} // namespace lorvo::testing
