// SPDX-License-Identifier: MIT
#include "HistoryTestSupport.h"
#include "history/HistoryVersionCard.h"

#include <gtest/gtest.h>

namespace lorvo::testing {
namespace {

using Selection = ProfileHistoryBrowser::Selection;

// Base (a sends x), then Move (Caps Lock; b blocks, c passes through, in Mail d sends m).
Profile twoLayers() {
    Profile profile;
    // Each call makes a new id, so tests that compare two versions copy one result instead of
    // calling this twice.
    profile.id = UUID::random();
    profile.name = "Work";
    Layer base = Layer::makeBase();
    // Key a is mapped only here, so Move can show it only as inherited. Keys c and e are mapped in
    // Move as well, which lets a test tell the upper layer's answer from this one.
    base.mappings = {{"a", sends("x")}, {"c", sends("y")}, {"e", sends("z")}};
    Layer move = Layer::make(1);
    move.name = "Move";
    move.trigger = LayerTrigger{TriggerKey::capsLock(), {}};
    move.mappings = {{"b", LayerMapping::blocked()}, {"c", LayerMapping::transparent()}, {"e", sends("leftArrow")}};
    // The override for d exists only under com.mail. Without that application, neither layer maps
    // d, so the same key gives two different answers.
    move.applications["com.mail"] = {"Mail", {{"d", sends("m")}}, {}};
    profile.layers = {base, move};
    return profile;
}

// Walks one key at a time through the layers of twoLayers and checks both the legend shown and the
// source given for it. A key that passes through or is blocked still counts as direct, because the
// layer has an entry of its own for it.
TEST(HistoryKeyInspectorTest, TellsTheDisplayedMappingAndWhereItComesFrom) {
    struct Case {
        const char* key;
        std::optional<std::string> application;
        std::string mapping;
        HistoryKeySource source;
    };
    const Case cases[] = {
        {"e", std::nullopt, "←", HistoryKeySource::direct}, // the layer's own, over the lower one
        {"d", "com.mail", "M", HistoryKeySource::direct},   // the previewed application's override
        {"c", std::nullopt, "Pass through", HistoryKeySource::direct},
        {"b", std::nullopt, "Block key", HistoryKeySource::direct},
        {"a", std::nullopt, "X", HistoryKeySource::inherited},
        {"d", std::nullopt, "No direct mapping", HistoryKeySource::unmapped},
    };
    BrowserHarness harness;
    // With an empty history the browser shows the current profile and previews its first triggered
    // layer, which is Move. The cases below are therefore read from Move, with Base beneath it.
    ProfileHistoryBrowser& browser = harness.open(twoLayers(), std::vector<ProfileHistoryEntry>{});
    EXPECT_EQ(HistoryKeyInspector::of(browser)->prompt, "Select a key to inspect");
    for (const Case& c : cases) {
        // The application is chosen before the key because a change of application clears the
        // selected key. In the other order, the d case under com.mail would end with no key to
        // inspect.
        browser.selectApplication(c.application);
        browser.toggleKey(c.key);
        const auto line = HistoryKeyInspector::of(browser);
        // Fatal, because the lines below dereference the result.
        ASSERT_TRUE(line);
        EXPECT_FALSE(line->prompt);
        EXPECT_EQ(line->name, browser.keyboard().displayName(c.key)) << c.key;
        EXPECT_EQ(line->mapping, c.mapping) << c.key;
        EXPECT_EQ(line->source, c.source) << c.key;
    }
    EXPECT_EQ(HistoryKeyInspector::sourceText(HistoryKeySource::inherited), "Inherited");
    // With neither a profile nor a version there is nothing to inspect, so no line comes back at
    // all, not even the prompt. This check stays last: open replaces the harness's browser, and
    // the reference held above ends with it.
    EXPECT_FALSE(HistoryKeyInspector::of(harness.open(std::nullopt, std::vector<ProfileHistoryEntry>{})));
}

TEST(HistoryVersionCardTest, TitleBadgeAndBodyFollowTheSelectedVersion) {
    const Profile current = twoLayers();
    // The versions are built as copies so that layer ids stay equal and the comparison finds only
    // the edits made here: the name in this one, the name and the tap threshold in the next.
    Profile oneChange = current;
    oneChange.name = "Old";
    Profile twoChanges = oneChange;
    twoChanges.tapThresholdMilliseconds = 250;
    const ProfileHistoryEntry same = entryOf(current, utc(2024, 3, 5, 9));
    const ProfileHistoryEntry one = entryOf(oneChange, utc(2024, 3, 5, 8));
    const ProfileHistoryEntry two = entryOf(twoChanges, utc(2024, 3, 5, 7));
    BrowserHarness harness;
    ProfileHistoryBrowser& browser = harness.open(current, std::vector{same, one, two});

    // Opening selects the newest saved version, so the current profile has to be selected
    // explicitly to get the card without a comparison.
    browser.select(Selection::current());
    HistoryVersionCard card = HistoryVersionCard::of(browser);
    EXPECT_EQ(card.title, "Compare a saved version");
    EXPECT_FALSE(card.badge);
    EXPECT_EQ(card.body, "Choose a saved version to compare it with your current profile.");

    browser.select(Selection::saved(same.id));
    card = HistoryVersionCard::of(browser);
    EXPECT_EQ(card.title, "Restoring this version will…");
    // Zero takes the plural, and a version without differences still gets a badge. Only the case
    // with nothing to compare leaves it out.
    EXPECT_EQ(card.badge, "0 changes");
    EXPECT_EQ(card.body, "No differences from your current profile");
    EXPECT_EQ(card.bodySymbol, "checkmark.circle");

    browser.select(Selection::saved(one.id));
    card = HistoryVersionCard::of(browser);
    EXPECT_EQ(card.badge, "1 change");
    // The body text and the change rows stand in for each other: once there is a change to list,
    // the body is empty.
    EXPECT_FALSE(card.body);
    ASSERT_EQ(card.changes.size(), 1u);

    browser.select(Selection::saved(two.id));
    // The count is every change, whatever layer the preview shows.
    browser.selectPreviewLayer(browser.displayedVersion()->layers[0]);
    // Both changes, the name and the tap threshold, belong to the profile and not to a layer, yet
    // they are counted while the base layer is previewed.
    EXPECT_EQ(HistoryVersionCard::of(browser).badge, "2 changes");
}

// The rows of one comparison, by id suffix.
class HistoryChangeListTest : public ::testing::Test {
protected:
    // Opens a history whose single entry is the saved profile, so that entry is selected and
    // compared at once. The browser receives a copy of current, so a test that edits current must
    // do so before calling this.
    void open(const Profile& saved) {
        entry = entryOf(saved, utc(2024, 3, 5, 9));
        harness.open(current, std::vector{entry});
        rows = HistoryChangeRow::list(*harness.browser);
    }

