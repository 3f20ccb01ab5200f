// SPDX-License-Identifier: MIT
#include "windows/LayerStatusController.h"

#include "ui/kit/KeyTexts.h"

#include <algorithm>

namespace lorvo {

// Keeps a small panel in step with the layers that stay on without being held. Each report goes
// through update, which builds rows from it, compares them with those shown and only on a
// difference opens, refills or hides the panel. The rows' texts come from a cache that both
// observers drop; a keyboard change also replays the last report, while a store change waits for
// the next one. Posted keyboard work and the store callback go through a weak token, so they do
// nothing once the controller is gone.
LayerStatusController::LayerStatusController(AppModel& model, PanelFactory makePanel, MainScreenSource mainScreen,
                                             KeyboardPresentation& keyboard)
    : model_(model), scheduler_(model.controller().scheduler()), keyboard_(keyboard), makePanel_(std::move(makePanel)),
      mainScreen_(std::move(mainScreen)), fades_(scheduler_) {
    // Handled on a later turn, once the presentation holds its new legends.
    keyboardObserver_ = keyboard_.observe([this, weak = self_.weak()](KeyboardPresentation::Field) {
        scheduler_.post([weak] {
            if (auto self = weak.lock()) {
                (*self)->layerRows_.reset();
                (*self)->refresh();
            }
        });
    });
    // A stored change shows at the next report, as a fresh read of the profile would.
    storeObserver_ = model_.profileStore().addObserver([weak = self_.weak()](const ProfileStoreChange&) {
        if (auto self = weak.lock()) (*self)->layerRows_.reset();
    });
}

// The store observer has to be removed by its id, whereas the keyboard's observation is a member
// and ends with the controller.
LayerStatusController::~LayerStatusController() { model_.profileStore().removeObserver(storeObserver_); }

// Reads the profile only when the cache is empty. The reference holds until the next reset, so
// callers copy what they keep.
const std::vector<LayerStatusController::LayerRow>& LayerStatusController::layerRows() {
    if (!layerRows_) {
        const Profile profile = model_.profileStore().manualProfile();
        std::vector<LayerRow> rows;
        rows.reserve(profile.layers.size());
        for (std::size_t index = 0; index < profile.layers.size(); ++index) {
            // The index is within the profile, so an item is sure to come back. Its status is
            // dropped here, since that belongs to a report and not to the layer.
            auto item = makeItem({static_cast<int>(index), false, true, false}, profile, keyboard_);
            rows.push_back({item->id, std::move(item->name), std::move(item->trigger)});
        }
        layerRows_ = std::move(rows);
    }
    return *layerRows_;
}

std::optional<LayerStatusItem> LayerStatusController::makeItem(const LayerActivity& activity, const Profile& profile,
                                                               const KeyboardPresentation& keyboard) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (activity.index < 0 || static_cast<std::size_t>(activity.index) >= profile.layers.size()) return std::nullopt;
    const Layer& layer = profile.layers[static_cast<std::size_t>(activity.index)];
    return LayerStatusItem{layer.id, layer.name,
                           layer.trigger ? KeyTexts::glyphText(*layer.trigger, keyboard) : std::string("·"),
                           activity.isOneShot ? LayerStatusItem::Status::nextKey : LayerStatusItem::Status::on};
}

void LayerStatusController::update(const std::vector<LayerActivity>& activities) {
    // When refresh passes activeStates_ itself, this is a self-assignment, which leaves a vector
    // unchanged.
    activeStates_ = activities;
    // Held layers drop out; the rows' texts are read only when a kept layer may give one.
    const bool anyKept = std::ranges::any_of(
        activities, [](const LayerActivity& activity) { return activity.isToggled || activity.isOneShot; });
    const std::vector<LayerRow>* rows = anyKept ? &layerRows() : nullptr;
    // Calls `row` with the row and status of each kept activity, in order, until it returns false.
    const auto forEachRow = [&](auto row) {
        if (!rows) return;
        for (const LayerActivity& activity : activities) {
            if (!activity.isToggled && !activity.isOneShot) continue;
            // A report may name an index that the profile as now stored does not have; it gives no
            // row.
            if (activity.index < 0 || static_cast<std::size_t>(activity.index) >= rows->size()) continue;
            // A layer both toggled and armed for the next key is listed as the latter.
            const auto status = activity.isOneShot ? LayerStatusItem::Status::nextKey : LayerStatusItem::Status::on;
            if (!row((*rows)[static_cast<std::size_t>(activity.index)], status)) return;
        }
    };
    // The same rows as shown: nothing else happens, and nothing is copied.
    std::size_t matched = 0;
    bool same = true;
    forEachRow([&](const LayerRow& row, LayerStatusItem::Status status) {
        const bool equal = matched < items_.size() && items_[matched].id == row.id &&
                           items_[matched].name == row.name && items_[matched].trigger == row.trigger &&
                           items_[matched].status == status;
        same = equal;
        ++matched;
        return equal;
    });
    // The count catches rows that went away: two equal rows against three shown leave same true,
    // but matched is 2.
    if (same && matched == items_.size()) return;

    std::vector<LayerStatusItem> items;
    forEachRow([&](const LayerRow& row, LayerStatusItem::Status status) {
        items.push_back({row.id, row.name, row.trigger, status});
        return true;
    });
    items_ = std::move(items);
    if (items_.empty()) {
        hide();
        return;
    }
    // An open panel is refilled in place without a new fade, then positioned again because its
    // size may have changed.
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

// Expects panel_ to be empty. The new panel gets a size first, so that without a screen position()
// has a frame to keep.
void LayerStatusController::show(const std::vector<LayerStatusItem>& items) {
    std::unique_ptr<LayerStatusPanel> panel = makePanel_(items);
    if (!panel) return;
    const OverlaySize size = panel->fittingSize();
    panel->setFrame({0, 0, size.width, size.height});
    panel_ = std::move(panel);
    position();
    // Made transparent before it is ordered in, so that it does not flash at full strength ahead
    // of the fade.
    panel_->setAlpha(0);
    panel_->orderFront();
    panel_->animateAlpha(1, fadeInDuration);
}

void LayerStatusController::hide() {
    if (!panel_) return;
    // The move leaves panel_ empty, so rows that come back during the fade open a new panel.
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

// Works in flipped coordinates, where y grows upwards, and flips the result back. With a visible
// top of 900, a height of 50 and a gap of 16, y is 834 and the panel's top edge 884.
OverlayRect LayerStatusController::placement(const OverlayScreen& screen, const OverlaySize& size) {
    const OverlayRect visible = screen.flipped(screen.visibleFrame);
    const OverlayRect frame{visible.midX() - 0.5 * size.width, visible.maxY() - size.height - LayerStatusLook::topGap,
                            size.width, size.height};
    return screen.flipped(frame);
}

} // namespace lorvo
