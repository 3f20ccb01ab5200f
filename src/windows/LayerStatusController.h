// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "editing/AppModel.h"
#include "engine/LayerActivity.h"
#include "ui/kit/KeyboardPresentation.h"
#include "ui/kit/OverlayFades.h"
#include "ui/kit/OverlayWindow.h"
#include "windows/LayerStatusItem.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

// The overlay window of the layer status: it shows a list of rows and can be
// given another list while it is shown.
class LayerStatusPanel : public OverlayWindow {
public:
    virtual void setItems(const std::vector<LayerStatusItem>& items) = 0;
};

// Lists, in a small panel near the top of the screen, the layers that stay
// on without being held: toggled ones and those armed for the next key. A
// report that changes none of the rows costs a comparison and touches no
// window. Main thread.
class LayerStatusController {
public:
    static constexpr Duration fadeInDuration = std::chrono::milliseconds(160);
    static constexpr Duration fadeOutDuration = std::chrono::milliseconds(100);

    using PanelFactory = std::function<std::unique_ptr<LayerStatusPanel>(const std::vector<LayerStatusItem>&)>;

    // Follows `keyboard`'s changes (which outlives the controller) on a later
    // turn of the main loop.
    LayerStatusController(AppModel& model, PanelFactory makePanel, MainScreenSource mainScreen,
                          KeyboardPresentation& keyboard);
    ~LayerStatusController();
    LayerStatusController(const LayerStatusController&) = delete;
    LayerStatusController& operator=(const LayerStatusController&) = delete;

    // Takes every report of the active layers, the empty one included.
    void update(const std::vector<LayerActivity>& activities);
    // Works the last report out again (the trigger texts follow the keyboard).
    void refresh();

    const std::vector<LayerStatusItem>& items() const { return items_; }
    const std::vector<LayerActivity>& activeStates() const { return activeStates_; }
    const LayerStatusPanel* panel() const { return panel_.get(); }
    std::size_t fadingCount() const { return fades_.fadingCount(); }

    // The row of one activity in `profile`; none for an index outside it.
    static std::optional<LayerStatusItem> makeItem(const LayerActivity& activity, const Profile& profile,
                                                   const KeyboardPresentation& keyboard);
    // Centred on the visible frame, its top edge 16 points below the frame's top.
    static OverlayRect placement(const OverlayScreen& screen, const OverlaySize& size);

private:
    // The row each layer of the selected profile would give, kept until the
    // store or the keyboard changes: reading the profile costs far more than
    // a report may.
    struct LayerRow {
        UUID id;
        std::string name;
        std::string trigger;
    };
    const std::vector<LayerRow>& layerRows();

    void show(const std::vector<LayerStatusItem>& items);
    void hide();
    void position();

    AppModel& model_;
    Scheduler& scheduler_;
    KeyboardPresentation& keyboard_;
    PanelFactory makePanel_;
    MainScreenSource mainScreen_;
    std::unique_ptr<LayerStatusPanel> panel_;
    std::vector<LayerStatusItem> items_;
    std::vector<LayerActivity> activeStates_;
    std::optional<std::vector<LayerRow>> layerRows_;
    UUID storeObserver_;
    OverlayFades fades_;
    LivenessToken<LayerStatusController> self_{this};
    KeyboardPresentation::Observation keyboardObserver_;
};

} // namespace lorvo
