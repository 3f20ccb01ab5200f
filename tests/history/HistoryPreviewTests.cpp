// SPDX-License-Identifier: MIT
#include "HistoryTestSupport.h"
#include "history/HistoryPreview.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using Selection = ProfileHistoryBrowser::Selection;

// Three layers stored Base, Lower, Top; Top is what the preview shows.
//   Base:  a blocks, b sends x, c sends y, t sends z; in Mail, a sends q.
//   Lower: b sends w, c passes through, d blocks; in Mail, e sends m.
//   Top:   t passes through, f sends v; in Mail, d sends k.
Profile stackedLayers() {
    Profile profile;
    profile.id = UUID::random();
    profile.name = "Stack";
    Layer base = Layer::makeBase();
    base.mappings = {{"a", LayerMapping::blocked()}, {"b", sends("x")}, {"c", sends("y")}, {"t", sends("z")}};
    base.applications["com.mail"] = {"Mail", {{"a", sends("q")}}, {}};
    Layer lower = Layer::make(1);
    lower.name = "Lower";
    lower.mappings = {{"b", sends("w")}, {"c", LayerMapping::transparent()}, {"d", LayerMapping::blocked()}};
    lower.applications["com.mail"] = {"Mail", {{"e", sends("m")}}, {}};
    Layer top = Layer::make(2);
    top.name = "Top";
    top.trigger = LayerTrigger{TriggerKey::function(), {}};
    top.mappings = {{"t", LayerMapping::transparent()}, {"f", sends("v")}};
    top.applications["com.mail"] = {"Mail", {{"d", sends("k")}}, {{"left", sends("l")}}};
    profile.layers = {base, lower, top};
    return profile;
}

TEST(HistoryInheritanceTest, LowerLayersShowThroughWhereTheLayerMapsNothing) {
    const Profile profile = stackedLayers();
    BrowserHarness harness;
    ProfileHistoryBrowser& browser = harness.open(profile, std::vector<ProfileHistoryEntry>{});
    const Layer& base = profile.layers[0];
    const Layer& top = profile.layers[2];

    // Lower wins over Base for b; Lower's pass-through leaves Base's c; the
    // blocked d is kept; Top's own t (even passing through) and f are left out.
    const Mappings byDefault{
        {"a", LayerMapping::blocked()}, {"b", sends("w")}, {"c", sends("y")}, {"d", LayerMapping::blocked()}};
    EXPECT_EQ(browser.inheritedMappings(top, profile), byDefault);
    EXPECT_TRUE(browser.inheritedMappings(base, profile).empty()) << "the first stored layer inherits nothing";
    Layer stranger = Layer::make(5);
    stranger.mappings = {{"z", sends("z")}};
    EXPECT_TRUE(browser.inheritedMappings(stranger, profile).empty()) << "a layer not in the profile";

    // In Mail, lower overrides replace their layers' entries first, and
    // Top's own Mail override hides d.
    browser.selectApplication("com.mail");
    const Mappings inMail{{"a", sends("q")}, {"b", sends("w")}, {"c", sends("y")}, {"e", sends("m")}};
    EXPECT_EQ(browser.inheritedMappings(top, profile), inMail);
}

TEST(HistoryInheritanceTest, ThePositionDecidesNotTheTrigger) {
    Profile profile = stackedLayers();
    // The base layer stored last inherits from both triggered layers.
    std::rotate(profile.layers.begin(), profile.layers.begin() + 1, profile.layers.end());
    BrowserHarness harness;
    ProfileHistoryBrowser& browser = harness.open(profile, std::vector<ProfileHistoryEntry>{});
    const Mappings inherited = browser.inheritedMappings(profile.layers[2], profile);
    EXPECT_EQ(inherited, (Mappings{{"d", LayerMapping::blocked()}, {"f", sends("v")}}));
}

