// SPDX-License-Identifier: MIT
#include "windows/LayerStatusController.h"

#include "platform/sim/SimKeyboardLayouts.h"
#include "support/OverlayFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lorvo::testing {
namespace {

using namespace std::chrono_literals;
using Status = LayerStatusItem::Status;

// Each test feeds lists of layer activities to a LayerStatusController and checks the rows it
// derives, the panel it opens and what that panel was told. The factory stores the rows a new
// panel opens with in shownWith, while rows sent to a living panel land in its record's
// itemUpdates. The fixture keeps the records, so a panel that fades out and is destroyed can still
// be examined. Fades and keyboard changes run on the fixture's clock, so a test has to advance it,
// or run it until idle, before checking their results.
LayerActivity held(int index) { return {index, true, false, false}; }
// The flags after the index are held, toggled and one-shot, in that order. A case with two of them
// at once writes the aggregate out, such as {1, true, true, false} for a layer both held and
// toggled.
LayerActivity toggled(int index) { return {index, false, true, false}; }
LayerActivity oneShot(int index) { return {index, false, false, true}; }

// A fake overlay's record with the rows each update gave it.
struct LayerStatusRecord : OverlayRecord {
    // One whole list per setItems call. It stays empty for a panel that only ever showed the rows
    // it was opened with.
    std::vector<std::vector<LayerStatusItem>> itemUpdates;
};

class FakeLayerStatusPanel final : public RecordingOverlay<LayerStatusPanel> {
public:
    explicit FakeLayerStatusPanel(const std::shared_ptr<LayerStatusRecord>& record)
        : RecordingOverlay(record), record_(record) {}
    void setItems(const std::vector<LayerStatusItem>& items) override { record_->itemUpdates.push_back(items); }

private:
    std::shared_ptr<LayerStatusRecord> record_;
};

// The overlay fixture base is built before the members below, so its model and clock() are ready
// when the initializer list hands them on.
class LayerStatusTest : public ::testing::Test, public BasicOverlayFixture<FakeLayerStatusPanel, LayerStatusRecord> {
protected:
    LayerStatusTest()
        : layouts(std::make_shared<SimKeyboardLayouts>()),
          keyboard(std::make_shared<InMemoryUserDefaults>(), layouts, clock()),
          overlay(
              model,
              [this](const std::vector<LayerStatusItem>& items) {
                  shownWith.push_back(items);
                  return makeOverlay();
              },
              screenSource(), keyboard) {}

    struct Row {
        std::string name;
        std::string trigger;
        Status status;
        friend bool operator==(const Row&, const Row&) = default;
    };
    // Reads the controller's rows, not the panel's, so it also works while no panel is up.
    std::vector<Row> rows() const {
        std::vector<Row> result;
        for (const LayerStatusItem& item : overlay.items()) result.push_back({item.name, item.trigger, item.status});
        return result;
    }
    // The newest panel's record. At least one panel must have been made, since back() on an empty
    // vector is undefined.
    LayerStatusRecord& panel() { return *records.back(); }

