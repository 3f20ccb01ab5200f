// SPDX-License-Identifier: MIT
#pragma once

#include "settings/PreferencesNavigation.h"

#include <functional>
#include <memory>
#include <optional>

namespace lorvo {

// The settings window as its controller drives it.
class PreferencesWindow {
public:
    // The content's size when the window first opens, and the least it lays out at.
    static constexpr int contentWidth = 560;
    static constexpr int contentHeight = 620;
    static constexpr int minimumContentWidth = 520;
    static constexpr int minimumContentHeight = 560;

    virtual ~PreferencesWindow() = default;
    virtual void centre() = 0;
    // Moves it to the current desktop, activates the application and makes
    // it the focused window in front.
    virtual void bringForward() = 0;
    virtual bool isVisible() const = 0;
};

// The one settings window of the process: built on its first showing, and
// only hidden when closed, so later showings bring back the same window on
// the page last chosen. Main thread.
class PreferencesWindowController {
public:
    // Builds the window over the controller's navigation, which outlives it.
    using WindowFactory = std::function<std::unique_ptr<PreferencesWindow>(PreferencesNavigation& navigation)>;

    explicit PreferencesWindowController(WindowFactory makeWindow);
    PreferencesWindowController(const PreferencesWindowController&) = delete;
    PreferencesWindowController& operator=(const PreferencesWindowController&) = delete;

    // With a page, shows that page; without, keeps the current one. Then
    // brings the window forward, building it first when there is none.
    void show(std::optional<PreferencesPage> page = std::nullopt);
    bool isVisible() const { return window_ && window_->isVisible(); }

    PreferencesNavigation& navigation() { return navigation_; }
    PreferencesWindow* window() const { return window_.get(); }

private:
    WindowFactory makeWindow_;
    PreferencesNavigation navigation_;
    std::unique_ptr<PreferencesWindow> window_;
};

} // namespace lorvo
