// SPDX-License-Identifier: MIT
#include "windows/MenuBarController.h"

#include "editing/AppModel.h"

namespace lorvo {

// Ties the status item, its panel and the model together: clicks and panel actions come in as
// callbacks, and each path ends in a redraw of the item, a resize of the panel or a call to a
// service. Callbacks handed out go through the liveness token, because they may be run after this
// object is gone. Work that must wait for views to redraw or the panel to close is posted to the
// scheduler.
MenuBarController::MenuBarController(AppModel& model, Services services)
    : model_(model), services_(std::move(services)), scheduler_(model.controller().scheduler()),
      log_(services_.log, std::string(logCategory)) {
    if (!services_.statusItem->isShownByDesktop()) {
        // The application runs on without its item; starting it again opens the editor.
        log_.notice("The desktop has no system tray: the status item is not shown");
    }
    services_.statusItem->onActivated = self_.guard([](MenuBarController& self) { self.activated(); });

    panel_ = services_.makePanel(panelActions());
    panel_->onClosed = self_.guard([](MenuBarController& self) { self.panelClosed(); });
    // A change of the model may change the panel's height; it is measured
    // once the views have redrawn, on the next turn.
    contentObserver_ = model_.observeChanges(
        [this] { scheduler_.post(self_.guard([](MenuBarController& self) { self.fitPanel(); })); });
    updateStatusButton();
}

// The observer's lambda holds a bare `this`, so its subscription is dropped before the members go.
// Clearing onClosed keeps the panel's own destruction from calling back.
MenuBarController::~MenuBarController() {
    self_.end();
    contentObserver_ = {};
    if (panel_) panel_->onClosed = nullptr;
}

// The outward callbacks are tested when an action runs, not here, so the owner can set them after
// construction.
MenuPanelActions MenuBarController::panelActions() {
    MenuPanelActions actions;
    actions.onOpenEditor = self_.guard([](MenuBarController& self) {
        self.closeMenu();
        if (self.onOpenEditor) self.onOpenEditor();
    });
    actions.onOpenPreferences = self_.guard([](MenuBarController& self) {
        self.closeMenu();
        if (self.onOpenPreferences) self.onOpenPreferences();
    });
    actions.onViewUpdate = self_.guard([](MenuBarController& self) { self.viewUpdate(); });
    actions.onQuit = self_.guard([](MenuBarController& self) {
        self.closeMenu();
        // The panel is gone before the application starts to end.
        self.scheduler_.post(self.self_.guard([](MenuBarController& alive) {
            if (alive.services_.quit) alive.services_.quit();
        }));
    });
    actions.onPreviewChange = self_.guard([](MenuBarController& self) {
        self.scheduler_.post(self.self_.guard([](MenuBarController& alive) { alive.fitPanel(); }));
    });
    return actions;
}

void MenuBarController::updateStatusButton() {
    model_.refresh();
    status_ = MenuBarStatus::of(model_, services_.appName);
    StatusItem& item = *services_.statusItem;
    item.setImage(status_.image);
    item.setDisabledLook(status_.isDisabled);
    item.setToolTip(status_.toolTip);
}

void MenuBarController::showPanel() {
    updateStatusButton();
    scheduler_.post(self_.guard([](MenuBarController& self) {
        // Tested inside the posted task: two calls in one turn, or a click in between, still open
        // the panel once.
        if (!self.panel_->isOpen()) self.openPanel();
    }));
}

void MenuBarController::fitPanel() {
    if (const auto size = menuPanelRefit(panel_->fittingSize(), panel_->size())) panel_->setSize(*size);
}

void MenuBarController::activated() {
    if (panel_->isOpen()) {
        closeMenu();
        return;
    }
    // Closed at 1000 ms, a click at 1299 ms is ignored and one at 1300 ms opens the panel. Before
    // the first close there is no time to compare.
    if (closedAt_ && scheduler_.now() - *closedAt_ < reopenGuard) return;
    openPanel();
}

// The size is settled before popUp, which places the panel by it.
void MenuBarController::openPanel() {
    updateStatusButton();
    fitPanel();
    panel_->popUp(services_.statusItem->anchor());
}

void MenuBarController::panelClosed() {
    closedAt_ = scheduler_.now();
    updateStatusButton();
}

void MenuBarController::closeMenu() {
    if (panel_->isOpen()) panel_->close();
    updateStatusButton();
}

void MenuBarController::viewUpdate() {
    closeMenu();
    UpdateController* updates = services_.updates;
    if (!updates || !updates->hasUpdater()) return;
    // Marks the status as checking unless a run is already under way.
    updates->checkForUpdates();
}

} // namespace lorvo