TEST(HistoryPreviewTest, ShowsThePreviewedLayerWithItsContextTriggerAndInheritance) {
    const Profile profile = stackedLayers();
    BrowserHarness harness;
    ProfileHistoryBrowser& browser = harness.open(profile, std::vector<ProfileHistoryEntry>{});
    // The first triggered layer is previewed first: Lower (Caps Lock with Left Shift).
    auto preview = HistoryPreview::of(browser);
    ASSERT_TRUE(preview);
    EXPECT_EQ(browser.selectedLayer()->name, "Lower");
    EXPECT_EQ(preview->triggerName, "⇧L⇪");
    EXPECT_EQ(preview->triggerKey, TriggerKey::capsLock());
    EXPECT_TRUE(preview->changedKeys.empty()) << "no saved version selected";

    browser.selectPreviewLayer(profile.layers[2]);
    browser.selectApplication("com.mail");
    preview = HistoryPreview::of(browser);
    EXPECT_EQ(preview->mappings, (Mappings{{"d", sends("k")}, {"f", sends("v")}, {"t", LayerMapping::transparent()}}));
    EXPECT_EQ(preview->gestures, (Mappings{{"left", sends("l")}}));
    EXPECT_EQ(preview->triggerName, "fn");

    browser.selectPreviewLayer(profile.layers[0]);
    preview = HistoryPreview::of(browser);
    EXPECT_EQ(preview->triggerName, "Base");
    EXPECT_FALSE(preview->triggerKey);
    EXPECT_TRUE(preview->inherited.empty());
    EXPECT_TRUE(preview->gestures.empty()) << "no trackpad for this layer";
}

TEST(HistoryPreviewTest, MarksOnlyKeysChangedInThePreviewedLayerAndContext) {
    const Profile current = stackedLayers();
    Profile saved = current;
    Layer& top = saved.layers[2];
    top.mappings["f"] = sends("u");                           // changed
    top.mappings["g"] = LayerMapping::blocked();              // added
    top.applications["com.mail"].mappings["h"] = sends("h");  // only in Mail
    top.trigger = LayerTrigger{TriggerKey::rightShift(), {}}; // a setting: marks no key
    saved.layers[1].mappings["f"] = sends("f");               // another layer
    const ProfileHistoryEntry entry = entryOf(saved, utc(2024, 3, 5, 9));

    BrowserHarness harness;
    ProfileHistoryBrowser& browser = harness.open(current, std::vector{entry});
    browser.selectPreviewLayer(browser.displayedVersion()->layers[2]);
    EXPECT_EQ(HistoryPreview::of(browser)->changedKeys, (std::set<std::string, std::less<>>{"f", "g"}));
    browser.selectApplication("com.mail");
    EXPECT_EQ(HistoryPreview::of(browser)->changedKeys, (std::set<std::string, std::less<>>{"h"}));
    browser.select(Selection::current());
    EXPECT_TRUE(HistoryPreview::of(browser)->changedKeys.empty());
}

TEST(HistoryPreviewTest, NoDisplayedVersionOrLayerMeansNoPreview) {
    BrowserHarness harness;
    EXPECT_FALSE(HistoryPreview::of(harness.open(std::nullopt, std::vector<ProfileHistoryEntry>{})));
    Profile empty = stackedLayers();
    empty.layers.clear();
    EXPECT_FALSE(HistoryPreview::of(harness.open(empty, std::vector<ProfileHistoryEntry>{})));
    EXPECT_FALSE(HistoryPickers::of(*harness.browser));
}

TEST(HistoryPreviewTest, KeyboardTrackpadAndStripWidthsFollowTheDetailArea) {
    struct Case {
        double width, height, keyboard, trackpad, strip;
    };
    const Case cases[] = {
        {1000, 600, 680, 312.8, 260},   // the height term, capped at 680
        {700, 400, 480, 220.8, 228.2},  // the floor of 480
        {500, 800, 452, 207.92, 158.2}, // narrower than 528: under the floor
        {600, 500, 506, 232.76, 193.2},
    };
    for (const Case& c : cases) {
        const double keyboard = ProfileHistoryBrowser::previewKeyboardWidth(c.width, c.height);
        EXPECT_DOUBLE_EQ(keyboard, c.keyboard) << c.width << " × " << c.height;
        EXPECT_NEAR(HistoryPreview::trackpadWidth(keyboard), c.trackpad, 1e-9) << c.width << " × " << c.height;
        EXPECT_NEAR(HistoryPickers::stripWidth(c.width), c.strip, 1e-9) << c.width;
    }
}

