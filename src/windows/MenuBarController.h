// SPDX-License-Identifier: MIT
#pragma once

#include "app/UpdateController.h"
#include "base/LivenessToken.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Subscription.h"
#include "windows/MenuBarStatus.h"
#include "windows/MenuPanel.h"
#include "windows/StatusItem.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvo {

class AppModel;

// Owns the status item and its panel: shows the remapper's state on the
// item, opens the panel on a click, keeps the panel's height matched to its
// content, closes it before one of its actions runs, and hands "Edit
// layers…" and "Settings…" to the application delegate. One per run; main thread.
class MenuBarController {
public:
    static constexpr std::string_view logCategory = "menubar";
    // A click on the item this soon after the panel closed was the click that
    // closed it (the popup closes on the press outside it): it does not reopen it.
    static constexpr Duration reopenGuard = std::chrono::milliseconds(300);

    using PanelFactory = std::function<std::unique_ptr<MenuPanel>(MenuPanelActions actions)>;

    struct Services {
        std::unique_ptr<StatusItem> statusItem;
        PanelFactory makePanel;
        // None in a build without update checks.
        UpdateController* updates = nullptr;
        // Asks the application to end.
        std::function<void()> quit;
        std::shared_ptr<Log> log;
        std::string appName;
    };

    MenuBarController(AppModel& model, Services services);
    ~MenuBarController();
    MenuBarController(const MenuBarController&) = delete;
    MenuBarController& operator=(const MenuBarController&) = delete;

    // Refreshes the model and redraws the item.
    void updateStatusButton();
    // Opens the panel on the next turn of the main loop, without a click.
    void showPanel();
    // Matches the panel's size to its content's.
    void fitPanel();

    // What the item shows since the last redraw.
    const MenuBarStatus& status() const { return status_; }
    StatusItem& statusItem() { return *services_.statusItem; }
    MenuPanel& panel() { return *panel_; }

    std::function<void()> onOpenEditor;
    std::function<void()> onOpenPreferences;

private:
    MenuPanelActions panelActions();
    void activated();
    void openPanel();
    void panelClosed();
    void closeMenu();
    void viewUpdate();

    AppModel& model_;
    Services services_;
    Scheduler& scheduler_;
    Logger log_;
    MenuBarStatus status_;
    std::unique_ptr<MenuPanel> panel_;
    Subscription contentObserver_;
    std::optional<MonotonicTime> closedAt_;
    LivenessToken<MenuBarController> self_{this};
};

} // namespace lorvo
