// SPDX-License-Identifier: MIT
#pragma once

#include "editing/AppModel.h"
#include "editing/EditingTestSupport.h"
#include "platform/sim/SimFilePanels.h"
#include "ui/kit/OverlayWindow.h"
#include "windows/LayerStatusController.h"

#include <memory>
#include <vector>

namespace lorvo::testing {

// What happened to one fake overlay, kept after the controller dropped it.
struct OverlayRecord {
    OverlaySize fitting{300, 120};
    OverlayRect frame;
    int frameChanges = 0;
    double alpha = 1;
    struct Animation {
        double alpha;
        Duration duration;
    };
    std::vector<Animation> animations;
    int orderedFront = 0;
    int orderedOut = 0;
    bool destroyed = false;
    std::vector<std::vector<LayerStatusItem>> itemUpdates;

    bool isOnScreen() const { return orderedFront > orderedOut; }
};

// An overlay that only records; its content asks for `fitting`.
class FakeOverlay final : public LayerStatusPanel {
public:
    explicit FakeOverlay(std::shared_ptr<OverlayRecord> record) : record_(std::move(record)) {}
    ~FakeOverlay() override { record_->destroyed = true; }

    OverlaySize fittingSize() const override { return record_->fitting; }
    OverlayRect frame() const override { return record_->frame; }
    void setFrame(const OverlayRect& frame) override {
        record_->frame = frame;
        ++record_->frameChanges;
    }
    void setAlpha(double alpha) override { record_->alpha = alpha; }
    void animateAlpha(double alpha, Duration duration) override {
        record_->alpha = alpha;
        record_->animations.push_back({alpha, duration});
    }
    void orderFront() override { ++record_->orderedFront; }
    void orderOut() override { ++record_->orderedOut; }
    void setItems(const std::vector<LayerStatusItem>& items) override { record_->itemUpdates.push_back(items); }

private:
    std::shared_ptr<OverlayRecord> record_;
};

// A screen of 1440 × 900 points whose top 25 points are a panel bar.
inline OverlayScreen laptopScreen() { return {{0, 0, 1440, 900}, {0, 25, 1440, 875}}; }

// The model over a test controller with the Stacked preset's layers (Base,
// Move on Caps Lock, Select on Left Shift + Caps Lock), and fake overlays.
class OverlayFixture {
public:
    OverlayFixture() : controller(libraryOf({triggeredProfile("Work")})), model(controller, desktop.platform(panels)) {}

    ManualScheduler& clock() { return controller.mainLoop; }

    // Makes a fake and keeps its record; `fitting` is the size its content asks for.
    std::unique_ptr<FakeOverlay> makeOverlay() {
        records.push_back(std::make_shared<OverlayRecord>());
        records.back()->fitting = fitting;
        return std::make_unique<FakeOverlay>(records.back());
    }
    MainScreenSource screenSource() {
        return [this] { return screen; };
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model;
    std::vector<std::shared_ptr<OverlayRecord>> records;
    OverlaySize fitting{300, 120};
    std::optional<OverlayScreen> screen = laptopScreen();
};

} // namespace lorvo::testing
