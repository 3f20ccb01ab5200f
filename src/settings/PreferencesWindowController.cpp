// SPDX-License-Identifier: MIT
#include "settings/PreferencesWindowController.h"

namespace lorvo {

// Stores the page before looking for the window, so a factory that is empty or returns null shows
// nothing yet keeps the choice for the next show, which tries again.
PreferencesWindowController::PreferencesWindowController(WindowFactory makeWindow)
    : makeWindow_(std::move(makeWindow)) {}

void PreferencesWindowController::show(std::optional<PreferencesPage> page) {
    if (page) navigation_.setPage(*page);
    if (!window_) {
        window_ = makeWindow_ ? makeWindow_(navigation_) : nullptr;
        if (!window_) return;
        window_->centre();
    }
    window_->bringForward();
}

} // namespace lorvo
