// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "editing/AppModel.h"
#include "engine/LayerActivity.h"
#include "platform/Scheduler.h"
#include "ui/kit/OverlayFades.h"
#include "ui/kit/OverlayWindow.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

// What a cheat-sheet panel is built for: the layer index it shows for its
// whole appearance and the width of its keyboard.
struct CheatSheetRequest {
    std::optional<int> activeLayerIndex;
    double keyboardWidth = 0;

    friend bool operator==(const CheatSheetRequest&, const CheatSheetRequest&) = default;
};

// Decides when the cheat sheet shows: 0.55 s after the last change of the
// active layers, for the layer that was topmost then, until no layer is
// active. A report costs a stored index and a restarted timer; the panel is
// built only when it appears and a shown panel is never rebuilt. Main thread.
class CheatSheetController {
public:
    static constexpr Duration revealDelay = std::chrono::milliseconds(550);
    static constexpr Duration fadeInDuration = std::chrono::milliseconds(180);
    static constexpr Duration fadeOutDuration = std::chrono::milliseconds(120);
    static constexpr double widestKeyboard = 480;
    // Left free beside the keyboard on the screen (padding and margin).
    static constexpr double screenInset = 72;
    // A keyboard narrower than this has no room for its header texts.
    static constexpr double narrowestKeyboard = 240;
    // The bottom edge sits this share of the visible height above the bottom.
    static constexpr double bottomOffsetRatio = 0.035;

    using PanelFactory = std::function<std::unique_ptr<OverlayWindow>(const CheatSheetRequest&)>;

    // `reduceMotion` is asked before each fade.
    CheatSheetController(AppModel& model, PanelFactory makePanel, MainScreenSource mainScreen,
                         std::function<bool()> reduceMotion);
    ~CheatSheetController() = default;
    CheatSheetController(const CheatSheetController&) = delete;
    CheatSheetController& operator=(const CheatSheetController&) = delete;

    // (Re)starts the countdown to `reveal()`.
    void scheduleReveal();
    // Builds and shows the panel unless one is shown.
    void reveal();
    // Cancels a pending reveal and fades the shown panel out.
    void hide();

    // Kept by the two reports below.
    std::optional<int> activeLayer;
    bool isEnabled = true;

    // Each report of the active layers, as the application delegate hands it
    // on: nothing while disabled; else the topmost layer (the last entry) and
    // a restarted countdown, or for none a hide.
    void activeLayersChanged(const std::vector<LayerActivity>& layers);
    // The setting as read at start and on each state change; off hides the sheet.
    void settingChanged(bool enabled);

    bool isShown() const { return window_ != nullptr; }
    bool isRevealPending() const { return revealWorkItem_.isActive(); }
    const OverlayWindow* window() const { return window_.get(); }
    std::size_t fadingCount() const { return fades_.fadingCount(); }

    // The keyboard's width on a screen with this visible width, or without a screen.
    static double keyboardWidth(std::optional<double> visibleWidth);
    // The panel's frame (origin and size) on that screen, in Qt's coordinates.
    static OverlayRect placement(const OverlayScreen& screen, const OverlaySize& size);

private:
    AppModel& model_;
    Scheduler& scheduler_;
    PanelFactory makePanel_;
    MainScreenSource mainScreen_;
    std::function<bool()> reduceMotion_;
    std::unique_ptr<OverlayWindow> window_;
    TimerHandle revealWorkItem_;
    OverlayFades fades_;
    LivenessToken<CheatSheetController> self_{this};
};

} // namespace lorvo