    // Finds the first row whose id ends with the suffix. The part before the key keeps contexts
    // apart: "/key/d" does not match an id ending in "/app/com.mail/d". The reference points into
    // rows and is void once rows is assigned again.
    const HistoryChangeRow& row(const std::string& suffix) const {
        for (const HistoryChangeRow& each : rows) {
            if (each.id.size() >= suffix.size() && each.id.ends_with(suffix)) return each;
        }
        // Fatal assertions need a void function, so the failure is recorded and the test goes on
        // with the row returned below.
        ADD_FAILURE() << "no row ending with " << suffix;
        return rows.front();
    }

    Profile current = twoLayers();
    ProfileHistoryEntry entry;
    BrowserHarness harness;
    std::vector<HistoryChangeRow> rows;
};

TEST_F(HistoryChangeListTest, KeyRowsNameTheirPlaceAndDescribeBothSides) {
    Profile saved = current;
    // This reference is used only before the push_back below, which may reallocate the layers and
    // leave it dangling.
    Layer& move = saved.layers[1];
    move.mappings.erase("b");            // now blocked, after: nothing
    move.applications.erase("com.mail"); // the override only the current profile has
    Layer extra = Layer::make(3);
    extra.name = "Extra";
    extra.mappings = {{"q", sends("w")}}; // a layer only the saved version has
    saved.layers.push_back(extra);
    open(saved);

    const HistoryChangeRow& b = row("/key/b");
    EXPECT_EQ(b.kind, HistoryChangeKind::key);
    EXPECT_EQ(b.icon, "keycap");
    EXPECT_EQ(b.keycap, "B");
    // A change outside an application override is placed under "Default", and the headline joins
    // the keycap with this location.
    EXPECT_EQ(b.location, "Move · Default");
    EXPECT_EQ(b.now, "Block key");
    EXPECT_EQ(b.after, "No direct mapping");
    EXPECT_EQ(b.headline, "B · Move · Default");
    EXPECT_EQ(b.detail, "Now: Block key. After restore: No direct mapping");
    EXPECT_TRUE(b.button);

    // The saved version lacks the override: the application is named from the current profile.
    const HistoryChangeRow& mail = row("/app/com.mail/d");
    EXPECT_EQ(mail.location, "Move · Mail");
    EXPECT_EQ(mail.now, "M");
    // Removing an override leaves the layer's default mapping in effect, so the text differs from
    // the "No direct mapping" used for a key of the layer itself.
    EXPECT_EQ(mail.after, "Use Default");

    // The current profile lacks the layer: its side is the comparison's own text.
    const HistoryChangeRow& q = row("/key/q");
    EXPECT_EQ(q.now, "No direct mapping");
    EXPECT_EQ(q.after, "W");
    EXPECT_TRUE(q.button) << "the saved version has the layer";

    // A layer found on one side only gives a row for its existence in addition to the rows for its
    // keys, such as q above.
    const HistoryChangeRow& added = row(extra.id.uuidString() + "/existence");
    EXPECT_EQ(added.kind, HistoryChangeKind::layerAdded);
    EXPECT_EQ(added.icon, "slider.horizontal.3");
    EXPECT_EQ(added.headline, "Add the “Extra” layer");
    EXPECT_EQ(added.detail, "Not in your current profile");
    EXPECT_FALSE(added.button);
}

TEST_F(HistoryChangeListTest, SettingRowsShowTheSavedValueAndTheCurrentOne) {
    Profile saved = current;
    saved.layers[1].trigger.reset(); // the saved side is the base
    // The target id is read while Base is still in the saved profile. The erase below then leaves
    // the action pointing at a layer the version lacks, which gives "Missing layer".
    saved.layers[1].tapAction = Action::toggleLayer(LayerTarget::layer(saved.layers[0].id));
    saved.layers[1].gestures["left"] = sends("leftArrow");
    // Erased last, because it shifts Move from index 1 to 0 and the edits above address Move by
    // index 1.
    saved.layers.erase(saved.layers.begin()); // restoring removes Base
    // The current side is changed before open, which copies it. Afterwards the edit would not
    // reach the comparison.
    current.layers[1].tapAction = Action::sendKey({"escape", {}});
    open(saved);

    const HistoryChangeRow& removed = row(current.layers[0].id.uuidString() + "/existence");
    EXPECT_EQ(removed.kind, HistoryChangeKind::layerRemoved);
    EXPECT_EQ(removed.headline, "Remove the “Base” layer");
    EXPECT_EQ(removed.detail, "Its mappings will be removed too");

    const HistoryChangeRow& trigger = row("/trigger");
    // For settings the headline carries the saved value, the one a restore would bring, and the
    // detail carries the present one. A layer without a trigger reads as "Base".
    EXPECT_EQ(trigger.headline, "Trigger: Base");
    EXPECT_EQ(trigger.detail, "Move · Currently: ⇪");

    // A tap that toggles a layer keeps the comparison's text; a sent key is its legend.
    const HistoryChangeRow& tap = row("/tap");
    EXPECT_EQ(tap.headline, "Tap action: Toggle layer · Missing layer");
    EXPECT_EQ(tap.detail, "Move · Currently: ⎋");

    const HistoryChangeRow& swipe = row("/gesture/left");
    EXPECT_EQ(swipe.icon, "arrow.left");
    EXPECT_EQ(swipe.headline, "Swipe left: ←");
    EXPECT_EQ(swipe.detail, "Move · Currently: No direct mapping");
    EXPECT_FALSE(swipe.button);
}

TEST_F(HistoryChangeListTest, InspectingHighlightsOnlyTheRowOfTheSameKeyLayerAndContext) {
    Profile saved = current;
    // The same key differs twice in Move: by default from nothing to n, and in Mail from m to o.
    // That gives two rows which share key and layer and differ only in the application.
    saved.layers[1].mappings["d"] = sends("n");
    saved.layers[1].applications["com.mail"].mappings["d"] = sends("o");
    open(saved);
    const auto& changes = harness.browser->selectedChanges();
    const auto inMail = std::ranges::find_if(changes, [](const auto& c) { return c.applicationID.has_value(); });
    ASSERT_NE(inMail, changes.end());

    harness.browser->inspect(*inMail);
    EXPECT_EQ(harness.browser->selectedApplicationID(), "com.mail");
    EXPECT_EQ(harness.browser->selectedKey(), "d");
    // Inspecting sets the key where toggleKey would flip it, so a second click on the same row
    // does not clear the highlight.
    harness.browser->inspect(*inMail);
    EXPECT_EQ(harness.browser->selectedKey(), "d") << "choosing again keeps it";
    // Rows are a snapshot of the browser's state, so they are listed again after each change of
    // selection.
    rows = HistoryChangeRow::list(*harness.browser);
    EXPECT_TRUE(row("/app/com.mail/d").inspected);
    EXPECT_FALSE(row("/key/d").inspected);

    // The key is already selected, so this toggle clears it and the highlight goes with it.
    harness.browser->toggleKey("d"); // the same key clicked on the keyboard
    rows = HistoryChangeRow::list(*harness.browser);
    EXPECT_FALSE(row("/app/com.mail/d").inspected);
}

} // namespace
} // namespace lorvo::testing
