// SPDX-License-Identifier: MIT
#pragma once

#include "engine/LayerActivity.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lorvo {

class AppModel;
class LorvoController;
class UpdateController;

// The windows and overlays the application delegate opens, each behind a
// small interface so that the delegate's decisions run in tests without
// widgets and each window plugs in through its factory. Main thread.

// The editor window, built once and kept after it is closed.
class EditorWindowHandle {
public:
    static constexpr int contentWidth = 1180;
    static constexpr int contentHeight = 700;
    static constexpr int minimumContentWidth = 1080;
    static constexpr int minimumContentHeight = 620;
    // Tall enough to show the first rows of the mapping list under the
    // keyboard and the trackpad, where the screen has the room.
    static constexpr int roomyContentHeight = 900;

    // The content height the window opens with when the screen leaves
    // `room` for it: the roomy height where it fits, else all the room, but
    // never below the minimum.
    static int initialContentHeight(int room) { return std::clamp(room, minimumContentHeight, roomyContentHeight); }

    virtual ~EditorWindowHandle() = default;
    // Centres the window on the screen (once, when it is first shown).
    virtual void center() = 0;
    // Raises the window above the others, gives it the focus and shows it on the current desktop.
    virtual void showInFront() = 0;
    // Keeps the window above the windows of other applications (the preview's editor).
    virtual void setFloating(bool floating) = 0;
    virtual bool isVisible() const = 0;

    // The user closed the window (it is hidden, not destroyed).
    std::function<void()> onClose;
};

class MenuBarHandle {
public:
    virtual ~MenuBarHandle() = default;
    virtual void updateStatusButton() = 0;
    virtual void showPanel() = 0;

    std::function<void()> onOpenEditor;
    std::function<void()> onOpenPreferences;
};

class CheatSheetHandle {
public:
    virtual ~CheatSheetHandle() = default;
    // The setting as read on each state change: switched off, the sheet hides
    // and ignores the active layers until it is switched on again.
    virtual void settingChanged(bool enabled) = 0;
    // Each report of the active layers: the topmost one (the last entry) is
    // revealed 0.55 s after the last change; none hides the sheet.
    virtual void activeLayersChanged(const std::vector<LayerActivity>& layers) = 0;
};

class LayerStatusHandle {
public:
    virtual ~LayerStatusHandle() = default;
    virtual void update(const std::vector<LayerActivity>& layers) = 0;
};

class PermissionWindowHandle {
public:
    virtual ~PermissionWindowHandle() = default;
    // Shows the window, building it on first use.
    virtual void show() = 0;
    // Closes the window and lets it go (the next show builds a new one).
    virtual void closeWindow() = 0;
    virtual bool isVisible() const = 0;
};

// The settings window's pages, in the order of its tabs.
enum class SettingsPage { general, sync, about };

class PreferencesHandle {
public:
    virtual ~PreferencesHandle() = default;
    // With a page, makes it the shown page; with none keeps the current one;
    // then fronts the window, building it on first use.
    virtual void show(std::optional<SettingsPage> page) = 0;
    virtual bool isVisible() const = 0;
};

// How each window is built. A factory left empty means that window is not
// available in this build; the delegate then does without it.
struct ShellWindowFactories {
    std::function<std::unique_ptr<EditorWindowHandle>(AppModel& model, std::function<void()> openSettings)> editor;
    // `updates` is none when the build has no update checks.
    std::function<std::unique_ptr<MenuBarHandle>(AppModel& model, UpdateController* updates)> menuBar;
    std::function<std::unique_ptr<CheatSheetHandle>(AppModel& model)> cheatSheet;
    std::function<std::unique_ptr<LayerStatusHandle>(AppModel& model)> layerStatus;
    // `controller` owns the login item and announces state changes; `updates`
    // (none when the build has no update checks) lets the window's switch
    // reach a running updater. Both outlive the window. `onOpenEditor` is the
    // window's way to the editor while input access is missing.
    std::function<std::unique_ptr<PermissionWindowHandle>(
        AppModel& model, LorvoController& controller, UpdateController* updates, std::function<void()> onOpenSettings,
        std::function<void()> onOpenEditor, std::function<void()> onClose)>
        permission;
    // `controller` owns the login item and the sync, and announces state changes; it outlives the window.
    std::function<std::unique_ptr<PreferencesHandle>(AppModel& model, LorvoController& controller,
                                                     UpdateController& updates)>
        preferences;
};

} // namespace lorvo