    std::shared_ptr<SimKeyboardLayouts> layouts;
    KeyboardPresentation keyboard;
    std::vector<std::vector<LayerStatusItem>> shownWith;
    // Last on purpose: it is built from keyboard and its factory writes to shownWith, so it has to
    // be constructed after them and destroyed before them.
    LayerStatusController overlay;
};

TEST_F(LayerStatusTest, ListsToggledAndOneShotLayersLowestFirst) {
    struct Case {
        const char* what;
        std::vector<LayerActivity> activities;
        std::vector<Row> rows;
    };
    // One-shot wins over toggled: {2, false, true, true} gives a single row with nextKey. Being
    // held adds nothing, alone or beside toggled. Indices 7 and -1 name no layer of the profile
    // and give no row.
    const Case cases[] = {
        {"held only", {held(1)}, {}},
        {"toggled", {toggled(1)}, {{"Move", "⇪", Status::on}}},
        {"toggled and held", {{1, true, true, false}}, {{"Move", "⇪", Status::on}}},
        {"one-shot", {oneShot(2)}, {{"Select", "⇧L⇪", Status::nextKey}}},
        {"toggled and one-shot", {{2, false, true, true}}, {{"Select", "⇧L⇪", Status::nextKey}}},
        {"two toggled", {toggled(1), held(0), toggled(2)}, {{"Move", "⇪", Status::on}, {"Select", "⇧L⇪", Status::on}}},
        {"without a trigger", {toggled(0)}, {{"Base", "·", Status::on}}},
        {"outside the profile", {toggled(7), toggled(-1)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        overlay.update(c.activities);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(overlay.panel() != nullptr, !c.rows.empty());
        // The report is kept as it came, including layers that got no row.
        EXPECT_EQ(overlay.activeStates(), c.activities);
        // Closes the panel, and the second lets its 100 ms fade-out end, so that each case starts
        // with none on screen.
        overlay.update({});
        clock().advance(1s);
    }
}

TEST_F(LayerStatusTest, ShowsFadesInAndUpdatesInPlaceWithoutAnimation) {
    overlay.update({toggled(1)});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(panel().orderedFront, 1);
    ASSERT_EQ(panel().animations.size(), 1u);
    EXPECT_EQ(panel().animations[0].alpha, 1);
    EXPECT_EQ(panel().animations[0].duration, 160ms);
    // Centred on x = 720: 720 - 300 / 2 = 570. The wider panel below keeps that centre with 720 -
    // 360 / 2 = 540, and the top stays at 41.
    EXPECT_EQ(panel().frame, (OverlayRect{570, 41, 300, 120}));

    // The same rows: nothing is touched.
    const int frames = panel().frameChanges;
    overlay.update({toggled(1), held(2)});
    overlay.update({{1, true, true, false}});
    EXPECT_EQ(panel().frameChanges, frames);
    EXPECT_TRUE(panel().itemUpdates.empty());

    // Other rows: the same panel gets them, its new size, centred again.
    records.back()->fitting = {360, 180};
    overlay.update({toggled(1), oneShot(2)});
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(panel().itemUpdates.size(), 1u);
    EXPECT_EQ(panel().itemUpdates[0].size(), 2u);
    EXPECT_EQ(panel().frame, (OverlayRect{540, 41, 360, 180}));
    // Still the one animation and the one ordering to the front from opening, so an update in
    // place does not fade or raise the panel again.
    EXPECT_EQ(panel().animations.size(), 1u);
    EXPECT_EQ(panel().orderedFront, 1);
}

TEST_F(LayerStatusTest, FadesOutWhenTheLastRowGoesAndANewPanelMayFadeInMeanwhile) {
    overlay.update({toggled(1)});
    overlay.update({held(1)});
    // The controller lets go of the panel at once, although it stays on screen until its fade has
    // ended.
    EXPECT_EQ(overlay.panel(), nullptr);
    // Refers to the record itself and not to its slot in the vector, so it stays valid when a
    // second record is added and when the panel is destroyed.
    OverlayRecord& old = *records[0];
    EXPECT_EQ(old.animations.back().alpha, 0);
    EXPECT_EQ(old.animations.back().duration, 100ms);
    clock().advance(50ms);
    EXPECT_TRUE(old.isOnScreen());

    overlay.update({oneShot(1)});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1]->isOnScreen());
    // The second 50 ms complete the 100 ms fade. Only the old panel goes; the end of its fade must
    // not touch the new one.
    clock().advance(50ms);
    EXPECT_FALSE(old.isOnScreen());
    EXPECT_TRUE(old.destroyed);
    EXPECT_TRUE(records[1]->isOnScreen());
}

TEST_F(LayerStatusTest, WithoutAScreenThePanelStaysWhereItIs) {
    screen.reset();
    overlay.update({toggled(1)});
    EXPECT_EQ(panel().frame, (OverlayRect{0, 0, 300, 120}));
    // Moved by hand, so that the next update shows that the position is read from the panel: 30,
    // 40 stays while the size becomes 320 by 190.
    panel().frame = {30, 40, 300, 120};
    records.back()->fitting = {320, 190};
    overlay.update({toggled(1), toggled(2)});
    EXPECT_EQ(panel().frame, (OverlayRect{30, 40, 320, 190}));
}

TEST_F(LayerStatusTest, PlacesThePanelSixteenPointsBelowTheTopOfTheVisibleFrame) {
    struct Case {
        OverlayScreen screen;
        OverlayRect frame;
    };
    // The visible frame counts, not the whole screen. In the last case x is -1280 + (1280 - 300) /
    // 2 = -790 and y is -270 + 16 = -254, which also covers a screen with negative coordinates.
    const Case cases[] = {
        {laptopScreen(), {570, 41, 300, 120}},
        {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {810, 16, 300, 120}},
        {{{-1280, -300, 1280, 1024}, {-1280, -270, 1280, 994}}, {-790, -254, 300, 120}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerStatusController::placement(c.screen, {300, 120}), c.frame);
    }
}

TEST_F(LayerStatusTest, FollowsTheKeyboardLayoutOnALaterTurnFromTheStoredActivities) {
    // Move triggered by the key labelled Q on a US keyboard.
    Profile profile = controller.store.manualProfile();
    profile.layers[1].trigger = LayerTrigger{TriggerKey::key("q"), {}};
    profile.layers[1].mappings.erase("q");
    ASSERT_TRUE(controller.store.save(profile));

    // No stored activities: a change does nothing.
    keyboard.refresh();
    clock().runUntilIdle();
    EXPECT_TRUE(records.empty());

    overlay.update({toggled(1)});
    EXPECT_EQ(rows(), (std::vector<Row>{{"Move", "Q", Status::on}}));
    // Renaming alone changes nothing until the next change.
    profile.layers[1].name = "Moving";
    // Saving alone does not reach the overlay; it reads names when an update or a keyboard change
    // makes it build its rows.
    ASSERT_TRUE(controller.store.save(profile));
    EXPECT_EQ(rows()[0].name, "Move");
    // A held layer's press is a new report: the rows are read again.
    overlay.update({toggled(1), held(2)});
    EXPECT_EQ(rows()[0].name, "Moving");
    ASSERT_EQ(panel().itemUpdates.size(), 1u);

    auto french = SimKeyboardLayout::us();
    french->setKey(12, {"a", "A", "q"}); // the key named "q" types a
    layouts->switchLayout(french);
    keyboard.refresh();
    EXPECT_EQ(rows()[0].trigger, "Q") << "handled on a later turn";
    // The rows are rebuilt from the last report, toggled 1 and held 2, with no new update call.
    // The trigger is still the key named "q", only its label changes from Q to A.
    clock().runUntilIdle();
    EXPECT_EQ(rows(), (std::vector<Row>{{"Moving", "A", Status::on}}));
    ASSERT_EQ(panel().itemUpdates.size(), 2u);

    // A change that alters no text touches nothing.
    const int frames = panel().frameChanges;
    keyboard.refresh();
    clock().runUntilIdle();
    EXPECT_EQ(panel().frameChanges, frames);
    EXPECT_EQ(panel().itemUpdates.size(), 2u);
}

} // namespace
} // namespace lorvo::testing
