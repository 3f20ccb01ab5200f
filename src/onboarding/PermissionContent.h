// SPDX-License-Identifier: MIT
#pragma once

#include "editing/AppModel.h"
#include "model/Layer.h"
#include "ui/kit/LoginAndUpdateSwitches.h"

#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// What the onboarding window shows and what its two switches do (those the
// settings show too), read afresh on every redraw from the model, the
// preferences and the bundle.
class PermissionContent {
public:
    // The view's look, in points.
    static constexpr double width = 520;
    static constexpr double keyboardWidth = 472;
    static constexpr double sidePadding = 24;
    // The window manager draws the title bar above the content: no room is kept for one.
    static constexpr double topPadding = 24;
    static constexpr double bottomPadding = 24;
    static constexpr double spacing = 20;
    static constexpr double cardPadding = 16;
    static constexpr double cardRadius = 20;
    static constexpr double markSize = 40;
    static constexpr double rowMinimumHeight = 44;

    static constexpr std::string_view welcome = "Welcome to Lorvo";
    static constexpr std::string_view subtitle = "Set up your keyboard layers.";
    static constexpr std::string_view demoTitle = "Hold Caps Lock, then press H, J, K or L";
    static constexpr std::string_view demoArrows = "←  ↓  ↑  →";
    static constexpr std::string_view demoFooter = "Tap Caps Lock for Escape. Customize your keys in the layer editor.";
    static constexpr std::string_view permissionTitle = "Allow keyboard remapping";
    static constexpr std::string_view permissionSymbol = "hand.raised";
    static constexpr std::string_view openSettings = "How to Allow Access…";
    // The way to the editor while access is missing, beside the access button.
    static constexpr std::string_view editLayers = "Edit layers…";
    static constexpr std::string_view optional = "Optional";
    static constexpr std::string_view updatesRowTitle = "Check for updates automatically";

    PermissionContent(AppModel& model, const SwitchServices& services);

    std::string windowTitle() const;
    std::string instruction() const;
    std::string loginRowTitle() const;
    std::string privacyNote() const;

    // The first built-in layer, shown on the keyboard; none when the presets have none.
    static std::optional<Layer> demoLayer();

    bool showsUpdatesRow() const;
    // The login item is on or waiting for approval.
    bool launchesAtLogin() const { return switches_.launchesAtLogin(); }
    // The switch was flipped: the item goes off when it is on or waiting, else on.
    void flipLaunchAtLogin() { switches_.flipLaunchAtLogin(); }
    bool checksForUpdates() const { return switches_.checksForUpdates(); }
    void setChecksForUpdates(bool on) { switches_.setChecksForUpdates(on); }

    // How tall the window's content is on a screen: as tall as the view, or,
    // where the room the screen leaves is less, that room with the view
    // scrolling inside it.
    struct WindowFit {
        int height = 0;
        bool scrolls = false;
        friend bool operator==(const WindowFit&, const WindowFit&) = default;
    };
    static WindowFit fitWindow(int viewHeight, int room);

private:
    std::string appName() const { return appDisplayName(services_.bundle); }

    const SwitchServices& services_;
    LoginAndUpdateSwitches switches_;
};

} // namespace lorvo
