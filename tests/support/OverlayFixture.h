// SPDX-License-Identifier: MIT
#pragma once

#include "editing/AppModel.h"
#include "editing/EditingTestSupport.h"
#include "platform/sim/SimFilePanels.h"
#include "ui/kit/OverlayWindow.h"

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

    bool isOnScreen() const { return orderedFront > orderedOut; }
};

// An overlay of the interface `Window` (an OverlayWindow) that only records;
// its content asks for the record's `fitting`.
template <class Window> class RecordingOverlay : public Window {
public:
    explicit RecordingOverlay(std::shared_ptr<OverlayRecord> record) : record_(std::move(record)) {}
    ~RecordingOverlay() override { record_->destroyed = true; }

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

private:
    std::shared_ptr<OverlayRecord> record_;
};

using FakeOverlay = RecordingOverlay<OverlayWindow>;

// A screen of 1440 × 900 points whose top 25 points are a panel bar.
inline OverlayScreen laptopScreen() { return {{0, 0, 1440, 900}, {0, 25, 1440, 875}}; }

// The model over a test controller with the Stacked preset's layers (Base,
// Move on Caps Lock, Select on Left Shift + Caps Lock), and fake overlays of
// the class `Overlay`, each with its record of the class `Record`.
template <class Overlay, class Record> class BasicOverlayFixture {
public:
    BasicOverlayFixture()
        : controller(libraryOf({triggeredProfile("Work")})), model(controller, desktop.platform(panels)) {}

    ManualScheduler& clock() { return controller.mainLoop; }

    // Makes a fake and keeps its record; `fitting` is the size its content asks for.
    std::unique_ptr<Overlay> makeOverlay() {
        records.push_back(std::make_shared<Record>());
        records.back()->fitting = fitting;
        return std::make_unique<Overlay>(records.back());
    }
    MainScreenSource screenSource() {
        return [this] { return screen; };
    }

    TestController controller;
    SimFilePanels panels;
    TestDesktop desktop;
    AppModel model;
    std::vector<std::shared_ptr<Record>> records;
    OverlaySize fitting{300, 120};
    std::optional<OverlayScreen> screen = laptopScreen();
};

using OverlayFixture = BasicOverlayFixture<FakeOverlay, OverlayRecord>;

} // namespace lorvo::testing
