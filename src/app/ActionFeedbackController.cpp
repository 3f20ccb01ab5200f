// SPDX-License-Identifier: MIT
#include "app/ActionFeedbackController.h"

namespace lorvo {

ActionFeedbackController::ActionFeedbackController(Scheduler& scheduler, PanelFactory makePanel)
    : scheduler_(scheduler), makePanel_(std::move(makePanel)) {}

ActionFeedbackController::~ActionFeedbackController() { dismissal_.cancel(); }

FeedbackRect ActionFeedbackController::placement(const FeedbackRect& visibleFrame, const FeedbackRect& size) {
    return {visibleFrame.x + visibleFrame.width / 2 - size.width / 2, visibleFrame.y + topGap, size.width, size.height};
}

void ActionFeedbackController::show(const std::string& message) {
    // A cancelled dismissal never hides anything: the old panel goes here, and
    // the new one has its own six seconds.
    dismissal_.cancel();
    if (panel_) panel_->orderOut();
    panel_.reset();
    if (!makePanel_) return;
    std::unique_ptr<FeedbackPanel> panel = makePanel_(message);
    if (!panel) return;
    const FeedbackRect size = panel->fittingSize();
    if (auto screen = panel->mainScreenVisibleFrame()) {
        panel->setFrame(placement(*screen, size));
    } else {
        panel->setFrame({0, 0, size.width, size.height});
    }
    panel_ = std::move(panel);
    panel_->orderFront();
    // The timer belongs to this controller, so it never outlives it; it hides
    // the very panel it was started for.
    FeedbackPanel* shown = panel_.get();
    dismissed_ = false;
    dismissal_ = scheduler_.schedule(dismissalDelay, [this, shown] {
        dismissed_ = true;
        if (panel_.get() == shown) panel_->orderOut();
    });
}

} // namespace lorvo
