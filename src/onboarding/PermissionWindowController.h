// SPDX-License-Identifier: MIT
#pragma once

#include "base/LivenessToken.h"
#include "editing/AppModel.h"

#include <functional>
#include <memory>

namespace lorvo {

// The onboarding window as its controller drives it.
class PermissionWindow {
public:
    virtual ~PermissionWindow() = default;

    // Centres the window on its screen.
    virtual void centre() = 0;
    // Moves it to the current desktop, activates the application and makes
    // it the focused window in front.
    virtual void bringForward() = 0;
    // Closes it as its close button does; `onWillClose` runs first.
    virtual void performClose() = 0;

    // Set by the controller; the window calls it just before it closes, for
    // whatever reason.
    std::function<void(const PermissionWindow* closing)> onWillClose;
};

// Shows the onboarding window that explains and asks for input access: built
// on first use, brought forward on later calls, and built afresh after it
// closed. Main thread.
class PermissionWindowController {
public:
    // Builds a new window with fresh content.
    using WindowFactory = std::function<std::unique_ptr<PermissionWindow>()>;

    PermissionWindowController(AppModel& model, std::function<void()> onOpenSettings, std::function<void()> onClose,
                               WindowFactory makeWindow);
    PermissionWindowController(const PermissionWindowController&) = delete;
    PermissionWindowController& operator=(const PermissionWindowController&) = delete;

    void show();
    // Closes the window when there is one (access was granted).
    void closeWindow();
    // A window is about to close: when it is this controller's, forget it and run `onClose`.
    void windowWillClose(const PermissionWindow* closing);

    PermissionWindow* window() const { return window_.get(); }
    AppModel& model() const { return model_; }
    const std::function<void()>& onOpenSettings() const { return onOpenSettings_; }

private:
    AppModel& model_;
    std::function<void()> onOpenSettings_;
    std::function<void()> onClose_;
    WindowFactory makeWindow_;
    std::unique_ptr<PermissionWindow> window_;
    LivenessToken<PermissionWindowController> self_{this};
};

} // namespace lorvo
