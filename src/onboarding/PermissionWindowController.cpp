// SPDX-License-Identifier: MIT
#include "onboarding/PermissionWindowController.h"

namespace lorvo {

PermissionWindowController::PermissionWindowController(AppModel& model, std::function<void()> onOpenSettings,
                                                       std::function<void()> onClose, WindowFactory makeWindow)
    : model_(model), onOpenSettings_(std::move(onOpenSettings)), onClose_(std::move(onClose)),
      makeWindow_(std::move(makeWindow)) {}

void PermissionWindowController::show() {
    if (window_) {
        window_->bringForward();
        return;
    }
    std::unique_ptr<PermissionWindow> window = makeWindow_ ? makeWindow_() : nullptr;
    if (!window) return;
    window->onWillClose = [weak = self_.weak()](const PermissionWindow* closing) {
        if (auto self = weak.lock()) (*self)->windowWillClose(closing);
    };
    window->centre();
    window->bringForward();
    window_ = std::move(window);
}

void PermissionWindowController::closeWindow() {
    if (window_) window_->performClose();
}

void PermissionWindowController::windowWillClose(const PermissionWindow* closing) {
    if (closing != window_.get()) return;
    // The window is inside its own close: it is dropped on a later turn.
    std::shared_ptr<PermissionWindow> closed = std::move(window_);
    if (closed) model_.controller().scheduler().post([closed] {});
    if (onClose_) onClose_();
}

} // namespace lorvo
