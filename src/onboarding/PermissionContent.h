// SPDX-License-Identifier: MIT
#pragma once

#include "app/BundleInfo.h"
#include "app/LaunchAtLoginManager.h"
#include "app/UpdateController.h"
#include "editing/AppModel.h"
#include "model/Layer.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

// The services the onboarding window reaches beyond the model. The entry
// point fills them from the application controller.
struct PermissionServices {
    // The login item; without it the login row reads the model and changes nothing.
    LaunchAtLoginManager* launchAtLogin = nullptr;
    // The application controller's state-change announcement, when it has one.
    std::function<void()> stateChanged;
    // The update checks; none when this build has no updater.
    UpdateController* updates = nullptr;
    BundleInfo bundle;
};

// What the onboarding window shows and what its two switches do, read afresh
// on every redraw from the model, the preferences and the bundle.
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

    PermissionContent(AppModel& model, const PermissionServices& services);

    std::string windowTitle() const;
    std::string instruction() const;
    std::string loginRowTitle() const;
    std::string privacyNote() const;

    // The first built-in layer, shown on the keyboard; none when the presets have none.
    static std::optional<Layer> demoLayer();

    bool showsUpdatesRow() const;
    // The login item is on or waiting for approval.
    bool launchesAtLogin() const;
    // The switch was flipped: the item goes off when it is on or waiting, else on.
    void flipLaunchAtLogin();
    bool checksForUpdates() const;
    void setChecksForUpdates(bool on);

    // How tall the window's content is on a screen: as tall as the view, or,
    // where the room the screen leaves is less, that room with the view
    // scrolling inside it.
    struct WindowFit {
        int height = 0;
        bool scrolls = false;
        friend bool operator==(const WindowFit&, const WindowFit&) = default;
    };
    static WindowFit fitWindow(int viewHeight, int room);

    // The host of an https feed address: "updates.example.org"; empty when it has none.
    static std::string feedHost(std::string_view feed);

private:
    std::string appName() const { return appDisplayName(services_.bundle); }

    AppModel& model_;
    const PermissionServices& services_;
};

} // namespace lorvo
