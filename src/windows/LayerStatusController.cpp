#include "windows/LayerStatusController.h"

#include "ui/kit/KeyTexts.h"

#include <algorithm>

namespace lorvo {

LayerStatusController::LayerStatusController(AppModel& model, PanelFactory makePanel, MainScreenSource mainScreen,
                                             KeyboardPresentation& keyboard)
    : model_(model), scheduler_(model.controller().scheduler()), keyboard_(keyboard), makePanel_(std::move(makePanel)),
      mainScreen_(std::move(mainScreen)), fades_(scheduler_) {
    // Handled on a later turn, once the presentation holds its new legends.
    keyboardObserver_ = keyboard_.observe([this, weak = std::weak_ptr(self_)](KeyboardPresentation::Field) {
        scheduler_.post([weak] {
            if (auto self = weak.lock()) (*self)->refresh();
        });
    });
}

std::optional<LayerStatusItem> LayerStatusController::makeItem(const LayerActivity& activity, const Profile& profile,
                                                               const KeyboardPresentation& keyboard) {
    if (activity.index < 0 || static_cast<std::size_t>(activity.index) >= profile.layers.size()) return std::nullopt;
    const Layer& layer = profile.layers[static_cast<std::size_t>(activity.index)];
    return LayerStatusItem{layer.id, layer.name,
                           layer.trigger ? KeyTexts::glyphText(*layer.trigger, keyboard) : std::string("·"),
                           activity.isOneShot ? LayerStatusItem::Status::nextKey : LayerStatusItem::Status::on};
}

void LayerStatusController::update(const std::vector<LayerActivity>& activities) {
    activeStates_ = activities;
    scratch_.clear();
    // Held layers drop out; reading the profile is left for when a row may come of it.
    const bool anyKept = std::ranges::any_of(
        activities, [](const LayerActivity& activity) { return activity.isToggled || activity.isOneShot; });
    if (anyKept) {
        const Profile profile = model_.profileStore().manualProfile();
        for (const LayerActivity& activity : activities) {
            if (!activity.isToggled && !activity.isOneShot) continue;
            if (auto item = makeItem(activity, profile, keyboard_)) scratch_.push_back(std::move(*item));
        }
    }
    if (scratch_ == items_) return;
    items_.swap(scratch_);
    if (items_.empty()) {
        hide();
        return;
    }
    if (panel_) {
        panel_->setItems(items_);
        position();
        return;
    }
    show(items_);
}

void LayerStatusController::refresh() {
    if (!activeStates_.empty()) update(activeStates_);
}

void LayerStatusController::show(const std::vector<LayerStatusItem>& items) {
    std::unique_ptr<LayerStatusPanel> panel = makePanel_(items);
    if (!panel) return;
    const OverlaySize size = panel->fittingSize();
    panel->setFrame({0, 0, size.width, size.height});
    panel_ = std::move(panel);
    position();
    panel_->setAlpha(0);
    panel_->orderFront();
    panel_->animateAlpha(1, fadeInDuration);
}

void LayerStatusController::hide() {
    if (!panel_) return;
    fades_.fadeOut(std::move(panel_), fadeOutDuration);
}

void LayerStatusController::position() {
    const OverlaySize size = panel_->fittingSize();
    const std::optional<OverlayScreen> screen = mainScreen_ ? mainScreen_() : std::nullopt;
    if (!screen) {
        // No screen: the size follows the rows, the place stays.
        const OverlayRect frame = panel_->frame();
        panel_->setFrame({frame.x, frame.y, size.width, size.height});
        return;
    }
    panel_->setFrame(placement(*screen, size));
}

OverlayRect LayerStatusController::placement(const OverlayScreen& screen, const OverlaySize& size) {
    const OverlayRect visible = screen.flipped(screen.visibleFrame);
    const OverlayRect frame{visible.midX() - 0.5 * size.width, visible.maxY() - size.height - LayerStatusLook::topGap,
                            size.width, size.height};
    return screen.flipped(frame);
}

} // namespace lorvo
