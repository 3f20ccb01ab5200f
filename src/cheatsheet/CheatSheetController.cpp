// SPDX-License-Identifier: MIT
#include "cheatsheet/CheatSheetController.h"

#include <algorithm>

namespace lorvo {

// Turns layer reports into a delayed panel. A report stores the topmost layer and restarts the
// timer, the timer calls reveal(), and an empty report or a switched-off setting calls hide().
// window_ holds the panel while it is shown and is handed to fades_ when it goes. The model is
// kept by reference and supplies the scheduler, so it must outlive the controller.
CheatSheetController::CheatSheetController(AppModel& model, PanelFactory makePanel, MainScreenSource mainScreen,
                                           std::function<bool()> reduceMotion)
    : model_(model), scheduler_(model.controller().scheduler()), makePanel_(std::move(makePanel)),
      mainScreen_(std::move(mainScreen)), reduceMotion_(std::move(reduceMotion)), fades_(scheduler_) {}

void CheatSheetController::scheduleReveal() {
    // Dropping the earlier timer makes the delay run from the latest call: calls at 0 and 300 ms
    // lead to one reveal at 850 ms.
    revealWorkItem_.cancel();
    revealWorkItem_ = scheduler_.schedule(revealDelay, [weak = self_.weak()] {
        if (auto self = weak.lock()) (*self)->reveal();
    });
}

void CheatSheetController::reveal() {
    // A shown panel keeps the layer it was built for and stays where it is.
    if (window_) return;
    // Brings the model up to date before the panel is built from it.
    model_.refresh();
    const std::optional<OverlayScreen> screen = mainScreen_ ? mainScreen_() : std::nullopt;
    const double width = keyboardWidth(screen ? std::optional(screen->visibleFrame.width) : std::nullopt);
    std::unique_ptr<OverlayWindow> window = makePanel_(CheatSheetRequest{activeLayer, width});
    // With no panel window_ stays empty, so a later reveal tries again.
    if (!window) return;
    const OverlaySize size = window->fittingSize();
    window->setFrame(screen ? placement(*screen, size) : OverlayRect{0, 0, size.width, size.height});
    // Made transparent before it is ordered to the front, so that it doesn't flash at full
    // strength before the fade.
    window->setAlpha(0);
    window->orderFront();
    window->animateAlpha(1, reduceMotion_ && reduceMotion_() ? Duration::zero() : fadeInDuration);
    window_ = std::move(window);
}

void CheatSheetController::hide() {
    // Comes before the window test, as a reveal may be pending with nothing shown yet.
    revealWorkItem_.cancel();
    if (!window_) return;
    fades_.fadeOut(std::move(window_), reduceMotion_ && reduceMotion_() ? Duration::zero() : fadeOutDuration);
}

void CheatSheetController::activeLayersChanged(const std::vector<LayerActivity>& layers) {
    if (!isEnabled) return;
    if (layers.empty()) {
        activeLayer.reset();
        hide();
        return;
    }
    // A panel already on screen is unaffected: the timer still runs, but reveal() returns at once.
    activeLayer = layers.back().index;
    scheduleReveal();
}

void CheatSheetController::settingChanged(bool enabled) {
    isEnabled = enabled;
    if (!enabled) hide();
}

double CheatSheetController::keyboardWidth(std::optional<double> visibleWidth) {
    if (!visibleWidth) return widestKeyboard;
    // A visible width of 1920 gives 480, 400 gives 328, and 300 gives 240 instead of 228.
    return std::clamp(*visibleWidth - screenInset, narrowestKeyboard, widestKeyboard);
}

OverlayRect CheatSheetController::placement(const OverlayScreen& screen, const OverlaySize& size) {
    // Centred, its bottom edge 3.5 % of the visible height above the bottom
    // of the visible frame; worked out with y growing upwards.
    const OverlayRect visible = screen.flipped(screen.visibleFrame);
    // With a visible height of 1000 the bottom edge lies 35 above the visible bottom.
    const OverlayRect frame{visible.midX() - 0.5 * size.width, visible.y + bottomOffsetRatio * visible.height,
                            size.width, size.height};
    return screen.flipped(frame);
}

} // namespace lorvo