// The layer strip takes what its chips need where the picker's chips still
// fit beside it, what the row leaves where they would not, and never less
// than its share of the area.
TEST(HistoryPickersTest, TheLayerStripIsAsWideAsItsChipsWhereTheRowHasRoom) {
    struct Case {
        double width, layers, applications, strip;
    };
    const Case cases[] = {
        {1000, 290, 260, 290},  // room for all: the chips' width, past the 260 share
        {1000, 200, 260, 260},  // fewer chips: the share still
        {700, 500, 260, 371},   // the row's rest: 700 - 48 - 21 - 260
        {700, 500, 500, 228.2}, // a crowded picker: the share
        {600, 150, 100, 193.2}, // the share is never given up
    };
    for (const Case& c : cases)
        EXPECT_NEAR(HistoryPickers::layerStripWidth(c.width, c.layers, c.applications), c.strip, 1e-9) << c.width;
}

TEST(HistoryPickersTest, LayerChipsThenDefaultOverridesAndTheRemovedContext) {
    Profile profile = stackedLayers();
    Layer& lower = profile.layers[1];
    lower.applications.clear();
    lower.applications["com.zed"] = {"Zed", {}, {}};
    lower.applications["org.ten"] = {"app 10", {}, {}};
    lower.applications["net.nine"] = {"app 9", {}, {}};
    BrowserHarness harness;
    ProfileHistoryBrowser& browser = harness.open(profile, std::vector<ProfileHistoryEntry>{});

    auto pickers = HistoryPickers::of(browser);
    ASSERT_TRUE(pickers);
    const std::vector<HistoryLayerChip> layers{{profile.layers[0].id, "·", "Base", false},
                                               {profile.layers[1].id, "⇧L⇪", "Lower", true},
                                               {profile.layers[2].id, "fn", "Top", false}};
    EXPECT_EQ(pickers->layers, layers);
    const std::vector<HistoryApplicationChip> byName{{std::nullopt, "Default", true},
                                                     {"net.nine", "app 9", false},
                                                     {"org.ten", "app 10", false},
                                                     {"com.zed", "Zed", false}};
    EXPECT_EQ(pickers->applications, byName);

    browser.selectApplication("org.ten");
    pickers = HistoryPickers::of(browser);
    EXPECT_FALSE(pickers->applications->front().selected);
    EXPECT_TRUE(pickers->applications->at(2).selected);

    // A context the previewed layer has no override for stays, as "Removed app".
    browser.selectApplication("com.gone");
    pickers = HistoryPickers::of(browser);
    const std::vector<HistoryApplicationChip> removed{{std::nullopt, "Default", false},
                                                      {"net.nine", "app 9", false},
                                                      {"org.ten", "app 10", false},
                                                      {"com.zed", "Zed", false},
                                                      {"com.gone", "Removed app", true}};
    EXPECT_EQ(pickers->applications, removed);

    // Base has no overrides: with the default context the strip fills the row alone.
    profile.layers[0].applications.clear();
    harness.open(profile, std::vector<ProfileHistoryEntry>{});
    harness.browser->selectPreviewLayer(profile.layers[0]);
    EXPECT_FALSE(HistoryPickers::of(*harness.browser)->applications);
    harness.browser->selectApplication("com.gone");
    const std::vector<HistoryApplicationChip> onlyRemoved{{std::nullopt, "Default", false},
                                                          {"com.gone", "Removed app", true}};
    EXPECT_EQ(HistoryPickers::of(*harness.browser)->applications, onlyRemoved);
}

} // namespace
} // namespace lorvo::testing
